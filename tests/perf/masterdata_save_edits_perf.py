#!/usr/bin/python3
"""The timed gate of saves of many edits: each family saved at a size n and at 4 n, every axis of
its input grown together, the larger within 6 times the smaller. A save that costs each row and
each edit the same stays near 4 times (less, where the save's own work on the file weighs more in
the smaller one); one whose cost holds a part of rows times edits (each edit looking at every row,
or each master at every cell) a quarter of the linear one comes to 6.4 times, and more as that
part grows.

  - a mold save and an arm save of many edits over the benchmark masterdata: 1,250 product rows,
    125 equipment rows and 20,000 edits against 4,999 product rows, 500 equipment rows and 80,000
    edits (masterdata_fixtures.py bench-sized and bench), going round the rows;
  - a mold save of one weight a row into the benchmark masterdata whose weights are each a shared
    formula of its own row, 1,250 rows (and 125 equipment rows) against 4,999 (and 499), and the
    same into one whose weights and three lengths are shared in blocks of two rows, with the
    weight and two lengths of every row.

Usage: masterdata_save_edits_perf.py ZARNCLI FOLDER

Every run is a `zarncli serve` of its own that loads a fresh copy of the workbook (put back outside
the timing) and saves once; only the save is timed, from writing its line to reading its answer,
by the processor time the engine spent on it (the wall time is shown beside it). The saves take
turns, three runs each, and the figures are the shortest.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import time

from engine_cpu import gCpuSeconds

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "masterdata_fixtures.py")
RUNS = 3
LIMIT = 6.0


def mold_edits(load, count):
    """Weights, going round the product rows, so that every row is edited many times."""
    rows = [mold["rowExcel"] for mold in load["molds"]]
    return [{"rowExcel": rows[k % len(rows)], "weightKg": 10 + 0.5 * (k % 1000)} for k in range(count)]


def arm_edits(load, count):
    """Maximum loads of every arm in turn, the Straight and the OffsetArm ones alike."""
    arms = [(arm["rowExcel"], arm["armType"]) for arm in load["arms"]]
    return [{"rowExcel": arms[k % len(arms)][0], "armType": arms[k % len(arms)][1],
             "maxLoadWeightKg": 900 + 0.5 * (k % 1000)} for k in range(count)]


def weight_edits(load, _count):
    """One weight a row."""
    return [{"rowExcel": mold["rowExcel"], "weightKg": 10 + 0.5 * (k % 1000)} for k, mold in enumerate(load["molds"])]


def weight_length_edits(load, _count):
    """The weight and two lengths of every row."""
    return [{"rowExcel": mold["rowExcel"], "weightKg": 10 + 0.5 * (k % 1000), "footprintXMm": 500 + k % 700,
             "heightMm": 300 + k % 500} for k, mold in enumerate(load["molds"])]


def plain(products, equipment):
    return {"products": products, "equipment": equipment}


def shared(products, columns, rows):
    return {"products": products, "equipment": products // 10, "shared": {"columns": columns, "rows": rows}}


# name: (method, edits, (workbook, count) at n, (workbook, count) at 4 n); a workbook of None is
# the benchmark masterdata itself.
FAMILIES = {
    "mold save of many edits": ("masterdata.saveMolds", mold_edits, (plain(1250, 125), 20000), (None, 80000)),
    "arm save of many edits": ("masterdata.saveArms", arm_edits, (plain(1250, 125), 20000), (None, 80000)),
    "mold save into rows of their own shared weights": (
        "masterdata.saveMolds", weight_edits, (shared(1250, ["L"], 1), 1250), (shared(4999, ["L"], 1), 4999)),
    "mold save into blocks of two shared rows": (
        "masterdata.saveMolds", weight_length_edits, (shared(1250, ["L", "W:Y"], 2), 1250),
        (shared(4999, ["L", "W:Y"], 2), 4999)),
}


def workbook(folder, shape):
    """The path of the workbook of `shape`, written once into the folder."""
    if shape is None:
        path = os.path.join(folder, "masterdata_4999x25_500.xlsx")
        if not os.path.exists(path):
            subprocess.run(["/usr/bin/python3", SOURCE, "bench", path], check=True)
        return path
    path = os.path.join(folder, "masterdata_%s.xlsx" % re.sub(r"[^0-9A-Za-z]+", "_", json.dumps(shape, sort_keys=True)))
    if not os.path.exists(path):
        subprocess.run(["/usr/bin/python3", SOURCE, "bench-sized", path], input=json.dumps(shape), text=True,
                       check=True)
    return path


def run(cli, book, folder, method, edits, count):
    """The processor and wall seconds of one save of the edits after a load of a fresh copy of
    `book`."""
    os.makedirs(folder, exist_ok=True)
    target = os.path.join(folder, "md.xlsx")
    shutil.copyfile(book, target)
    serve = subprocess.Popen([cli, "serve"], cwd=folder, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        serve.stdout.readline()  # the ready event
        serve.stdin.write(json.dumps({"id": 1, "method": "masterdata.load", "params": {"path": target}}) + "\n")
        serve.stdin.flush()
        loaded = json.loads(serve.stdout.readline())
        if "result" not in loaded:
            raise SystemExit("the load answered %s" % json.dumps(loaded)[:2000])
        load = loaded["result"]
        line = json.dumps({"id": 2, "method": method, "params": {"fingerprint": load["fingerprint"],
                                                                 "edits": edits(load, count)}}) + "\n"
        cpu = gCpuSeconds(serve.pid)
        started = time.perf_counter()
        serve.stdin.write(line)
        serve.stdin.flush()
        answer = serve.stdout.readline()
        wall = time.perf_counter() - started
        cpu = gCpuSeconds(serve.pid) - cpu
    finally:
        serve.stdin.close()
        serve.wait()
    if re.match(r'\{"id":2,"result":\{"schema":"[^"]*","saved":true', answer) is None:
        raise SystemExit("%s of %s answered %s" % (method, os.path.basename(book), answer[:2000]))
    return cpu, wall


def main():
    cli, folder = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    runs = [(name, size, workbook(folder, shape), count) for name, (_, _, *sizes) in FAMILIES.items()
            for size, (shape, count) in enumerate(sizes)]
    best = {(name, size): (float("inf"), float("inf")) for name, size, _, _ in runs}
    # The saves take turns, so that what else the machine does weighs on each alike.
    for _ in range(RUNS):
        for k, (name, size, book, count) in enumerate(runs):
            method, edits = FAMILIES[name][:2]
            seconds = run(cli, book, os.path.join(folder, "save-%d" % k), method, edits, count)
            best[name, size] = min(best[name, size], seconds)
    status = 0
    for name in FAMILIES:
        small, large = best[name, 0], best[name, 1]
        ratio = large[0] / small[0]
        ok = ratio <= LIMIT
        print("%s: %.1f ms (wall %.1f) at n, %.1f ms (wall %.1f) at 4 n, %.2f times%s" % (
            name, small[0] * 1e3, small[1] * 1e3, large[0] * 1e3, large[1] * 1e3, ratio,
            "" if ok else "  over %.0f times" % LIMIT))
        status |= 0 if ok else 1
    return status


if __name__ == "__main__":
    sys.exit(main())
