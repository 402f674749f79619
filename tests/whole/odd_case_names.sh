# Sourced by the whole runs over case files with odd names. write_odd_case_names <folder> <text>
# makes the folder and writes the text into two case files of it whose names a line-oriented
# report and a UTF-8 path could trip on: "a<LF>PASS b.json" and "<byte 0xFF>.json".
# odd_case_verdicts holds their verdict lines as a text report writes them when both pass, in
# path order: the line feed as "\n", the byte that is no UTF-8 as "?".
odd_case_verdicts=$'PASS a\\nPASS b.json\nPASS ?.json'
write_odd_case_names() {
  mkdir -p "$1"
  printf '%s' "$2" >"$1/a"$'\n'"PASS b.json"
  printf '%s' "$2" >"$1/"$'\xff'".json"
}
