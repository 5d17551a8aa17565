#!/usr/bin/env bash
# The real quiz master's program on a share: quizhost copied onto one mount of the shared folder
# and started from there on a virtual X screen, driven by its keys; thirty headless pupils on
# another mount, as on the pupils' computers. Every question is published whole, every answer
# file of the class is read and deleted by quizhost, no error box appears, and after the quiz
# master closes the window with Yes the folder holds nothing of the game.
#
#   quizhost_on_share.sh QUIZHOST HEADLESS_PLAYER HOST_MOUNT PUPIL_MOUNT SERVER_FOLDER
#
# SERVER_FOLDER is the shared folder on the server's own disk, where the script watches the
# files. Exits 77 (skipped) without the X tools.
set -euo pipefail
export LC_ALL=C.UTF-8
host_program=$1 player=$2 host_mount=$3 pupil_mount=$4 server=$5
pupils=30 questions=3
source "$(dirname "$0")/../e2e/xvfb_lib.sh"
skip_unless_installed Xvfb openbox xdotool setxkbmap xprop xwininfo inotifywait

begin_work krugozorka_share_host
# At a failure: the folder's entries and question file, and a picture of the screen in a folder
# that outlives the scratch one.
on_failure() {
    echo "vopros holds: $(od -An -c "$server/vopros" 2>/dev/null | tr -s ' ')"
    game_failure_report "$server" "$(mktemp -d /tmp/krugozorka_share_host_failure-XXXXXX)"
}
for q in $(seq 1 $questions); do
    printf 'Вопрос %s?\nОдин\nДва\nТри\nЧетыре\n%s\n' "$q" $((q % 4 + 1))
    # The question file as quizhost publishes it: the question and its answers, CR LF each.
    printf 'Вопрос %s?\r\nОдин\r\nДва\r\nТри\r\nЧетыре\r\n' "$q" |
        iconv -f UTF-8 -t CP1251 >"$work/vopros$q"
done | iconv -f UTF-8 -t CP1251 >"$work/bank.txt"

cp "$host_program" "$host_mount/quizhost"
start_screen
start_window_manager
start_host "$host_mount/quizhost"
no_error_box() { only_main_window "$host" || fail "quizhost shows a dialog: an error box"; }
load_bank "$host" "$host_window" "$work/bank.txt"
wait_until "the host's mark" test -e "$server/vedushchiy"
watch_reads "$server"

for i in $(seq 1 $pupils); do
    "$player" --folder "$pupil_mount" --name "Ученик $i" --random "$i" --delay 0-300 \
        --questions $questions --seconds 300 >"$work/pupil$i.out" 2>"$work/pupil$i.err" &
    started+=("$!")
done
wait_until "quizhost to read all $pupils registrations" read_at_least "start$pupils" 1
no_error_box

# Finishing registration: the button has the focus after Tab from the scoreboard's six places.
activate "$host_window"
keys Tab Tab Tab Tab Tab Tab space
for q in $(seq 1 $questions); do
    activate "$host_window"
    keys Return
    # The file is looked at anew at each try: asking takes the host its own time on a share,
    # and until then the folder holds no question file or the one before.
    wait_until "question $q in vopros" cmp -s "$server/vopros" "$work/vopros$q"
    all_sent() { (($(cat "$work"/pupil*.out | grep -c "^sent") == pupils * q)); }
    wait_until "the pupils to answer question $q" all_sent
    none_left() { ! ls -A "$server" | grep -q '^otvet\|^\.kz-claim-otvet'; }
    wait_until "quizhost to delete the answers to question $q" none_left
    if ((q == questions)); then
        # The last closing ends the game: the standings come up beside the scoreboard.
        standings=$(dialog_of "$host" "$host_window")
        [[ $(xdotool getwindowname "$standings") == "Итоги игры" ]] ||
            fail "quizhost shows '$(xdotool getwindowname "$standings")' where the standings belong"
        close_standings "$host" "$host_window"
    fi
    no_error_box
done
for i in $(seq 1 $pupils); do
    grep -q "^registered" "$work/pupil$i.out" || fail "pupil $i did not register: $(cat "$work/pupil$i.err")"
    [[ $(grep -c "^sent" "$work/pupil$i.out") -eq $questions ]] ||
        fail "pupil $i sent $(grep -c "^sent" "$work/pupil$i.out") answers: $(cat "$work/pupil$i.err")"
    [[ ! -s $work/pupil$i.err ]] || fail "pupil $i saw errors: $(cat "$work/pupil$i.err")"
done
close_with_yes "$host" "$host_window" "quizhost"
rm -f "$host_mount/quizhost"
clean() { [[ -z $(ls -A "$server") ]]; }
wait_until "the folder to be clean" clean
echo "PASSED: quizhost on the share asked $questions questions of $pupils pupils on another mount"
