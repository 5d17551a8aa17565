#!/usr/bin/env bash
# Кругозорка on a classroom's share, as a school's technician sets it up: a Samba server and an
# SSH server on this computer's loopback, the shared folder mounted twice through FUSE clients
# (smbnetfs, sshfs), so that two mounts are two computers of the room. On each share: the
# programs copied onto it stay runnable; 20 + 20 pupils register at one moment from the two
# mounts, ten times over, with no number given twice; a whole game of thirty headless pupils on
# one mount, the host logic on the other, every score against an oracle and the folder clean
# afterwards; and the real quizhost on a virtual X screen from one mount with thirty headless
# pupils on the other (quizhost_on_share.sh).
#
#   share_games.sh BUILD_FOLDER
#
# Needs root and /dev/fuse; exits 77 (skipped) without them or without the share packages.
set -euo pipefail
build=$1
source "$(dirname "$0")/share_lib.sh"

[[ $(id -u) -eq 0 && -c /dev/fuse ]] || { echo "SKIPPED: needs root and /dev/fuse"; exit 77; }
for tool in smbd smbnetfs sshfs sshd unshare nsenter ip; do
    command -v "$tool" >/dev/null || [[ -x /usr/sbin/$tool ]] ||
        { echo "SKIPPED: $tool is not installed (./test shares installs it)"; exit 77; }
done

player=$build/tools/headless_player
class_test=$build/reliability/class_load_test
host_program=$build/host/window/quizhost
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# programs_stay_runnable MOUNT SERVER_FOLDER: a program copied onto the share through a mount
# is stored runnable by every account, as the server keeps it for every client.
programs_stay_runnable() {
    local mount=$1 server=$2 mode
    cp "$host_program" "$mount/quizhost"
    mode=$(stat -c %a "$server/quizhost")
    [[ $mode =~ ^[0-7][1357][1357]$ ]] ||
        fail "quizhost copied onto the share is stored with mode $mode: other accounts cannot run it"
    rm -f "$mount/quizhost"
}

# claim_race A B SERVER_FOLDER: 20 pupils on each mount register at once; ten times.
claim_race() {
    local a=$1 b=$2 server=$3 round i numbers duplicates
    for round in $(seq 1 10); do
        local logs=$share_work/race$round
        mkdir -p "$logs"
        local pids=()
        for i in $(seq 1 40); do
            local folder=$a
            ((i > 20)) && folder=$b
            "$player" --folder "$folder" --name "Ученик $i" --box 1 --seconds 1 \
                >"$logs/out$i" 2>"$logs/err$i" &
            pids+=($!)
        done
        for i in "${pids[@]}"; do wait "$i" || true; done
        numbers=$(cut -f2 "$logs"/out* | grep -c . || true)
        duplicates=$(grep -h '^registered' "$logs"/out* | cut -f2 | sort -n | uniq -d | tr '\n' ' ')
        [[ $numbers -eq 40 ]] || fail "round $round: $numbers of 40 pupils registered: $(cat "$logs"/err* | sort | uniq -c)"
        [[ -z $duplicates ]] || fail "round $round: numbers given twice: $duplicates"
        # The host would delete them; here the server's own folder is emptied.
        find "$server" -mindepth 1 -delete
    done
    echo "claim race: 10 rounds of 20 + 20 pupils, $failures failures so far"
}

# whole_game NAME HOST_MOUNT PUPIL_MOUNT
whole_game() {
    KZ_SHARE_NAME=$1 KZ_SHARE_HOST_FOLDER=$2/ KZ_SHARE_PUPIL_FOLDER=$3/ \
        "$class_test" --gtest_filter='ClassLoadTest.ThirtyPupilsOnAShare' --gtest_brief=1 ||
        fail "the game on $1"
}

begin_shares krugozorka-shares
start_samba
mount_smbnetfs host_computer
samba_host=$mounted
mount_smbnetfs pupil_computer
samba_pupil=$mounted
start_sshd
mount_sshfs ssh_host_computer
ssh_host=$mounted
mount_sshfs ssh_pupil_computer
ssh_pupil=$mounted

echo "--- Samba through smbnetfs"
programs_stay_runnable "$samba_host" "$share_work/samba/game"
claim_race "$samba_host" "$samba_pupil" "$share_work/samba/game"
whole_game "Samba through smbnetfs" "$samba_host" "$samba_pupil"
"$(dirname "$0")/quizhost_on_share.sh" "$host_program" "$player" "$samba_host" "$samba_pupil" \
    "$share_work/samba/game" || fail "quizhost on Samba through smbnetfs"

echo "--- sshfs"
programs_stay_runnable "$ssh_host" "$share_work/ssh/game"
claim_race "$ssh_host" "$ssh_pupil" "$share_work/ssh/game"
whole_game "sshfs" "$ssh_host" "$ssh_pupil"
"$(dirname "$0")/quizhost_on_share.sh" "$host_program" "$player" "$ssh_host" "$ssh_pupil" \
    "$share_work/ssh/game" || fail "quizhost on sshfs"

((failures == 0)) || { echo "FAILED: $failures checks on the shares"; exit 1; }
echo "PASSED: claims, games and a clean folder on Samba through smbnetfs and on sshfs"
