#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# The game's start-up against the floor, a minimal Qt window of the same
# kind (bench/startup_floor.cpp), on one Xvfb: in each round both start,
# the one first that went second in the round before, each with an empty
# configuration, and each is timed to its visible window. Prints both
# medians and the median of the rounds' ratios (game / floor).
#   scripts/compare-startup.sh [-r ROUNDS] [PROGRAM [FLOOR]]
# By default 21 rounds of build-bench/app/kubaro against
# build-bench/bench/startup_floor (the README's Speed section builds both).
set -euo pipefail
root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rounds=21
if [ "${1:-}" = -r ]; then
    rounds=$2
    shift 2
fi
[[ $rounds =~ ^[1-9][0-9]*$ ]] || { echo "not a number of rounds: $rounds" >&2; exit 2; }
program=${1:-$root_dir/build-bench/app/kubaro}
floor=${2:-$(dirname "$program")/../bench/startup_floor}
for each in "$program" "$floor"; do
    if [ ! -f "$each" ] || [ ! -x "$each" ]; then
        echo "no program at $each: build it first (the README's Speed section)" >&2
        exit 1
    fi
done
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
source "$root_dir/scripts/xvfb.sh"
start_xvfb "$work"

# timed NAME PROGRAM ROUND: one start, its time added to NAME's list.
timed() {
    export XDG_CONFIG_HOME=$work/config-$1-$3 XDG_RUNTIME_DIR=$work/runtime-$1-$3
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    start_timed "$2" || exit 1
    echo "$window_ms" >>"$work/$1"
    kill "$started_pid"
    wait "$started_pid" 2>/dev/null || true
}

: >"$work/game"; : >"$work/floor"
for round in $(seq "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then
        timed game "$program" "$round"; timed floor "$floor" "$round"
    else
        timed floor "$floor" "$round"; timed game "$program" "$round"
    fi
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "$rounds rounds, interleaved, on one Xvfb"
printf '%-8s median %6s ms   (%s)\n' game "$(median <"$work/game")" "$program"
printf '%-8s median %6s ms   (%s)\n' floor "$(median <"$work/floor")" "$floor"
ratio=$(paste "$work/game" "$work/floor" | awk '{ printf "%.4f\n", $1 / ($2 > 0 ? $2 : 1) }' | median)
printf 'median of the paired ratios, game / floor: %.2f\n' "$ratio"
