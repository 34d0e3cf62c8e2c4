#!/usr/bin/env bash
# Checks a built package as a user would meet it: unpacked into a scratch
# root (dpkg -x), its files are where Debian keeps them (the settings files
# and the README those of the source tree, with the README's pictures), every
# command answers --version, kant-info reads the sample drill job with the
# shipped configuration, kant-port gets the simulated control unit's answer,
# and bohrkant starts from there in a terminal (tmux) on the simulated
# machine to its main screen, in a work folder it makes under a scratch HOME
# from the shipped files, and ends with 0.
#   tools/ci/package_test.sh build/deb/bohrkant_VERSION_ARCH.deb
set -euo pipefail
deb="$(realpath "$1")"
root="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="$(mktemp -d)"
session="kant-package-$$"
cleanup() { tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$scratch"; }
trap cleanup EXIT
fail() { echo "package: $*" >&2; exit 1; }

[ "$(dpkg-deb --field "$deb" Package)" = bohrkant ] || fail "not the package bohrkant"
dpkg-deb --field "$deb" Depends | grep -q libncursesw || fail "no dependency on ncurses"
dpkg -x "$deb" "$scratch/root"
usr="$scratch/root/usr"

commands=(bohrkant fraskant kant-info kant-svg kant-iso kant-port travel)
for command in "${commands[@]}"; do
  [ -x "$usr/bin/$command" ] || fail "/usr/bin/$command missing"
  "$usr/bin/$command" --version | grep -qx "$command [0-9.]*" || fail "$command --version"
  page="$usr/share/man/man1/$command.1.gz"
  gzip -t "$page" 2>/dev/null || fail "man page of $command missing or broken"
  zcat "$page" | grep -q "^\.SH NAME" || fail "man page of $command has no NAME"
  if command -v groff >/dev/null; then
    warnings="$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1)"
    [ -z "$warnings" ] || fail "man page of $command: $warnings"
  fi
done
for file in share/bohrkant/BOHRKANT.DCF share/bohrkant/BOHRKANT.DTD share/bohrkant/FRASKANT.RCF \
            share/bohrkant/FRASKANT.RTD share/bohrkant/examples/PLATINE.NCD \
            share/bohrkant/examples/KONTUR.PLT share/doc/bohrkant/README.md; do
  [ -f "$usr/$file" ] || fail "/usr/$file missing"
done
# The shipped settings files are the source tree's, not those of an older build.
for file in BOHRKANT.DCF BOHRKANT.DTD FRASKANT.RCF FRASKANT.RTD; do
  cmp -s "$root/config/$file" "$usr/share/bohrkant/$file" || fail "/usr/share/bohrkant/$file is not config/$file"
done
cmp -s "$root/README.md" "$usr/share/doc/bohrkant/README.md" || fail "the README is not the source tree's"
# Every picture the README shows lies where its link points.
doc="$usr/share/doc/bohrkant"
for picture in $(grep -o '](docs/[^)]*)' "$doc/README.md" | sed 's/^](//; s/)$//'); do
  [ -f "$doc/$picture" ] || fail "the README's picture $picture missing"
done

"$usr/bin/kant-info" "$usr/share/bohrkant/examples/PLATINE.NCD" "$usr/share/bohrkant/BOHRKANT.DCF" \
  | grep -qx "holes: 30" || fail "kant-info does not read the sample job"
"$usr/bin/kant-port" sim --byte-time | grep -q "^link_test: answered" \
  || fail "kant-port gets no answer from the simulated control unit"

command -v tmux >/dev/null || fail "tmux missing"
home="$scratch/home"
mkdir -p "$home"
tmux new-session -d -s "$session" -x 80 -y 25 \
  "cd /; env -u XDG_DATA_HOME HOME='$home' KANT_COM1=sim '$usr/bin/bohrkant'; echo \"EXIT=\$?\" > '$scratch/exit'; sleep 5"
expect() {
  for _ in $(seq 200); do
    tmux capture-pane -p -t "$session" | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  tmux capture-pane -p -t "$session" >&2 || true
  fail "not on the screen: $1"
}
expect "Bohrkant V"
expect "Max."
tmux send-keys -t "$session" Enter
expect "Vektoren"
expect "Konfig."
tmux send-keys -t "$session" E
expect "Programm beenden?"
tmux send-keys -t "$session" J
for _ in $(seq 100); do [ -f "$scratch/exit" ] && break; sleep 0.1; done
grep -qx "EXIT=0" "$scratch/exit" 2>/dev/null || fail "bohrkant did not end with 0"
work="$home/.local/share/bohrkant"
for file in BOHRKANT.DCF BOHRKANT.DTD FRASKANT.RCF FRASKANT.RTD PLATINE.NCD; do
  [ -f "$work/$file" ] || fail "work folder without $file"
done
echo "package ok: $(basename "$deb")"
