#!/usr/bin/python3
"""Times openpyxl on the workbook of bench_xlsx_read: read-only load and every value read.

Usage: xlsx_read_openpyxl.py PACKAGE [RUNS]   (prints the best time in milliseconds)
       xlsx_read_openpyxl.py PACKAGE --first  (one read in this fresh process: "cpu_ms wall_ms")
"""
import sys
import time
import warnings

import openpyxl


def read_all(path):
    book = openpyxl.load_workbook(path, read_only=True)
    count = 0
    for ws in book.worksheets:
        for row in ws.iter_rows(values_only=True):
            for value in row:
                count += value is not None
    book.close()
    return count


def main():
    path = sys.argv[1]
    warnings.simplefilter("ignore")
    if len(sys.argv) > 2 and sys.argv[2] == "--first":
        cpu, wall = time.process_time(), time.perf_counter()
        read_all(path)
        print("%.3f %.3f" % ((time.process_time() - cpu) * 1000, (time.perf_counter() - wall) * 1000))
        return
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        count = read_all(path)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print("openpyxl read-only load and %d values: %.1f ms (best of %d)" % (count, best * 1000, runs))


if __name__ == "__main__":
    main()
