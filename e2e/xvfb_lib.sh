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

fail() {
    echo "FAILED: $*"
    if declare -F on_failure >/dev/null; then on_failure; fi
    exit 1
}

# skip_unless_installed TOOL...: each tool named with the Debian package that brings it.
skip_unless_installed() {
    local tool
    declare -A package=([Xvfb]=xvfb [openbox]=openbox [xdotool]=xdotool [setxkbmap]=x11-xkb-utils
        [xprop]=x11-utils [xwininfo]=x11-utils [import]=imagemagick [convert]=imagemagick [tesseract]=tesseract-ocr
        [iconv]=libc-bin [optipng]=optipng)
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

# begin_work PREFIX: a fresh folder under /tmp, removed at exit with everything started.
begin_work() {
    work=$(mktemp -d "/tmp/$1-XXXXXX")
    trap 'end_started; rm -rf "$work"' EXIT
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

running() { kill -0 "$1" 2>/dev/null; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# end_of PID NAME: the program has ended, and ended cleanly.
end_of() {
    wait_until "$2 to end" ended "$1"
    local status=0
    wait "$1" || status=$?
    [[ $status -eq 0 ]] || fail "$2 ended with status $status"
}

# start_screen: a virtual X server 1024 x 768 on a display number that it picks itself, made
# the display of everything started afterwards.
start_screen() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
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
    started+=("$!")
    wait_until "the window manager" wm_running
}

# A Russian keyboard group beside the English one, so that Cyrillic names can be typed.
russian_keyboard() { setxkbmap -layout us,ru; }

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

# dialog_of PID MAIN_WINDOW: another shown window of the same program.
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
    # The file name completer may have opened its list over the dialog; Esc closes the list
    # alone.
    sleep 0.5
    if [[ $(windows_of "$host" | wc -l) -gt 2 ]]; then keys Escape; fi
    keys Return
    wait_until "the file dialog to close" only_main_window "$host"
}

# register_player WINDOW NAME: Tab from the register button to the name field, the name, Enter.
register_player() {
    activate "$1"
    keys Tab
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
