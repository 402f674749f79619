#!/usr/bin/env bash
# CTest layout_test_runner: `zarn-dev layout test --json` with no case path, run in a suite root
# of its own that holds a fresh copy of the case folder, so that the default case folder is
# found there and every work file stays under the build tree. The masterdata workbook that a CTest
# setup step wrote into the root (desktop/e2e/fixtures) stays; the case folder and the work
# folders beside it are made afresh. It is the one run of the JSON form through the built
# program: the report names the schema that `version --json` names, and lists every entry in the
# runner's order under the title the suites' own tests hold (layout_test_titles prints them).
# The form words come before no case path: "--json" anywhere after the program selects the JSON
# form, and "--out" with its value is never taken for the case path.
#   layout_test_runner.sh <zarn-dev> <cli/cases> <suite root> <built-in entry count> <layout_test_titles>
set -uo pipefail
dev=$1 cases=$2 root=$3 builtin=$4 titles=$5

rm -rf "$root/cli" "$root/ignored.json"
mkdir -p "$root/cli"
cp -R "$cases" "$root/cli/cases"
cd "$root"

report=$("$dev" layout test --out ignored.json --json)
status=$?
printf '%s\n' "$report"

case_files=$(find "$root/cli/cases" -maxdepth 1 -type f -name '*.json' | wc -l)
expected=$((builtin + case_files))
fail=0
if [ "$status" -ne 0 ]; then echo "layout_test_runner: exit status $status, expected 0"; fail=1; fi
if ! grep -qx '  "failed": 0,' <<<"$report"; then echo 'layout_test_runner: the report does not say "failed": 0'; fail=1; fi
if ! grep -qx "  \"passed\": $expected," <<<"$report"; then
  echo "layout_test_runner: the report does not say \"passed\": $expected ($builtin built-in entries, $case_files case files)"
  fail=1
fi
schema=$("$dev" version --json | sed -n 's/.*"layoutTestSchema": *"\([^"]*\)".*/\1/p')
if [ -z "$schema" ] || ! grep -qx "  \"schema\": \"$schema\"," <<<"$report"; then
  echo "layout_test_runner: the report does not carry the schema \"$schema\" that version --json names"; fail=1
fi
entries=$(grep -c '^    {"case": ' <<<"$report")
if [ "$entries" -ne "$expected" ]; then echo "layout_test_runner: $entries entries, expected $expected"; fail=1; fi
if [ -e "$root/ignored.json" ]; then echo "layout_test_runner: the value of --out was written"; fail=1; fi
# The entries in order: the leading titles, the case files by name, the trailing titles.
"$titles" >"$root/titles.txt"
if ! python3 "$(dirname "$0")/check_test_order.py" layout_test_runner "$root/titles.txt" "$root/cli/cases" <<<"$report"; then
  fail=1
fi
exit $fail
