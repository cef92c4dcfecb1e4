#!/usr/bin/env bash
# The GUI runner (run_under_xvfb.sh): one that cannot make its folder runs nothing; whatever ends
# it, even a second signal during its cleanup, its X server, its window manager and the command with
# every process the command started end with it and its folder is gone; a manager that cannot start
# fails the run at once, with its log; one that failed once, or ended after it named itself on the
# root window, is started again; the wrapped command's exit code is the run's.
# Each case runs under `timeout`, a limit only a hung runner reaches.
set -uo pipefail
runner="$(cd "$(dirname "$0")" && pwd)/run_under_xvfb.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passed=0

# A stand-in openbox early on PATH: records its display and its pid, fails its first FAILS starts
# with a line of its own, then runs the real one. With STAND_IN_DIES=1 its first start is a manager
# that names itself on the root window and ends: the runner held stopped meanwhile, so that it sees
# only the property left behind, once the window the property names has gone.
real_openbox=$(command -v openbox)
mkdir -p "$work/bin"
cat >"$work/bin/openbox" <<EOF
#!/usr/bin/env bash
echo "\$DISPLAY" >>"$work/displays"
echo \$\$ >>"$work/pids"
count=\$(wc -l <"$work/displays")
if [ "\$count" -le "\${STAND_IN_FAILS:-0}" ]; then echo "stand-in openbox refused start \$count"; exit 1; fi
if [ "\$count" = 1 ] && [ "\${STAND_IN_DIES:-}" = 1 ]; then
  kill -STOP \$PPID
  "$real_openbox" "\$@" &
  named=""
  for _ in \$(seq 600); do
    named=\$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
    [ -n "\$named" ] && break
    sleep 0.05
  done
  kill -9 \$!
  wait \$!
  while xprop -id "\$named" >/dev/null 2>&1; do sleep 0.05; done
  echo "stand-in openbox named \$named and ended"
  kill -CONT \$PPID
  exit 1
fi
exec "$real_openbox" "\$@"
EOF
chmod +x "$work/bin/openbox"

# The X servers whose log is in the case's temp folder (where the runner's home lies), still running.
servers_left() {
  local pid left=""
  for pid in $(pgrep -x Xvfb); do
    case "$(readlink "/proc/$pid/fd/2" 2>/dev/null)" in
      "$1"/*) left="$left $pid" ;;
    esac
  done
  echo "$left"
}

# A process that has not ended. Its state is read once: a zombie whose parent reaps it (the init
# process, which is slow on a busy machine) may be gone between two reads of its /proc folder.
still_running() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) && [ -n "$state" ] && [ "$state" != Z ]
}

# case NAME MANAGER FAILS EXPECTED_EXIT EXPECTED_STARTS OUTPUT_PATTERN -- COMMAND...
# The runner makes its folder in the case's temp folder, or in RUNNER_FOLDERS when that is set.
# The command and the stand-in write the pids of their processes into $work/pids: none may be left
# running.
run_case() {
  local name=$1 manager=$2 fails=$3 want_exit=$4 want_starts=$5 pattern=$6
  shift 7
  rm -f "$work/displays" "$work/pids"
  local tmp="$work/tmp-$name"
  mkdir -p "$tmp"
  local started=$SECONDS
  TMPDIR="$tmp" PATH="$work/bin:$PATH" MORVA_WINDOW_MANAGER="$manager" STAND_IN_FAILS="$fails" STAND_IN_DIES="${STAND_IN_DIES:-}" \
    MORVA_RUNNER_FOLDERS="${RUNNER_FOLDERS:-$tmp}" PIDS="$work/pids" timeout -k 10 300 "$runner" "$@" >"$work/out" 2>&1
  local code=$? problems=""
  local starts=0
  [ -s "$work/displays" ] && starts=$(wc -l <"$work/displays")
  [ "$code" = "$want_exit" ] || problems="$problems exit $code, not $want_exit;"
  [ "$starts" = "$want_starts" ] || problems="$problems $starts manager starts, not $want_starts;"
  grep -qE "$pattern" "$work/out" || problems="$problems no line matching '$pattern';"
  [ -z "$(ls -A "$tmp")" ] || problems="$problems left in its temp folder: $(ls -A "$tmp");"
  local left
  left=$(servers_left "$tmp")
  [ -z "$left" ] || { problems="$problems X servers left:$left;"; kill $left; }
  left=""
  for pid in $(cat "$work/pids" 2>/dev/null); do
    still_running "$pid" && left="$left $pid"
  done
  [ -z "$left" ] || { problems="$problems processes left running:$left;"; kill -9 $left; }
  if [ -n "$problems" ]; then
    failures=$((failures + 1))
    echo "FAILED $name ($((SECONDS - started)) s):$problems"
    sed 's/^/  | /' "$work/out"
  else
    passed=$((passed + 1))
    echo "ok $name ($((SECONDS - started)) s)"
  fi
}

check_display='[ -n "$DISPLAY" ] && xprop -root >/dev/null && echo "display reached"'
run_case manager_never_starts openbox 99 1 3 "openbox ended before it managed the screen of :[0-9]+, 3 starts:" -- \
  sh -c 'echo "the command ran"'
grep -q "stand-in openbox refused start 3" "$work/out" || { failures=$((failures + 1)); echo "FAILED: the manager's log is not shown"; }
grep -q "the command ran" "$work/out" && { failures=$((failures + 1)); echo "FAILED: the command ran without its manager"; }
run_case manager_fails_once openbox 1 3 2 "openbox started again \(start 2 of 3\)" -- \
  sh -c "$check_display && exit 3"
run_case no_manager "" 0 0 0 "display reached" -- sh -c "$check_display"
# A runner that cannot make its folder (the folder it makes it in is gone) runs nothing.
RUNNER_FOLDERS="$work/gone" run_case no_folder "" 0 1 0 "^run_under_xvfb: no folder of its own could be made in $work/gone" -- \
  sh -c 'echo "the command ran"'
grep -q "the command ran" "$work/out" && { failures=$((failures + 1)); echo "FAILED: the command ran without a folder"; }
run_case command_fails "" 0 5 0 "display reached" -- sh -c "$check_display; exit 5"
# Clients that come and go side by side, as test programs and the manager's readiness poll do: none
# finds its display closed (a server that resets when its last client leaves drops those connecting
# then).
side_by_side='for loop in 1 2; do (for _ in $(seq 150); do xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 || echo dropped; done) & done; wait'
run_case clients_side_by_side "" 0 0 0 "^0$" -- sh -c "($side_by_side) | grep -c dropped; true"
# Ended by a signal, or by its command's exit, the runner ends the command and every process the
# command started; a second signal during the cleanup (the command ignores SIGTERM, so the cleanup
# waits for it) does not cut the cleanup short.
leave_child='sleep 300 & echo $! $$ >>"$PIDS"'
run_case ended_by_signal openbox 0 143 1 "run_under_xvfb: ended by SIGTERM" -- \
  sh -c "$leave_child; kill -TERM \$PPID; sleep 300"
run_case command_exits_leaving_a_child "" 0 4 0 "display reached" -- sh -c "$leave_child; $check_display; exit 4"
run_case signal_during_cleanup openbox 0 143 1 "run_under_xvfb: ended by SIGTERM" -- \
  sh -c "trap '' TERM; $leave_child; kill -TERM \$PPID; sleep 1; kill -TERM \$PPID; sleep 300"
# A second runner, started by the command in a process group of its own and killed when its parent
# ends (as the GUI tests start their child processes): the first runner, ended by a signal, ends
# the second's server and command too, and its folder goes, though the second runner is killed
# before its own cleanup.
cat >"$work/nested" <<EOF
#!/usr/bin/env bash
rm -f "$work/nested-ready"
setsid setpriv --pdeathsig KILL "$runner" sh -c '$leave_child; touch "$work/nested-ready"; sleep 300' &
echo \$! >>"\$PIDS"
while [ ! -e "$work/nested-ready" ]; do sleep 0.05; done
kill -TERM \$PPID
sleep 300
EOF
chmod +x "$work/nested"
run_case nested_runner_ended_by_signal "" 0 143 0 "run_under_xvfb: ended by SIGTERM" -- "$work/nested"
# A manager that named itself on the root window and ended is not taken as running: it is started
# again, and the command finds the manager the property names.
check_manager='named=$(xprop -root _NET_SUPPORTING_WM_CHECK) && xprop -id "${named##* }" >/dev/null && echo "manager reached"'
STAND_IN_DIES=1 run_case manager_ended_after_naming openbox 0 0 2 \
  "openbox ended before it managed the screen of :[0-9]+ \(start 1 of 3\)" -- sh -c "$check_manager"
grep -q "manager reached" "$work/out" || { failures=$((failures + 1)); echo "FAILED: the command found no manager"; }

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
