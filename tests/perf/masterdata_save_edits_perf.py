#!/usr/bin/python3
"""The timed gate of saves of many edits: each family's save counted in instructions at three sizes
n, 2n and 4n, every axis of its input grown together, its growth (c(4n) - c(2n)) / (c(2n) - c(n))
within 3 (growth_gate.py). A save that costs each row and each edit the same grows 2; one whose
cost holds a part of rows times edits (each edit looking at every row, or each master at every
cell) grows towards 4, and passes 3 once that part is a third of the linear one at n.

  - a mold save and an arm save of many edits over the benchmark masterdata of 625, 1,250 and
    2,500 product rows, a tenth as many equipment rows, and 8 edits a product row, going round
    the rows;
  - a mold save of one weight a row into the benchmark masterdata of 625, 1,250 and 2,500 rows
    whose weights are each a shared formula of its own row, and the same into one whose weights
    and three lengths are shared in blocks of two rows, with the weight and two lengths of every
    row.

Usage: masterdata_save_edits_perf.py ZARNCLI FOLDER [FAMILY ...]

Each save runs in a `zarncli serve` of its own after a load of a fresh copy of the workbook; only
the save is counted.
"""
import json
import os
import re
import shutil
import subprocess
import sys

from growth_gate import Family, main

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "masterdata_fixtures.py")
ROWS = 625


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


def plain(products):
    return {"products": products, "equipment": products // 10}


def shared(columns, rows):
    return lambda products: {"products": products, "equipment": products // 10,
                             "shared": {"columns": columns, "rows": rows}}


def workbook(folder, shape):
    """The path of the workbook of `shape`, written once into the gate's folder."""
    path = os.path.join(os.path.dirname(folder), "masterdata_%s.xlsx" % re.sub(
        r"[^0-9A-Za-z]+", "_", json.dumps(shape, sort_keys=True)))
    if not os.path.exists(path):
        subprocess.run(["/usr/bin/python3", SOURCE, "bench-sized", path], input=json.dumps(shape), text=True,
                       check=True)
    return path


def oCheckSaved(name, answer):
    if re.match(rb'\{"id":2,"result":\{"schema":"[^"]*","saved":true', answer) is None:
        raise SystemExit("%s answered %s" % (name, answer[:2000]))


def saves(name, method, edits, shape, edits_a_row):
    """The family: a load of a fresh copy of the workbook of `shape(rows)`, then the save of
    `edits(load, rows * edits_a_row)`."""
    def make(k, folder):
        rows = ROWS << k
        target = os.path.join(folder, "md.xlsx")
        shutil.copyfile(workbook(folder, shape(rows)), target)
        load = json.dumps({"id": 1, "method": "masterdata.load", "params": {"path": target}})

        def save(answers):
            loaded = json.loads(answers[0])
            if "result" not in loaded:
                raise SystemExit("the load answered %s" % answers[0][:2000])
            result = loaded["result"]
            return json.dumps({"id": 2, "method": method, "params": {
                "fingerprint": result["fingerprint"], "edits": edits(result, rows * edits_a_row)}})
        return [load, save]
    return Family(name, tuple("%s rows" % format(ROWS << k, ",") for k in range(3)), make, oCheckSaved)


FAMILIES = [
    saves("mold save of many edits", "masterdata.saveMolds", mold_edits, plain, 16),
    saves("arm save of many edits", "masterdata.saveArms", arm_edits, plain, 16),
    saves("mold save into rows of their own shared weights", "masterdata.saveMolds", weight_edits,
          shared(["L"], 1), 1),
    saves("mold save into blocks of two shared rows", "masterdata.saveMolds", weight_length_edits,
          shared(["L", "W:Y"], 2), 1),
]

if __name__ == "__main__":
    sys.exit(main(FAMILIES))
