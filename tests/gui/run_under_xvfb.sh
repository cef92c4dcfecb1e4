#!/usr/bin/env bash
# Runs a GUI test program on a virtual X server with a temporary HOME, so that no setting of the
# user's desktop or toolkit reaches the tests.
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" GDK_BACKEND=x11 NO_AT_BRIDGE=1
xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
