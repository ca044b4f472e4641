#!/usr/bin/env bash
# CTest starts each test with HOME set to an empty folder of its own under one
# root, and XDG_RUNTIME_DIR set to a private folder of its own under another.
# "prepare HOMES RUNTIMES NAME..." makes those folders afresh; "verify HOMES
# RUNTIMES" removes the runtime folders and fails, naming the test and the
# files, if any home is no longer empty. Watched rather than read-only: the
# tests may run as root, whom permissions do not stop.
set -euo pipefail
action=$1 root=$2 runtimes=$3
shift 3
case $action in
  prepare)
    rm -rf "$root" "$runtimes"
    for name in "$@"; do mkdir -p "$root/$name"; done
    # Qt refuses a runtime folder that others may enter, and falls back to one
    # in the temporary folder that it never removes.
    (umask 077 && for name in "$@"; do mkdir -p "$runtimes/$name"; done)
    ;;
  verify)
    rm -rf "$runtimes"
    found=$(cd "$root" && find . -mindepth 2 | sed 's|^\./||' | sort)
    if [ -n "$found" ]; then
      echo "Tests wrote into the home they were started with (test/path):"
      echo "$found"
      exit 1
    fi
    echo "No test wrote into the home it was started with ($(ls "$root" | wc -l) homes)."
    ;;
  *)
    echo "usage: $0 prepare HOMES RUNTIMES NAME... | verify HOMES RUNTIMES" >&2
    exit 2
    ;;
esac
