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

source "$(dirname "$0")/../../../e2e/xvfb_lib.sh"
skip_unless_installed Xvfb openbox xdotool setxkbmap xprop import iconv inotifywait

begin_work krugozorka_play
game=$work/game
mkdir -p "$game" "$shots"
rm -f "$shots"/*.png

on_failure() { game_failure_report "$game" "$shots"; }

exists() { [[ -e $game/$1 ]]; }
gone() { [[ ! -e $game/$1 ]]; }

shot() { import -window root "$shots/$1.png"; }

# --- The screen: a virtual X server, a window manager for maximized windows and Alt+F4, and a
# Russian keyboard group so that Cyrillic can be typed.
start_screen
start_window_manager
russian_keyboard

# --- The game folder: both programs, one copy of the player for both players.
cp "$host_program" "$game/quizhost"
cp "$player_program" "$game/quizplayer"
printf '%b' 'Столица Франции?\r\nЛондон\r\nПариж\r\nРим\r\nБерлин\r\n2\r\n' |
    iconv -f UTF-8 -t CP1251 >"$work/bank.txt"

start_program "$game/quizhost"
host=$last_started
host_window=$(window_of "$host")

# The quiz master loads the bank: F3, the bank's path into the file dialog, Enter.
load_bank "$host" "$host_window" "$work/bank.txt"
# The host marks the folder's game as its own.
expect_folder "$game" "quizhost quizplayer vedushchiy "
watch_reads "$game"

# Two players register: the name typed into the name field, which has the focus, and Enter.
# Each sits at a computer of its own, with settings of its own.
XDG_CONFIG_HOME=$work/pupil1 start_program "$game/quizplayer"
player1=$last_started
player1_window=$(window_of "$player1")
shot player_at_start
register_player "$player1_window" "Иванов Иван"
wait_until "start1" exists start1
expect_bytes "$game/start1" 'Иванов Иван\r\n'

XDG_CONFIG_HOME=$work/pupil2 start_program "$game/quizplayer"
player2=$last_started
player2_window=$(window_of "$player2")
register_player "$player2_window" "Петрова Анна"
wait_until "start2" exists start2
expect_bytes "$game/start2" 'Петрова Анна\r\n'
shot player_registered

# The host takes up each registration file at its next registration tick: a second reading,
# after the one of this script. The files stay for the whole game: they are its class list.
wait_until "the host to read start1" read_at_least start1 2
wait_until "the host to read start2" read_at_least start2 2
expect_folder "$game" "quizhost quizplayer start1 start2 vedushchiy "
# The quiz master works the host by keyboard, which does not depend on the height of its menu
# bar: a click into the scoreboard, Tab past the question and the four answer boxes to
# "Завершить регистрацию", Space.
click "$host_window" 60 80
keys Tab Tab Tab Tab Tab Tab space
shot host_registered

# The finish button hid itself with the focus on it, which leaves the focus on the window:
# Enter, taken after Space, presses the default button "Начать", which asks the first question.
keys Return
wait_until "the question file" exists vopros
expect_bytes "$game/vopros" 'Столица Франции?\r\nЛондон\r\nПариж\r\nРим\r\nБерлин\r\n'

# Each player clicks an answer box and the send button, left 375, top 564, 274 x 35, as soon
# as the question has reached the window and sending is open.
answer() {
    local window=$1 x=$2 y=$3 file=$4
    sent() {
        click "$window" "$x" "$y"
        click "$window" 512 581
        exists "$file"
    }
    wait_until "the player's answer as $file" sent
}
answer "$player1_window" 758 364 otvet1 # Memo2 at (512, 304), 492 x 120
expect_bytes "$game/otvet1" '1\r\n2\r\n'
shot player_answered
# The last answer closes the question at the host's next tick, which takes the file away: the
# host is held still while the file is looked at.
kill -STOP "$host"
answer "$player2_window" 254 494 otvet2 # Memo3 at (8, 434)
expect_bytes "$game/otvet2" '2\r\n3\r\n'
kill -CONT "$host"

# With both answers in, the host scores the question, takes the answer files away and
# publishes the results for the pupils; the question file stays while the host runs.
wait_until "the answer files to go" gone otvet1
wait_until "otvet2 to go" gone otvet2
activate "$host_window"
shot host_scored
expect_folder "$game" "itogi quizhost quizplayer start1 start2 vedushchiy vopros "

# A player leaves: Alt+F4 asks first; Enter answers No, which the dialog holds by default.
activate "$player1_window"
keys alt+F4
confirmation=$(dialog_of "$player1" "$player1_window")
shot player_confirmation
activate "$confirmation"
keys Return
wait_until "the confirmation to close on No" only_main_window "$player1"
# A player that asks again, below, has stayed after No.
close_with_yes "$player1" "$player1_window" "the first player"
close_with_yes "$player2" "$player2_window" "the second player"
# Players delete nothing when they end.
expect_folder "$game" "itogi quizhost quizplayer start1 start2 vedushchiy vopros "

# The host ends after Yes and leaves the folder clean: no registration, answer or question
# file, and no mark.
close_with_yes "$host" "$host_window" "the host"
expect_folder "$game" "quizhost quizplayer "
echo "PASSED: one question played; screenshots in $shots"
