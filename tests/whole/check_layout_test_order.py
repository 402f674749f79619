"""Reads a `layout test --json` report on standard input and checks that its entries stand in the
runner's order under their titles: the built-in leading titles, the case files of the folder by
name, the trailing titles. The titles come one per line from layout_test_titles, with "*" where
the case files stand; a title ending in "..." is compared as a prefix, since the report extends it
with run-time figures.
    check_layout_test_order.py <titles file> <case folder>
"""
import json
import os
import sys


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        titles = f.read().split("\n")[:-1]
    cases = sorted(name for name in os.listdir(sys.argv[2]) if name.endswith(".json"))
    star = titles.index("*")
    expected = titles[:star] + cases + titles[star + 1:]
    got = [entry["case"] for entry in json.load(sys.stdin)["cases"]]
    faults = []
    if len(got) != len(expected):
        faults.append(f"{len(got)} entries, expected {len(expected)}")
    for i, (title, want) in enumerate(zip(got, expected)):
        same = title.startswith(want[:-3]) if want.endswith("...") else title == want
        if not same:
            faults.append(f"entry {i + 1} is {title!r}, expected {want!r}")
    for fault in faults[:10]:
        print("layout_test_runner: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
