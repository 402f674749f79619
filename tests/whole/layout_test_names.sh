#!/usr/bin/env bash
# CTest layout_test_names: `zarn-dev layout test` in its text form, outside a checkout, over a
# folder of two case files whose names a line-oriented report and a UTF-8 path could trip on
# (odd_case_names.sh). Both are read (the second by its listed path, though its name is no UTF-8)
# and pass, each verdict one line. The run is made in a fresh temporary folder, above which no
# cli/cases stands: the masterdata source record, which seeks its workbook from the case folder,
# fails naming the workbook and the path where it was sought, and is the one failure of the run,
# which exits 1.
#   layout_test_names.sh <zarn-dev> <built-in entry count>
set -uo pipefail
dev=$1 builtin=$2

source "$(dirname "$0")/odd_case_names.sh"

run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
# The path as the engine sees its working folder: links resolved.
run=$(cd "$run" && pwd -P)
write_odd_case_names "$run/names" '{"schema": "zarn.layout.case.v3", "expect": {"placedCount": 1},
  "options": {"qCn": false},
  "factory": {"arm": {"model": "Sample-2600", "armType": "Straight", "straightSpiderDiameterMm": 2600,
      "spiderDiameterMm": 2600, "rotationEnvelopeDiameterMm": 2600, "centerDeadHeightMm": 420},
    "molds": [{"footprintXMm": 400, "footprintZMm": 300, "heightMm": 200, "weightKg": 10}]},
  "request": {"arm": {"iTqMachine": 0, "iArm": 0}, "change": {"addITqMolds": [0]}}}'
cd "$run"

output=$("$dev" layout test names)
status=$?
printf '%s\n' "$output"

fail=0
verdicts=$(grep -E '^(PASS|FAIL) (a\\nPASS b|\?)\.json$' <<<"$output")
if [ "$verdicts" != "$odd_case_verdicts" ]; then
  echo "layout_test_names: the two case files do not pass on one line each"; fail=1
fi
if grep -qx 'PASS b.json' <<<"$output"; then echo "layout_test_names: a case name made a verdict line of its own"; fail=1; fi

# A cases folder left above the temporary folder would be found as the default one, and the
# masterdata workbook sought beside it: the record's failure is then not the one checked here.
above=$run
while [ "$above" != / ]; do
  above=$(dirname "$above")
  if [ -d "$above/cli/cases" ] || [ -d "$above/Zarn/cli/cases" ]; then
    echo "layout_test_names: $above holds a cases folder; the masterdata source record is not checked"
    exit $fail
  fi
done
masterdata=$'FAIL masterdata shape changes and reopen keep one active shape atomically\n'
masterdata+='  the masterdata source round-trip threw: masterdata fixture desktop/e2e/fixtures/client-schema.xlsx'
masterdata+=" not found at $run/desktop/e2e/fixtures/client-schema.xlsx"
if [[ "$output" != *$'\n'"$masterdata"$'\n'* ]]; then
  echo "layout_test_names: the masterdata source record does not name its workbook and where it was sought"; fail=1
fi
if [ "$status" -ne 1 ]; then echo "layout_test_names: exit status $status, expected 1"; fail=1; fi
last="layout test: $((builtin + 1)) passed, 1 failed"
if [ "$(tail -n 1 <<<"$output")" != "$last" ]; then echo "layout_test_names: the last line is not \"$last\""; fail=1; fi
exit $fail
