#!/usr/bin/env bash
# Runs a GUI test program on a virtual X server of its own, with a temporary HOME, so that no
# setting of the user's desktop or toolkit reaches the tests. The server picks a free display
# itself (-displayfd), so several runs can start at once without taking the same display.
# With MORVA_WINDOW_MANAGER=openbox a window manager runs on the server too (decorations, placing,
# the size and move events a desktop sends), for the tests that check the windows under one.
set -euo pipefail
home=$(mktemp -d)
display_file="$home/.display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>"$home/.xvfb.log" &
server=$!
manager=""
trap '[ -n "$manager" ] && kill "$manager" 2>/dev/null; kill "$server" 2>/dev/null; wait 2>/dev/null; rm -rf "$home"' EXIT
for _ in $(seq 200); do
  [ -s "$display_file" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$home/.xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$display_file")" HOME="$home" GDK_BACKEND=x11 NO_AT_BRIDGE=1
if [ "${MORVA_WINDOW_MANAGER:-}" = openbox ]; then
  openbox --sm-disable >"$home/.openbox.log" 2>&1 &
  manager=$!
  # Ready once it names itself on the root window.
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$manager" 2>/dev/null || { cat "$home/.openbox.log" >&2; exit 1; }
    sleep 0.05
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || { echo "openbox did not start" >&2; exit 1; }
fi
"$@"
