#!/usr/bin/env bash
# Runs a built program in a real terminal (tmux), types as an operator would
# and reads the screen: start box, main screen, parameter dialog, quit.
#   terminal_session.sh PROGRAM TOOLTABLE START_TEXT
set -uo pipefail
program="$1"
tooltable="$2"
title="$3"
command -v tmux >/dev/null || { echo "tmux missing"; exit 77; }

work="$(mktemp -d)"
session="kant-e2e-$$"
cleanup() { tmux kill-session -t "$session" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
cp "$tooltable" "$work/"

tmux new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work' && KANT_COM1=sim '$program'; echo \"EXIT=\$?\" > '$work/exit'; sleep 5"

screen() { tmux capture-pane -p -t "$session" 2>/dev/null; }
# expect TEXT: waits up to 10 s for TEXT on the screen.
expect() {
  for _ in $(seq 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "not on the screen: $1"
  screen
  exit 1
}
keys() { tmux send-keys -t "$session" "$@"; }

expect "$title"
expect "Max."
keys Enter
expect "Vektoren"
expect "Konfig."
keys K
expect "Parameter"
expect "Koordinaten"
keys Enter            # the default button is "Abbruch"
expect "Vektoren"
keys E
expect "Programm beenden?"
keys J
for _ in $(seq 100); do [ -f "$work/exit" ] && break; sleep 0.1; done
cat "$work/exit" 2>/dev/null
grep -q "EXIT=0" "$work/exit" 2>/dev/null || { echo "program did not end with 0"; exit 1; }
echo "terminal session ok"
