#!/usr/bin/env bash
# CTest schedule_test_runner: `zarn-dev schedule test --json` with no case path, run in a root of
# its own that holds a fresh copy of the case library, so that the default case folder
# (cli/cases/scheduler/regression) is found there and every file the suites write beside it
# stays under the build tree. It is the one run of every case file and every schedule suite
# through the built program: the report carries the schema "zarn.scheduler.test.v1", passes
# every entry, and lists the case files by name and then every suite title in the runner's
# order (schedule_test_titles prints them). The timing lines the cases write come before the
# report. The form words come before no case path: "--json" anywhere selects the JSON form, and
# "--out" with its value is never taken for the case path.
#   schedule_test_runner.sh <zarn-dev> <cli/cases> <root> <built-in entry count> <schedule_test_titles>
set -uo pipefail
dev=$1 cases=$2 root=$3 builtin=$4 titles=$5

rm -rf "$root/cli" "$root/ignored.json"
mkdir -p "$root/cli"
cp -R "$cases" "$root/cli/cases"
cd "$root"

output=$("$dev" schedule test --out ignored.json --json)
status=$?
printf '%s\n' "$output"
report=$(sed -n '/^{$/,$p' <<<"$output")

folder="$root/cli/cases/scheduler/regression"
case_files=$(find "$folder" -maxdepth 1 -type f -name '*.json' | wc -l)
expected=$((builtin + case_files))
fail=0
if [ "$status" -ne 0 ]; then echo "schedule_test_runner: exit status $status, expected 0"; fail=1; fi
if ! grep -qx '  "schema": "zarn.scheduler.test.v1",' <<<"$report"; then
  echo 'schedule_test_runner: the report does not carry the schema "zarn.scheduler.test.v1"'; fail=1
fi
if ! grep -qx '  "failed": 0,' <<<"$report"; then echo 'schedule_test_runner: the report does not say "failed": 0'; fail=1; fi
if ! grep -qx "  \"passed\": $expected," <<<"$report"; then
  echo "schedule_test_runner: the report does not say \"passed\": $expected ($builtin built-in entries, $case_files case files)"
  fail=1
fi
entries=$(grep -c '^    {"case": ' <<<"$report")
if [ "$entries" -ne "$expected" ]; then echo "schedule_test_runner: $entries entries, expected $expected"; fail=1; fi
if [ -e "$root/ignored.json" ]; then echo "schedule_test_runner: the value of --out was written"; fail=1; fi
"$titles" >"$root/titles.txt"
if ! python3 "$(dirname "$0")/check_test_order.py" schedule_test_runner "$root/titles.txt" "$folder" <<<"$report"; then
  fail=1
fi
exit $fail
