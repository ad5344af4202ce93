# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers
# shellcheck shell=bash

# start_xvfb FOLDER [WIDTHxHEIGHT]: starts a private X server on a free
# display (1024x768 unless told), waits until it answers, and exports
# DISPLAY; xvfb_pid is its process. FOLDER holds the display number. Sourced
# by the end-to-end tests, scripts/measure.sh and scripts/compare-startup.sh.
start_xvfb() {
    # A display file of an earlier server must not be read for this one's.
    rm -f "$1/display"
    # -noreset: by default the server resets when its last client leaves,
    # and a client that connects during the reset is turned away; the check
    # below is often the first client, and the one that follows it (openbox)
    # would race the reset.
    Xvfb -displayfd 3 -screen 0 "${2:-1024x768}x24" -nolisten tcp -noreset 3>"$1/display" >/dev/null 2>&1 &
    # shellcheck disable=SC2034 # for the caller, which ends the server
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$1/display" ] && break
        sleep 0.05
    done
    [ -s "$1/display" ] || { echo "Xvfb did not start" >&2; return 1; }
    DISPLAY=:$(cat "$1/display")
    export DISPLAY
    # The number is written once the server listens; a client is let in
    # only once the server answers one (xprop, from x11-utils).
    for _ in $(seq 100); do
        xprop -root >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "Xvfb on $DISPLAY does not answer" >&2
    return 1
}

# start_timed PROGRAM: starts PROGRAM on $DISPLAY and waits for its visible
# window; window_ms is the time that took in milliseconds, started_pid the
# program, started_window its window. Fails after 20 s without a window.
start_timed() {
    local start end
    start=$(date +%s%N)
    "$1" >/dev/null 2>&1 &
    started_pid=$!
    # Polled every 10 ms: "xdotool search --sync" waits half a second between looks.
    started_window=
    for _ in $(seq 2000); do
        started_window=$(xdotool search --onlyvisible --pid "$started_pid" 2>/dev/null | head -n 1) \
            && [ -n "$started_window" ] && break
        sleep 0.01
    done
    end=$(date +%s%N)
    if [ -z "$started_window" ]; then
        echo "no window within 20 s from $1" >&2
        kill -0 "$started_pid" 2>/dev/null || echo "the program had ended" >&2
        return 1
    fi
    # shellcheck disable=SC2034 # for the caller
    window_ms=$(((end - start) / 1000000))
}
