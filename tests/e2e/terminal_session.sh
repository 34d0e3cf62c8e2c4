#!/usr/bin/env bash
# Runs a built program in a real terminal (tmux), types as an operator would
# and reads the screen: start box, main screen, parameter dialog, quit.
#   terminal_session.sh PROGRAM TOOLTABLE START_TEXT
set -uo pipefail
program="$1"
tooltable="$2"
title="$3"
. "$(dirname "$0")/tmux_session.sh"
cp "$tooltable" "$work/"
start "cd '$work' && KANT_COM1=sim '$program'"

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
