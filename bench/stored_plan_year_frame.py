#!/usr/bin/env python3
"""Writes one `schedule.open` request line for `zarncli serve`: a planner's stored year. Four
machines (TQ-1 .. TQ-4) of two straight arms and five cycle slots run on every date from
2026-01-05 on; six molds of 2 to 6 copies (600 x 600 x 300 mm, 40 kg), one product per mold
with an order each month; each arm runs its own copy of its own mold once a day, every other arm
a second time in the next cycle. The plan is opened "stored" with "takeOff".

With "short" the first date holds one more load, on an arm idle in the second cycle, naming a
copy of the mold that two other arms run in that cycle: its copies run short once, and the
reopening takes the mold off that load.

    stored_plan_year_frame.py DAYS [short] > frame.jsonl
    zarncli serve < frame.jsonl"""
import datetime
import json
import sys

MACHINES = 4
ARMS = 2
SLOTS = 5
COPIES = [2, 3, 4, 5, 6, 3]


def frame(days: int, short: bool = False) -> str:
    first = datetime.date(2026, 1, 5)
    dates = [first + datetime.timedelta(days=d) for d in range(days)]
    arm = {"armType": "Straight", "qAvailable": True, "straightSpiderDiameterMm": 2600,
           "rotationEnvelopeDiameterMm": 2600, "centerDeadHeightMm": 420}
    configs, loads = [], []
    starts = {}  # (mold, month) -> pieces started
    for d, day in enumerate(dates):
        date = day.isoformat()
        for m in range(MACHINES):
            machine = "TQ-%d" % (m + 1)
            configs.append({"date": date, "machineId": machine, "qAvailable": True, "cycleSlotCount": SLOTS,
                            "arms": [dict(arm, armId="A%d" % (a + 1), armIndex=a + 1) for a in range(ARMS)]})
            for a in range(ARMS):
                j = m * ARMS + a
                mold = j % len(COPIES)
                for cycle in (1, 2) if (j + d) % 2 == 0 else (1,):
                    loads.append(load(date, machine, "A%d" % (a + 1), cycle, mold, j // len(COPIES) + 1))
                    key = (mold, day.strftime("%Y-%m"))
                    starts[key] = starts.get(key, 0) + 1
    if short:
        # Arms 0 and 6 run M1 (two copies) in cycle 2 of the first date; arm 1 runs only cycle 1.
        loads.append(load(dates[0].isoformat(), "TQ-1", "A2", 2, 0, 1))
    molds = [{"moldId": "M%d" % (k + 1), "moldInstanceIds": ["M%d-%d" % (k + 1, c + 1) for c in range(n)],
              "partsPerCycle": 1, "footprintXMm": 600, "footprintZMm": 600, "heightMm": 300, "weightKg": 40}
             for k, n in enumerate(COPIES)]
    products = [{"productId": "P%d" % (k + 1), "name": "P%d" % (k + 1), "heldSince": "2026-01-01",
                 "moldId": "M%d" % (k + 1)} for k in range(len(COPIES))]
    orders = []
    for (mold, month), qty in sorted(starts.items()):
        year, number = (int(x) for x in month.split("-"))
        nextMonth = datetime.date(year + number // 12, number % 12 + 1, 1)
        due = min(nextMonth - datetime.timedelta(days=1), dates[-1])
        orders.append({"orderId": "J%d-%s" % (mold + 1, month), "number": "J%d-%s" % (mold + 1, month),
                       "productId": "P%d" % (mold + 1), "orderedQty": qty, "dueDate": due.isoformat(),
                       "priority": 80})
    problem = {"schema": "zarn.scheduler.problem.v2", "moldToMoldClearance": {"minMm": 150, "targetMm": 300},
               "machineDayConfigs": configs, "molds": molds, "products": products, "netting": {"orders": orders},
               "scheduleRuleProfile": {"id": "k2-inline"}}
    plan = {"schema": "zarn.schedule.plan.v3", "firstDate": dates[0].isoformat(), "lastDate": dates[-1].isoformat(),
            "loads": loads}
    request = {"id": 1, "method": "schedule.open",
               "params": {"documentId": "year", "basePlan": "stored", "takeOff": True, "problem": problem,
                          "plan": plan}}
    return json.dumps(request, separators=(",", ":"))


def load(date: str, machine: str, arm: str, cycle: int, mold: int, copy: int) -> dict:
    return {"date": date, "machineId": machine, "armId": arm, "cycleIndex": cycle,
            "molds": [{"moldId": "M%d" % (mold + 1), "moldInstanceIds": ["M%d-%d" % (mold + 1, copy)]}],
            "products": [{"productId": "P%d" % (mold + 1), "moldId": "M%d" % (mold + 1), "startsQty": 1}]}


if __name__ == "__main__":
    sys.stdout.write(frame(int(sys.argv[1]), len(sys.argv) > 2 and sys.argv[2] == "short") + "\n")
