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
  export MORVA_ON_XVFB=1 GDK_BACKEND=x11 NO_AT_BRIDGE=1 ASAN_OPTIONS=detect_leaks=0
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$out"
fi

(cd / && exec "$build/home/morva") &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=""
for _ in $(seq 1 200); do
  window=$(xwininfo -root -tree | awk '/"MORVA-V2 .* - puzzle [0-9]+"/ {print $1; exit}')
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "The main window did not appear." >&2
  exit 1
fi
sleep 2   # the worker's first picture and the labels
xwd -id "$window" -silent | convert xwd:- "$out"
echo "$out"
