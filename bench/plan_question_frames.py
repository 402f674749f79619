#!/usr/bin/env python3
"""Writes the request lines for `zarncli serve` of three shapes of a factory's scale:

- questions DAYS targets|startby: a planner's stored year of DAYS dates
  (stored_plan_year_frame.py) opened "stored", then one question on it: `schedule.targets` of a
  product (one cycle of one copy of P1 on M1), or `schedule.startBy`, the open's log then holding
  a "seen" line for every arm each morning naming the copy its first load of the date runs;
- machines N [DAYS]: N machines TQ-1 .. TQ-N of two straight arms and five cycle slots on each of
  DAYS dates (30 when not given) from 2026-01-05 on, six molds M1 .. M6 of N copies each (600 x 600
  x 300 mm, 40 kg), one product each with an order at the last date of as many pieces as a copy
  makes in four cycles a day, opened "automatic" without a stored load, so that the whole
  schedule is solved: the demand grows with the machines.

    plan_question_frames.py questions DAYS targets|startby > frame.jsonl
    plan_question_frames.py machines N [DAYS] > frame.jsonl
    zarncli serve < frame.jsonl

The timed gate tests/perf/schedule_question_growth_perf.py counts them at three sizes."""
import datetime
import json
import sys

from stored_plan_year_frame import frame as year_frame

FIRST = datetime.date(2026, 1, 5)
MOLDS = 6


def gSeenLines(problem, plan):
    """A "seen" line for every arm of every configured date, at six in the morning, naming the
    copy that the arm's first load of the date runs (none where it runs none)."""
    first = {}
    for load in sorted(plan["loads"], key=lambda load: load["cycleIndex"]):
        key = (load["date"], load["machineId"], load["armId"])
        if key not in first:
            first[key] = [copy for mold in load["molds"] for copy in mold["moldInstanceIds"]][:1]
    lines = []
    for config in problem["machineDayConfigs"]:
        for arm in config["arms"]:
            key = (config["date"], config["machineId"], arm["armId"])
            lines.append({"lineId": "seen-%s-%s-%s" % key, "kind": "moldCopies",
                          "enteredAt": {"date": config["date"], "minuteOfDay": 360}, "date": config["date"],
                          "minuteOfDay": 360, "machineId": config["machineId"], "armId": arm["armId"],
                          "event": "seen", "moldInstanceIds": first.get(key, [])})
    return lines


def questions(days, question):
    """The open of the stored year and the question after it."""
    open_request = json.loads(year_frame(days))
    params = open_request["params"]
    params["documentId"] = "year"
    if question == "startby":
        params["log"] = gSeenLines(params["problem"], params["plan"])
        ask = {"id": 2, "method": "schedule.startBy", "params": {"documentId": "year", "revision": 1}}
    else:
        ask = {"id": 2, "method": "schedule.targets", "params": {
            "documentId": "year", "revision": 1, "sequence": 1,
            "selection": {"kind": "product", "productId": "P1", "moldId": "M1", "cycleCount": 1, "copyCount": 1}}}
    return [json.dumps(open_request, separators=(",", ":")), json.dumps(ask, separators=(",", ":"))]


def machines(count, days=30):
    """The automatic open of `count` machines over `days` dates."""
    texts = [(FIRST + datetime.timedelta(days=d)).isoformat() for d in range(days)]
    arms = [{"armId": "A%d" % a, "armIndex": a, "armType": "Straight", "qAvailable": True,
             "straightSpiderDiameterMm": 2600, "rotationEnvelopeDiameterMm": 2600, "centerDeadHeightMm": 420}
            for a in (1, 2)]
    configs = [{"date": t, "machineId": "TQ-%d" % m, "qAvailable": True, "cycleSlotCount": 5, "arms": arms}
               for t in texts for m in range(1, count + 1)]
    molds = [{"moldId": "M%d" % k, "moldInstanceIds": ["M%d-%d" % (k, c) for c in range(1, count + 1)],
              "partsPerCycle": 1, "footprintXMm": 600, "footprintZMm": 600, "heightMm": 300, "weightKg": 40}
             for k in range(1, MOLDS + 1)]
    products = [{"productId": "P%d" % k, "name": "P%d" % k, "heldSince": "2026-01-04", "moldId": "M%d" % k}
                for k in range(1, MOLDS + 1)]
    orders = [{"orderId": "J%d" % k, "number": "J%d" % k, "productId": "P%d" % k, "orderedQty": 4 * days * count,
               "dueDate": texts[-1], "priority": 80} for k in range(1, MOLDS + 1)]
    problem = {"schema": "zarn.scheduler.problem.v2", "moldToMoldClearance": {"minMm": 150, "targetMm": 300},
               "machineDayConfigs": configs, "molds": molds, "products": products, "netting": {"orders": orders},
               "scheduleRuleProfile": {"id": "k2-inline"}}
    plan = {"schema": "zarn.schedule.plan.v3", "firstDate": texts[0], "lastDate": texts[-1], "loads": []}
    params = {"documentId": "machines", "basePlan": "automatic", "problem": problem, "plan": plan}
    return json.dumps({"id": 1, "method": "schedule.open", "params": params}, separators=(",", ":"))


if __name__ == "__main__":
    if sys.argv[1] == "questions":
        lines = questions(int(sys.argv[2]), sys.argv[3])
    else:
        lines = [machines(int(sys.argv[2]), *(int(a) for a in sys.argv[3:4]))]
    sys.stdout.write("".join(line + "\n" for line in lines))
