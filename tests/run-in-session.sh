#!/usr/bin/env bash
# Runs a test with a home and a D-Bus session of its own and an unlocked,
# throw-away keyring in that session, so it never touches the person's real
# session or secrets.
set -euo pipefail
# The keyring needs a non-empty password: with an empty one gnome-keyring does
# not create the "login" collection and asks a (display-less) prompter instead.
# The daemon forks, so wait until it owns the Secret Service name before the test
# starts; a test that finds no keyring would otherwise see "no token" and pass
# for the wrong reason.
exec "$(dirname "${BASH_SOURCE[0]}")/run-in-private-home.sh" bash -c '
  printf "%s" brindaro-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  for _ in $(seq 1 50); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
         org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
      break
    fi
    sleep 0.1
  done
  exec "$@"' _ "$@"
