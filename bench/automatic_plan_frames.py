#!/usr/bin/env python3
"""Writes one `schedule.open` request line for `zarncli serve` that opens a stored plan with
"basePlan" "automatic": the plan is reopened and the schedule solved once more from it. Two shapes:

- year DAYS: a planner's year, DAYS dates from 2026-01-01 on. Four machines TQ-1 .. TQ-4, each of
  two straight arms and five cycle slots on every date; six molds M1 .. M6 of 2, 3, 4, 4, 5 and 6
  copies (600 x 600 x 300 mm, 40 kg), one product each with an order due at the end of every month
  of 2026, of 150 pieces a copy of its mold. Each arm keeps copies of its own mold all year,
  so no copy is ever on two arms at once; the stored plan loads every arm on every date in its first
  cycle and, every other date, in its second too, with one or two of its copies.
- short DAYS: many short days, DAYS dates from 2026-01-01 on. Five one-arm machines of one cycle
  slot on every date, one mold M1 of five copies; machine k's stored load names copy k on every
  date, so the plan has 5 x DAYS loads, and one order of P1 for every load is due at the end.

    automatic_plan_frames.py year DAYS > frame.jsonl
    automatic_plan_frames.py short DAYS > frame.jsonl
    zarncli serve < frame.jsonl

The open benchmark (bench_schedule_automatic_open.cpp) and the timed gate
(tests/perf/schedule_automatic_growth_perf.py) open both."""
import datetime
import json
import sys

FIRST = datetime.date(2026, 1, 1)
YEAR_COPIES = [2, 3, 4, 4, 5, 6]
YEAR_MACHINES = 4
YEAR_CYCLES = 5
SHORT_MACHINES = 5
# A month's order of a mold's product: about what its copies make in a month of five cycles a day.
ORDER_PER_COPY = 150


def gDates(count):
    return [FIRST + datetime.timedelta(days=d) for d in range(count)]


def gArm(index):
    return {"armId": "A%d" % index, "armIndex": index, "armType": "Straight", "qAvailable": True,
            "straightSpiderDiameterMm": 2600, "rotationEnvelopeDiameterMm": 2600, "centerDeadHeightMm": 420}


def gMold(moldId, copies):
    return {"moldId": moldId, "moldInstanceIds": copies, "partsPerCycle": 1, "footprintXMm": 600,
            "footprintZMm": 600, "heightMm": 300, "weightKg": 40}


def gLoad(date, machine, arm, cycle, moldId, productId, copies):
    return {"date": date, "machineId": machine, "armId": arm, "cycleIndex": cycle,
            "molds": [{"moldId": moldId, "moldInstanceIds": copies}],
            "products": [{"productId": productId, "moldId": moldId, "startsQty": len(copies)}]}


def gRequest(problem, loads, first, last):
    plan = {"schema": "zarn.schedule.plan.v3", "firstDate": first, "lastDate": last, "loads": loads}
    params = {"documentId": "automatic", "basePlan": "automatic", "problem": problem, "plan": plan}
    return json.dumps({"id": 1, "method": "schedule.open", "params": params}, separators=(",", ":"))


def gProblem(configs, molds, products, orders):
    return {"schema": "zarn.scheduler.problem.v2", "moldToMoldClearance": {"minMm": 150, "targetMm": 300},
            "machineDayConfigs": configs, "molds": molds, "products": products, "netting": {"orders": orders},
            "scheduleRuleProfile": {"id": "k2-inline"}}


def gYearArmCopies():
    """Each arm's mold and the copies it keeps: arm k of the eight takes mold k % 6; a mold that
    two arms share gives the first arm the first half of its copies, the second the rest."""
    arms = [(m, a) for m in range(1, YEAR_MACHINES + 1) for a in (1, 2)]
    holders = {}
    for k, arm in enumerate(arms):
        holders.setdefault(k % len(YEAR_COPIES), []).append(arm)
    copies = {}
    for mold, held in holders.items():
        ids = ["M%d-%d" % (mold + 1, c) for c in range(1, YEAR_COPIES[mold] + 1)]
        share = (len(ids) + len(held) - 1) // len(held)
        for j, arm in enumerate(held):
            copies[arm] = (mold + 1, ids[j * share:(j + 1) * share])
    return arms, copies


def year_frame(dayCount):
    dates = gDates(dayCount)
    texts = [d.isoformat() for d in dates]
    configs = [{"date": t, "machineId": "TQ-%d" % m, "qAvailable": True, "cycleSlotCount": YEAR_CYCLES,
                "arms": [gArm(1), gArm(2)]} for t in texts for m in range(1, YEAR_MACHINES + 1)]
    molds = [gMold("M%d" % (k + 1), ["M%d-%d" % (k + 1, c) for c in range(1, n + 1)])
             for k, n in enumerate(YEAR_COPIES)]
    products = [{"productId": "P%d" % (k + 1), "name": "P%d" % (k + 1), "heldSince": "2025-12-31",
                 "moldId": "M%d" % (k + 1)} for k in range(len(YEAR_COPIES))]
    # The year's orders: one of every product for each month of 2026, due on its last day, whatever
    # part of the year the window covers.
    monthEnds = [(datetime.date(2026 + m // 12, m % 12 + 1, 1) - datetime.timedelta(days=1)).isoformat()
                 for m in range(1, 13)]
    orders = []
    for month, due in enumerate(monthEnds):
        for k, n in enumerate(YEAR_COPIES):
            orders.append({"orderId": "J%d-%d" % (k + 1, month + 1), "number": "J%d-%d" % (k + 1, month + 1),
                           "productId": "P%d" % (k + 1), "orderedQty": ORDER_PER_COPY * n, "dueDate": due, "priority": 80})
    arms, copies = gYearArmCopies()
    loads = []
    for day, t in enumerate(texts):
        for k, (machine, arm) in enumerate(arms):
            mold, held = copies[(machine, arm)]
            cycles = (1, 2) if (day + k) % 2 == 0 else (1,)
            for cycle in cycles:
                named = held[:1] if (day + cycle + k) % 3 == 0 else held[:2]
                loads.append(gLoad(t, "TQ-%d" % machine, "A%d" % arm, cycle, "M%d" % mold, "P%d" % mold, named))
    return gRequest(gProblem(configs, molds, products, orders), loads, texts[0], texts[-1])


def short_frame(dayCount):
    texts = [d.isoformat() for d in gDates(dayCount)]
    configs = [{"date": t, "machineId": "TQ-%d" % m, "qAvailable": True, "cycleSlotCount": 1, "arms": [gArm(1)]}
               for t in texts for m in range(1, SHORT_MACHINES + 1)]
    copies = ["M1-%d" % c for c in range(1, SHORT_MACHINES + 1)]
    loads = [gLoad(t, "TQ-%d" % m, "A1", 1, "M1", "P1", [copies[m - 1]])
             for t in texts for m in range(1, SHORT_MACHINES + 1)]
    products = [{"productId": "P1", "name": "P1", "heldSince": "2025-12-31", "moldId": "M1"}]
    orders = [{"orderId": "J1", "number": "J1", "productId": "P1", "orderedQty": len(loads), "dueDate": texts[-1],
               "priority": 80}]
    return gRequest(gProblem(configs, [gMold("M1", copies)], products, orders), loads, texts[0], texts[-1])


FRAMES = {"year": year_frame, "short": short_frame}

if __name__ == "__main__":
    sys.stdout.write(FRAMES[sys.argv[1]](int(sys.argv[2])) + "\n")
