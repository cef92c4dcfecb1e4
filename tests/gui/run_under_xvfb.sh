#!/usr/bin/env bash
# Runs a GUI test program on a virtual X server of its own, with a temporary HOME, so that no
# setting of the user's desktop or toolkit reaches the tests. The server picks a free display
# itself (-displayfd), so several runs can start at once without taking the same display.
set -euo pipefail
home=$(mktemp -d)
display_file="$home/.display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>"$home/.xvfb.log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$home"' EXIT
for _ in $(seq 200); do
  [ -s "$display_file" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$home/.xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$display_file")" HOME="$home" GDK_BACKEND=x11 NO_AT_BRIDGE=1
"$@"
