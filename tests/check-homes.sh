#!/usr/bin/env bash
# CTest starts each test with HOME set to an empty folder of its own under one
# root. "prepare ROOT NAME..." makes those folders afresh; "verify ROOT" fails,
# naming the test and the files, if any of them is no longer empty. Watched
# rather than read-only: the tests may run as root, whom permissions do not stop.
set -euo pipefail
action=$1 root=$2
shift 2
case $action in
  prepare)
    rm -rf "$root"
    for name in "$@"; do mkdir -p "$root/$name"; done
    ;;
  verify)
    found=$(cd "$root" && find . -mindepth 2 | sed 's|^\./||' | sort)
    if [ -n "$found" ]; then
      echo "Tests wrote into the home they were started with (test/path):"
      echo "$found"
      exit 1
    fi
    echo "No test wrote into the home it was started with ($(ls "$root" | wc -l) homes)."
    ;;
  *)
    echo "usage: $0 prepare ROOT NAME... | verify ROOT" >&2
    exit 2
    ;;
esac
