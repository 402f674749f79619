#!/usr/bin/python3
"""The timed gate of schedule.open's growth: each family's open counted in instructions at three
sizes n, 2n and 4n, every axis of its input scaled, its growth (c(4n) - c(2n)) / (c(2n) - c(n))
within 3 (growth_gate.py): 2 where the open is linear, 4 where it is the square.

Usage: schedule_open_growth_perf.py ZARNCLI FOLDER [FAMILY ...]

The families:
- a stored plan of one load on each of many one-arm machine days over many dates, every load with
  its own copy of the one mold, as bench/stored_plan_machine_days_frame.py writes it, five loads a
  date: from 500 loads;
- the same plan with a crew release of every load's copy after its cycle: from 200 loads;
- an empty schedule of many molds, each with a product and an order of its own, over three dates:
  from 1,000 molds (the cost that grew with the square of the molds showed from there);
- a planner's stored year, opened with takeOff, whose copies run short once on its first date
  (bench/stored_plan_year_frame.py): from 30 days;
- stored plans whose carriers come and go, one machine day a date with its copy left mounted:
  each machine on a date of its own, from 250 dates, and one machine whose arm has a new id every
  date, from 300 dates.
"""
import datetime
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
from stored_plan_machine_days_frame import frame as machine_days_frame  # noqa: E402
from stored_plan_year_frame import frame as year_frame  # noqa: E402
from growth_gate import Family, main, oCheckResult  # noqa: E402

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


def oCheckOpen(name, answer):
    """The molds' open may answer that its snapshot passes the board's limit, having built the whole
    schedule first."""
    if b'"response_too_large"' not in answer[:200]:
        oCheckResult(name, answer)


def scaled(name, n, unit, make):
    """The family `make(size)` at n, 2n and 4n, its sizes shown as multiples of n in `unit`."""
    return Family(name, tuple("%s %s" % (format(n * m, ","), unit) for m in (1, 2, 4)),
                  lambda k, _: [make(n << k)], oCheckOpen)


FAMILIES = [
    scaled("stored loads over dates", 500, "loads", lambda n: machine_days_frame(n, n // 5)),
    scaled("crew releases over dates", 200, "loads",
           lambda n: machine_days_frame(n, n // 5, True)),
    scaled("molds, products and orders", 1000, "molds", many_molds),
    scaled("a stored year whose copies run short once", 30, "days",
           lambda n: year_frame(n, True)),
    scaled("machines that come and go", 250, "dates",
           lambda n: machine_days_frame(n, n, False, "machines")),
    scaled("arms that come and go", 300, "dates",
           lambda n: machine_days_frame(n, n, False, "arms")),
]

if __name__ == "__main__":
    sys.exit(main(FAMILIES))
