#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT end the program as "Да" to the exit question
# does: nothing asked, nothing written, no work file left, even in the middle
# of a records update.
source "$(dirname "$0")/lib.sh"
start_x

expect_end() {
    for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$app_pid" 2>/dev/null && fail "$1: the program did not end"
    wait "$app_pid" || fail "$1: exit status $?"
    [ -s "$work/kubaro.log" ] && fail "$1: the program printed: $(cat "$work/kubaro.log")"
    ls "$program_dir"/rec*.tmp >/dev/null 2>&1 && fail "$1: work files left behind"
    return 0
}

# Idle, and in a game: the store is not touched.
for signal in HUP INT; do
    start_kubaro
    [ "$signal" = INT ] && key F2
    before=$(sha256sum "$store")
    kill -s "$signal" "$app_pid"
    expect_end "SIG$signal"
    [ "$(sha256sum "$store")" = "$before" ] || fail "SIG$signal: the store changed"
done

# While the name entry of a records update is open: the work file it holds
# goes, and the result is not written.
start_kubaro
key F2
solution="3,1,3,3 1,2,3,2 2,4,2,2 0,4,2,4 3,4,1,4 2,1,2,3 5,4,3,4 4,6,4,4 3,4,5,4 6,4,4,4 4,3,4,5
0,2,0,4 0,4,2,4 2,4,2,2 4,1,4,3 4,3,2,3 6,2,4,2 2,3,2,1 2,6,2,4 3,6,3,4 2,4,4,4 4,5,4,3
4,3,4,1 4,0,4,2 6,3,4,3 4,3,4,1 2,0,4,0 4,0,4,2 4,2,2,2 2,1,2,3 1,3,3,3"
clicks=()
for jump in $solution; do
    IFS=, read -r c1 r1 c2 r2 <<<"$jump"
    clicks+=(mousemove "$(cell_x "$c1")" "$(cell_y "$r1")" click --delay 0 1
             mousemove "$(cell_x "$c2")" "$(cell_y "$r2")" click --delay 0 1)
done
xdotool "${clicks[@]}"
timeout 10 xdotool search --sync --onlyvisible --name 'Регистрация рекордсмена' >/dev/null || fail "no name entry"
[ -f "$program_dir/recold.tmp" ] || fail "no work file during the update"
kill -s TERM "$app_pid"
expect_end "SIGTERM"
[ "$(stored 'Rec00')" = '"Нет,нач.,0,0;"' ] || fail "SIGTERM: Rec00 is $(stored 'Rec00')"
echo "end signals: ok"
