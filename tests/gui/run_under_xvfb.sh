#!/usr/bin/env bash
# Runs a GUI test program on a virtual X server of its own, with a temporary HOME, so that no
# setting of the user's desktop or toolkit reaches the tests. The server picks a free display
# itself (-displayfd), so several runs can start at once without taking the same display.
# With MORVA_WINDOW_MANAGER=openbox a window manager runs on the server too (decorations, placing,
# the size and move events a desktop sends), for the tests that check the windows under one.
# The command runs in a process group of its own, and carries a mark of this run in its
# environment, which every process it starts inherits. Whatever ends the script, that whole group,
# every process with the mark (also one that left the group or lost its parent, such as the server
# of a runner started by the command and killed before its own cleanup), the server and the manager
# are ended and its folder removed; a signal that comes during that cleanup does not cut it short.
# A runner started under this one makes its folder inside this one's, so it goes with it too.
# A runner that cannot make its folder, or a server or manager that cannot start, ends the script
# at once with a line (and the log). A manager that ends before it manages the screen is started
# again, three starts in all, each restart said on stderr.
# No -e: every failure is handled where it happens, and the cleanup runs to its end.
set -uo pipefail
folders=${MORVA_RUNNER_FOLDERS:-${TMPDIR:-/tmp}}
# Without a folder of its own it runs nothing: the display file and the command's HOME lie there.
home=$(mktemp -d -p "$folders") && [ -d "$home" ] || {
  echo "run_under_xvfb: no folder of its own could be made in $folders: nothing run" >&2
  exit 1
}
mark="MORVA_RUNNER_MARK_$$_${EPOCHREALTIME/[.,]/}=1"
server=""
manager=""
command=""
starting=""
signals=(HUP INT TERM)

# A process that has not ended (a zombie has).
running() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) && [ "$state" != Z ]
}

# A process of the group that has not ended. No program is started for it: it is polled often.
group_running() {
  kill -0 -- "-$1" 2>/dev/null || return 1
  local stat line fields
  for stat in /proc/[0-9]*/stat; do
    read -r line 2>/dev/null <"$stat" || continue
    fields=(${line##*) })   # state, parent, group: after the name, which may hold anything
    [ "${fields[2]}" = "$1" ] && [ "${fields[0]}" != Z ] && return 0
  done
  return 1
}

# The processes, not ended, that carry the run's mark: only the command and what it started do
# (the runner, its server and its manager do not). A zombie shows no environment.
marked() {
  grep -lsxzF -- "$mark" /proc/[0-9]*/environ | sed 's|^/proc/\([0-9]*\)/environ$|\1|'
}

# Ends a child: SIGTERM, then SIGKILL after 5 s.
stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill -- "$pid" 2>/dev/null
  local deadline=$((${EPOCHREALTIME/[.,]/} + 5000000))
  while running "$pid" && [ "${EPOCHREALTIME/[.,]/}" -lt "$deadline" ]; do
    sleep 0.05
  done
  kill -9 -- "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

# Ends the command's process group and every marked process: SIGTERM to all of them at once, so
# that a runner among them starts its own cleanup; SIGKILL after 5 s to what is left, and again to
# any that started meanwhile, until none is left.
stop_command() {
  local pids
  [ -n "$command" ] && kill -- "-$command" 2>/dev/null
  pids=$(marked)
  local signalled=$pids
  [ -n "$pids" ] && kill $pids 2>/dev/null
  local deadline=$((${EPOCHREALTIME/[.,]/} + 5000000))
  while { { [ -n "$command" ] && group_running "$command"; } || [ -n "$(marked)" ]; } &&
    [ "${EPOCHREALTIME/[.,]/}" -lt "$deadline" ]; do
    sleep 0.05
  done
  deadline=$((${EPOCHREALTIME/[.,]/} + 5000000))
  while :; do
    [ -n "$command" ] && kill -9 -- "-$command" 2>/dev/null
    pids=$(marked)
    signalled="$signalled $pids"
    [ -n "$pids" ] && kill -9 $pids 2>/dev/null
    { [ -n "$command" ] && group_running "$command"; } || [ -n "$pids" ] || break
    [ "${EPOCHREALTIME/[.,]/}" -lt "$deadline" ] || break
    sleep 0.05
  done
  # A killed process shows no environment once its memory is freed, before it has ended: each one
  # signalled is waited for until it has ended.
  local pid
  deadline=$((${EPOCHREALTIME/[.,]/} + 5000000))
  for pid in $signalled; do
    while running "$pid" && [ "${EPOCHREALTIME/[.,]/}" -lt "$deadline" ]; do sleep 0.05; done
  done
  [ -n "$command" ] && wait "$command" 2>/dev/null
  return 0
}

cleanup() {
  trap '' "${signals[@]}"
  # A signal that came between the command's start and the note of its pid.
  [ -z "$command" ] && [ -n "$starting" ] && [ "$!" != "$server" ] && [ "$!" != "$manager" ] && command=$!
  stop_command
  stop "$manager"
  stop "$server"
  rm -rf "$home"
}
trap cleanup EXIT
for signal in HUP:129 INT:130 TERM:143; do
  trap "trap '' ${signals[*]}; echo 'run_under_xvfb: ended by SIG${signal%:*}' >&2; exit ${signal#*:}" "${signal%:*}"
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

# The manager is ready once its process runs and the root window names its check window, which
# names itself. With -noreset the root's property outlives a manager that ended, naming a window
# that went with it.
manager_ready() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
  [ -n "$check" ] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id # $check\$" &&
    running "$manager"
}

if [ "${MORVA_WINDOW_MANAGER:-}" = openbox ]; then
  starts=3
  for start in $(seq "$starts"); do
    openbox --sm-disable >"$home/.openbox.log" 2>&1 </dev/null &
    manager=$!
    for _ in $(seq "$polls"); do
      manager_ready && break
      running "$manager" || break
      sleep 0.05
    done
    manager_ready && break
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
# In the background, so that a signal to the runner ends it at once; in a process group of its own
# (job control on for its start), so that its children end with it; with the run's mark, and the
# folder where a runner it starts makes its own.
mkdir "$home/runners"
starting=1
set -m
(export "$mark" MORVA_RUNNER_FOLDERS="$home/runners" && exec "$@") &
command=$!
set +m
wait "$command"
exit $?
