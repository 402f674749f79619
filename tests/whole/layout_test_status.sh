#!/usr/bin/env bash
# CTest layout_test_status: `zarn-dev layout test` in its text form over a folder of two case
# files, one passing and one failing, run in a suite root of its own whose default case folder
# (a fresh copy of the project's) places the suites' work folders under the build tree. The
# failing file decides the exit status; the built-in suites come first and the memo contract
# suite last, around the case files.
#   layout_test_status.sh <zarn-dev> <cli/cases> <suite root> <built-in entry count>
set -uo pipefail
dev=$1 cases=$2 root=$3 builtin=$4

rm -rf "$root/cli" "$root/status-cases"
mkdir -p "$root/cli" "$root/status-cases"
cp -R "$cases" "$root/cli/cases"
one_box() {
  printf '%s' '{"schema": "zarn.layout.case.v3", "expect": {"placedCount": '"$1"'}, "options": {"qCn": false},
  "factory": {"arm": {"model": "Sample-2600", "armType": "Straight", "straightSpiderDiameterMm": 2600,
      "spiderDiameterMm": 2600, "rotationEnvelopeDiameterMm": 2600, "centerDeadHeightMm": 420},
    "molds": [{"footprintXMm": 400, "footprintZMm": 300, "heightMm": 200, "weightKg": 10}]},
  "request": {"arm": {"iTqMachine": 0, "iArm": 0}, "change": {"addITqMolds": [0]}}}'
}
one_box 1 >"$root/status-cases/ok.json"
one_box 2 >"$root/status-cases/wrong.json"
cd "$root"

report=$("$dev" layout test "$root/status-cases")
status=$?
printf '%s\n' "$report"

fail=0
if [ "$status" -ne 1 ]; then echo "layout_test_status: exit status $status, expected 1"; fail=1; fi
around=$'\nPASS ok.json\nFAIL wrong.json\n  placedCount: expected 2, got 1\nPASS layout memo key: '
if [[ "$report" != *"$around"* ]]; then
  echo "layout_test_status: the case files do not stand between the built-in suites and the memo contract suite"
  fail=1
fi
last="layout test: $((builtin + 1)) passed, 1 failed"
if [ "$(tail -n 1 <<<"$report")" != "$last" ]; then echo "layout_test_status: the last line is not \"$last\""; fail=1; fi
# Every other line is a verdict or, under a failed one, an indented failure.
if grep -vqE '^(PASS |FAIL |  |layout test: )' <<<"$report"; then echo "layout_test_status: a line is neither a verdict nor a failure"; fail=1; fi
exit $fail
