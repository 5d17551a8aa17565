#!/usr/bin/env bash
# Counts the requests that the host and a pupil's program make to a Samba share through smbnetfs
# in a whole game of thirty pupils (ClassLoadTest.ThirtyPupilsOnAShare): every system call of
# the host's process on a file of the mount (strace -y), split at each publication of the
# question, and those of one headless pupil per question tick while a question stands unchanged.
#
#   round_trips.sh BUILD_FOLDER
set -euo pipefail
build=$1
source "$(dirname "$0")/share_lib.sh"
begin_shares krugozorka-round-trips
start_samba
mount_smbnetfs host_computer
host=$mounted
mount_smbnetfs pupil_computer
pupil=$mounted
calls=lstat,newfstatat,statx,openat,fstat,fcntl,read,close,unlink,rename,renameat2,link,mkdir,rmdir,getdents64,write,ftruncate,fchmod

KZ_SHARE_HOST_FOLDER=$host/ KZ_SHARE_PUPIL_FOLDER=$pupil/ strace -y -o "$share_work/host.trace" \
    -e trace=$calls -e signal=none "$build/reliability/class_load_test" \
    --gtest_filter=ClassLoadTest.ThirtyPupilsOnAShare --gtest_brief=1 >"$share_work/host.out" || echo "(the game failed: $(grep -c Failure "$share_work/host.out") failures)"
grep -F "$host" "$share_work/host.trace" >"$share_work/host.mount" || true
python3 - "$share_work/host.mount" <<'PY'
import sys, re
lines = open(sys.argv[1]).read().splitlines()
cuts = [i for i, l in enumerate(lines) if re.match(r'(rename|renameat2)\(.*vopros', l)]
print("host, registration of 30 pupils up to the first question:", cuts[0] if cuts else len(lines))
for k in range(len(cuts)):
    end = cuts[k + 1] if k + 1 < len(cuts) else len(lines)
    part = lines[cuts[k]:end]
    kinds = {}
    for l in part:
        name = l.split('(')[0]
        kinds[name] = kinds.get(name, 0) + 1
    print(f"host, question {k + 1} (its answers, closing, sweep and next publication): {len(part)} calls", dict(sorted(kinds.items())))
PY

# One pupil over an unchanged question: 20 question ticks and 10 change ticks in 10 s.
printf 'Q\r\n1\r\n2\r\n3\r\n4\r\n' >"$share_work/samba/game/vopros"
timeout 10 strace -f -y -o "$share_work/pupil.trace" -e trace=$calls -e signal=none \
    "$build/tools/headless_player" --folder "$pupil" --name P --box 1 --seconds 10 >/dev/null || true
python3 - "$share_work/pupil.trace" "$pupil" <<'PY'
import sys
lines = [l for l in open(sys.argv[1]).read().splitlines() if sys.argv[2] in l]
starts = [i for i, l in enumerate(lines) if 'vopros' in l and 'openat' in l]
ticks = len(starts)
print(f"pupil: {len(lines)} calls on the mount in {ticks} reads of the question,"
      f" {len(lines) / max(ticks, 1):.1f} a tick (registration and its one send included)")
# A steady tick: from one opening of the question to the next, after the send.
if ticks > 4:
    steady = [starts[k + 1] - starts[k] for k in range(ticks // 2, ticks - 1)]
    print("pupil, calls from one question tick to the next once settled:", sorted(set(steady)))
    print("pupil, one settled tick:", [l.split('(')[0] for l in lines[starts[-2]:starts[-1]]])
PY
