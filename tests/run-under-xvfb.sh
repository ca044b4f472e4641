#!/usr/bin/env bash
# Runs a test against a private X server, with a home and a D-Bus session of
# its own: without a session bus, Qt on X11 has one autolaunched, which keeps
# its address in ~/.dbus.
set -euo pipefail
export QT_QPA_PLATFORM=xcb
exec "$(dirname "${BASH_SOURCE[0]}")/run-in-private-home.sh" xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
