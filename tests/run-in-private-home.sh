#!/usr/bin/env bash
# Runs a command with a home folder and a D-Bus session bus of its own, both
# gone afterwards, so a test never writes into the person's home or reaches
# their session.
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache"
export XDG_STATE_HOME="$home/state" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No exec here: the shell has to outlive the command so its EXIT trap removes $home.
status=0
dbus-run-session -- "$@" || status=$?
exit "$status"
