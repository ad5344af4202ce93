# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers
# shellcheck shell=bash

# Helpers for the end-to-end tests: a private X server, the real program, and
# real X input through xdotool. Each test sources this file.
set -euo pipefail

kubaro=$1
# What the tests know of the board, written at build time from the program's
# own tables by tests/tools/e2e_facts.cpp: e2e_facts.sh in the build's tests
# folder, named by E2E_FACTS.
# shellcheck source=/dev/null # made at build time
source "${E2E_FACTS:?names the board facts that the build writes (tests/e2e_facts.sh in the build folder)}"
: "${board_cell_units:?}" "${board_pixels_milli:?}" "${board_units_milli:?}" "${board_left:?}" "${board_top:?}"
: "${client_height:?}" "${beginner_solution:?}"
# Window titles are matched in Russian: the tools need a UTF-8 locale, which
# a bare environment (C) lacks.
export LC_ALL=C.UTF-8
work=$(mktemp -d)
export XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
store=$XDG_CONFIG_HOME/kubaro/kubaro.ini
# E2E_OWN_COPY=1 runs a copy of the program folder (the program and its
# help) of the test's own: the records' work files go there, so tests can run
# side by side.
if [ "${E2E_OWN_COPY:-}" = 1 ]; then
    from=$(dirname "$(readlink -f "$kubaro")")
    mkdir "$work/program"
    cp -r "$from/kubaro" "$from/Tavlo.chm" "$from/help" "$work/program/"
    kubaro=$work/program/kubaro
fi
# shellcheck disable=SC2034 # for the tests, which look for work files there
program_dir=$(dirname "$(readlink -f "$kubaro")")
pids=()

# E2E_READ_ONLY_PROGRAM=1 runs the program as a user who cannot write its
# folder, also when the tests run as root.
runner=()
if [ "${E2E_READ_ONLY_PROGRAM:-}" = 1 ] && [ "$(id -u)" -eq 0 ]; then
    runner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chmod 711 "$work"
    chown -R 65534:65534 "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
    # A sanitizer's suppressions must be readable by that user too.
    suppressions=$(tr ':' '\n' <<<"${LSAN_OPTIONS:-}" | sed -n 's/^suppressions=//p')
    if [ -n "$suppressions" ]; then
        install -m 644 "$suppressions" "$work/lsan.supp"
        export LSAN_OPTIONS=${LSAN_OPTIONS/$suppressions/$work/lsan.supp}
    fi
fi

# Ends what the test started and is still running. A process the test has
# already ended and waited for is passed over: its number may belong to
# another test's process by now (process numbers wrap quickly on a busy
# machine).
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        [ "$(sed -n 's/^PPid:[[:space:]]*//p' "/proc/$pid/status" 2>/dev/null)" = "$BASHPID" ] || continue
        kill -9 "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    if [ -f "$work/shot.png" ]; then cp "$work/shot.png" "${E2E_KEEP:-/dev/null}" 2>/dev/null || true; fi
    exit 1
}

# A fresh X server on a free display.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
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
    for _ in $(seq 200); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.05
    done
    fail "openbox did not start: $(cat "$work/openbox.log")"
}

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
    kill "$app_pid"
    wait "$app_pid" 2>/dev/null || true
}

# "left top width height" of a window's client area on the screen, as the X
# server has it: xdotool's own count adds a window manager's frame in twice.
client_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4}
                             /^ *Width/ {w = $2} /^ *Height/ {h = $2} END {print x, y, w, h}'
}

read_geometry() {
    read -r win_x win_y win_w win_h < <(client_geometry "$win")
    # The client area under the menu bar is client_height logical pixels high.
    menu_h=$((win_h - client_height))
}

# The middle of the cell of column or row $1 at a first start's level, in
# pixels from the board surface's corner.
cell_middle() { echo $(((2 * $1 + 1) * board_cell_units * board_pixels_milli / (2 * board_units_milli))); }
# Screen position of the middle of a cell.
cell_x() { echo $((win_x + board_left + $(cell_middle "$1"))); }
cell_y() { echo $((win_y + menu_h + board_top + $(cell_middle "$1"))); }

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

# With no window manager, the window is given the focus by hand.
key() {
    xdotool mousemove $((win_x + win_w - 20)) $((win_y + win_h / 2))
    xdotool windowfocus --sync "$win" key "$@"
    sleep 0.3
}

# Open the game menu with a click, walk it with keys, and print the window
# that the chosen item opens. A busy machine may open the menu after the keys
# have gone by, so the walk is tried again.
choose_from_menu() {
    local keys=$1 title=$2 found
    for _ in 1 2 3 4; do
        xdotool mousemove $((win_x + 20)) $((win_y + menu_h / 2)) click 1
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

# The program's message box: waits for a second window of the program,
# checks its title as the window manager reads it when one is given, and
# presses its button with Enter.
dismiss_message() {
    local msg=""
    for _ in $(seq 100); do
        msg=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -vx "$win" | head -n 1) && break
        sleep 0.1
    done
    [ -n "$msg" ] || fail "$1: no message"
    [ $# -lt 2 ] || expect_title "$msg" "$2"
    xdotool windowfocus --sync "$msg" key Return
    for _ in $(seq 50); do
        xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -qvx "$win" || return 0
        sleep 0.1
    done
    fail "$1: the message did not close"
}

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

# The cell shows the color within a few seconds (a busy machine draws late).
expect_cell() {
    local got
    for _ in $(seq 30); do
        got=$(cell_color "$1" "$2")
        [ "$got" = "$3" ] && return 0
        sleep 0.1
        shoot
    done
    fail "cell $1,$2 is $got, expected $3"
}

# A first start writes the default settings just after the window appears.
wait_for_store() {
    for _ in $(seq 100); do
        [ -s "$store" ] && return 0
        sleep 0.05
    done
    fail "no settings were written at start-up"
}

stored() { grep -F "\\$1=" "$store" | head -n 1 | cut -d= -f2-; }

# Headless Wayland compositors. Each runs as the program does (as nobody,
# when the tests run as root with E2E_READ_ONLY_PROGRAM=1, which sway needs),
# in the test's runtime folder, and the test is skipped (77) when it cannot
# start.

# The name of the Wayland socket in the runtime folder once a compositor
# has made it; fails when none comes within a few seconds.
wayland_socket() {
    local socket
    for _ in $(seq 200); do
        socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name "$1" -type s -printf '%f\n' | head -n 1)
        [ -n "$socket" ] && { echo "$socket"; return 0; }
        sleep 0.05
    done
    return 1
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
    SWAYSOCK=""
    for _ in $(seq 100); do
        SWAYSOCK=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'sway-ipc.*.sock' -type s | head -n 1)
        [ -n "$SWAYSOCK" ] && break
        sleep 0.05
    done
    [ -n "$SWAYSOCK" ] || fail "sway made no IPC socket: $(tail -n 3 "$work/sway.log")"
    export WAYLAND_DISPLAY SWAYSOCK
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
    DISPLAY=""
    for _ in $(seq 100); do
        DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\)$/\1/p' "$work/weston.log" | head -n 1)
        [ -n "$DISPLAY" ] && break
        sleep 0.05
    done
    [ -n "$DISPLAY" ] || { echo "SKIP: weston started no XWayland: $(tail -n 3 "$work/weston.log")"; exit 77; }
    export WAYLAND_DISPLAY DISPLAY
}

# The windows weston shows, one line each: role, process, surface and title
# (and the application id of a Wayland window).
weston_windows() {
    timeout 5 weston-debug scene-graph 2>/dev/null | grep -a 'top-level window' || true
}
