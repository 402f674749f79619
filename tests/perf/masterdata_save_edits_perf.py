#!/usr/bin/python3
"""The timed gate of saves of many edits: a mold save and an arm save of 80,000 edits over the
benchmark masterdata (4,999 product rows, 500 equipment rows), each within 8 times the same save
of 20,000 edits. A save that costs each edit the same stays near 4 times (less, since the save's
own work on the file is most of the smaller one); one that looks at every other edit for each edit
comes near 16 times.

Usage: masterdata_save_edits_perf.py ZARNCLI FOLDER

Every run is a `zarncli serve` of its own that loads a fresh copy of the workbook (put back outside
the timing) and saves once; the time is that of the save alone, from writing its line to reading
its answer. The four saves take turns, three runs each, and the figures are the shortest.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import time

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "masterdata_fixtures.py")
SIZES = (20000, 80000)
RUNS = 3
LIMIT = 8.0


def mold_edits(load, count):
    """Weights, going round the product rows, so that every row is edited many times."""
    rows = [mold["rowExcel"] for mold in load["molds"]]
    return [{"rowExcel": rows[k % len(rows)], "weightKg": 10 + 0.5 * (k % 1000)} for k in range(count)]


def arm_edits(load, count):
    """Maximum loads of every arm in turn, the Straight and the OffsetArm ones alike."""
    arms = [(arm["rowExcel"], arm["armType"]) for arm in load["arms"]]
    return [{"rowExcel": arms[k % len(arms)][0], "armType": arms[k % len(arms)][1],
             "maxLoadWeightKg": 900 + 0.5 * (k % 1000)} for k in range(count)]


SAVES = {"masterdata.saveMolds": mold_edits, "masterdata.saveArms": arm_edits}


def run(cli, book, folder, method, count):
    """The seconds of one save of `count` edits after a load of a fresh copy of `book`."""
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
                                                                 "edits": SAVES[method](load, count)}}) + "\n"
        started = time.perf_counter()
        serve.stdin.write(line)
        serve.stdin.flush()
        answer = serve.stdout.readline()
        seconds = time.perf_counter() - started
    finally:
        serve.stdin.close()
        serve.wait()
    if re.match(r'\{"id":2,"result":\{"schema":"[^"]*","saved":true', answer) is None:
        raise SystemExit("%s of %d edits answered %s" % (method, count, answer[:2000]))
    return seconds


def main():
    cli, folder = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    book = os.path.join(folder, "masterdata_4999x25_500.xlsx")
    if not os.path.exists(book):
        subprocess.run(["/usr/bin/python3", SOURCE, "bench", book], check=True)
    best = {(method, count): float("inf") for method in SAVES for count in SIZES}
    # The saves take turns, so that what else the machine does weighs on each alike.
    for _ in range(RUNS):
        for method, count in best:
            seconds = run(cli, book, os.path.join(folder, "%s-%d" % (method.split(".")[1], count)), method, count)
            best[method, count] = min(best[method, count], seconds)
    status = 0
    for method in SAVES:
        small, large = best[method, SIZES[0]], best[method, SIZES[1]]
        ratio = large / small
        ok = ratio <= LIMIT
        print("%s: %d edits %.1f ms, %d edits %.1f ms (%.2f times)%s" % (
            method, SIZES[0], small * 1e3, SIZES[1], large * 1e3, ratio, "" if ok else "  over %.0f times" % LIMIT))
        status |= 0 if ok else 1
    return status


if __name__ == "__main__":
    sys.exit(main())
