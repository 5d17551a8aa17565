#!/usr/bin/env bash
# The quiz master's program killed in the middle of a game and started again: quizhost on a
# virtual X screen with four headless players that keep running throughout. Two questions are
# played and closed, the host is killed with SIGKILL, as a crash or a power cut ends it, and
# started again from the same folder: it offers to go on, the quiz master answers Yes, and the
# scoreboard read off the screen shows the same points and totals as before the kill; the next
# question asked is the third, and the same running players answer it and score on. The totals
# are those of the results file the host keeps in the quiz master's documents.
#
#   host_crash_resume.sh QUIZHOST HEADLESS_PLAYER SAMPLE_BANK SCREENSHOT_FOLDER
#
# Exits 77 (skipped) when the X tools, ImageMagick or tesseract with its Russian data are not
# installed.
set -euo pipefail
export LC_ALL=C.UTF-8

host_program=$1
headless_player=$2
sample_bank=$3
shots=$4

source "$(dirname "$0")/xvfb_lib.sh"

skip_unless_installed Xvfb openbox xdotool xprop xwininfo import convert tesseract inotifywait
for language in rus eng; do
    tesseract --list-langs 2>/dev/null | grep -qx "$language" ||
        skip "tesseract has no data for $language (Debian package tesseract-ocr-$language)"
done

begin_work krugozorka_crash
game=$work/game
mkdir -p "$game" "$shots"
rm -f "$shots"/*.png "$shots"/*.txt
results_folder=$HOME/Documents/Кругозорка

on_failure() {
    echo "The folder holds: $(cd "$game" && ls -A | tr '\n' ' ')"
    echo "The results folder holds: $(ls -A "$results_folder" 2>/dev/null | tr '\n' ' ')"
    import -window root "$shots/failure.png" 2>/dev/null || true
    echo "The screen at the failure: $shots/failure.png"
    echo "What the programs wrote:"
    cat "$work/programs.log" 2>/dev/null || true
}

# --- The bank: the first three records of the sample bank, and the question file that each
# question makes.
head -n 18 "$sample_bank" >"$work/bank.txt"
for q in 1 2 3; do
    first=$((6 * q - 5))
    LC_ALL=C sed -n "${first},$((first + 4))p" "$work/bank.txt" | tr -d '\r' |
        LC_ALL=C sed 's/$/\r/' >"$work/vopros$q"
done
cp "$host_program" "$game/quizhost"

start_screen
start_window_manager

start_host "$game/quizhost"
load_bank "$host" "$host_window" "$work/bank.txt"
watch_reads "$game"

# --- Four players, each answering every question with a box of its own: exactly one of them
# is right each time. They run until the script ends them.
names=("" "Иванов Иван" "Петрова Анна" "Смирнов Олег" "Орлова Вера")
pupil=()
for p in 1 2 3 4; do
    "$headless_player" --folder "$game" --name "${names[p]}" --box "$p" --delay 300-1500 \
        --seed "$p" --seconds 3000 >"$work/pupil$p.log" 2>&1 &
    pupil[p]=$!
    started+=("${pupil[p]}")
    wait_until "player $p to register" test -e "$game/start$p"
    wait_until "the host to read start$p" read_at_least "start$p" 1
done
click "$host_window" 60 230
keys Tab Tab Tab Tab Tab Tab space

# results_file: the game's results file, once there is one.
results_file() {
    local files=("$results_folder"/*.csv)
    [[ -e ${files[0]} ]] && echo "${files[0]}"
}
wait_until "the results file" results_file >/dev/null
results=$(results_file)

# The header of the results file names each closed question: "1. <question>".
closed() { head -n1 "$results" | grep -qE ";\"?$1\\. "; }

# ask QUESTION: Enter on the host's window asks it; "vopros" holds it; the players answer and
# the question closes, which the results file records.
ask() {
    local q=$1
    activate "$host_window"
    keys Return
    wait_until "question $q in vopros" cmp -s "$game/vopros" "$work/vopros$q"
    wait_until "question $q to close" closed "$q"
}

# expected_rows QUESTION: the scoreboard's rows as the results file has them after the question
# closed: "name|points of the question|total" for players 1 to 4.
expected_rows() {
    local q=$1
    # Number;Name;points of question 1..q;Total;Place, after the byte-order mark.
    tail -n +2 "$results" | tr -d '\r' | sort -t';' -k1,1n |
        awk -F';' -v q="$q" '{ print $2 "|" $(2 + q) "|" $(3 + q) }'
}

ask 1
ask 2
mapfile -t before < <(expected_rows 2)
expect_scoreboard before_kill "${before[@]}"
totals_before=$(tail -n +2 "$results" | tr -d '\r' | sort -t';' -k1,1n | cut -d';' -f5)

# --- The host is killed. The players keep running and see the second question still.
kill -KILL "$host"
wait_until "the host to be killed" ended "$host"
for p in 1 2 3 4; do running "${pupil[p]}" || fail "player $p ended with the host"; done

start_program "$game/quizhost"
host=$last_started
# The offer comes as a dialog over the window: the one of the program's windows that names a
# window it belongs to.
offer_shown() {
    local w
    for w in $(windows_of "$host"); do
        if xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id'; then
            offer=$w
        else
            host_window=$w
        fi
    done
    [[ -n ${offer:-} && -n ${host_window:-} ]]
}
offer=
host_window=
wait_until "the offer to go on with the game" offer_shown
screenshot "$shots/offer.png"
activate "$offer"
# "Нет" has the focus; Shift+Tab takes it to "Да", and Space presses that.
keys shift+Tab space
wait_until "the offer to close" only_main_window "$host"
# The current cell, drawn inverted, away from the players' rows.
click "$host_window" 60 230

expect_scoreboard after_restart "${before[@]}"

# --- The game goes on with the third question, and the same players score on. It is the last
# of the bank: the final standings come up in a window of their own, which Esc closes.
ask 3
close_standings "$host" "$host_window" "$shots/standings.png"
click "$host_window" 60 230
for p in 1 2 3 4; do running "${pupil[p]}" || fail "player $p is not the one that ran before"; done
mapfile -t after < <(expected_rows 3)
expect_scoreboard question3 "${after[@]}"
totals_after=$(tail -n +2 "$results" | tr -d '\r' | sort -t';' -k1,1n | cut -d';' -f6)
points3=$(tail -n +2 "$results" | tr -d '\r' | sort -t';' -k1,1n | cut -d';' -f5)
sums=$(paste -d' ' <(echo "$totals_before") <(echo "$points3") | while read -r t p; do echo $((t + p)); done)
[[ $sums == "$totals_after" ]] ||
    fail "totals after question 3 are $(echo $totals_after), not those before plus its points ($(echo $sums))"
[[ $(grep -cE '^1[05]$' <<<"$points3") -eq 1 ]] ||
    fail "question 3 scored $(echo $points3): exactly one player answers it right"

close_with_yes "$host" "$host_window" "the host"
left=$(ls -A "$results_folder" | grep -v '\.csv$' || true)
[[ -z $left ]] || fail "the journal of the game stayed after the host was closed: $left"
echo "PASSED: the host killed after two questions went on with the class, its scores and the third question; screenshots in $shots"
