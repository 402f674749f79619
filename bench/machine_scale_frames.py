#!/usr/bin/env python3
"""Writes one `schedule.open` request line for `zarncli serve` that solves a month's schedule
automatically over a factory of MACHINES machines, so that the solve's growth in the machines
shows. Two shapes, both over 30 dates from 2026-01-01 on, every machine of two straight arms and
five cycle slots on every date:

- machines MACHINES: six molds M1 .. M6 of MACHINES copies each (600 x 600 x 300 mm, 40 kg), one
  product each with one order due on the last date of 50 pieces a copy of its mold, so the demand
  grows with the machines; the stored plan holds no load, so the solve plans the whole month.
- groups MACHINES (a multiple of four): the planner's year of automatic_plan_frames.py cut to the
  month, its six molds of 2, 3, 4, 4, 5 and 6 copies repeated once per four machines (group g's
  molds are M6g+1 .. M6g+6 with their own products and monthly orders), each group's arms keeping
  copies of the group's molds and loaded by the stored plan as the year's are.

    machine_scale_frames.py machines MACHINES > frame.jsonl
    machine_scale_frames.py groups MACHINES > frame.jsonl
    zarncli serve < frame.jsonl

The machine growth benchmark (bench_schedule_machine_growth.cpp) opens both."""
import sys

from automatic_plan_frames import (ORDER_PER_COPY, YEAR_COPIES, YEAR_CYCLES, YEAR_MACHINES, gArm, gDates,
                                   gLoad, gMold, gProblem, gRequest, gYearArmCopies)

DAYS = 30
# A month's order of a mold's product, a third of what its copies would make on every cycle.
MONTH_ORDER_PER_COPY = 50


def gConfigs(texts, machines):
    return [{"date": t, "machineId": "TQ-%d" % m, "qAvailable": True, "cycleSlotCount": YEAR_CYCLES,
             "arms": [gArm(1), gArm(2)]} for t in texts for m in range(1, machines + 1)]


def machines_frame(machines):
    texts = [d.isoformat() for d in gDates(DAYS)]
    molds = [gMold("M%d" % k, ["M%d-%d" % (k, c) for c in range(1, machines + 1)]) for k in range(1, 7)]
    products = [{"productId": "P%d" % k, "name": "P%d" % k, "heldSince": "2025-12-31", "moldId": "M%d" % k}
                for k in range(1, 7)]
    orders = [{"orderId": "J%d" % k, "number": "J%d" % k, "productId": "P%d" % k,
               "orderedQty": MONTH_ORDER_PER_COPY * machines, "dueDate": texts[-1], "priority": 80}
              for k in range(1, 7)]
    return gRequest(gProblem(gConfigs(texts, machines), molds, products, orders), [], texts[0], texts[-1])


def groups_frame(machines):
    if machines <= 0 or machines % YEAR_MACHINES != 0:
        raise SystemExit("groups takes a positive multiple of %d machines" % YEAR_MACHINES)
    texts = [d.isoformat() for d in gDates(DAYS)]
    # Month m's orders fall due on its last day; the window covers January, the rest stay open.
    monthEnds = ["2026-%02d-%02d" % (m, [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31][m - 1]) for m in range(1, 13)]
    arms, copies = gYearArmCopies()
    molds, products, orders, loads = [], [], [], []
    for group in range(machines // YEAR_MACHINES):
        first = len(YEAR_COPIES) * group
        for k, n in enumerate(YEAR_COPIES):
            mold = first + k + 1
            molds.append(gMold("M%d" % mold, ["M%d-%d" % (mold, c) for c in range(1, n + 1)]))
            products.append({"productId": "P%d" % mold, "name": "P%d" % mold, "heldSince": "2025-12-31",
                             "moldId": "M%d" % mold})
        for day, t in enumerate(texts):
            for k, (machine, arm) in enumerate(arms):
                mold, held = copies[(machine, arm)]
                named = ["M%d-%s" % (first + mold, c.split("-")[1]) for c in held]
                for cycle in ((1, 2) if (day + k) % 2 == 0 else (1,)):
                    used = named[:1] if (day + cycle + k) % 3 == 0 else named[:2]
                    loads.append(gLoad(t, "TQ-%d" % (YEAR_MACHINES * group + machine), "A%d" % arm, cycle,
                                       "M%d" % (first + mold), "P%d" % (first + mold), used))
    for month, due in enumerate(monthEnds):
        for group in range(machines // YEAR_MACHINES):
            for k, n in enumerate(YEAR_COPIES):
                mold = len(YEAR_COPIES) * group + k + 1
                orders.append({"orderId": "J%d-%d" % (mold, month + 1), "number": "J%d-%d" % (mold, month + 1),
                               "productId": "P%d" % mold, "orderedQty": ORDER_PER_COPY * n, "dueDate": due,
                               "priority": 80})
    return gRequest(gProblem(gConfigs(texts, machines), molds, products, orders), loads, texts[0], texts[-1])


FRAMES = {"machines": machines_frame, "groups": groups_frame}

if __name__ == "__main__":
    sys.stdout.write(FRAMES[sys.argv[1]](int(sys.argv[2])) + "\n")
