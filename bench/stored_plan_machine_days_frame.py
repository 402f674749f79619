#!/usr/bin/env python3
"""Writes one `schedule.open` request line for `zarncli serve`: a stored plan of one load on
each of N one-arm machine days of one cycle slot. The machine days lie on DATES dates from
2026-06-25 on (one when not given), each date with as many machines (TQ-1, TQ-2, ...) as N
needs; each load carries its own copy of the one mold M1 and starts one piece of P1. With
"releases" the plan also has the crew take every load's copy off after its cycle.

With "machines" or "arms" in place of "releases" the carriers come and go: every machine day has
a machine id (TQ-1, TQ-2, ... over all the days), or on one machine an arm id (A1, A2, ...), of
its own, and each copy stays mounted on a carrier that no later date configures again.

    stored_plan_machine_days_frame.py N [DATES [releases|machines|arms]] > frame.jsonl
    zarncli serve < frame.jsonl

17,500 machine days is about the largest such plan that the default 8 MiB request frame
holds; the open benchmark (bench_schedule_open.cpp) opens the same plan on one date."""
import datetime
import json
import sys


def frame(count: int, dateCount: int, releases: bool = False, carriers: str = "") -> str:
    first = datetime.date(2026, 6, 25)
    dates = [(first + datetime.timedelta(days=d)).isoformat() for d in range(dateCount)]
    machines = (count + dateCount - 1) // dateCount
    configs, loads, copies, crew = [], [], [], []
    for k in range(count):
        date, machine, arm, copy = dates[k // machines], f"TQ-{k % machines + 1}", "A1", f"M1-{k + 1}"
        if carriers == "machines":
            machine = f"TQ-{k + 1}"
        elif carriers == "arms":
            arm = f"A{k + 1}"
        copies.append(copy)
        configs.append({"date": date, "machineId": machine, "qAvailable": True, "cycleSlotCount": 1,
                        "arms": [{"armId": arm, "armIndex": 1, "armType": "Straight", "qAvailable": True,
                                  "straightSpiderDiameterMm": 2600, "rotationEnvelopeDiameterMm": 2600,
                                  "centerDeadHeightMm": 420}]})
        loads.append({"date": date, "machineId": machine, "armId": arm, "cycleIndex": 1,
                      "molds": [{"moldId": "M1", "moldInstanceIds": [copy]}],
                      "products": [{"productId": "P1", "moldId": "M1", "startsQty": 1}]})
        if releases:
            crew.append({"date": date, "machineId": machine, "carrierId": arm, "moldInstanceId": copy,
                         "afterCycle": 1})
    problem = {
        "schema": "zarn.scheduler.problem.v2",
        "moldToMoldClearance": {"minMm": 150, "targetMm": 300},
        "machineDayConfigs": configs,
        "molds": [{"moldId": "M1", "moldInstanceIds": copies, "partsPerCycle": 1, "footprintXMm": 600,
                   "footprintZMm": 600, "heightMm": 300, "weightKg": 40}],
        "products": [{"productId": "P1", "name": "P1", "heldSince": "2026-06-24", "moldId": "M1"}],
        "netting": {"orders": [{"orderId": "J1", "number": "J1", "productId": "P1", "orderedQty": count,
                                "dueDate": dates[-1], "priority": 80}]},
        "scheduleRuleProfile": {"id": "k2-inline"},
    }
    plan = {"schema": "zarn.schedule.plan.v3", "firstDate": dates[0], "lastDate": dates[-1], "loads": loads}
    if releases:
        plan["crewReleases"] = crew
    request = {"id": 1, "method": "schedule.open",
               "params": {"documentId": "days", "basePlan": "stored", "problem": problem, "plan": plan}}
    return json.dumps(request, separators=(",", ":"))


if __name__ == "__main__":
    count = int(sys.argv[1])
    dateCount = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    mode = sys.argv[3] if len(sys.argv) > 3 else ""
    sys.stdout.write(frame(count, dateCount, mode == "releases", mode if mode in ("machines", "arms") else "") + "\n")
