# shellcheck shell=bash
# The pieces that the scripts share which play Кругозорка through its real windows: a virtual X
# screen with a window manager, the programs' windows and dialogs found by process, and the keys
# and clicks of a quiz master and of players. Sourced, not run.
#
# The sourcing script calls begin_work first, which makes the fresh folder "$work" and ends
# every program that it started through "started" when the script exits. It may define
# on_failure, which fail calls before it exits, to show more of the failure.

started=()

skip() {
    echo "SKIPPED: $*"
    exit 77
}

# To standard error as well, so that a failure inside $(...) is still seen.
fail() {
    {
        echo "FAILED: $*"
        if declare -F on_failure >/dev/null; then on_failure; fi
    } >&2
    exit 1
}

# skip_unless_installed TOOL...: each tool named with the Debian package that brings it.
skip_unless_installed() {
    local tool
    declare -A package=([Xvfb]=xvfb [openbox]=openbox [xdotool]=xdotool [setxkbmap]=x11-xkb-utils
        [xprop]=x11-utils [xwininfo]=x11-utils [import]=imagemagick [convert]=imagemagick [tesseract]=tesseract-ocr
        [iconv]=libc-bin [optipng]=optipng [inotifywait]=inotify-tools)
    for tool; do
        command -v "$tool" >/dev/null ||
            skip "$tool is not installed (Debian package ${package[$tool]:-$tool}), so no game can be played on a screen"
    done
}

end_started() {
    local pid
    # A program held stopped gets the end signal only once it goes on.
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null && kill -CONT "$pid" 2>/dev/null || true; done
    for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
    started=()
}

# game_failure_report GAME SHOTS: what a failed game leaves to look at: the entries of the game
# folder, a picture of the screen in the screenshot folder and what the programs wrote. A script
# calls it from its on_failure.
game_failure_report() {
    echo "The folder holds: $(cd "$1" && ls -A | tr '\n' ' ')"
    import -window root "$2/failure.png" 2>/dev/null || true
    echo "The screen at the failure: $2/failure.png"
    echo "What the programs wrote:"
    cat "$work/programs.log" 2>/dev/null || true
}

# begin_work PREFIX: a fresh folder under /tmp, removed at exit with everything started.
begin_work() {
    work=$(mktemp -d "/tmp/$1-XXXXXX")
    trap 'end_started; rm -rf "$work"' EXIT
    # What the programs keep in the user's own settings and documents stays in the scratch folder.
    export XDG_CONFIG_HOME=$work/config
    export HOME=$work/home
    mkdir -p "$HOME"
}

# How long a script waits for what it expects before it calls its absence a failure, in
# seconds. The game's timers tick every 500 and 1000 ms, so this is far above what anything
# takes, even on a small machine busy with other work or under a sanitizer; a script that
# passes waits no longer than the game takes.
patience=${KZ_PATIENCE:-180}

# What the screen's programs said so far, for a wait that failed.
explain_wait() {
    local log
    for log in "$work"/xvfb.log "$work"/openbox.log; do
        [[ -s $log ]] && printf '\n%s:\n%s' "$(basename "$log")" "$(tail -n 20 "$log")"
    done
    return 0
}

# wait_until DESCRIPTION COMMAND...: runs the command until it succeeds; fails, saying what
# it waited for, once the patience is spent.
wait_until() {
    local what=$1
    shift
    local deadline=$((SECONDS + patience))
    until "$@"; do
        ((SECONDS < deadline)) || fail "waited $patience s in vain for $what$(explain_wait)"
        sleep 0.1
    done
}

running() { kill -0 "$1" 2>/dev/null; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# end_of PID NAME: the program has ended, and ended cleanly.
end_of() {
    wait_until "$2 to end" ended "$1"
    local status=0
    wait "$1" || status=$?
    [[ $status -eq 0 ]] || fail "$2 ended with status $status"
}

# start_screen [WIDTHxHEIGHT]: a virtual X server, 1024x768 unless told, on a display number
# that it picks itself, made the display of everything started afterwards.
start_screen() {
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    started+=("$!")
    wait_until "the X server" test -s "$work/display"
    export DISPLAY=:$(head -n1 "$work/display")
    unset WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=xcb
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# start_window_manager: maximized windows, activation and Alt+F4 need one.
start_window_manager() {
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    local manager=$!
    started+=("$manager")
    # A manager that ended says why at once, rather than after the whole patience.
    wm_up() {
        wm_running && return 0
        running "$1" || fail "the window manager ended with status $(wait "$1"; echo $?): $(cat "$work/openbox.log")"
        return 1
    }
    wait_until "the window manager" wm_up "$manager"
}

# A Russian keyboard group beside the English one, so that Cyrillic names can be typed.
russian_keyboard() { setxkbmap -layout us,ru; }

# The shown windows of a program: its main window, and its dialogs and popups while they are
# open.
windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; }

# window_of PID: the program's main window, once it is shown.
window_of() {
    found_window() { found=$(windows_of "$1" | head -n1) && [[ -n $found ]]; }
    wait_until "a window of program $1" found_window "$1"
    echo "$found"
}

# dialog_of PID MAIN_WINDOW: another shown window of the same program, once it is shown.
dialog_of() {
    found_dialog() { found=$(windows_of "$1" | grep -vx "$2" | head -n1) && [[ -n $found ]]; }
    wait_until "a dialog of program $1" found_dialog "$1" "$2"
    echo "$found"
}

only_main_window() { [[ $(windows_of "$1" | wc -l) -eq 1 ]]; }

activate() { xdotool windowactivate --sync "$1"; }
keys() { xdotool key --clearmodifiers --delay 50 "$@"; }

# click WINDOW X Y: a left click at a place inside the window.
click() {
    activate "$1"
    xdotool mousemove --window "$1" "$2" "$3" click 1
}

screenshot() { import -window root "$1"; }

# start_program PATH: starts a program from its own folder; its id is in "$last_started".
start_program() {
    (cd "$(dirname "$1")" && exec "./$(basename "$1")") >>"$work/programs.log" 2>&1 &
    last_started=$!
    started+=("$last_started")
}

# start_host PATH: starts the quiz master's program; its id is in "$host", its main window in
# "$host_window".
start_host() {
    start_program "$1"
    host=$last_started
    host_window=$(window_of "$host")
}

# load_bank HOST_PID HOST_WINDOW PATH: the quiz master presses F3, types the bank's path into
# the file dialog and presses Enter.
load_bank() {
    local host=$1 window=$2 path=$3
    activate "$window"
    keys F3
    local dialog
    dialog=$(dialog_of "$host" "$window")
    activate "$dialog"
    xdotool type --delay 20 "$path"
    # Enter goes to the dialog's own window: the list that the file name completer may open
    # over the dialog, at a moment of its own, does not take it, and once the dialog has
    # closed no other window gets it either. The key is let go through the X server itself:
    # with the release sent to the dialog's window as well, the host then took no further
    # Enter at all.
    xdotool keydown --window "$dialog" Return
    xdotool keyup Return
    wait_until "the file dialog to close" only_main_window "$host"
}

# register_player WINDOW NAME: the name typed into the name field, which has the focus, Enter.
register_player() {
    activate "$1"
    xdotool type --delay 80 "$2"
    keys Return
}

# close_with_yes PID WINDOW NAME: Alt+F4, then Shift+Tab from "&Нет" to "&Да" and Enter in the
# confirmation; the program ends cleanly. (The underlined letter of "&Да" is a Cyrillic one, which
# the keyboard types only in its Russian group.)
close_with_yes() {
    local pid=$1 window=$2 name=$3
    activate "$window"
    keys alt+F4
    local confirmation
    confirmation=$(dialog_of "$pid" "$window")
    activate "$confirmation"
    keys shift+Tab Return
    end_of "$pid" "$name"
}

# close_standings HOST_PID HOST_WINDOW [SCREENSHOT]: the last question of the bank ends the
# game, and the final standings come up over the host's window; Esc closes them.
close_standings() {
    local standings
    standings=$(dialog_of "$1" "$2")
    activate "$standings"
    if [[ -n ${3:-} ]]; then screenshot "$3"; fi
    keys Escape
    wait_until "the standings to close" only_main_window "$1"
}

# watch_reads FOLDER: from now on every read of a file in the folder is noted, by the file's
# name, so that a script can wait until a program has read a message file.
watch_reads() {
    inotifywait -m -e close_nowrite --format '%f' "$1" >"$work/reads" 2>"$work/watch.log" &
    started+=("$!")
    wait_until "the watch on $1" grep -q 'Watches established' "$work/watch.log"
}

# read_at_least NAME COUNT: the file has been read (opened for reading and closed) that often
# since watch_reads began, by any program, this script included.
read_at_least() { (($(grep -cx "$1" "$work/reads") >= $2)); }

# expect_bytes FILE TEXT: the file holds TEXT, given in UTF-8 with printf escapes, as
# Windows-1251 bytes.
expect_bytes() {
    local expected=$work/expected
    printf '%b' "$2" | iconv -f UTF-8 -t CP1251 >"$expected"
    cmp -s "$1" "$expected" ||
        fail "$(basename "$1") holds $(od -An -c "$1" | tr -s ' ') instead of $(od -An -c "$expected" | tr -s ' ')"
}

# expect_folder FOLDER "NAME NAME ": the folder holds exactly these entries, in sorted order.
expect_folder() {
    local actual
    actual=$(cd "$1" && ls -A | sort | tr '\n' ' ')
    [[ $actual == "$2" ]] || fail "the folder holds '$actual', expected '$2'"
}

# The scoreboard as the quiz master reads it, for a script that has set "$host_window" and the
# folder "$shots" for its pictures: the grid at the top left of the host window's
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
