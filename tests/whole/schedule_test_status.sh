#!/usr/bin/env bash
# CTest schedule_test_status: `zarn-dev schedule test` in its text form over a copy of the case
# library in which one case file states one expectation the engine does not meet. That one
# case decides the exit status: the run exits 1, the case's verdict is a FAIL line followed by the
# failed expectation, and every other entry still passes.
#   schedule_test_status.sh <zarn-dev> <cli/cases> <root> <built-in entry count>
set -uo pipefail
dev=$1 cases=$2 root=$3 builtin=$4

rm -rf "$root/cli"
mkdir -p "$root/cli"
cp -R "$cases" "$root/cli/cases"
folder="$root/cli/cases/scheduler/regression"
altered="$folder/intermediate_mold_qty_filler.json"
# The case plans two of its demand; it is made to expect three.
if ! grep -q '"scheduledDemandQty": 2' "$altered"; then
  echo "schedule_test_status: $altered no longer states \"scheduledDemandQty\": 2"; exit 1
fi
sed -i 's/"scheduledDemandQty": 2/"scheduledDemandQty": 3/' "$altered"
cd "$root"

output=$("$dev" schedule test)
status=$?
printf '%s\n' "$output"

fail=0
if [ "$status" -ne 1 ]; then echo "schedule_test_status: exit status $status, expected 1"; fail=1; fi
verdict=$'\nFAIL intermediate_mold_qty_filler.json\n  scheduledDemandQty: expected 3, got 2\n'
if [[ "$output" != *"$verdict"* ]]; then
  echo "schedule_test_status: the altered case does not fail with its expectation"; fail=1
fi
case_files=$(find "$folder" -maxdepth 1 -type f -name '*.json' | wc -l)
last="schedule test: $((builtin + case_files - 1)) passed, 1 failed"
if [ "$(tail -n 1 <<<"$output")" != "$last" ]; then echo "schedule_test_status: the last line is not \"$last\""; fail=1; fi
if [ "$(grep -c '^FAIL ' <<<"$output")" -ne 1 ]; then echo "schedule_test_status: more than the altered case failed"; fail=1; fi
exit $fail
