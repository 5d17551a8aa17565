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
skip_unless_installed Xvfb xdotool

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

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Кругозорка$' 2>/dev/null | head -n 1)
[[ -n $window ]] || fail "no window titled Кругозорка appeared: $(cat "$work/host.log")"
echo "window $window appeared: $(xdotool getwindowname "$window")"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "window geometry: ${WIDTH}x${HEIGHT} at $X,$Y"
if [[ -n $manager ]]; then
    ((WIDTH >= 1000)) || fail "the window is not maximized: ${WIDTH}x${HEIGHT}"
fi
[[ -n $screenshot ]] && command -v import >/dev/null && import -window root "$screenshot"

entries=$(ls -A "$folder")
[[ $entries == quizhost ]] || fail "the folder holds more than the program: $entries"

# Waits until the file's existence is as asked: wait_for present|absent NAME
wait_for() {
    for _ in $(seq 100); do
        if [[ $1 == present ]]; then [[ -e $folder/$2 ]] && return 0; else [[ -e $folder/$2 ]] || return 0; fi
        sleep 0.1
    done
    return 1
}

if [[ -n $manager ]]; then
    printf 'Question?\r\none\r\ntwo\r\nthree\r\nfour\r\n2\r\n' >"$folder/bank.txt"
    xdotool windowactivate --sync "$window" key F3
    # Qt's own title of the dialog, in Russian.
    dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Открыть$' | head -n 1)
    [[ -n $dialog ]] || fail "F3 opened no file dialog"
    sleep 0.5
    xdotool type --delay 10 "$folder/bank.txt"
    sleep 0.5
    xdotool key Return
    sleep 1
    printf 'Player\r\n' >"$folder/start1"
    sleep 1.5
    # From the scoreboard, past the question box and the four answer boxes (the start button
    # is hidden), to the finish button.
    xdotool key Tab Tab Tab Tab Tab Tab space
    wait_for absent start1 || fail "the finish button did not clear the registration"
    # The button hid itself: the focus is on the window, where Enter asks the question.
    xdotool key Return
    wait_for present vopros || fail "Enter asked no question"
    printf '1\r\n2\r\n' >"$folder/otvet1"
    wait_for absent otvet1 || fail "the answer was not taken"
    sleep 0.5
    [[ -n $screenshot ]] && command -v import >/dev/null && import -window root "${screenshot%.png}-game.png"

    # Alt+F4 asks; Enter answers the default, No, and the window stays.
    xdotool windowactivate --sync "$window" key alt+F4
    confirm=$(timeout 10 xdotool search --sync --onlyvisible --name '^Confirm$' | head -n 1)
    [[ -n $confirm ]] || fail "Alt+F4 asked nothing"
    sleep 0.5
    [[ -n $screenshot ]] && command -v import >/dev/null && import -window root "${screenshot%.png}-confirm.png"
    xdotool key Return
    sleep 1
    kill -0 "$host" 2>/dev/null || fail "the program ended on No"
    [[ -e $folder/vopros ]] || fail "No deleted the question file"
    xdotool search --onlyvisible --name '^Confirm$' >/dev/null && fail "the confirmation stayed open"

    # Alt+F4 again, and "&Да", one Shift+Tab left of the default, with Enter: the program ends.
    # (Its underlined letter is a Cyrillic one, which this keyboard has no key for.)
    xdotool windowactivate --sync "$window" key alt+F4
    confirm=$(timeout 10 xdotool search --sync --onlyvisible --name '^Confirm$' | head -n 1)
    [[ -n $confirm ]] || fail "the second Alt+F4 asked nothing"
    sleep 0.5
    xdotool windowactivate --sync "$confirm" key shift+Tab Return
    for _ in $(seq 100); do
        kill -0 "$host" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$host" 2>/dev/null && fail "the program did not end on Yes"
    wait "$host"
    status=$?
    ((status == 0)) || fail "the program ended with status $status: $(tail -n 40 "$work/host.log")"
    echo "closed after Yes"
    # The question file went with the program.
    entries=$(ls -A "$folder")
    [[ $entries == $'bank.txt\nquizhost' ]] || fail "left behind: $entries"
fi
echo "PASSED"
