#!/usr/bin/python3
"""The timed gate of schedule.open's growth: each family's open at four times the size within six
times the cost of the smaller one. A linear cost gives about four, a quadratic one about sixteen,
and a cost whose square part is a quarter of its linear part at the smaller size gives 6.4 and
fails.

Usage: schedule_open_growth_perf.py ZARNCLI FOLDER

The families, each at a size n and at 4n, every axis of the input scaled:
- a stored plan of one load on each of many one-arm machine days over many dates, every load with
  its own copy of the one mold, as bench/stored_plan_machine_days_frame.py writes it: 2,500 loads
  over 500 dates against 10,000 over 2,000;
- the same plan with a crew release of every load's copy after its cycle: 2,000 over 400 dates
  against 8,000 over 1,600;
- an empty schedule of many molds, each with a product and an order of its own, over three dates:
  4,000 against 16,000;
- a planner's stored year, opened with takeOff, whose copies run short once on its first date
  (bench/stored_plan_year_frame.py): 90 days against 360;
- stored plans whose carriers come and go, one machine day a date with its copy left mounted:
  each machine on a date of its own, and one machine whose arm has a new id every date, 1,500
  dates against 6,000.

Each open runs three times, each time in a `zarncli serve` of its own, the requests taking turns so
that what else the machine does weighs on each alike; only the request is timed, from writing its
line to reading its answer, by the processor time the engine spent on it (the wall time is shown
beside it), and the figure is the shortest of the runs.
"""
import datetime
import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
from stored_plan_machine_days_frame import frame as machine_days_frame  # noqa: E402
from stored_plan_year_frame import frame as year_frame  # noqa: E402
from engine_cpu import gCpuSeconds, gPeakMiB  # noqa: E402

RUNS = 3
LIMIT = 6.0
FIRST = datetime.date(2026, 6, 25)


def arm(index):
    return {"armId": "A%d" % index, "armIndex": index, "armType": "Straight", "qAvailable": True,
            "straightSpiderDiameterMm": 2600, "rotationEnvelopeDiameterMm": 2600, "centerDeadHeightMm": 420}


def dates(count):
    return [(FIRST + datetime.timedelta(days=d)).isoformat() for d in range(count)]


def request(problem, plan, base_plan):
    params = {"documentId": "growth", "basePlan": base_plan, "problem": problem, "plan": plan}
    return json.dumps({"id": 1, "method": "schedule.open", "params": params}, separators=(",", ":"))


def many_molds(count):
    ds = dates(3)
    configs = [{"date": d, "machineId": "TQ-1", "qAvailable": True, "cycleSlotCount": 2, "arms": [arm(1), arm(2)]}
               for d in ds]
    molds, products, orders = [], [], []
    for k in range(1, count + 1):
        molds.append({"moldId": "M%d" % k, "moldInstanceIds": ["M%d-1" % k], "partsPerCycle": 1 + k % 3,
                      "footprintXMm": 600, "footprintZMm": 600, "heightMm": 300, "weightKg": 40})
        products.append({"productId": "P%d" % k, "name": "P%d" % k, "heldSince": "2026-06-24", "moldId": "M%d" % k})
        orders.append({"orderId": "J%d" % k, "number": "J%d" % k, "productId": "P%d" % k, "orderedQty": 1 + k % 5,
                       "dueDate": ds[-1], "priority": 80})
    problem = {"schema": "zarn.scheduler.problem.v2", "moldToMoldClearance": {"minMm": 150, "targetMm": 300},
               "machineDayConfigs": configs, "molds": molds, "products": products, "netting": {"orders": orders},
               "scheduleRuleProfile": {"id": "k2-inline"}}
    plan = {"schema": "zarn.schedule.plan.v3", "firstDate": ds[0], "lastDate": ds[-1], "loads": []}
    return request(problem, plan, "empty")


# (family, (smaller request, larger request), sizes); the molds' open answers that its snapshot
# passes the board's limit, having built the whole schedule first.
FAMILIES = [
    ("stored loads over dates", lambda: (machine_days_frame(2500, 500), machine_days_frame(10000, 2000)),
     ("2,500 over 500", "10,000 over 2,000")),
    ("crew releases over dates", lambda: (machine_days_frame(2000, 400, True), machine_days_frame(8000, 1600, True)),
     ("2,000 over 400", "8,000 over 1,600")),
    ("molds, products and orders", lambda: (many_molds(4000), many_molds(16000)), ("4,000", "16,000")),
    ("a stored year whose copies run short once", lambda: (year_frame(90, True), year_frame(360, True)),
     ("90 days", "360 days")),
    ("machines that come and go", lambda: (machine_days_frame(1500, 1500, False, "machines"),
                                           machine_days_frame(6000, 6000, False, "machines")),
     ("1,500 dates", "6,000 dates")),
    ("arms that come and go", lambda: (machine_days_frame(1500, 1500, False, "arms"),
                                       machine_days_frame(6000, 6000, False, "arms")),
     ("1,500 dates", "6,000 dates")),
]


def gRequestFigures(cli, folder, line):
    """The processor and wall seconds that a fresh `zarncli serve` takes to answer the line, from
    writing it to reading its answer, its peak resident MiB once it has answered, and the answer.
    The processor time decides: on a busy machine the wall time of a run also holds the time
    others took the core."""
    os.makedirs(folder, exist_ok=True)
    serve = subprocess.Popen([cli, "serve"], cwd=folder, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    try:
        serve.stdout.readline()  # the ready event
        cpu = gCpuSeconds(serve.pid)
        started = time.perf_counter()
        serve.stdin.write(line)
        serve.stdin.flush()
        answer = serve.stdout.readline()
        wall = time.perf_counter() - started
        cpu = gCpuSeconds(serve.pid) - cpu
        peak = gPeakMiB(serve.pid)
    finally:
        serve.stdin.close()
        serve.wait()
    return cpu, wall, peak, answer


def gRequestSeconds(cli, folder, line):
    """The processor and wall seconds of the request (gRequestFigures)."""
    cpu, wall, _, answer = gRequestFigures(cli, folder, line)
    if not answer.startswith(b'{"id":1,"result":') and b'"response_too_large"' not in answer[:200]:
        raise SystemExit("schedule.open answered %s" % answer[:2000])
    return cpu, wall


def main():
    cli, folder = sys.argv[1], sys.argv[2]
    lines = [[(line + "\n").encode() for line in make()] for _, make, _ in FAMILIES]
    inf = (float("inf"), float("inf"))
    best = [[inf, inf] for _ in FAMILIES]
    for _ in range(RUNS):
        for f, pair in enumerate(lines):
            for k, line in enumerate(pair):
                best[f][k] = min(best[f][k], gRequestSeconds(cli, folder, line))
    status = 0
    for (family, _, sizes), (small, large) in zip(FAMILIES, best):
        ratio = large[0] / small[0]
        ok = ratio <= LIMIT
        print("%s: %s %.0f ms (wall %.0f), %s %.0f ms (wall %.0f), %.2f times%s" % (
            family, sizes[0], small[0] * 1e3, small[1] * 1e3, sizes[1], large[0] * 1e3, large[1] * 1e3, ratio,
            "" if ok else "  over %.1f times" % LIMIT))
        status |= 0 if ok else 1
    return status


if __name__ == "__main__":
    sys.exit(main())
