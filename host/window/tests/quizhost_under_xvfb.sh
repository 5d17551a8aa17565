#!/usr/bin/env bash
# Starts the built quizhost from a fresh folder on a virtual X screen with a window manager and
# checks that its window appears maximized and that it writes nothing into its folder by itself.
# Then a question by keyboard alone: F3 and a bank typed into the open-file dialog, a player's
# registration file, Tab to the finish button and Space, Enter for the question, an answer file;
# and the close by Alt+F4 and the confirmation, answered first No (Enter) and then Yes.
#   quizhost_under_xvfb.sh QUIZHOST [SCREENSHOT]
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -uo pipefail

quizhost=$1
screenshot=${2:-}

source "$(dirname "$0")/../../../e2e/xvfb_lib.sh"
skip_unless_installed Xvfb xdotool inotifywait

begin_work kz-quizhost
folder=$work/game
mkdir "$folder"

start_screen
# Under LeakSanitizer, the desktop libraries' own leaks are not the program's.
if [[ -n ${LSAN_OPTIONS:-} ]]; then
    export LSAN_OPTIONS="$LSAN_OPTIONS:suppressions=$(dirname "$0")/lsan-desktop.supp"
fi

manager=
if command -v openbox >/dev/null; then
    start_window_manager
    manager=yes
fi

cp "$quizhost" "$folder/quizhost"
(cd / && exec "$folder/quizhost") >"$work/host.log" 2>&1 &
host=$!
started+=($host)

titled() {
    window=$(xdotool search --onlyvisible --name '^Кругозорка$' 2>/dev/null | head -n 1)
    [[ -n $window ]]
}
wait_until "a window titled Кругозорка: $(cat "$work/host.log")" titled
echo "window $window appeared: $(xdotool getwindowname "$window")"
# The window manager maximizes the window once it has mapped it.
maximized() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    ((WIDTH >= 1000))
}
if [[ -n $manager ]]; then
    wait_until "the window to be maximized" maximized
else
    eval "$(xdotool getwindowgeometry --shell "$window")"
fi
echo "window geometry: ${WIDTH}x${HEIGHT} at $X,$Y"
[[ -n $screenshot ]] && command -v import >/dev/null && import -window root "$screenshot"

entries=$(ls -A "$folder")
[[ $entries == quizhost ]] || fail "the folder holds more than the program: $entries"

present() { [[ -e $folder/$1 ]]; }
absent() { [[ ! -e $folder/$1 ]]; }
confirmation_titled() {
    confirm=$(xdotool search --onlyvisible --name '^Confirm$' 2>/dev/null | head -n 1)
    [[ -n $confirm ]]
}
no_confirmation() { ! xdotool search --onlyvisible --name '^Confirm$' >/dev/null 2>&1; }

if [[ -n $manager ]]; then
    printf 'Question?\r\none\r\ntwo\r\nthree\r\nfour\r\n2\r\n' >"$folder/bank.txt"
    load_bank "$host" "$window" "$folder/bank.txt"
    watch_reads "$folder"
    printf 'Player\r\n' >"$folder/start1"
    # The host has read the registration at a tick of its registration timer.
    wait_until "the host to read start1" read_at_least start1 1
    # From the scoreboard, past the question box and the four answer boxes (the start button
    # is hidden), to the finish button.
    xdotool key Tab Tab Tab Tab Tab Tab space
    # The registration file stays as the class list. The button hid itself: the focus is on
    # the window, where Enter, which the program takes after Space, asks the question.
    xdotool key Return
    wait_until "Enter to ask a question" present vopros
    printf '1\r\n2\r\n' >"$folder/otvet1"
    wait_until "the answer to be taken" absent otvet1
    [[ -n $screenshot ]] && command -v import >/dev/null && import -window root "${screenshot%.png}-game.png"

    # Alt+F4 asks; Enter answers the default, No, and the window stays.
    xdotool windowactivate --sync "$window" key alt+F4
    wait_until "Alt+F4 to ask" confirmation_titled
    [[ -n $screenshot ]] && command -v import >/dev/null && import -window root "${screenshot%.png}-confirm.png"
    activate "$confirm"
    keys Return
    wait_until "the confirmation to close on No" no_confirmation

    # Alt+F4 again: a program that asks again has stayed after No.
    xdotool windowactivate --sync "$window" key alt+F4
    wait_until "the second Alt+F4 to ask" confirmation_titled
    kill -0 "$host" 2>/dev/null || fail "the program ended on No"
    [[ -e $folder/vopros ]] || fail "No deleted the question file"
    # "&Да", one Shift+Tab left of the default, with Enter: the program ends. (Its underlined
    # letter is a Cyrillic one, which this keyboard has no key for.)
    activate "$confirm"
    keys shift+Tab Return
    wait_until "the program to end on Yes" ended "$host"
    wait "$host"
    status=$?
    ((status == 0)) || fail "the program ended with status $status: $(tail -n 40 "$work/host.log")"
    echo "closed after Yes"
    # The class list, the question file and the host's mark went with the program.
    entries=$(ls -A "$folder")
    [[ $entries == $'bank.txt\nquizhost' ]] || fail "left behind: $entries"
fi
echo "PASSED"
