#!/usr/bin/env bash
# Starts the program on a virtual X server and saves a picture of its main window.
#   scripts/screenshot.sh [build directory] [picture]   (defaults: build, <build>/screenshot.png)
# The program runs from the build's home directory, started from another directory; it is
# stopped after the picture, without writing its settings.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build}")
out=$(realpath -m "${2:-$build/screenshot.png}")
if [ -z "${MORVA_ON_XVFB:-}" ]; then
  scripts/install-deps.sh
  if [ ! -x "$build/home/morva" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build "$build"
  fi
  # The GUI tests' server: it does not reset when its last client leaves, so a window poll that
  # leaves while the program connects cannot drop the program's connection.
  export MORVA_ON_XVFB=1 ASAN_OPTIONS=detect_leaks=0
  exec tests/gui/run_under_xvfb.sh "$0" "$build" "$out"
fi

(cd / && exec "$build/home/morva") &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
# The main window, once it shows its first puzzle; a limit only a hung start reaches.
window=""
for _ in $(seq 1200); do
  window=$(xwininfo -root -tree | awk '/"MORVA-V2 .* - puzzle [0-9]+"/ {print $1; exit}')
  [ -n "$window" ] && xwininfo -id "$window" | grep -q 'Map State: IsViewable' && break
  window=""
  if ! kill -0 $pid 2>/dev/null; then
    wait $pid && code=0 || code=$?
    echo "The program ended (exit code $code) before its main window appeared." >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "The main window did not appear within 120 s." >&2
  exit 1
fi
sleep 2   # the worker's first picture and the labels
xwd -id "$window" -silent | convert xwd:- "$out"
echo "$out"
