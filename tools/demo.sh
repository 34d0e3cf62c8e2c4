#!/usr/bin/env bash
# Starts one of the programs in a work folder of its own, on the simulated
# machine, or on a real one when KANT_COM1 names its port (/dev/ttyUSB0).
#   tools/demo.sh BUILD_DIR [bohrkant|fraskant]
# The work folder (KANT_DEMO_DIR, default /tmp/kant-demo) gets a copy of the
# program, its configuration file next to it, the tool table and a few sample
# jobs. The program is copied afresh every time; settings files and jobs
# already there are kept, so saved settings survive a restart and a rebuild
# (even `rm -rf build`).
# The KANT_SIM_* variables pass through to the program: KANT_SIM_TIME=fast runs
# the simulated machine on simulated time, KANT_SIM_REPORT keeps its record.
set -euo pipefail
build="$1"
program="${2:-bohrkant}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${KANT_DEMO_DIR:-/tmp/kant-demo}"

case "$program" in
  bohrkant|drill) program=bohrkant; folder=drill; settings="BOHRKANT.DCF BOHRKANT.DTD" ;;
  fraskant|route) program=fraskant; folder=route; settings="FRASKANT.RCF FRASKANT.RTD" ;;
  *) echo "unknown program: $program (bohrkant or fraskant)" >&2; exit 2 ;;
esac

mkdir -p "$work"
# The configuration file lies next to the program, so both live in the work folder.
install -m 755 "$build/apps/$folder/$program" "$work/$program"
for file in $settings; do
  cp -n "$root/config/$file" "$work/" 2>/dev/null || true
done
cp -n "$root"/tools/demo/*.* "$work/" 2>/dev/null || true
cd "$work"
# COM1 is the simulated control unit unless the caller says otherwise.
export KANT_COM1="${KANT_COM1-sim}"
exec "$work/$program"
