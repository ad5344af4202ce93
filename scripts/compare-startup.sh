#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# The game's start-up against the floor, a minimal Qt window of the same
# kind (bench/startup_floor.cpp), and against the same floor showing its
# panel in the game's faces (startup_floor --game-faces), on one Xvfb. In
# each round the three start one after another, in an order that turns from
# round to round, each with an empty configuration. Each is timed with
# bench/startup_marks.cpp loaded into it: from its start to the request
# that maps its window, and from there to the first image of the window
# sent to the server. Prints the medians of each, and the medians of the
# rounds' ratios against each floor.
#   scripts/compare-startup.sh [-r ROUNDS] [PROGRAM [FLOOR [MARKS]]]
# By default 21 rounds of build-bench/app/kubaro against
# build-bench/bench/startup_floor, timed with
# build-bench/bench/libstartup_marks.so (the README's Speed section builds
# all three).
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
marks=${3:-$(dirname "$floor")/libstartup_marks.so}
for each in "$program" "$floor" "$marks"; do
    if [ ! -f "$each" ]; then
        echo "nothing at $each: build it first (the README's Speed section)" >&2
        exit 1
    fi
done
marks=$(realpath "$marks")
work=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
source "$root_dir/scripts/xvfb.sh"
start_xvfb "$work"

# The marks come through a pipe, which this script holds open both ways:
# a read waits for them without looking again and again, which would take
# the cores the programs start on.
mkfifo "$work/marks"
exec 3<>"$work/marks"

# timed NAME ROUND COMMAND...: one start; its two times, in microseconds,
# are added to NAME's list.
timed() {
    local name=$1 round=$2 start line map='' image=''
    shift 2
    export XDG_CONFIG_HOME=$work/config-$name-$round XDG_RUNTIME_DIR=$work/runtime-$name-$round
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    start=${EPOCHREALTIME/./}
    STARTUP_MARKS=$work/marks LD_PRELOAD=$marks "$@" >/dev/null 2>&1 &
    local pid=$!
    while [ -z "$image" ]; do
        if ! read -r -t 20 -u 3 line; then
            echo "no image of a window within 20 s from $*" >&2
            kill "$pid" 2>/dev/null || echo "the program had ended" >&2
            exit 1
        fi
        case $line in
        "map "*) map=${line#map } ;;
        "image "*) image=${line#image } ;;
        esac
    done
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    [ -n "$map" ] || { echo "$* sent an image before it mapped a window" >&2; exit 1; }
    echo "$((map - start)) $((image - map)) $((image - start))" >>"$work/$name"
}

names=(game floor faces)
: >"$work/game"; : >"$work/floor"; : >"$work/faces"
for round in $(seq "$rounds"); do
    for turn in 0 1 2; do
        case ${names[(round + turn) % 3]} in
        game) timed game "$round" "$program" ;;
        floor) timed floor "$round" "$floor" ;;
        faces) timed faces "$round" "$floor" --game-faces ;;
        esac
    done
done

# median COLUMN FILE: the median of a column, in milliseconds.
median() {
    cut -d ' ' -f "$1" "$2" | sort -g \
        | awk '{ v[NR] = $1 } END { printf "%.1f", ((NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) / 1000 }'
}
# ratio COLUMN FLOOR: the median of the rounds' ratios, game / FLOOR.
ratio() {
    paste -d ' ' <(cut -d ' ' -f "$1" "$work/game") <(cut -d ' ' -f "$1" "$work/$2") \
        | awk '{ printf "%.4f\n", $1 / ($2 > 0 ? $2 : 1) }' | sort -g \
        | awk '{ v[NR] = $1 } END { printf "%.2f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
echo "$rounds rounds, interleaved, on one Xvfb; medians in ms"
printf '%-34s %10s %12s %12s\n' "" "to the map" "map to image" "to the image"
row() { printf '%-34s %10s %12s %12s\n' "$1" "$(median 1 "$work/$2")" "$(median 2 "$work/$2")" "$(median 3 "$work/$2")"; }
row "game" game
row "floor" floor
row "floor in the game's faces" faces
printf '%-34s %10s %12s %12s\n' "game / floor (paired rounds)" "$(ratio 1 floor)" "$(ratio 2 floor)" "$(ratio 3 floor)"
printf '%-34s %10s %12s %12s\n' "game / floor in the game's faces" "$(ratio 1 faces)" "$(ratio 2 faces)" "$(ratio 3 faces)"
