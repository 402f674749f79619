#!/usr/bin/python3
"""The timed gate of an automatic schedule.open: a stored plan reopened and solved once more
("basePlan" "automatic"), many short days counted in instructions at three sizes n, 2n and 4n, its
growth (c(4n) - c(2n)) / (c(2n) - c(n)) within 2.5 (growth_gate.py; the reopening that cost the
square of the loads came to 2.8 at these sizes, a linear one stays at 2), and a planner's year by
its peak memory, growing by at most 1.8 MiB a day (a year of 365 days within 700 MB).

Usage: schedule_automatic_growth_perf.py ZARNCLI FOLDER [SHAPE ...]

The shapes, as bench/automatic_plan_frames.py writes them:
- a planner's year of four two-arm machines of five cycles a day, six molds of two to six copies and
  the year's monthly orders, with a stored plan of one or two loads a day on every arm: its peak
  memory at 10 days against 40 (about 12 MiB a day before the candidates kept their layout answers
  and assessments shared, about 3.2 while every search state kept its own copies of the candidates
  of its machine days, about 1 once the states share them). Its instructions are not counted: a day of it costs
  callgrind about half a minute, and its time grew linearly before as after;
- many short days of five one-arm machines of one cycle, one mold of five copies and a stored load
  naming a copy on every machine day: 125, 250 and 500 loads.

The memory is measured natively, one `zarncli serve` on one processor for each size, its
high-water mark of resident memory once it has answered.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
from automatic_plan_frames import short_frame, year_frame  # noqa: E402
from engine_count import gRequestPeak  # noqa: E402
from growth_gate import Family, main, oCheckResult  # noqa: E402

MIB_PER_DAY = 1.8
MEMORY_DAYS = (10, 40)
SHORT_DAYS = 25

SHAPES = [
    Family("many short days", tuple("%s loads" % format(5 * SHORT_DAYS << k, ",") for k in range(3)),
           lambda k, _: [short_frame(SHORT_DAYS << k)], oCheckResult, 2.5),
]


def qYearMemory(cli, folder, chosen):
    """The year's peak memory a day, natively."""
    if chosen and not any(name in "a planner's year" for name in chosen):
        return True

    def check(_, answer):
        oCheckResult("the year's open", answer)
    small, large = (gRequestPeak(cli, os.path.join(folder, "memory"), [year_frame(days)], check)
                    for days in MEMORY_DAYS)
    growth = (large - small) / (MEMORY_DAYS[1] - MEMORY_DAYS[0])
    ok = growth <= MIB_PER_DAY
    print("a planner's year's peak memory: %d days %.0f MiB, %d days %.0f MiB, %.2f MiB a day%s" % (
        MEMORY_DAYS[0], small, MEMORY_DAYS[1], large, growth, "" if ok else "  over %.1f MiB a day" % MIB_PER_DAY))
    return ok


if __name__ == "__main__":
    sys.exit(main(SHAPES, qYearMemory))
