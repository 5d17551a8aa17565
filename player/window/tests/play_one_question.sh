#!/usr/bin/env bash
# Plays one question of a real game: quizhost and two quizplayer programs started from one
# folder on a virtual X screen with a window manager, driven only through their windows by
# synthetic keys and clicks, as a quiz master and two players would. Checks the message files
# that the game leaves in the folder and takes away again.
#
#   play_one_question.sh QUIZHOST QUIZPLAYER SCREENSHOT_FOLDER
#
# Exits 77 (skipped) when the X tools are not installed.
set -euo pipefail

host_program=$1
player_program=$2
shots=$3

skip() {
    echo "SKIPPED: $*"
    exit 77
}
for tool in Xvfb openbox xdotool setxkbmap xprop import iconv; do
    command -v "$tool" >/dev/null || skip "$tool is not installed, so no game can be played on a screen"
done

work=$(mktemp -d /tmp/krugozorka_play-XXXXXX)
game=$work/game
mkdir -p "$game" "$shots"
rm -f "$shots"/*.png
started=()

finish() {
    local pid
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "FAILED: $*"
    echo "The folder holds: $(cd "$game" && ls -A | tr '\n' ' ')"
    import -window root "$shots/failure.png" 2>/dev/null || true
    echo "The screen at the failure: $shots/failure.png"
    exit 1
}

# wait_until DESCRIPTION COMMAND...: the game's timers tick every 500 and 1000 ms; twenty
# seconds leave room for a loaded machine and end a game that has gone wrong.
wait_until() {
    local what=$1
    shift
    local tries=200
    until "$@"; do
        tries=$((tries - 1))
        [[ $tries -gt 0 ]] || fail "waited in vain for $what"
        sleep 0.1
    done
}

exists() { [[ -e $game/$1 ]]; }
gone() { [[ ! -e $game/$1 ]]; }
running() { kill -0 "$1" 2>/dev/null; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# end_of PID NAME: the program has ended, and ended cleanly.
end_of() {
    wait_until "$2 to end" ended "$1"
    local status=0
    wait "$1" || status=$?
    [[ $status -eq 0 ]] || fail "$2 ended with status $status"
}

# expect_bytes FILE TEXT: the file holds TEXT, given here in UTF-8, as Windows-1251 bytes.
expect_bytes() {
    local expected=$work/expected
    printf '%b' "$2" | iconv -f UTF-8 -t CP1251 >"$expected"
    cmp -s "$game/$1" "$expected" ||
        fail "$1 holds $(od -An -c "$game/$1" | tr -s ' ') instead of $(od -An -c "$expected" | tr -s ' ')"
}

expect_folder() {
    local actual
    actual=$(cd "$game" && ls -A | sort | tr '\n' ' ')
    [[ $actual == "$1" ]] || fail "the folder holds '$actual', expected '$1'"
}

shot() { import -window root "$shots/$1.png"; }

# --- The screen: a virtual X server on a free display, a window manager for maximized windows
# and Alt+F4, and a Russian keyboard group so that Cyrillic can be typed.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
started+=($!)
wait_until "the X server" test -s "$work/display"
export DISPLAY=:$(head -n1 "$work/display")
unset QT_QPA_PLATFORM
openbox --sm-disable >"$work/openbox.log" 2>&1 &
started+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until "the window manager" wm_running
setxkbmap -layout us,ru

# The shown windows of a program: its main window, and its dialogs and popups while they are
# open.
windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; }

window_of() {
    local id
    for _ in $(seq 200); do
        id=$(windows_of "$1" | head -n1)
        [[ -n $id ]] && echo "$id" && return 0
        sleep 0.1
    done
    fail "program $1 shows no window"
}

# Another shown window of the same program: a dialog.
dialog_of() {
    local pid=$1 main=$2
    local id
    for _ in $(seq 200); do
        id=$(windows_of "$pid" | grep -vx "$main" | head -n1) || true
        [[ -n $id ]] && echo "$id" && return 0
        sleep 0.1
    done
    fail "program $pid opens no dialog"
}

only_main_window() { [[ $(windows_of "$1" | wc -l) -eq 1 ]]; }

activate() { xdotool windowactivate --sync "$1"; }
keys() { xdotool key --clearmodifiers --delay 50 "$@"; }
# Positions are those of the controls inside the player window's client area, which has no
# menu, for a screen 1024 wide.
click() {
    activate "$1"
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

# --- The game folder: both programs, one copy of the player for both players.
cp "$host_program" "$game/quizhost"
cp "$player_program" "$game/quizplayer"
printf '%b' 'Столица Франции?\r\nЛондон\r\nПариж\r\nРим\r\nБерлин\r\n2\r\n' |
    iconv -f UTF-8 -t CP1251 >"$work/bank.txt"

(cd "$game" && exec ./quizhost) &
host=$!
started+=($host)
host_window=$(window_of "$host")

# The quiz master loads the bank: F3, the bank's path into the file dialog, Enter.
activate "$host_window"
keys F3
bank_dialog=$(dialog_of "$host" "$host_window")
activate "$bank_dialog"
xdotool type --delay 20 "$work/bank.txt"
# The file name completer may have opened its list over the dialog; Esc closes the list alone.
sleep 0.5
[[ $(windows_of "$host" | wc -l) -gt 2 ]] && keys Escape
keys Return
wait_until "the file dialog to close" only_main_window "$host"
expect_folder "quizhost quizplayer "

# Two players register: Tab from the register button to the name field, the name, Enter.
register() {
    local pid=$1 window=$2 name=$3
    activate "$window"
    keys Tab
    xdotool type --delay 80 "$name"
    keys Return
}
(cd "$game" && exec ./quizplayer) &
player1=$!
started+=($player1)
player1_window=$(window_of "$player1")
shot player_at_start
register "$player1" "$player1_window" "Иванов Иван"
wait_until "start1" exists start1
expect_bytes start1 'Иванов Иван\r\n'

(cd "$game" && exec ./quizplayer) &
player2=$!
started+=($player2)
player2_window=$(window_of "$player2")
register "$player2" "$player2_window" "Петрова Анна"
wait_until "start2" exists start2
expect_bytes start2 'Петрова Анна\r\n'
shot player_registered

# The host takes up each registration file at its next registration tick; the files stay
# until registration is finished.
sleep 2
expect_folder "quizhost quizplayer start1 start2 "
# The quiz master works the host by keyboard, which does not depend on the height of its menu
# bar: a click into the scoreboard, Tab past the question and the four answer boxes to
# "Завершить регистрацию", Space.
click "$host_window" 60 80
keys Tab Tab Tab Tab Tab Tab space
wait_until "the registration files to go" gone start1
wait_until "start2 to go" gone start2
shot host_registered

# The finish button hid itself with the focus on it, which leaves the focus on the window:
# Enter presses the default button "Начать", which asks the first question.
keys Return
wait_until "the question file" exists vopros
expect_bytes vopros 'Столица Франции?\r\nЛондон\r\nПариж\r\nРим\r\nБерлин\r\n'

# Each player clicks an answer box and the send button, left 375, top 564, 274 x 35, as soon
# as the question has reached the window and sending is open.
answer() {
    local pid=$1 window=$2 x=$3 y=$4 file=$5
    for _ in $(seq 40); do
        click "$window" "$x" "$y"
        click "$window" 512 581
        exists "$file" && return 0
        sleep 0.5
    done
    fail "the player's answer never came as $file"
}
answer "$player1" "$player1_window" 758 364 otvet1 # Memo2 at (512, 304), 492 x 120
expect_bytes otvet1 '1\r\n2\r\n'
shot player_answered
answer "$player2" "$player2_window" 254 494 otvet2 # Memo3 at (8, 434)
expect_bytes otvet2 '2\r\n3\r\n'

# With both answers in, the host scores the question and takes the answer files away; the
# question file stays while the host runs.
wait_until "the answer files to go" gone otvet1
wait_until "otvet2 to go" gone otvet2
activate "$host_window"
shot host_scored
expect_folder "quizhost quizplayer vopros "

# A player leaves: Alt+F4 asks first; Enter answers No, which the dialog holds by default.
activate "$player1_window"
keys alt+F4
confirmation=$(dialog_of "$player1" "$player1_window")
shot player_confirmation
activate "$confirmation"
keys Return
sleep 1
running "$player1" || fail "the player ended after No"
activate "$player1_window"
keys alt+F4
confirmation=$(dialog_of "$player1" "$player1_window")
activate "$confirmation"
keys alt+y
end_of "$player1" "the first player"

activate "$player2_window"
keys alt+F4
confirmation=$(dialog_of "$player2" "$player2_window")
activate "$confirmation"
keys alt+y
end_of "$player2" "the second player"
# Players delete nothing when they end.
expect_folder "quizhost quizplayer vopros "

# The host ends after Yes and takes the question file with it.
activate "$host_window"
keys alt+F4
confirmation=$(dialog_of "$host" "$host_window")
activate "$confirmation"
keys alt+y
end_of "$host" "the host"
expect_folder "quizhost quizplayer "
echo "PASSED: one question played; screenshots in $shots"
