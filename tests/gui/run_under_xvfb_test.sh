#!/usr/bin/env bash
# The GUI runner (run_under_xvfb.sh): whatever ends it, its X server and window manager end with it
# and its folder is gone; a manager that cannot start fails the run at once, with its log; one that
# failed once is started again; the wrapped command's exit code is the run's.
# Each case runs under `timeout`, a limit only a hung runner reaches.
set -uo pipefail
runner="$(cd "$(dirname "$0")" && pwd)/run_under_xvfb.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passed=0

# A stand-in openbox early on PATH: records its display, fails its first FAILS starts with a line of
# its own, then runs the real one.
real_openbox=$(command -v openbox)
mkdir -p "$work/bin"
cat >"$work/bin/openbox" <<EOF
#!/usr/bin/env bash
echo "\$DISPLAY" >>"$work/displays"
count=\$(wc -l <"$work/displays")
if [ "\$count" -le "\${STAND_IN_FAILS:-0}" ]; then echo "stand-in openbox refused start \$count"; exit 1; fi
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

# case NAME MANAGER FAILS EXPECTED_EXIT EXPECTED_STARTS OUTPUT_PATTERN -- COMMAND...
run_case() {
  local name=$1 manager=$2 fails=$3 want_exit=$4 want_starts=$5 pattern=$6
  shift 7
  rm -f "$work/displays"
  local tmp="$work/tmp-$name"
  mkdir -p "$tmp"
  local started=$SECONDS
  TMPDIR="$tmp" PATH="$work/bin:$PATH" MORVA_WINDOW_MANAGER="$manager" STAND_IN_FAILS="$fails" \
    timeout -k 10 300 "$runner" "$@" >"$work/out" 2>&1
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
run_case command_fails "" 0 5 0 "display reached" -- sh -c "$check_display; exit 5"
# Clients that come and go side by side, as test programs and the manager's readiness poll do: none
# finds its display closed (a server that resets when its last client leaves drops those connecting
# then).
side_by_side='for loop in 1 2; do (for _ in $(seq 150); do xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1 || echo dropped; done) & done; wait'
run_case clients_side_by_side "" 0 0 0 "^0$" -- sh -c "($side_by_side) | grep -c dropped; true"
# A runner ended by a signal while its command runs still ends its server.
run_case ended_by_signal openbox 0 143 1 "run_under_xvfb: ended by SIGTERM" -- sh -c 'kill -TERM $PPID; exec sleep 60'

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
