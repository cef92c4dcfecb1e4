#!/usr/bin/env bash
# Runs a GUI test program on a virtual X server of its own, with a temporary HOME, so that no
# setting of the user's desktop or toolkit reaches the tests. The server picks a free display
# itself (-displayfd), so several runs can start at once without taking the same display.
# With MORVA_WINDOW_MANAGER=openbox a window manager runs on the server too (decorations, placing,
# the size and move events a desktop sends), for the tests that check the windows under one.
# Whatever ends the script, its server and manager are ended and its folder removed; a server or
# manager that cannot start ends the script at once with its log. A manager that ends before it
# manages the screen is started again, three starts in all, each restart said on stderr.
# No -e: every failure is handled where it happens, and the cleanup runs to its end.
set -uo pipefail
home=$(mktemp -d)
server=""
manager=""
command=""

# A child that has not ended (a zombie has).
running() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) && [ "$state" != Z ]
}

# Ends a child: SIGTERM, then SIGKILL after 5 s.
stop() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null
  for _ in $(seq 100); do
    running "$1" || break
    sleep 0.05
  done
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  return 0
}

cleanup() {
  stop "$command"
  stop "$manager"
  stop "$server"
  rm -rf "$home"
}
trap cleanup EXIT
for signal in HUP:129 INT:130 TERM:143; do
  trap "echo 'run_under_xvfb: ended by SIG${signal%:*}' >&2; exit ${signal#*:}" "${signal%:*}"
done

fail() {
  echo "run_under_xvfb: $1" >&2
  [ -n "${2:-}" ] && [ -s "$2" ] && sed 's/^/  /' "$2" >&2
  exit 1
}

# Limits only a hung start reaches, longer with MORVA_TEST_TIME_SCALE as the tests' own.
scale=${MORVA_TEST_TIME_SCALE:-2}
[[ "$scale" =~ ^[1-9][0-9]?$|^100$ ]] || scale=2
polls=$((100 * scale))   # of 0.05 s

# The server's output goes to its log, never to the caller's pipes: nothing of it outlives the run.
# -noreset: by default the server resets when its last client leaves, and a reset drops every client
# whose connection it has accepted but not yet set up; so a program starting as the one before it
# ends, or openbox starting while the readiness poll's xprop leaves, would find its display closed.
display_file="$home/.display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_file" >"$home/.xvfb.log" 2>&1 &
server=$!
for _ in $(seq "$polls"); do
  [ -s "$display_file" ] && break
  running "$server" || fail "Xvfb ended before it took a display:" "$home/.xvfb.log"
  sleep 0.05
done
[ -s "$display_file" ] || fail "Xvfb took no display within $((polls / 20)) s:" "$home/.xvfb.log"
export DISPLAY=":$(head -n 1 "$display_file")" HOME="$home" GDK_BACKEND=x11 NO_AT_BRIDGE=1

manager_named() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

if [ "${MORVA_WINDOW_MANAGER:-}" = openbox ]; then
  starts=3
  for start in $(seq "$starts"); do
    openbox --sm-disable >"$home/.openbox.log" 2>&1 </dev/null &
    manager=$!
    # Ready once it names itself on the root window.
    for _ in $(seq "$polls"); do
      manager_named && break
      running "$manager" || break
      sleep 0.05
    done
    manager_named && break
    if running "$manager"; then
      fail "openbox did not manage the screen of $DISPLAY within $((polls / 20)) s:" "$home/.openbox.log"
    fi
    wait "$manager" 2>/dev/null
    manager=""
    [ "$start" -lt "$starts" ] || fail "openbox ended before it managed the screen of $DISPLAY, $starts starts:" "$home/.openbox.log"
    echo "run_under_xvfb: openbox ended before it managed the screen of $DISPLAY (start $start of $starts):" >&2
    sed 's/^/  /' "$home/.openbox.log" >&2
    echo "run_under_xvfb: openbox started again (start $((start + 1)) of $starts)" >&2
    sleep 0.2
  done
fi
# In the background, so that a signal to the runner ends it (and the command) at once.
"$@" &
command=$!
wait "$command"
code=$?
command=""
exit "$code"
