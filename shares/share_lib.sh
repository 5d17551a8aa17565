# shellcheck shell=bash
# A classroom's share on this one computer: a private Samba server and a private SSH server on
# the loopback, and the shared folder mounted twice through FUSE clients, as two computers of
# the room see it. Sourced, not run. Everything lives under "$share_work" (made by
# begin_shares); end_shares stops exactly the servers and unmounts exactly the mounts that
# these functions started, by their pid files and mount points.

share_mounts=()
share_pids=()

# begin_shares PREFIX: the scratch folder, and the clean-up at exit.
# The servers and the clients share a network of their own, with only a loopback in it, so that
# they use the standard ports (the SMB client of smbnetfs knows no other) and meet nothing else
# of this computer; the mounts are seen from everywhere as usual.
begin_shares() {
    share_work=$(mktemp -d "/tmp/$1-XXXXXX")
    trap end_shares EXIT
    unshare --net bash -c 'ip link set lo up && exec sleep infinity' &
    share_pids+=($!)
    share_network=$!
    wait_for "network of the shares" in_share_network bash -c 'ip -o link show lo | grep -q UP'
}

# in_share_network COMMAND...: runs it in the shares' network.
in_share_network() {
    nsenter --net="/proc/$share_network/ns/net" "$@"
}

# wait_for DESCRIPTION COMMAND...: until the command succeeds, for at most $share_patience s.
share_patience=${KZ_PATIENCE:-60}
wait_for() {
    local what=$1
    shift
    local deadline=$((SECONDS + share_patience))
    until "$@" >/dev/null 2>&1; do
        if ((SECONDS >= deadline)); then
            echo "FAILED: no $what after ${share_patience} s" >&2
            return 1
        fi
        sleep 0.1
    done
}

# start_samba: the server, its share "game" at $share_work/samba/game.
start_samba() {
    local s=$share_work/samba
    mkdir -p "$s"/{game,private,lock,state,cache,pid,log}
    chmod 0777 "$s/game"
        cat >"$s/smb.conf" <<CONF
[global]
  interfaces = lo
  bind interfaces only = yes
  disable netbios = yes
  server role = standalone server
  map to guest = Bad User
  pid directory = $s/pid
  lock directory = $s/lock
  state directory = $s/state
  cache directory = $s/cache
  private dir = $s/private
  log file = $s/log/smbd.log
  load printers = no
  printing = bsd
  printcap name = /dev/null
$(samba_share_settings "$s/game")
CONF
    # smbd ends its own process group when it stops: it gets a session of its own.
    in_share_network setsid smbd -F --no-process-group -s "$s/smb.conf" --debug-stdout >"$s/log/stdout" 2>&1 &
    share_pids+=($!)
    wait_for "Samba server" in_share_network bash -c "exec 3<>/dev/tcp/127.0.0.1/445"
}

# The share as docs/classroom.md sets it up.
samba_share_settings() {
    cat <<CONF
[game]
  path = $1
  read only = no
  guest ok = yes
  force user = root
  # Every computer sees the same file at once: no client keeps a file to itself.
  oplocks = no
  level2 oplocks = no
  kernel oplocks = no
  # A program copied onto the share stays runnable, a message file readable by the class.
  map archive = no
  create mask = 0777
  force create mode = 0777
CONF
}

# mount_smbnetfs NAME: the share through smbnetfs at $share_work/NAME/mount, with a home folder
# of its own (smbnetfs reads its settings from ~/.smb), so that two mounts are two computers.
# Sets mounted to the game folder seen through it.
mount_smbnetfs() {
    local home=$share_work/$1 point=$share_work/$1/mount
    mkdir -p "$home/.smb" "$point"
    printf '[global]\n  client min protocol = SMB2\n' >"$home/.smb/smb.conf"
    smbnetfs_settings >"$home/.smb/smbnetfs.conf"
    chmod 600 "$home/.smb/smbnetfs.conf" "$home/.smb/smb.conf"
    # In the foreground, so that its process is ours to end.
    HOME=$home in_share_network smbnetfs "$point" -f -o "$(smbnetfs_options)" </dev/null >"$home/log" 2>&1 &
    share_pids+=($!)
    share_mounts+=("$point")
    mounted=$point/127.0.0.1/game
    wait_for "share through smbnetfs at $point" test -d "$mounted"
}

# smbnetfs's own settings: the guest login, the server by address, no browsing of the network.
# (Its neg_cache "false" keeps it from starting at all.)
smbnetfs_settings() {
    printf '%s\n' 'auth "guest" ""' 'host 127.0.0.1 visible=true' 'smb_query_browsers "false"'
}

# The FUSE options: the kernel keeps no name or attribute either.
smbnetfs_options() {
    echo "entry_timeout=0,attr_timeout=0,negative_timeout=0"
}

# start_sshd: an SSH server for sshfs, its game folder at $share_work/ssh/game, logged into
# with a key of its own.
start_sshd() {
    local s=$share_work/ssh
    mkdir -p "$s/game"
    chmod 0777 "$s/game"
    ssh-keygen -q -t ed25519 -N '' -f "$s/host_key"
    ssh-keygen -q -t ed25519 -N '' -f "$s/client_key"
    cp "$s/client_key.pub" "$s/authorized_keys"
    cat >"$s/sshd_config" <<CONF
ListenAddress 127.0.0.1
Port 22
HostKey $s/host_key
PidFile $s/sshd.pid
AuthorizedKeysFile $s/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
Subsystem sftp internal-sftp -u 0000
CONF
    mkdir -p /run/sshd
    in_share_network /usr/sbin/sshd -D -e -f "$s/sshd_config" >"$s/log" 2>&1 &
    share_pids+=($!)
    wait_for "SSH server" in_share_network bash -c "exec 3<>/dev/tcp/127.0.0.1/22"
}

# mount_sshfs NAME: the SSH server's game folder through sshfs at $share_work/NAME, with the
# options docs/classroom.md gives. Sets mounted to it.
mount_sshfs() {
    local point=$share_work/$1 s=$share_work/ssh
    mkdir -p "$point"
    in_share_network sshfs -f "root@127.0.0.1:$s/game" "$point" \
        -o "IdentityFile=$s/client_key,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null" \
        -o "$(sshfs_options)" </dev/null >"$share_work/$1.log" 2>&1 &
    share_pids+=($!)
    share_mounts+=("$point")
    mounted=$point
    wait_for "share through sshfs at $point" mountpoint -q "$point"
}

# No cache of names, attributes or folder contents: every computer sees every other's files at
# the next look.
sshfs_options() {
    echo "dir_cache=no,entry_timeout=0,attr_timeout=0,negative_timeout=0"
}

end_shares() {
    local point pid
    for point in "${share_mounts[@]}"; do
        mountpoint -q "$point" && { fusermount3 -u "$point" 2>/dev/null || fusermount3 -uz "$point" || true; }
    done
    # The servers by their own pid files as well: one started through a function runs as a child
    # of the process noted for it, and would outlive it.
    local file
    for file in "${share_work:-/nonexistent}"/ssh/sshd.pid "${share_work:-/nonexistent}"/samba/pid/*.pid; do
        if [[ -f $file ]]; then kill "$(cat "$file")" 2>/dev/null || true; fi
    done
    for pid in "${share_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${share_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    share_mounts=()
    share_pids=()
    [[ -n ${share_work:-} && ${KZ_KEEP_SHARES:-} != 1 ]] && rm -rf "$share_work"
    return 0
}
