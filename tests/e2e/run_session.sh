#!/usr/bin/env bash
# Runs a whole job in a real terminal (tmux) as an operator does: load a
# public job file, confirm the tool data dialog, "~S~tart", answer the
# manual tool change's questions, and see the main screen come back with
# everything done. The simulated machine runs on simulated time, and its
# record (KANT_SIM_REPORT) says what was drilled or milled.
#   run_session.sh PROGRAM CONFIG TOOLTABLE JOBFILE auto|manual|route
# The program is copied into the scratch folder with the shipped
# configuration beside it, so settings saved next to the built program
# (the automatic tool change switched off, say) do not change the test.
set -uo pipefail
program="$1"
config="$2"
tooltable="$3"
job="$4"
mode="$5"
[ -f "$job" ] || { echo "no fixture $job"; exit 77; }
. "$(dirname "$0")/tmux_session.sh"
mkdir "$work/bin"
cp "$program" "$config" "$work/bin/"
cp "$tooltable" "$work/"
case "$mode" in
  route) jobname=JOB.PLT ;;
  *) jobname=JOB.NCD ;;
esac
cp "$job" "$work/$jobname"

start "cd '$work' && KANT_COM1=sim KANT_SIM_TIME=fast KANT_SIM_REPORT='$work/sim.txt' \
   'bin/$(basename "$program")'"

expect "Max."
keys Enter
expect "--------.---"
if [ "$mode" = manual ]; then
  keys K
  expect "Auto-Ww"
  keys M-u M-o          # the automatic tool change off, Ok
  expect "--------.---"
fi
keys L
expect "Dateiauswahl"
keys Tab Enter        # the job, the first file of the list
if [ "$mode" != route ]; then
  # The shipped magazine lacks some of the file's drill sizes: those holes are
  # drilled on the place of their tool number, and the places are taken as
  # listed.
  for _ in $(seq 100); do
    s="$(screen)"
    case "$s" in
      *Werkzeugdaten*) break ;;
      *"Bohrer fehlen"*) keys N; sleep 0.3 ;;
      *"So laden?"*) keys L; sleep 0.3 ;;
      *"Bohrer nach"*) keys W; sleep 0.3 ;;
      *) sleep 0.05 ;;
    esac
  done
fi
expect "Werkzeugdaten"
keys Enter            # "~O~k"
expect "$jobname"
count="$(screen | grep -o 'Gesamt [0-9]*' | grep -o '[0-9]*')"
keys S
if [ "$mode" = manual ]; then
  # One tool change per tool of the job, each asked in three steps.
  tools=0
  for _ in $(seq 40); do
    for _ in $(seq 200); do
      screen | grep -qF -e "entnehmen" -e "Fertig $count" && break
      sleep 0.05
    done
    screen | grep -qF "entnehmen" || break
    keys O            # take the tool out
    expect "einspannen!"
    keys Enter        # the tool change dialog's "~O~k"
    expect "einschalten?"
    keys Enter        # start the spindle
    tools=$((tools + 1))
    sleep 0.1
  done
fi
expect "Fertig $count"
keys E
expect "Programm beenden?"
keys J
if [ "$mode" = manual ]; then
  # The last tool stayed clamped; the next start takes the pin to be in the
  # collet, so the operator takes the tool out and puts the pin in.
  expect "noch eingespannt"
  keys M-u M-z M-o    # collet open, closed, "~O~k"
fi
for _ in $(seq 100); do [ -f "$work/exit" ] && break; sleep 0.05; done
grep -q "EXIT=0" "$work/exit" 2>/dev/null || { echo "program did not end with 0"; exit 1; }

# The record: every hole drilled (or every stretch milled), no error.
report="$work/sim.txt"
[ -f "$report" ] || { echo "no record"; exit 1; }
if grep -q '^error' "$report"; then
  echo "simulator errors:"
  grep '^error' "$report"
  exit 1
fi
case "$mode" in
  auto)
    holes="$(grep -c '^hole' "$report")"
    [ "$holes" = "$((10#$count))" ] || { echo "$holes holes drilled of $count"; exit 1; }
    dups="$(awk '/^hole/ { print $2, $3 }' "$report" | sort | uniq -d | wc -l)"
    [ "$dups" = 0 ] || { echo "$dups holes drilled twice"; exit 1; }
    grep -qx 'collet 0' "$report" || { echo "the pin is not back in the collet"; exit 1; }
    ;;
  manual)
    holes="$(grep -c '^hole .* tool -1 ' "$report")"
    [ "$holes" = "$((10#$count))" ] || { echo "$holes holes drilled by hand of $count"; exit 1; }
    hands="$(grep -c '^hand' "$report")"
    [ "$hands" = "$((tools + 1))" ] && [ "$tools" -gt 0 ] ||
      { echo "$hands changes by hand, $tools answered"; exit 1; }
    ;;
  route)
    grep -q '^stretch' "$report" || { echo "nothing milled"; exit 1; }
    grep -qx 'collet 0' "$report" || { echo "the pin is not back in the collet"; exit 1; }
    ;;
esac
echo "run session ok ($mode, $count, ${tools:-0} changes by hand)"
