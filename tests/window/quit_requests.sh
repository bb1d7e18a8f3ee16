#!/usr/bin/env bash
# quit_requests.sh PROGRAM
# SIGTERM asks a program in the window to leave, and it leaves the way its own
# exit does; a program that does not answer is not ended by the first SIGINT,
# only by a second one soon after, with a word on standard error.
program=$1
source "$(dirname "$0")/window_session.sh"
start_xvfb

start_program "$program"
wait_for_first_frame
kill -TERM "$program_pid"
wait_for_program_end
[ "$status" -eq 0 ] || fail "after SIGTERM the program ended with $status: $(cat "$work/program.err")"
[ ! -s "$work/program.err" ] || fail "a clean leave wrote: $(cat "$work/program.err")"

start_program "$program" --ignore-quit
wait_for_first_frame
kill -INT "$program_pid"
sleep 0.5
kill -0 "$program_pid" 2>/dev/null || fail "the first SIGINT ended the program"
kill -INT "$program_pid"
wait_for_program_end
[ "$status" -eq 2 ] || fail "a second SIGINT ended the program with $status, not 2"
grep -q "asked to quit twice" "$work/program.err" || fail "nothing said why the program ended"
echo "quit requests answered"
