#!/usr/bin/env bash
# Fails when a folder includes a header of a folder above it. The layers,
# lowest first (a folder may include its own layer and those below):
#
#   common < platform < ui < settings < job < prep < cam < board < machine < run < shell < apps
#
# sim/ (the simulated control unit) stands beside them and may include
# common, platform and settings; only apps/launch, tests and tools include
# sim/. tests/ and tools/ may include anything, but nothing that ships
# includes test code: the shipped commands (tools/commands) include neither
# tests/ nor the tools that do not ship (bench, testdata, fuzz).
set -euo pipefail
cd "$(dirname "$0")/../.."

layers=(common platform ui settings job prep cam board machine run shell apps)
rank_of() {
  local i
  for i in "${!layers[@]}"; do
    if [ "${layers[$i]}" = "$1" ]; then echo "$i"; return; fi
  done
  echo -1
}

status=0
while IFS=: read -r file line text; do
  from="${file%%/*}"
  to="$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$text")"
  if [[ "$file" == tools/commands/* ]]; then
    case "$text" in
      *'#include "tests/'* | *'#include "tools/'*)
        if [[ "$text" != *'#include "tools/commands/'* ]]; then
          echo "$file:$line: a shipped command includes code that does not ship: $text" >&2
          status=1
        fi
        ;;
    esac
    continue
  fi
  [ "$from" = "$to" ] && continue
  case "$from" in tests|tools) continue ;; esac
  if [ "$to" = sim ]; then
    [[ "$file" == apps/launch/* ]] && continue
    echo "$file:$line: only apps/launch links the simulator: $text" >&2
    status=1
    continue
  fi
  if [ "$from" = sim ]; then
    case "$to" in common|platform|settings) continue ;; esac
    echo "$file:$line: sim/ includes only common, platform and settings: $text" >&2
    status=1
    continue
  fi
  from_rank=$(rank_of "$from")
  to_rank=$(rank_of "$to")
  if [ "$from_rank" -lt 0 ] || [ "$to_rank" -lt 0 ]; then
    echo "$file:$line: folder outside the layers: $text" >&2
    status=1
  elif [ "$to_rank" -gt "$from_rank" ]; then
    echo "$file:$line: $from/ includes $to/, a layer above it: $text" >&2
    status=1
  fi
done < <(git ls-files '*.cpp' '*.h' | xargs grep -n '^#include "[a-z_]*/' /dev/null)
exit $status
