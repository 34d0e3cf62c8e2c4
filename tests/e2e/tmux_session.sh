# The helpers of the terminal tests, sourced by them: a scratch folder and a
# tmux session of 80 x 25 that are removed at the end, the screen, waiting
# for a text on it, and typing. Sets work (the scratch folder) and session.
command -v tmux >/dev/null || { echo "tmux missing"; exit 77; }
work="$(mktemp -d)"
session="kant-e2e-$$"
cleanup() { tmux kill-session -t "$session" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# start COMMAND: runs COMMAND in the session's terminal; its exit code goes
# to $work/exit.
start() {
  tmux new-session -d -s "$session" -x 80 -y 25 \
    "$1; echo \"EXIT=\$?\" > '$work/exit'; sleep 5"
}
screen() { tmux capture-pane -p -t "$session" 2>/dev/null; }
# expect TEXT: waits up to 10 s for TEXT on the screen.
expect() {
  for _ in $(seq 200); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.05
  done
  echo "not on the screen: $1"
  screen
  exit 1
}
keys() { tmux send-keys -t "$session" "$@"; }
