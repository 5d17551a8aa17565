#!/usr/bin/env bash
# Starts the built quizhost from a fresh folder on a virtual X screen with a window manager and
# checks that its window appears maximized and that it writes nothing into its folder by itself.
# Then a question by keyboard alone: F3 and a bank typed into the open-file dialog, a player's
# registration file, Tab to the finish button and Space, Enter for the question, an answer file;
# and the close by Alt+F4 and the confirmation, answered first No and then Yes.
#   quizhost_under_xvfb.sh QUIZHOST [SCREENSHOT]
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -uo pipefail

quizhost=$1
screenshot=${2:-}

for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (Debian packages xvfb, xdotool)"
        exit 77
    fi
done

folder=$(mktemp -d /tmp/kz-quizhost-XXXXXX)
display_file=$folder.display
server=
manager=
host=
cleanup() {
    [[ -n $host ]] && kill "$host" 2>/dev/null
    [[ -n $manager ]] && kill "$manager" 2>/dev/null
    [[ -n $server ]] && kill "$server" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$folder" "$display_file" "$folder.log"
}
trap cleanup EXIT

fail() {
    echo "FAILED: $*"
    exit 1
}

# A free display number, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
server=$!
for _ in $(seq 100); do
    [[ -s $display_file ]] && break
    sleep 0.1
done
[[ -s $display_file ]] || fail "Xvfb did not start"
export DISPLAY=:$(head -n 1 "$display_file")
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
# Under LeakSanitizer, the desktop libraries' own leaks are not the program's.
if [[ -n ${LSAN_OPTIONS:-} ]]; then
    export LSAN_OPTIONS="$LSAN_OPTIONS:suppressions=$(dirname "$0")/lsan-desktop.supp"
fi

if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    manager=$!
    sleep 1
fi

cp "$quizhost" "$folder/quizhost"
(cd / && exec "$folder/quizhost") >"$folder.log" 2>&1 &
host=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Кругозорка$' 2>/dev/null | head -n 1)
[[ -n $window ]] || fail "no window titled Кругозорка appeared: $(cat "$folder.log")"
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
    dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Open$' | head -n 1)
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

    # Alt+F4 again, and Alt+Y chooses Yes: the program ends.
    xdotool windowactivate --sync "$window" key alt+F4
    confirm=$(timeout 10 xdotool search --sync --onlyvisible --name '^Confirm$' | head -n 1)
    [[ -n $confirm ]] || fail "the second Alt+F4 asked nothing"
    sleep 0.5
    xdotool key alt+y
    for _ in $(seq 100); do
        kill -0 "$host" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$host" 2>/dev/null && fail "the program did not end on Yes"
    wait "$host"
    status=$?
    host=
    ((status == 0)) || fail "the program ended with status $status: $(tail -n 40 "$folder.log")"
    echo "closed after Yes"
    # The question file went with the program.
    entries=$(ls -A "$folder")
    [[ $entries == $'bank.txt\nquizhost' ]] || fail "left behind: $entries"
fi
echo "PASSED"
