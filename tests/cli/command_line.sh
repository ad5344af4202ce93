#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The Kubaro developers

# The command line of the real program: --help and --version answer in
# Russian with no display and touch no file; a wrong option or an argument
# ends with status 2 and a message on standard error; Qt's own window options
# reach Qt and the game starts. With no display it says so in one line and
# ends with status 1; without a session's runtime folder it starts quietly.
#   command_line.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 0700 "$work/home" "$work/runtime"

fail() { echo "FAIL: $*"; exit 1; }
# The system's libraries may keep caches of their own (fontconfig does, as a
# user whose system cache is stale, when Qt looks for a platform): those go
# to a folder that is not the game's, and not looked into.
run() {
    set +e
    env -i HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_CACHE_HOME="$work/cache" LANG=C.UTF-8 \
        "$program" "$@" \
        >"$work/out" 2>"$work/err"
    status=$?
    set -e
}

# arguments; exit status; a line on standard output; a line on standard error
while IFS=';' read -r args want_status want_out want_err; do
    # shellcheck disable=SC2086 # the arguments are words
    run $args
    [ "$status" = "$want_status" ] || fail "'$args' ended with $status, not $want_status"
    if [ -n "$want_out" ]; then grep -qxF -- "$want_out" "$work/out" || fail "'$args' printed: $(cat "$work/out")"
    else [ ! -s "$work/out" ] || fail "'$args' printed on standard output: $(cat "$work/out")"; fi
    if [ -n "$want_err" ]; then grep -qxF -- "$want_err" "$work/err" || fail "'$args' told: $(cat "$work/err")"
    else [ ! -s "$work/err" ] || fail "'$args' printed on standard error: $(cat "$work/err")"; fi
done <<'TABLE'
--help;0;Использование: kubaro [-h | -v];
-h;0;  -v, --version  показать версию программы и выйти;
--version;0;Kubaro 1.0.0;
-v;0;Лицензия GPL-3.0-or-later: GNU GPL версии 3 или более поздней;
-display :99 --help;0;Использование: kubaro [-h | -v];
--fullscreen;2;;kubaro: неизвестный параметр «--fullscreen»
-x;2;;kubaro: неизвестный параметр «-x»
-display;2;;kubaro: параметр задан неверно: нет значения или лишнее значение
--version=2;2;;Справка: kubaro --help
game.ini;2;;kubaro: лишний аргумент «game.ini»: программа не принимает аргументов
;1;;kubaro: игре нужен графический сеанс (X11 или Wayland), а его нет: не заданы ни DISPLAY, ни WAYLAND_DISPLAY.
-platform wayland;1;;kubaro: игре нужен графический сеанс (X11 или Wayland), а его нет: не заданы ни DISPLAY, ни WAYLAND_DISPLAY.
TABLE

# No display: that one line, and nothing of Qt's.
want_no_display='kubaro: игре нужен графический сеанс (X11 или Wayland), а его нет: не заданы ни DISPLAY, ни WAYLAND_DISPLAY.'
run
grep -qxF -- "$want_no_display" "$work/err" || fail "with no display the game told: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" = 1 ] || fail "with no display the game told: $(cat "$work/err")"

# None of them made a file: no settings, no lock, no pipe.
made=$(find "$work/home" "$work/runtime" -mindepth 1)
[ -z "$made" ] || fail "files were made: $made"

# Qt's own options go to Qt: the game starts on the platform named and ends
# on SIGTERM as a confirmed exit. With no runtime folder, as in a root shell
# without a session, Qt's note on it is not shown.
env -i HOME="$work/home" "$program" -platform offscreen -style Fusion \
    >"$work/out" 2>&1 &
game=$!
for _ in $(seq 50); do [ -e "$work/home/.config/kubaro/kubaro.ini" ] && break; sleep 0.1; done
kill -0 "$game" 2>/dev/null || fail "the game with Qt's options did not start: $(cat "$work/out")"
kill -TERM "$game"
wait "$game" || fail "the game ended with $?"
if grep -F XDG_RUNTIME_DIR "$work/out"; then fail "the game spoke of the runtime folder"; fi
# scripts/play.sh tells the same before it installs or builds anything.
play=$(dirname "${BASH_SOURCE[0]}")/../../scripts/play.sh
set +e
env -i HOME="$work/home" PATH=/usr/bin:/bin bash "$play" >"$work/out" 2>"$work/err"
status=$?
set -e
[ "$status" = 1 ] || fail "play.sh with no display ended with $status"
[ "$(cat "$work/err")" = "$want_no_display" ] || fail "play.sh with no display told: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "play.sh with no display printed: $(cat "$work/out")"
echo "command line: ok"
