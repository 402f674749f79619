#!/usr/bin/env python3
"""Writes one `schedule.open` request line for `zarncli serve`: one machine (TQ-1) of two
straight arms and one cycle slot over DATES dates from 2026-03-02 on, one mold M1 of DATES
copies with a product and no orders, and a production log that mounts one more copy on arm A1
each morning (06:00), the first seen there: on the k-th date A1 holds k copies. The plan is opened "empty".

    mounting_log_frame.py DATES > frame.jsonl
    zarncli serve < frame.jsonl"""
import datetime
import json
import sys


def frame(dateCount: int) -> str:
    first = datetime.date(2026, 3, 2)
    dates = [(first + datetime.timedelta(days=d)).isoformat() for d in range(dateCount)]
    arm = {"armType": "Straight", "qAvailable": True, "straightSpiderDiameterMm": 2600,
           "rotationEnvelopeDiameterMm": 2600, "centerDeadHeightMm": 420}
    configs = [{"date": date, "machineId": "TQ-1", "qAvailable": True, "cycleSlotCount": 1,
                "arms": [dict(arm, armId="A%d" % (a + 1), armIndex=a + 1) for a in range(2)]} for date in dates]
    log = [{"lineId": "m%d" % (k + 1), "kind": "moldCopies", "enteredAt": {"date": date, "minuteOfDay": 360},
            "date": date, "minuteOfDay": 360, "machineId": "TQ-1", "armId": "A1", "event": "mounted" if k else "seen",
            "moldInstanceIds": ["M1-%d" % (k + 1)]} for k, date in enumerate(dates)]
    molds = [{"moldId": "M1", "moldInstanceIds": ["M1-%d" % (k + 1) for k in range(dateCount)], "partsPerCycle": 1,
              "footprintXMm": 600, "footprintZMm": 600, "heightMm": 300, "weightKg": 40}]
    products = [{"productId": "P1", "name": "P1", "heldSince": "2026-01-01", "moldId": "M1"}]
    problem = {"schema": "zarn.scheduler.problem.v2", "moldToMoldClearance": {"minMm": 150, "targetMm": 300},
               "machineDayConfigs": configs, "molds": molds, "products": products, "netting": {"orders": []},
               "scheduleRuleProfile": {"id": "k2-inline"}}
    plan = {"schema": "zarn.schedule.plan.v3", "firstDate": dates[0], "lastDate": dates[-1], "loads": []}
    request = {"id": 1, "method": "schedule.open",
               "params": {"documentId": "mounting", "basePlan": "empty", "problem": problem, "plan": plan,
                          "log": log}}
    return json.dumps(request, separators=(",", ":"))


if __name__ == "__main__":
    sys.stdout.write(frame(int(sys.argv[1])) + "\n")
