#!/usr/bin/env python3
"""Writes two request lines for `zarncli serve`: the planner's stored year of
stored_plan_year_frame.py, opened "stored" with a production log that holds a "seen" line for
every arm each morning (06:00) naming the copy the arm runs that day, and then one
`schedule.startBy` of the opened plan.

    stored_plan_sightings_frame.py DAYS > frame.jsonl
    zarncli serve < frame.jsonl"""
import datetime
import json
import sys

import stored_plan_year_frame as year


def frame(days: int) -> str:
    request = json.loads(year.frame(days))
    first = datetime.date(2026, 1, 5)
    log = []
    for d in range(days):
        date = (first + datetime.timedelta(days=d)).isoformat()
        for m in range(year.MACHINES):
            for a in range(year.ARMS):
                j = m * year.ARMS + a
                copy = "M%d-%d" % (j % len(year.COPIES) + 1, j // len(year.COPIES) + 1)
                log.append({"lineId": "s%d" % (len(log) + 1), "kind": "moldCopies",
                            "enteredAt": {"date": date, "minuteOfDay": 360}, "date": date, "minuteOfDay": 360,
                            "machineId": "TQ-%d" % (m + 1), "armId": "A%d" % (a + 1), "event": "seen",
                            "moldInstanceIds": [copy]})
    request["params"]["log"] = log
    startBy = {"id": 2, "method": "schedule.startBy", "params": {"documentId": request["params"]["documentId"]}}
    return json.dumps(request, separators=(",", ":")) + "\n" + json.dumps(startBy, separators=(",", ":"))


if __name__ == "__main__":
    sys.stdout.write(frame(int(sys.argv[1])) + "\n")
