# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers
# shellcheck shell=bash

# Helpers for the end-to-end tests: a private X server, the real program, and
# real X input through xdotool. Sourcing this file only defines them; a test
# then calls e2e_begin with the program, before anything else of it.

# A fresh X server on a free display: start_xvfb.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"

# e2e_begin PROGRAM: the test's own work folder and settings, its facts of the
# windows, and the program it runs. Sets kubaro (the program), work (the
# folder), store (the settings file), program_dir (where the records' work
# files go) and runner (what the program is run under); whatever the test
# starts through these helpers is ended when it exits.
e2e_begin() {
    kubaro=${1:?e2e_begin needs the program to run}
    # What the tests know of the windows, written at build time from the
    # program's own tables and windows by tests/tools/e2e_facts.cpp:
    # e2e_facts.sh in the build's tests folder, named by E2E_FACTS.
    # shellcheck source=/dev/null # made at build time
    source "${E2E_FACTS:?names the facts of the windows that the build writes (tests/e2e_facts.sh in the build folder)}"
    : "${client_height:?}" "${cell_column_x[0]:?}" "${cell_row_y[0]:?}" "${beginner_solution:?}"
    : "${frmPano_lblSqr:?}" "${frmPano_bare_middle:?}" "${frmNewG_cmdNo_middle:?}" "${frmRes_name_1:?}"
    # Window titles are matched in Russian: the tools need a UTF-8 locale,
    # which a bare environment (C) lacks.
    export LC_ALL=C.UTF-8
    work=$(mktemp -d)
    pids=()
    trap e2e_end EXIT
    export XDG_CONFIG_HOME=$work/config
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    store=$XDG_CONFIG_HOME/kubaro/kubaro.ini
    # E2E_OWN_COPY=1 runs a copy of the program folder (the program and its
    # help) of the test's own: the records' work files go there, so tests
    # can run side by side.
    if [ "${E2E_OWN_COPY:-}" = 1 ]; then
        local from
        from=$(dirname "$(readlink -f "$kubaro")")
        mkdir "$work/program"
        cp -r "$from/kubaro" "$from/Tavlo.chm" "$from/help" "$work/program/"
        kubaro=$work/program/kubaro
    fi
    # shellcheck disable=SC2034 # for the tests, which look for work files there
    program_dir=$(dirname "$(readlink -f "$kubaro")")

    # E2E_READ_ONLY_PROGRAM=1 runs the program as a user who cannot write its
    # folder, also when the tests run as root.
    runner=()
    if [ "${E2E_READ_ONLY_PROGRAM:-}" = 1 ] && [ "$(id -u)" -eq 0 ]; then
        runner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        chmod 711 "$work"
        chown -R 65534:65534 "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
        # A sanitizer's suppressions must be readable by that user too.
        local suppressions
        suppressions=$(tr ':' '\n' <<<"${LSAN_OPTIONS:-}" | sed -n 's/^suppressions=//p')
        if [ -n "$suppressions" ]; then
            install -m 644 "$suppressions" "$work/lsan.supp"
            export LSAN_OPTIONS=${LSAN_OPTIONS/$suppressions/$work/lsan.supp}
        fi
    fi
}

# The test's exit: ends what it started and is still running, the last
# started first (the programs before their X server), and removes its folder.
e2e_end() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        end_process "${pids[i]}"
    done
    rm -rf "$work"
}

# end_process PID: ends a process that the test started, and waits for it:
# TERM, then KILL only if that has not ended it within five seconds. A
# process already ended and waited for is passed over: its number may belong
# to another test's process by now (process numbers wrap quickly on a busy
# machine). Waited for, a process leaves nothing behind.
end_process() {
    [ "$(sed -n 's/^PPid:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null)" = "$BASHPID" ] || return 0
    kill "$1" 2>/dev/null || true
    within 5 process_ended "$1" || kill_process "$1"
    wait "$1" 2>/dev/null || true
}

# kill_process PID: ends a process of the test's at once, with KILL, as a
# crash would, and waits for it. bash tells of a process that KILL ended on
# its error output as soon as it sees it gone, before a wait too: here that
# goes nowhere.
kill_process() {
    { kill -9 "$1" && wait "$1"; } 2>/dev/null || true
}

# A child process has ended: it is gone, or only waits to be waited for.
process_ended() {
    local state
    state=$(sed -n 's/^State:[[:space:]]*\([A-Z]\).*/\1/p' "/proc/$1/status" 2>/dev/null)
    [ -z "$state" ] || [ "$state" = Z ]
}

fail() {
    echo "FAIL: $*"
    if [ -f "$work/shot.png" ]; then cp "$work/shot.png" "${E2E_KEEP:-/dev/null}" 2>/dev/null || true; fi
    exit 1
}

# within SECONDS COMMAND...: runs COMMAND every twentieth of a second until
# it succeeds, for up to SECONDS (a whole number); false when it never did.
# COMMAND runs in this shell: it can set the caller's variables.
within() {
    local deadline=$((${EPOCHREALTIME//[!0-9]/} + $1 * 1000000))
    shift
    until "$@"; do
        [ "${EPOCHREALTIME//[!0-9]/}" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# wait_until SECONDS WHAT COMMAND...: as within, and the test fails, naming
# WHAT, when COMMAND never succeeded.
wait_until() {
    within "$1" "${@:3}" || fail "waited $1 s for $2"
}

# start_x [WIDTHxHEIGHT]
# shellcheck disable=SC2120 # the size is optional: most tests take the default
start_x() {
    start_xvfb "$work" "$@" || fail "Xvfb did not start"
    pids+=("$xvfb_pid")
}

# A real window manager on the server (openbox, which is small): it frames,
# places and focuses the windows as on a player's desktop. Returns once it
# has taken over the screen. start_wm [OPENBOX_OPTION...]
# shellcheck disable=SC2120 # the options are optional: most tests take none
start_wm() {
    openbox --sm-disable "$@" >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    pids+=("$wm_pid")
    within 15 wm_is_running || fail "openbox did not start: $(cat "$work/openbox.log")"
}

wm_is_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Start the program; sets app_pid, win, and the window's client geometry.
start_kubaro() {
    "${runner[@]}" "$kubaro" >"$work/kubaro.log" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
    win=$(timeout 10 xdotool search --sync --onlyvisible --pid "$app_pid" | head -n 1) || fail "no window"
    read_geometry
}

# The game, started with its output in kubaro.log, has printed nothing: it
# is ended and waited for. Its exit status is not looked at: the graphics
# driver that Qt's Wayland platform loads (Mesa's) leaks when it is
# unloaded, which a sanitizer build reports as the program ends.
end_kubaro() {
    [ ! -s "$work/kubaro.log" ] || fail "the game printed: $(cat "$work/kubaro.log")"
    end_process "$app_pid"
}

# The program has ended (and waits to be waited for).
program_ended() { process_ended "$app_pid"; }

# "left top width height" of a window's client area on the screen, as the X
# server has it: xdotool's own count adds a window manager's frame in twice.
client_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                             /^ *Width/ {w = $2} /^ *Height/ {h = $2} END {print x, y, w, h}'
}

read_geometry() {
    read -r win_x win_y _ win_h < <(client_geometry "$win")
    # The client area under the menu bar is client_height logical pixels high.
    menu_h=$((win_h - client_height))
}

# on_screen WINDOW PLACE: a place of the facts ("x y", or "x y width
# height"), in pixels from the corner of WINDOW's client area, as the same
# words on the screen. The main window's client area is the one under its
# menu bar.
on_screen() {
    local x y px py size
    if [ "$1" = "$win" ]; then
        x=$win_x y=$((win_y + menu_h))
    else
        read -r x y _ < <(client_geometry "$1")
    fi
    read -r px py size <<<"${!2:?no place $2 in the facts}"
    echo $((x + px)) $((y + py)) "$size"
}

# click_on WINDOW CONTROL: a click in the middle of a control of the facts.
click_on() {
    local x y
    read -r x y < <(on_screen "$1" "$2_middle")
    xdotool mousemove "$x" "$y" click 1
}

# Screen position of the middle of a cell.
cell_x() { echo $((win_x + cell_column_x[$1])); }
cell_y() { echo $((win_y + menu_h + cell_row_y[$1])); }

click_cell() {
    xdotool mousemove "$(cell_x "$1")" "$(cell_y "$2")" click 1
    sleep 0.2
}

# A beginner's game played to one cube in the centre, by real clicks.
play_solution() {
    local clicks=() jump c1 r1 c2 r2
    for jump in $beginner_solution; do
        IFS=, read -r c1 r1 c2 r2 <<<"$jump"
        clicks+=(mousemove "$(cell_x "$c1")" "$(cell_y "$r1")" click --delay 0 1
                 mousemove "$(cell_x "$c2")" "$(cell_y "$r2")" click --delay 0 1)
    done
    xdotool "${clicks[@]}"
}

# A beginner's game started with F2 and played to one cube: the name entry
# of a new record opens. name_win is it.
play_to_name_entry() {
    key F2
    play_solution
    name_win=$(timeout 10 xdotool search --sync --onlyvisible --name 'Регистрация рекордсмена') || fail "no name entry"
    expect_title "$name_win" 'Регистрация рекордсмена...'
}

# play_to_record NAME: the same game, and NAME typed into the name entry: the
# record is NAME's, at the top of the table, and the program asks whether
# to play again. ask_win is the question.
play_to_record() {
    play_to_name_entry
    xdotool windowfocus --sync "$name_win" type --delay 20 "$1"
    xdotool key Return
    ask_win=$(timeout 10 xdotool search --sync --onlyvisible --name 'Kubaro"\.\.\.') || fail "no play-again question"
    expect_title "$ask_win" 'Игра "Kubaro"...'
    [ "$(stored Rec00)" = "\"$1,нач.,300,1;\"" ] || fail "Rec00 is $(stored Rec00)"
}

# With no window manager, the window is given the focus by hand, with the
# pointer over it where there is nothing to press.
key() {
    local x y
    read -r x y < <(on_screen "$win" frmPano_bare_middle)
    xdotool mousemove "$x" "$y"
    xdotool windowfocus --sync "$win" key "$@"
    sleep 0.3
}

# A click on the menu bar's first menu, the game menu, which opens it.
click_game_menu() {
    xdotool mousemove $((win_x + 20)) $((win_y + menu_h / 2)) click 1
}

# Open the game menu with a click, walk it with keys, and print the window
# that the chosen item opens. A busy machine may open the menu after the keys
# have gone by, so the walk is tried again.
choose_from_menu() {
    local keys=$1 title=$2 found
    for _ in 1 2 3 4; do
        click_game_menu
        sleep 0.5
        # shellcheck disable=SC2086
        xdotool key $keys
        if found=$(timeout 4 xdotool search --sync --onlyvisible --name "$title" 2>/dev/null); then
            echo "$found" | head -n 1
            return 0
        fi
        xdotool key Escape Escape
        sleep 0.3
    done
    return 1
}

# The program's visible windows other than the main one, one a line; false
# when there is none.
other_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -vx "$win"; }
# WINDOW of the program is not shown (any more).
window_gone() {
    local shown
    shown=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null || true)
    ! grep -qx "$1" <<<"$shown"
}

# The program's message box: waits for a second window of the program,
# checks its title as the window manager reads it when one is given, and
# presses its button with Enter.
dismiss_message() {
    local msg=""
    within 15 message_shown || fail "$1: no message"
    [ $# -lt 2 ] || expect_title "$msg" "$2"
    xdotool windowfocus --sync "$msg" key Return
    within 10 window_gone "$msg" || fail "$1: the message did not close"
}

# Sets msg, the caller's, to the first window of other_windows.
message_shown() { msg=$(other_windows | sed -n 1p) && [ -n "$msg" ]; }

# The title of a window as the window manager reads it (_NET_WM_NAME).
wm_name() {
    xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p' | sed 's/\\"/"/g'
}

expect_title() {
    local got
    got=$(wm_name "$1")
    [ "$got" = "$2" ] || fail "the window is titled '$got', not '$2'"
}

shoot() { import -window root "$work/shot.png"; }

# "r,g,b" of a screen pixel in the last shot.
pixel() {
    convert "$work/shot.png" -format '%[pixel:p{'"$1,$2"'}]' info: | sed 's/^srgb(//; s/)$//; s/ //g'
}

cell_color() { pixel "$(cell_x "$1")" "$(cell_y "$2")"; }

# The cell shows the color within fifteen seconds (a busy machine draws late),
# in a shot taken for the look.
expect_cell() {
    local got=""
    within 15 cell_shows "$@" || fail "cell $1,$2 is $got, expected $3"
}

# cell_shows COLUMN ROW COLOR: a fresh shot shows the cell in the color; got,
# the caller's, is the color it shows.
cell_shows() {
    shoot
    got=$(cell_color "$1" "$2")
    [ "$got" = "$3" ]
}

# A first start writes the default settings just after the window appears.
wait_for_store() {
    wait_until 10 "the settings that a first start writes" test -s "$store"
}

stored() { grep -F "\\$1=" "$store" | head -n 1 | cut -d= -f2-; }

# Headless Wayland compositors. Each runs as the program does (as nobody,
# when the tests run as root with E2E_READ_ONLY_PROGRAM=1, which sway needs),
# in the test's runtime folder, and the test is skipped (77) when it cannot
# start.

# found_socket PATTERN: sets socket, the caller's, to the name of a socket
# in the runtime folder that matches PATTERN, when there is one.
found_socket() {
    socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name "$1" -type s -printf '%f\n' | head -n 1)
    [ -n "$socket" ]
}

# The name of the Wayland socket in the runtime folder once a compositor
# has made it; fails when none comes within fifteen seconds.
wayland_socket() {
    local socket
    within 15 found_socket "$1" || return 1
    echo "$socket"
}

# XWayland makes its sockets in the X servers' shared folder, which a fresh
# machine has only once an X server has run.
x_socket_folder() {
    [ -d /tmp/.X11-unix ] || { mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix; } || true
}

# start_sway CONFIGURATION: sway with these lines of configuration. Exports
# WAYLAND_DISPLAY and SWAYSOCK; sway_pid is its process.
start_sway() {
    command -v sway >/dev/null || exit 77
    x_socket_folder
    printf '%s\n' "$1" >"$work/sway.conf"
    chmod 644 "$work/sway.conf"
    env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
        "${runner[@]}" sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
    sway_pid=$!
    pids+=("$sway_pid")
    WAYLAND_DISPLAY=$(wayland_socket 'wayland-*') || { echo "SKIP: sway did not start: $(tail -n 3 "$work/sway.log")"; exit 77; }
    local socket
    within 10 found_socket 'sway-ipc.*.sock' || fail "sway made no IPC socket: $(tail -n 3 "$work/sway.log")"
    SWAYSOCK=$XDG_RUNTIME_DIR/$socket
    export WAYLAND_DISPLAY SWAYSOCK
}

# Sets DISPLAY to the display of weston's XWayland once weston has told it.
xwayland_display_told() {
    DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\)$/\1/p' "$work/weston.log" | head -n 1)
    [ -n "$DISPLAY" ]
}

# start_weston: weston with its desktop shell and XWayland, which leaves
# the frames of Wayland windows to the programs. Exports WAYLAND_DISPLAY
# and DISPLAY (its XWayland's); weston_pid is its process. weston's own
# debugging protocol is on, for weston-debug to read its windows.
start_weston() {
    command -v weston >/dev/null && command -v Xwayland >/dev/null || exit 77
    x_socket_folder
    "${runner[@]}" weston --backend=headless-backend.so --xwayland --debug --socket=kubaro-test \
        >"$work/weston.log" 2>&1 &
    weston_pid=$!
    pids+=("$weston_pid")
    WAYLAND_DISPLAY=$(wayland_socket kubaro-test) \
        || { echo "SKIP: weston did not start: $(tail -n 3 "$work/weston.log")"; exit 77; }
    within 10 xwayland_display_told || { echo "SKIP: weston started no XWayland: $(tail -n 3 "$work/weston.log")"; exit 77; }
    export WAYLAND_DISPLAY DISPLAY
}

# The windows weston shows, one line each: role, process, surface and title
# (and the application id of a Wayland window).
weston_windows() {
    timeout 5 weston-debug scene-graph 2>/dev/null | grep -a 'top-level window' || true
}
