#!/usr/bin/env bash
# CTest schedule_test_names: `zarn-dev schedule test` in its text form over a folder of two case
# files whose names a line-oriented report and a UTF-8 path could trip on: "a<LF>PASS b.json" and
# "<byte 0xFF>.json". Both are read (the second by its listed path, though its name is no UTF-8)
# and pass; each verdict is one line, the line feed written as "\n" and the byte that is no UTF-8
# as "?", and the run exits 0 after the suites.
#   schedule_test_names.sh <zarn-dev> <cli/cases> <root> <built-in entry count>
set -uo pipefail
dev=$1 cases=$2 root=$3 builtin=$4

source "$(dirname "$0")/odd_case_names.sh"

rm -rf "$root/cli" "$root/names"
mkdir -p "$root/cli"
cp -R "$cases" "$root/cli/cases"
write_odd_case_names "$root/names" \
  '{"schema": "zarn.scheduler.problem.v1", "expect": {"parseErrorContains": "schema is not supported"}}'
cd "$root"

output=$("$dev" schedule test names)
status=$?
printf '%s\n' "$output"

fail=0
if [ "$status" -ne 0 ]; then echo "schedule_test_names: exit status $status, expected 0"; fail=1; fi
verdicts=$(grep -E '^(PASS|FAIL) ' <<<"$output" | head -n 3)
if [ "$(head -n 2 <<<"$verdicts")" != "$odd_case_verdicts" ]; then
  echo "schedule_test_names: the two case files do not pass on one line each"; fail=1
fi
last="schedule test: $((builtin + 2)) passed, 0 failed"
if [ "$(tail -n 1 <<<"$output")" != "$last" ]; then echo "schedule_test_names: the last line is not \"$last\""; fail=1; fi
exit $fail
