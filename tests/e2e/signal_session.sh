#!/usr/bin/env bash
# Ends a running program with a signal in a real terminal (tmux) while the
# spindle turns: SIGTERM from outside, or Ctrl-C typed into the terminal. The
# program ends orderly: exit code 128 + the signal, the terminal handed back,
# and the simulated machine's record shows the spindle and motion enable off.
#   signal_session.sh PROGRAM CONFIG TOOLTABLE TERM|INT
set -uo pipefail
program="$1"
config="$2"
tooltable="$3"
how="$4"
. "$(dirname "$0")/tmux_session.sh"
mkdir "$work/bin"
cp "$program" "$config" "$work/bin/"
cp "$tooltable" "$work/"
# The program runs under this script's process id, which it writes first.
cat > "$work/go.sh" <<GO
echo \$\$ > '$work/pid'
cd '$work'
KANT_COM1=sim KANT_SIM_TIME=fast KANT_SIM_REPORT='$work/sim.txt' exec 'bin/$(basename "$program")'
GO
# The shell around it waits on Ctrl-C for the program's own end.
start "trap : INT; sh '$work/go.sh'"

expect "Max."
keys Enter
expect "Konfig."
keys '^'              # the hidden key of the manual spindle control
expect "Manuelle Spindelsteuerung"
keys E                # "~E~IN": the spindle starts at 30000 1/min
expect "30000"
case "$how" in
  TERM) kill -TERM "$(cat "$work/pid")"; code=143 ;;
  INT) keys C-c; code=130 ;;
esac
for _ in $(seq 100); do [ -f "$work/exit" ] && break; sleep 0.05; done
cat "$work/exit" 2>/dev/null
grep -q "EXIT=$code" "$work/exit" 2>/dev/null || { echo "program did not end with $code"; exit 1; }
# The terminal is handed back: the program's screen is gone.
if screen | grep -qF "Manuelle Spindelsteuerung"; then
  echo "the program's screen is still there"
  screen
  exit 1
fi

report="$work/sim.txt"
[ -f "$report" ] || { echo "no record"; exit 1; }
grep -qx 'spindle 0' "$report" || { echo "the spindle still turns:"; cat "$report"; exit 1; }
grep -qx 'enable 0' "$report" || { echo "motion enable is still on:"; cat "$report"; exit 1; }
echo "signal session ok ($how, exit $code)"
