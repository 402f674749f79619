"""Reads a `layout test --json` or `schedule test --json` report on standard input and checks
that its entries stand in the runner's order under their titles. The titles come one per line
from layout_test_titles or schedule_test_titles: the case files of the folder, by name, stand
where a line "*" stands, or before every title when there is none; a title ending in "..." is
compared as a prefix, since the report extends it with run-time figures, and a title holding a
tab is compared with the report's name up to its first "; ", whose rest must match the regular
expression after the tab whole (the form of the figures). Lines before the
report's opening "{" (the timing lines a run writes while it runs) are passed over.
    check_test_order.py <runner name> <titles file> <case folder>
"""
import json
import os
import re
import sys


def main():
    runner = sys.argv[1]
    with open(sys.argv[2], encoding="utf-8") as f:
        titles = f.read().split("\n")[:-1]
    cases = sorted(name for name in os.listdir(sys.argv[3]) if name.endswith(".json"))
    star = titles.index("*") if "*" in titles else -1
    expected = titles[:star] + cases + titles[star + 1:] if star >= 0 else cases + titles
    lines = sys.stdin.read().split("\n")
    start = lines.index("{") if "{" in lines else 0
    got = [entry["case"] for entry in json.loads("\n".join(lines[start:]))["cases"]]
    faults = []
    if len(got) != len(expected):
        faults.append(f"{len(got)} entries, expected {len(expected)}")
    for i, (title, want) in enumerate(zip(got, expected)):
        if "\t" in want:
            head, form = want.split("\t", 1)
            name, _, segments = title.partition("; ")
            same = name == head and re.fullmatch(form, segments) is not None
        elif want.endswith("..."):
            same = title.startswith(want[:-3])
        else:
            same = title == want
        if not same:
            faults.append(f"entry {i + 1} is {title!r}, expected {want!r}")
    for fault in faults[:10]:
        print(runner + ": " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
