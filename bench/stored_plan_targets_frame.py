#!/usr/bin/env python3
"""Writes `schedule.open` of a planner's stored year (stored_plan_year_frame.py) and then one
`schedule.targets` question on it, as request lines for `zarncli serve`:

    product   two cycles of P1 with its mold M1 (the default); its orders are doubled, so that
              every month still wants as much again as the plan makes
    run       the mounted run of M1 in cycles 1 and 2 of TQ-1 A1 on the first date
    dispatch  as product, with a dispatch line on every machine day of the plan holding its
              first cycle on arm A1

    stored_plan_targets_frame.py DAYS [product|run|dispatch] > frame.jsonl
    zarncli serve < frame.jsonl"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import stored_plan_year_frame  # noqa: E402


def dispatch_lines(request: dict) -> list:
    """One dispatch a machine day, entered the evening before, holding cycle 1 of arm A1 with the
    load the plan holds there."""
    loads = {(l["date"], l["machineId"], l["armId"], l["cycleIndex"]): l for l in request["params"]["plan"]["loads"]}
    lines = []
    for config in request["params"]["problem"]["machineDayConfigs"]:
        date, machine = config["date"], config["machineId"]
        load = loads.get((date, machine, "A1", 1))
        lines.append({"lineId": "D-%s-%s" % (date, machine), "kind": "dispatch",
                      "enteredAt": {"date": date, "minuteOfDay": 0}, "date": date, "machineId": machine,
                      "owners": [], "positions": [{"armId": "A1", "cycleIndex": 1, "beginMinuteOfDay": 0,
                                                   "endMinuteOfDay": 1, "basis": "grid"}],
                      "loads": [load] if load else [], "moldRemovals": []})
    return lines


def frames(days: int, kind: str = "product") -> str:
    request = json.loads(stored_plan_year_frame.frame(days))
    if kind != "run":
        for order in request["params"]["problem"]["netting"]["orders"]:
            if order["productId"] == "P1":
                order["orderedQty"] *= 2
    if kind == "dispatch":
        request["params"]["log"] = dispatch_lines(request)
    first = request["params"]["plan"]["firstDate"]
    if kind == "run":
        selection = {"kind": "run", "date": first, "machineId": "TQ-1", "armId": "A1", "moldId": "M1",
                     "beginCycleIndex": 1, "cycleCount": 2}
    else:
        selection = {"kind": "product", "productId": "P1", "moldId": "M1", "cycleCount": 2}
    targets = {"id": 2, "method": "schedule.targets",
               "params": {"documentId": "year", "revision": 1, "sequence": 1, "selection": selection}}
    return "\n".join(json.dumps(r, separators=(",", ":")) for r in (request, targets)) + "\n"


if __name__ == "__main__":
    sys.stdout.write(frames(int(sys.argv[1]), sys.argv[2] if len(sys.argv) > 2 else "product"))
