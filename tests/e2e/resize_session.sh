#!/usr/bin/env bash
# A terminal made smaller than 80 x 25 while the program runs shows that it is
# too small instead of a cut-off screen, and the screen comes back as soon as
# the terminal is large enough again.
#   resize_session.sh PROGRAM TOOLTABLE
set -uo pipefail
program="$1"
tooltable="$2"
. "$(dirname "$0")/tmux_session.sh"
cp "$tooltable" "$work/"
start "cd '$work' && KANT_COM1=sim KANT_SIM_TIME=fast '$program'"

expect "Max."
keys Enter
expect "Konfig."
tmux resize-window -t "$session" -x 60 -y 20
expect "Das Terminal ist zu klein"
if screen | grep -qF "Konfig."; then
  echo "the cut-off screen is still shown"
  screen
  exit 1
fi
tmux resize-window -t "$session" -x 80 -y 25
expect "Konfig."
keys E
expect "Programm beenden?"
keys J
for _ in $(seq 100); do [ -f "$work/exit" ] && break; sleep 0.05; done
grep -q "EXIT=0" "$work/exit" 2>/dev/null || { echo "program did not end with 0"; exit 1; }
echo "resize session ok"
