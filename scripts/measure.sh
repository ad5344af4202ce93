#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# Starts the built program N times under Xvfb, each time with an empty
# configuration, and reports the time to its visible window, its resident
# memory, and the CPU it uses while idle with no game and with a game
# running: the median and the spread (lowest to highest) of each.
#   scripts/measure.sh [N] [PROGRAM]      (default 10 runs of build/app/kubaro)
set -euo pipefail
root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-10}
kubaro=${2:-$root_dir/build/app/kubaro}
idle_seconds=5
if [ ! -f "$kubaro" ] || [ ! -x "$kubaro" ]; then
    echo "no program at $kubaro: build it first (the README's Speed section)" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT

source "$root_dir/scripts/xvfb.sh"
start_xvfb "$work"
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# CPU use in per cent of one core over the idle period.
idle_cpu() {
    local before after
    before=$(cpu_ticks "$1")
    sleep "$idle_seconds"
    after=$(cpu_ticks "$1")
    awk -v d=$((after - before)) -v t="$ticks" -v s="$idle_seconds" 'BEGIN { printf "%.2f", 100 * d / t / s }'
}

: >"$work/start_ms"; : >"$work/rss_kb"; : >"$work/cpu_idle"; : >"$work/cpu_game"
for run in $(seq "$runs"); do
    export XDG_CONFIG_HOME=$work/config-$run XDG_RUNTIME_DIR=$work/runtime-$run
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    start_timed "$kubaro" || exit 1
    pid=$started_pid win=$started_window
    echo "$window_ms" >>"$work/start_ms"
    sleep 1
    idle_cpu "$pid" >>"$work/cpu_idle"; echo >>"$work/cpu_idle"
    xdotool windowfocus --sync "$win" key F2
    sleep 0.5
    idle_cpu "$pid" >>"$work/cpu_game"; echo >>"$work/cpu_game"
    awk '/^VmRSS/ {print $2}' "/proc/$pid/status" >>"$work/rss_kb"
    kill "$pid"; wait "$pid" 2>/dev/null || true
done

summary() {
    sort -n "$1" | awk -v name="$2" -v unit="$3" '
        { v[NR] = $1 }
        END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
              printf "%-32s median %8.2f %s   spread %.2f ... %.2f\n", name, m, unit, v[1], v[NR] }'
}
echo "$runs runs of $kubaro"
summary "$work/start_ms" "time to the visible window" ms
summary "$work/rss_kb" "resident memory, game running" KiB
summary "$work/cpu_idle" "CPU idle, no game" "% of a core"
summary "$work/cpu_game" "CPU idle, game running" "% of a core"
