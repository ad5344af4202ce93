#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# How long a second copy takes to bring the running one to the front, under
# a real window manager (openbox) on one Xvfb. Another window has the focus;
# a second copy is started, and the time runs until the window manager names
# the running copy's window active (_NET_ACTIVE_WINDOW on the root window).
# Each round is done twice: without a launch id (a terminal's start) and with
# one stamped with the server's present time (a menu's start). Prints, for
# each, the rounds in which the window came to the front, the median and the
# longest time to it, and the median time the second copy itself ran.
#   scripts/measure-raise.sh [-r ROUNDS] [PROGRAM [STARTUP_NOTIFY]]
# By default 15 rounds of build/app/kubaro, with build/tests/startup_notify
# (the test build's tool) for the server's time.
set -euo pipefail
root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rounds=15
if [ "${1:-}" = -r ]; then
    rounds=$2
    shift 2
fi
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "not a number of rounds: $rounds" >&2; exit 2; }
program=${1:-$root_dir/build/app/kubaro}
notify=${2:-$root_dir/build/tests/startup_notify}
for each in "$program" "$notify"; do
    if [ ! -f "$each" ] || [ ! -x "$each" ]; then
        echo "no program at $each: build it first" >&2
        exit 1
    fi
done
for each in openbox xdotool xprop display stdbuf; do
    command -v "$each" >/dev/null || { echo "$each is needed (scripts/common.sh's test packages)" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
source "$root_dir/scripts/xvfb.sh"
start_xvfb "$work"
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN WAYLAND_DISPLAY

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "openbox did not start" >&2; exit 1; }

start_timed "$program" || exit 1
pids+=("$started_pid")
game=$started_window
display -size 200x200 xc:white 2>/dev/null &
pids+=($!)
other=$(timeout 10 xdotool search --sync --onlyvisible --class display | head -n 1)

# Each change of the active window, after the time it was seen at.
stdbuf -oL xprop -spy -root _NET_ACTIVE_WINDOW 2>/dev/null | while IFS= read -r line; do
    echo "${EPOCHREALTIME/[.,]/} ${line##*# }"
done >"$work/active" &
pids+=($!)

# active_since WINDOW MICROSECONDS: the first time at or after MICROSECONDS
# at which WINDOW was named active, within 3 s; nothing when it was not.
active_since() {
    local seen
    for _ in $(seq 600); do
        seen=$(awk -v w="$1" -v t="$2" '$1 >= t && ($2 + 0 == w + 0 || $2 == sprintf("0x%x", w)) { print $1; exit }' \
            "$work/active")
        [ -n "$seen" ] && { echo "$seen"; return; }
        sleep 0.005
    done
}

: >"$work/untimed"; : >"$work/timed"; : >"$work/untimed-run"; : >"$work/timed-run"
for round in $(seq "$rounds"); do
    for kind in untimed timed; do
        since=${EPOCHREALTIME/[.,]/}
        xdotool windowactivate --sync "$other" 2>/dev/null || true
        [ -n "$(active_since "$other" "$since")" ] || { echo "the other window did not come to the front" >&2; exit 1; }
        id=
        if [ "$kind" = timed ]; then
            id="measure/kubaro/$$-$round-localhost_TIME$("$notify" time)"
            "$notify" send "new: ID=$id NAME=Kubaro BIN=kubaro SCREEN=0"
        fi
        start=${EPOCHREALTIME/[.,]/}
        if [ -n "$id" ]; then
            DESKTOP_STARTUP_ID=$id "$program" >/dev/null 2>&1
        else
            "$program" >/dev/null 2>&1
        fi
        ended=${EPOCHREALTIME/[.,]/}
        echo $(((ended - start) / 1000)) >>"$work/$kind-run"
        raised=$(active_since "$game" "$start")
        if [ -n "$raised" ]; then echo $(((raised - start) / 1000)) >>"$work/$kind"; fi
    done
done

median() { sort -g | awk '{ v[NR] = $1 } END { print NR ? ((NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) : "-" }'; }
longest() { sort -g | tail -n 1; }
echo "$rounds rounds under openbox on one Xvfb ($program)"
for kind in untimed timed; do
    label="without a launch id"
    [ "$kind" = timed ] && label="with a timed launch id"
    printf '%-24s in front %2d of %d   median %5s ms   longest %5s ms   second copy ran %s ms\n' "$label" \
        "$(wc -l <"$work/$kind")" "$rounds" "$(median <"$work/$kind")" "$(longest <"$work/$kind")" \
        "$(median <"$work/$kind-run")"
done
