#!/usr/bin/env bash
# Starts one of the programs in a scratch work folder on the simulated machine.
#   tools/demo.sh BUILD_DIR [bohrkant|fraskant]
# The work folder (KANT_DEMO_DIR, default /tmp/kant-demo) gets the tool table
# and a few sample jobs; files already there are kept, so edits survive a restart.
# The KANT_SIM_* variables pass through to the program: KANT_SIM_TIME=fast runs
# the simulated machine on simulated time, KANT_SIM_REPORT keeps its record.
set -euo pipefail
build="$1"
program="${2:-bohrkant}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${KANT_DEMO_DIR:-/tmp/kant-demo}"

case "$program" in
  bohrkant|drill) binary="$build/apps/drill/bohrkant"; tools="BOHRKANT.DTD" ;;
  fraskant|route) binary="$build/apps/route/fraskant"; tools="FRASKANT.RTD" ;;
  *) echo "unknown program: $program (bohrkant or fraskant)" >&2; exit 2 ;;
esac

mkdir -p "$work"
cp -n "$root/config/$tools" "$work/" 2>/dev/null || true
cp -n "$root"/tools/demo/*.* "$work/" 2>/dev/null || true
cd "$work"
# COM1 is the simulated control unit unless the caller says otherwise.
export KANT_COM1="${KANT_COM1-sim}"
exec "$binary"
