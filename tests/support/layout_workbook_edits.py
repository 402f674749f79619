#!/usr/bin/python3
"""Edits copies of a layout workbook with openpyxl, the way a person with a spreadsheet program
might, so that the engine's reader meets files another writer saved.

Usage: layout_workbook_edits.py SOURCE
  Standard input holds a JSON list of edits; each writes one new workbook:
    {"path": "out.xlsx", "sheet": "Data", "cells": {"B1": 18, "B2": null, "B3": "text"},
     "rename": "data"}
  "cells" sets cells of "sheet" (null empties a cell); "rename" renames that sheet afterwards.
"""
import json
import sys

import openpyxl


def main():
    source = sys.argv[1]
    for edit in json.load(sys.stdin):
        book = openpyxl.load_workbook(source)
        sheet = book[edit.get("sheet", "Data")]
        for ref, value in edit.get("cells", {}).items():
            sheet[ref].value = value
        if "rename" in edit:
            sheet.title = edit["rename"]
        book.save(edit["path"])


if __name__ == "__main__":
    main()
