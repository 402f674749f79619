#!/bin/bash
# Runs the end-to-end layout driver twice in separate processes, side by side, and requires
# both to succeed with identical digest lines.
set -u
driver="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$driver" >"$out/first" &
first=$!
"$driver" >"$out/second" &
second=$!
wait "$first" || { echo "first run failed"; exit 1; }
wait "$second" || { echo "second run failed"; exit 1; }
cat "$out/first"
[ -s "$out/first" ] || { echo "no digests printed"; exit 1; }
diff "$out/first" "$out/second" || { echo "digests differ between processes"; exit 1; }
