#!/usr/bin/python3
"""Times openpyxl on the cycle of bench_xlsx_save: load the workbook, set one cell, save a copy.

Usage: xlsx_save_openpyxl.py PACKAGE TARGET [RUNS]   (prints the best time in milliseconds)
The cell is the one the benchmark writes: row 11, column D of the first sheet, 42.5.
"""
import sys
import time

import openpyxl


def cycle(path, target):
    book = openpyxl.load_workbook(path)
    book.worksheets[0].cell(row=11, column=4, value=42.5)
    book.save(target)


def main():
    path, target = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        cycle(path, target)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print("openpyxl load, set one cell and save: %.1f ms (best of %d)" % (best * 1000, runs))


if __name__ == "__main__":
    main()
