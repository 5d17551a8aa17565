#!/usr/bin/env bash
# A whole classroom game, as a quiz master and three players play it: quizhost and three
# quizplayer programs started from one fresh folder on a virtual X screen, driven only by keys
# and mouse clicks on their windows, through the first three questions of the sample bank.
# Checks every message file as it appears and goes, and reads the quiz master's scoreboard off
# the screen with OCR after registration and after every question.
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

skip_unless_installed Xvfb openbox xdotool setxkbmap xprop xwininfo import convert tesseract iconv
for language in rus eng; do
    tesseract --list-langs 2>/dev/null | grep -qx "$language" ||
        skip "tesseract has no data for $language (Debian package tesseract-ocr-$language)"
done

begin_work krugozorka_classroom
game=$work/game
mkdir -p "$game" "$shots"
rm -f "$shots"/*.png "$shots"/*.txt

on_failure() {
    echo "The folder holds: $(cd "$game" && ls -A | tr '\n' ' ')"
    import -window root "$shots/failure.png" 2>/dev/null || true
    echo "The screen at the failure: $shots/failure.png"
    echo "What the programs wrote:"
    cat "$work/programs.log" 2>/dev/null || true
}

# --- The bank: the first three records of the sample bank, six lines each. For each question
# the test knows the five lines that "vopros" must hold and the number of the right answer.
head -n 18 "$sample_bank" >"$work/bank.txt"
right=()
for q in 1 2 3; do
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

start_program "$game/quizhost"
host=$last_started
host_window=$(window_of "$host")
expect_folder "$game" "quizhost quizplayer "

# --- The scoreboard as the quiz master reads it: the grid at the top left of the host window's
# client area, below the menu bar, red bold letters 13 pixels high. Only the green channel is
# kept, in which the red letters are dark and the white cells light; enlarged four times and
# cut into black and white, tesseract reads them.
scoreboard_text() {
    local picture=$1 name=$2
    local x y
    x=$(xwininfo -id "$host_window" | sed -n 's/^ *Absolute upper-left X: *//p')
    y=$(xwininfo -id "$host_window" | sed -n 's/^ *Absolute upper-left Y: *//p')
    convert "$picture" -crop "250x300+$x+$y" +repage -channel G -separate +channel \
        -resize 400% -threshold 50% "$shots/$name-ocr.png"
    tesseract "$shots/$name-ocr.png" - -l rus+eng --psm 6 2>/dev/null | tee "$shots/$name-ocr.txt"
}

# scoreboard_shows TEXT ROW...: each ROW is "name|points|total" for players 1, 2, ... in turn,
# with empty points and total for a row that shows only the name; the rows must follow the
# header in the order of the player numbers. Otherwise says in "mismatch" what differs.
scoreboard_shows() {
    local text=$1
    shift
    local row player points total line number previous numbers expected
    previous=$(grep -nF "Участник" <<<"$text" | head -n1) || {
        mismatch="no header row"
        return 1
    }
    previous=${previous%%:*}
    for row in "$@"; do
        IFS='|' read -r player points total <<<"$row"
        line=$(grep -nF "$player" <<<"$text" | head -n1) || {
            mismatch="no row of $player"
            return 1
        }
        number=${line%%:*}
        ((number > previous)) || {
            mismatch="$player is not below the row before"
            return 1
        }
        previous=$number
        # The numbers that follow the name in its row. Next to Russian letters a 0 reads as
        # the letter O, Cyrillic or Latin.
        numbers=$(sed -E 'y/оОoO/0000/; s/[^0-9]+/ /g; s/^ +| +$//g' <<<"${line#*"$player"}")
        expected="$points $total"
        expected=${expected# }
        [[ $numbers == "${expected% }" ]] || {
            mismatch="the row of $player shows '${line#*:}', expected points '$points' and total '$total'"
            return 1
        }
    done
}

# expect_scoreboard NAME ROW...: the host window raised and photographed, the scoreboard read
# as scoreboard_shows tells. The host may not have drawn its last tick yet: pictures until it
# has.
expect_scoreboard() {
    local name=$1
    shift
    activate "$host_window"
    local text mismatch deadline=$((SECONDS + patience))
    until
        screenshot "$shots/$name.png"
        text=$(scoreboard_text "$shots/$name.png" "$name")
        scoreboard_shows "$text" "$@"
    do
        ((SECONDS < deadline)) || fail "$name: $mismatch; OCR read:"$'\n'"$text"
        sleep 0.2
    done
    echo "$name: the scoreboard shows $*"
}

# --- The quiz master loads the bank: F3, the bank's path typed into the file dialog, Enter.
# Loading writes nothing into the folder but the host's mark of the game as its own.
load_bank "$host" "$host_window" "$work/bank.txt"
expect_folder "$game" "quizhost quizplayer vedushchiy "

# --- Three players register, one after the other. Each registration file holds the name,
# typed on a Russian keyboard, as Windows-1251 bytes, and stays for the whole game.
names=("" "Иванов Иван" "Петрова Анна" "Смирнов Олег")
player=()
player_window=()
# Each player sits at a computer of its own, with settings of its own.
for p in 1 2 3; do
    XDG_CONFIG_HOME=$work/pupil$p start_program "$game/quizplayer"
    player[p]=$last_started
    player_window[p]=$(window_of "${player[p]}")
    register_player "${player_window[p]}" "${names[p]}"
    wait_until "start$p" test -e "$game/start$p"
    expect_bytes "$game/start$p" "${names[p]}\r\n"
done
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

# answer PLAYER ANSWER FILE: the player clicks answer box ANSWER (0: none) and presses the send
# button until sending is open; the answer arrives as FILE with the player's number and the
# answer. A box is clicked once only: a click after the send would be written with the next
# answer.
answer() {
    local p=$1 a=$2 file=$3
    local window=${player_window[p]}
    if ((a > 0)); then click "$window" "${box_x[a]}" "${box_y[a]}"; fi
    # Presses before sending is open do nothing, and so do those after the send.
    sent() {
        click "$window" 512 581
        [[ -e $game/$file ]]
    }
    wait_until "the answer of player $p as $file" sent
    expect_bytes "$game/$file" "$p\r\n$a\r\n"
}

# ask QUESTION ORDER: the quiz master asks the next question with Enter, which presses the
# default button "Начать" / "Следующий вопрос" while the focus is on the window; "vopros" then
# holds the question and its four answers. The players answer in the given order, each
# "player:answer", one after the other, each answer file awaited before the next player sends:
# the order of sending decides who was first. The host is held stopped while the last answer
# arrives, so that the file can be read before the host scores the question and deletes it.
ask() {
    local q=$1
    shift
    activate "$host_window"
    keys Return
    wait_until "question $q in vopros" cmp -s "$game/vopros" "$work/vopros$q"
    if ((q == 1)); then
        for p in 1 2 3; do wait_until "question 1 on the screen of player $p" shows_question "${player_window[p]}"; done
    fi
    local n=0 turn
    for turn; do
        n=$((n + 1))
        ((n < $#)) || kill -STOP "$host"
        answer "${turn%%:*}" "${turn#*:}" "otvet$n"
    done
    kill -CONT "$host"
    for n in 1 2 3; do wait_until "otvet$n to go" test ! -e "$game/otvet$n"; done
    # The question file stays while the host runs.
    expect_folder "$game" "${class}vopros "
    cmp -s "$game/vopros" "$work/vopros$q" || fail "vopros changed after question $q was scored"
}

# Question 1: player 1 right and first (15), player 2 right (10), player 3 wrong (0).
ask 1 "1:${right[1]}" "2:${right[1]}" "3:$(wrong "${right[1]}")"
expect_scoreboard question1 "${names[1]}|15|15" "${names[2]}|10|10" "${names[3]}|0|0"

# Question 2: player 3 first, without choosing a box; the bonus belongs to the first answer
# alone, so the right answers after it earn 10.
ask 2 "3:0" "1:${right[2]}" "2:${right[2]}"
expect_scoreboard question2 "${names[1]}|10|25" "${names[2]}|10|20" "${names[3]}|0|0"

# Question 3: player 2 right and first, player 1 wrong, player 3 right.
ask 3 "2:${right[3]}" "1:$(wrong "${right[3]}")" "3:${right[3]}"
expect_scoreboard question3 "${names[1]}|0|25" "${names[2]}|15|35" "${names[3]}|10|10"
cp "$shots/question3.png" "$shots/final_scoreboard.png"

# --- The players leave; they delete nothing. The host leaves last, after Yes, and leaves the
# folder clean: no registration, answer or question file, and no mark.
for p in 1 2 3; do close_with_yes "${player[p]}" "${player_window[p]}" "player $p"; done
expect_folder "$game" "${class}vopros "
close_with_yes "$host" "$host_window" "the host"
expect_folder "$game" "quizhost quizplayer "
echo "PASSED: a three-question game of three players; screenshots in $shots"
