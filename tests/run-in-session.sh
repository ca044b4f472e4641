#!/usr/bin/env bash
# Runs a test inside its own D-Bus session with an unlocked, throw-away keyring,
# so it never touches the person's real session or secrets.
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The keyring needs a non-empty password: with an empty one gnome-keyring does
# not create the "login" collection and asks a (display-less) prompter instead.
# The daemon forks, so wait until it owns the Secret Service name before the test
# starts; a test that finds no keyring would otherwise see "no token" and pass
# for the wrong reason.
# No exec here: the shell has to outlive the test so its EXIT trap removes $home.
status=0
dbus-run-session -- bash -c '
  printf "%s" brindaro-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  for _ in $(seq 1 50); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
         org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
      break
    fi
    sleep 0.1
  done
  exec "$@"' _ "$@" || status=$?
exit "$status"
