#!/usr/bin/env bash
# A whole classroom game, as a quiz master and his class play it: quizhost and three quizplayer
# programs started from one fresh folder on a virtual X screen, driven only by keys and mouse
# clicks on their windows, through the first four questions of the sample bank. In the middle
# of the game one player's program is killed and started again, and goes on under its number;
# a latecomer joins after registration was finished, under a new number, and takes nobody's
# points. Checks every message file as it appears and goes, reads the quiz master's scoreboard
# off the screen with OCR after registration and after every question, and that the host,
# closed with Yes, leaves no registration, answer or question file behind.
#
#   classroom_game.sh QUIZHOST QUIZPLAYER SAMPLE_BANK SCREENSHOT_FOLDER
#
# Exits 77 (skipped) when the X tools, ImageMagick or tesseract with its Russian data are not
# installed.
set -euo pipefail
export LC_ALL=C.UTF-8

host_program=$1
player_program=$2
sample_bank=$3
shots=$4

source "$(dirname "$0")/xvfb_lib.sh"

skip_unless_installed Xvfb openbox xdotool setxkbmap xprop xwininfo import convert tesseract iconv \
    inotifywait
for language in rus eng; do
    tesseract --list-langs 2>/dev/null | grep -qx "$language" ||
        skip "tesseract has no data for $language (Debian package tesseract-ocr-$language)"
done

begin_work krugozorka_classroom
game=$work/game
mkdir -p "$game" "$shots"
rm -f "$shots"/*.png "$shots"/*.txt

on_failure() { game_failure_report "$game" "$shots"; }

# --- The bank: the first four records of the sample bank, six lines each. For each question
# the test knows the five lines that "vopros" must hold and the number of the right answer.
head -n 24 "$sample_bank" >"$work/bank.txt"
right=()
for q in 1 2 3 4; do
    first=$((6 * q - 5))
    # Whatever line ends the bank uses, the question file ends every line with CR LF.
    LC_ALL=C sed -n "${first},$((first + 4))p" "$work/bank.txt" | tr -d '\r' |
        LC_ALL=C sed 's/$/\r/' >"$work/vopros$q"
    right[q]=$(LC_ALL=C sed -n "$((first + 5))p" "$work/bank.txt" | tr -d '\r\n ')
    [[ ${right[q]} =~ ^[1-4]$ ]] || fail "record $q of $sample_bank has no right answer from 1 to 4"
done
wrong() { echo $(($1 % 4 + 1)); }

cp "$host_program" "$game/quizhost"
cp "$player_program" "$game/quizplayer"

start_screen
start_window_manager
russian_keyboard

start_host "$game/quizhost"
expect_folder "$game" "quizhost quizplayer "

# --- The quiz master loads the bank: F3, the bank's path typed into the file dialog, Enter.
# Loading writes nothing into the folder but the host's mark of the game as its own.
load_bank "$host" "$host_window" "$work/bank.txt"
expect_folder "$game" "quizhost quizplayer vedushchiy "
watch_reads "$game"

# --- Three players register, one after the other. Each registration file holds the name,
# typed on a Russian keyboard, as Windows-1251 bytes, and stays for the whole game.
names=("" "Иванов Иван" "Петрова Анна" "Смирнов Олег" "Орлова Вера")
player=()
player_window=()
# join PLAYER: the player starts quizplayer at a computer of its own, with settings of its own,
# and registers; its registration file holds the name, and the host reads it.
join() {
    local p=$1
    XDG_CONFIG_HOME=$work/pupil$p start_program "$game/quizplayer"
    player[p]=$last_started
    player_window[p]=$(window_of "${player[p]}")
    register_player "${player_window[p]}" "${names[p]}"
    wait_until "start$p" test -e "$game/start$p"
    expect_bytes "$game/start$p" "${names[p]}\r\n"
    # Read once by this script, once by the host.
    wait_until "the host to read start$p" read_at_least "start$p" 2
}
for p in 1 2 3; do join "$p"; done
screenshot "$shots/player_registered.png"

# The host lists each player in the row of its number at its next registration tick.
class="quizhost quizplayer start1 start2 start3 vedushchiy "
expect_folder "$game" "$class"
# A click into an empty row of the scoreboard gives it the keyboard focus and moves the current
# cell, which is drawn inverted, away from the players' rows.
click "$host_window" 60 230
expect_scoreboard registered "${names[1]}||" "${names[2]}||" "${names[3]}||"

# The quiz master finishes registration: Tab from the scoreboard past the question box and the
# four answer boxes to "Завершить регистрацию", Space. The registration files stay: they are
# the class list.
keys Tab Tab Tab Tab Tab Tab space
expect_folder "$game" "$class"

# --- The questions. The send button lies at left 375, top 564, 274 x 35, and answer box n at
# the place of Memo n, 492 x 120, on a screen 1024 wide; the player window has no menu.
box_x=(0 254 758 254 758)
box_y=(0 364 364 494 494)

# The question box of a player's window holds the red letters of a question.
shows_question() {
    local window=$1 red
    activate "$window"
    red=$(import -window "$window" -crop 994x137+8+128 +repage png:- |
        convert png:- -fuzz 30% -fill black +opaque red -fill white -opaque red \
            -format '%[fx:round(mean*w*h)]' info:)
    ((red > 100))
}

# answer PLAYER ANSWER FILE: the player clicks answer box ANSWER and presses the send button
# until sending is open; the answer arrives as FILE with the player's number and the answer.
answer() {
    local p=$1 a=$2 file=$3
    local window=${player_window[p]}
    # Clicks and presses before sending is open do nothing, and so do those after the send.
    sent() {
        click "$window" "${box_x[a]}" "${box_y[a]}"
        click "$window" 512 581
        [[ -e $game/$file ]]
    }
    wait_until "the answer of player $p as $file" sent
    expect_bytes "$game/$file" "$p\r\n$a\r\n"
}

# put QUESTION: the quiz master asks the next question with Enter, which presses the default
# button "Начать" / "Следующий вопрос" while the focus is on the window; "vopros" then holds the
# question and its four answers.
put() {
    q=$1
    sent=0
    activate "$host_window"
    keys Return
    wait_until "question $q in vopros" cmp -s "$game/vopros" "$work/vopros$q"
}

# send PLAYER ANSWER: the player's answer, as the next answer file of the question. Each answer
# file is awaited before the next player sends: the order of sending decides who was first.
send() {
    sent=$((sent + 1))
    answer "$1" "$2" "otvet$sent"
}

# send_last PLAYER ANSWER: the answer that completes the question. The host is held stopped
# while it arrives, so that the file can be read before the host scores the question and
# deletes the answer files.
send_last() {
    kill -STOP "$host"
    send "$1" "$2"
    kill -CONT "$host"
    local n
    for ((n = 1; n <= sent; n++)); do wait_until "otvet$n to go" test ! -e "$game/otvet$n"; done
    # The question file stays while the host runs, and so does the class list; beside them
    # the results of the question, for the pupils' screens, published once the answers are
    # scored and deleted.
    wait_until "the results of question $q" test -e "$game/itogi"
    expect_folder "$game" "itogi ${class}vopros "
    cmp -s "$game/vopros" "$work/vopros$q" || fail "vopros changed after question $q was scored"
}

caption_is() { [[ $(xdotool getwindowname "$1") == "$2" ]]; }

# restart PLAYER: the player's program is killed, as a crash kills it, and started again at the
# same computer. It offers to go on as that player under the same number; "Нет" has the focus,
# Shift+Tab takes it to "Да", and Space presses that.
restart() {
    local p=$1
    kill -KILL "${player[p]}"
    wait_until "player $p to be killed" ended "${player[p]}"
    XDG_CONFIG_HOME=$work/pupil$p start_program "$game/quizplayer"
    player[p]=$last_started
    player_window[p]=$(window_of "${player[p]}")
    local offer
    offer=$(dialog_of "${player[p]}" "${player_window[p]}")
    screenshot "$shots/rejoin_offer.png"
    activate "$offer"
    keys shift+Tab space
    wait_until "the offer to close" only_main_window "${player[p]}"
    wait_until "player $p to go on under its name" \
        caption_is "${player_window[p]}" "Кругозорка ${names[p]}"
}

# Question 1: player 1 right and first (15), player 2 right (10), player 3 wrong (0).
put 1
for p in 1 2 3; do wait_until "question 1 on the screen of player $p" shows_question "${player_window[p]}"; done
send 1 "${right[1]}"
send 2 "${right[1]}"
send_last 3 "$(wrong "${right[1]}")"
expect_scoreboard question1 "${names[1]}|15|15" "${names[2]}|10|10" "${names[3]}|0|0"

# Question 2: player 3 first, and wrong; the bonus belongs to the first answer alone, so the
# right answers after it earn 10. Before player 2 answers, its program is killed
# and started again: it goes on as player 2, without a new registration file, and its answer
# is player 2's.
put 2
send 3 "$(wrong "${right[2]}")"
send 1 "${right[2]}"
restart 2
expect_folder "$game" "otvet1 otvet2 ${class}vopros "
send_last 2 "${right[2]}"
expect_scoreboard question2 "${names[1]}|10|25" "${names[2]}|10|20" "${names[3]}|0|0"

# Question 3: a latecomer registers while it is open and gets the next number, 4. It answers
# first and rightly, but the open question does not count it: it earns nothing, and nobody
# earns the bonus of answer file 1. The question closes once players 1 to 3 have answered.
put 3
join 4
class="quizhost quizplayer start1 start2 start3 start4 vedushchiy "
send 4 "${right[3]}"
send 2 "${right[3]}"
send 1 "$(wrong "${right[3]}")"
send_last 3 "${right[3]}"
expect_scoreboard question3 "${names[1]}|0|25" "${names[2]}|10|30" "${names[3]}|10|10" \
    "${names[4]}|0|0"

# Question 4: the latecomer plays like everybody else, first and right.
put 4
send 4 "${right[4]}"
send 1 "${right[4]}"
send 2 "$(wrong "${right[4]}")"
send_last 3 "${right[4]}"
close_standings "$host" "$host_window" "$shots/standings.png"
expect_scoreboard question4 "${names[1]}|10|35" "${names[2]}|0|30" "${names[3]}|10|20" \
    "${names[4]}|15|15"
cp "$shots/question4.png" "$shots/final_scoreboard.png"

# --- The players leave; they delete nothing. The host leaves last, after Yes, and leaves the
# folder clean: no registration, answer or question file, and no mark.
for p in 1 2 3 4; do close_with_yes "${player[p]}" "${player_window[p]}" "player $p"; done
expect_folder "$game" "itogi ${class}vopros "
close_with_yes "$host" "$host_window" "the host"
expect_folder "$game" "quizhost quizplayer "
echo "PASSED: a four-question game of three players, one restarted, and a latecomer; screenshots in $shots"
