#!/usr/bin/env bash
# What the pupils see of a game, on their own screens: quizhost and two quizplayer programs
# started from one fresh folder on a virtual X screen, driven only by keys and clicks, through
# a bank of two questions. One pupil answers with the keyboard (keys 1 to 4, Enter), the other
# with the mouse; on each question one is right and one is wrong. After each closing every
# pupil's screen is photographed: the right answer's box must be green and the wrong choice
# red, read pixel by pixel, and the line of points, total and place is read with OCR, as is
# "Ответ принят" after a send and "Игра окончена" with the final place after the last question.
#
#   pupils_see_results.sh QUIZHOST QUIZPLAYER SCREENSHOT_FOLDER
#
# Exits 77 (skipped) when the X tools, ImageMagick or tesseract with its Russian data are not
# installed.
set -euo pipefail
export LC_ALL=C.UTF-8

host_program=$1
player_program=$2
shots=$3

source "$(dirname "$0")/xvfb_lib.sh"
skip_unless_installed Xvfb openbox xdotool setxkbmap xprop import convert tesseract iconv
tesseract --list-langs 2>/dev/null | grep -qx rus ||
    skip "tesseract has no data for rus (Debian package tesseract-ocr-rus)"

begin_work krugozorka_results
game=$work/game
mkdir -p "$game" "$shots"
rm -f "$shots"/*.png "$shots"/*.txt

on_failure() { game_failure_report "$game" "$shots"; }

exists() { [[ -e $game/$1 ]]; }
shot() { import -window root "$shots/$1.png"; }

cp "$host_program" "$game/quizhost"
cp "$player_program" "$game/quizplayer"
# Question 1: the right answer is 2 (Париж); question 2: the right answer is 4 (Восемь).
printf '%b' 'Столица Франции?\r\nЛондон\r\nПариж\r\nРим\r\nБерлин\r\n2\r\n' \
    'Сколько ног у паука?\r\nШесть\r\nДесять\r\nДвенадцать\r\nВосемь\r\n4\r\n' |
    iconv -f UTF-8 -t CP1251 >"$work/bank.txt"

start_screen
start_window_manager
russian_keyboard

start_host "$game/quizhost"
load_bank "$host" "$host_window" "$work/bank.txt"
watch_reads "$game"

names=("" "Иванов Иван" "Петрова Анна")
pupil=()
pupil_window=()
for p in 1 2; do
    XDG_CONFIG_HOME=$work/pupil$p start_program "$game/quizplayer"
    pupil[p]=$last_started
    pupil_window[p]=$(window_of "${pupil[p]}")
    register_player "${pupil_window[p]}" "${names[p]}"
    wait_until "start$p" exists "start$p"
    # The host lists the pupil at its next registration tick, reading the file.
    wait_until "the host to read start$p" read_at_least "start$p" 1
done

# The quiz master finishes registration by keyboard: a click into the scoreboard, Tab past the
# question and the four answer boxes to "Завершить регистрацию", Space. Enter then asks the
# first question.
click "$host_window" 60 80
keys Tab Tab Tab Tab Tab Tab space

# Answer box n of a pupil's window, in the window's own coordinates on a screen 1024 wide:
# Memo1 at (8, 304), Memo2 at (512, 304), Memo3 at (8, 434), Memo4 at (512, 434), 492 x 120.
box_left=(0 8 512 8 512)
box_top=(0 304 304 434 434)

# The colour of answer box n on the pupil's screen, as "r,g,b", taken near its lower right
# corner, where no text of a short answer is drawn.
box_colour() {
    local window=$1 n=$2
    import -window "$window" png:- |
        convert png:- -crop "1x1+$((box_left[n] + 480))+$((box_top[n] + 110))" +repage \
            -format '%[fx:round(255*r)],%[fx:round(255*g)],%[fx:round(255*b)]' info:
}

# The window is raised first: a window covered by another one shows that one's pixels.
colour_is() {
    activate "$1"
    [[ $(box_colour "$1" "$2") == "$3" ]]
}

green="0,128,0"
red="255,0,0"

# ocr WINDOW TOP HEIGHT NAME: the text of a line of the pupil's window, centred across it,
# enlarged and cut into black and white for tesseract.
ocr() {
    local window=$1 top=$2 height=$3 name=$4
    import -window "$window" png:- |
        convert png:- -crop "1000x${height}+12+${top}" +repage -colorspace Gray -resize 400% \
            -threshold 60% "$shots/$name-ocr.png"
    tesseract "$shots/$name-ocr.png" - -l rus --psm 7 2>/dev/null | tee "$shots/$name-ocr.txt"
}

# The numbers of an OCR text, in order, separated by blanks. A 0 standing alone may read as
# the letter O, Cyrillic or Latin, and a number may be read with a dot inside (1.5); the lines
# hold no fractions.
numbers_of() {
    perl -CS -Mutf8 -pe 's/(?<!\p{L})[оОoO](?!\p{L})/0/g; s/(\d)[.,](?=\d)/$1/g;
        s/[^0-9]+/ /g; s/^ +| +$//g' <<<"$1"
}

# line_shows WINDOW TOP HEIGHT NAME WORD NUMBERS: the line holds the word (its first letters
# may be read as other shapes, so only a part of it is asked for) and exactly these numbers.
line_shows() {
    local text
    text=$(ocr "$1" "$2" "$3" "$4")
    seen="$text"
    grep -qiF "$5" <<<"$text" && [[ $(numbers_of "$text") == "$6" ]]
}

# expect_line PUPIL NAME TOP HEIGHT WORD NUMBERS: the line of the pupil's window at TOP reads
# as WORD with NUMBERS, once the window has drawn it.
expect_line() {
    local p=$1 name=$2 top=$3 height=$4 word=$5 numbers=$6 seen=""
    activate "${pupil_window[p]}"
    local deadline=$((SECONDS + patience))
    until line_shows "${pupil_window[p]}" "$top" "$height" "$name" "$word" "$numbers"; do
        ((SECONDS < deadline)) ||
            fail "$name: pupil $p's line at $top is not '$word' with '$numbers'; OCR read: $seen"
        sleep 0.3
    done
    echo "$name: pupil $p reads '$seen'"
}
# The status line, between the question box and the answer boxes (top 272); the end of the
# game, under the product name (top 72).
expect_status() { expect_line "$1" "$2" 266 40 "$3" "$4"; }
expect_game_over() { expect_line "$1" "$2" 66 44 "окончена" "$3"; }

# by_keys PUPIL N FILE: the pupil presses key N and Enter until the answer arrives as FILE.
# Before sending is open the key chooses nothing and Enter sends nothing.
by_keys() {
    local window=${pupil_window[$1]} key=$2 file=$3
    sent() {
        activate "$window"
        keys "$key" Return
        exists "$file"
    }
    wait_until "pupil $1's answer by keys as $file" sent
}

# by_mouse PUPIL N FILE: the pupil clicks box N and the send button (375, 564, 274 x 35). It
# sends the last answer of the question: the host is held stopped meanwhile, so that the file
# is seen before the closing takes it away.
by_mouse() {
    kill -STOP "$host"
    by_mouse_unheld "$@"
    kill -CONT "$host"
}
by_mouse_unheld() {
    local window=${pupil_window[$1]} n=$2 file=$3
    sent() {
        click "$window" $((box_left[n] + 246)) $((box_top[n] + 60))
        click "$window" 512 581
        exists "$file"
    }
    wait_until "pupil $1's answer by mouse as $file" sent
}

# --- Question 1: pupil 1 right and first by keys (15), pupil 2 wrong by mouse (0).
activate "$host_window"
keys Return
wait_until "question 1" exists vopros
by_keys 1 2 otvet1
expect_bytes "$game/otvet1" '1\r\n2\r\n'
expect_status 1 accepted "принят" ""
shot answer_accepted
by_mouse 2 3 otvet2
wait_until "the results of question 1" exists itogi

for p in 1 2; do wait_until "the green right answer on pupil $p's screen" colour_is "${pupil_window[p]}" 2 "$green"; done
wait_until "pupil 2's wrong choice still red" colour_is "${pupil_window[2]}" 3 "$red"
! colour_is "${pupil_window[1]}" 3 "$red" || fail "pupil 1's screen marks box 3 red"
expect_status 1 question1 "всего" "15 15 1 2"
activate "${pupil_window[1]}"
shot pupil1_question1
expect_status 2 question1 "Неверно" "0 2 2"
activate "${pupil_window[2]}"
shot pupil2_question1

# --- Question 2, the last: pupil 2 right and first by keys (15), pupil 1 wrong by mouse. Both
# have 15 and share the first place.
activate "$host_window"
keys Return
printf '%b' 'Сколько ног у паука?\r\nШесть\r\nДесять\r\nДвенадцать\r\nВосемь\r\n' |
    iconv -f UTF-8 -t CP1251 >"$work/vopros2"
wait_until "question 2" cmp -s "$game/vopros" "$work/vopros2"
by_keys 2 4 otvet1
by_mouse 1 1 otvet2
wait_until "the results of question 2" grep -qs '^2' "$game/itogi"

for p in 1 2; do wait_until "the green right answer on pupil $p's screen" colour_is "${pupil_window[p]}" 4 "$green"; done
wait_until "pupil 1's wrong choice still red" colour_is "${pupil_window[1]}" 1 "$red"
! colour_is "${pupil_window[1]}" 2 "$green" || fail "question 1's green stayed on pupil 1's screen"
expect_status 1 question2 "Неверно" "15 1 2"
expect_game_over 1 game_over "1 2"
activate "${pupil_window[1]}"
shot pupil1_game_over
expect_status 2 question2 "всего" "15 15 1 2"
expect_game_over 2 game_over "1 2"
activate "${pupil_window[2]}"
shot pupil2_game_over

for p in 1 2; do close_with_yes "${pupil[p]}" "${pupil_window[p]}" "pupil $p"; done
close_with_yes "$host" "$host_window" "the host"
expect_folder "$game" "quizhost quizplayer "
echo "PASSED: two pupils saw their results and the end of the game; screenshots in $shots"
