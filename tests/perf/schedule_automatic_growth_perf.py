#!/usr/bin/python3
"""The timed gate of an automatic schedule.open: a stored plan reopened and solved once more
("basePlan" "automatic") at four times the size within six times the processor time of the smaller
one (linear costs about four; a cost whose square part is a quarter of the linear one at the smaller
size about six), and, for the planner's year, its peak memory growing by at most 4 MiB a day.

Usage: schedule_automatic_growth_perf.py ZARNCLI FOLDER

The shapes, as bench/automatic_plan_frames.py writes them, each at two sizes:
- a planner's year of four two-arm machines of five cycles a day, six molds of two to six copies and
  the year's monthly orders, with a stored plan of one or two loads a day on every arm: 10 days
  against 40 (about 12 MiB a day before the candidates kept their layout answers and assessments
  shared, about 3 after);
- many short days of five one-arm machines of one cycle, one mold of five copies and a stored load
  naming a copy on every machine day: 500 loads against 2,000.

Each open runs three times, each time in a `zarncli serve` of its own, the requests taking turns so
that what else the machine does weighs on each alike; only the request is timed, from writing its
line to reading its answer, by the processor time the engine spent on it (the wall time is shown
beside it), and the figure is the shortest of the runs. The peak memory is the serve process's
high-water mark of resident memory once it has answered, the lowest of the runs.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
from automatic_plan_frames import short_frame, year_frame  # noqa: E402
from schedule_open_growth_perf import gRequestFigures  # noqa: E402

RUNS = 3
LIMIT = 6.0
MIB_PER_DAY = 4.0

# (shape, smaller request, larger request, sizes, the days added when memory is bounded, else 0)
SHAPES = [
    ("a planner's year", lambda: (year_frame(10), year_frame(40)), ("10 days", "40 days"), 30),
    ("many short days", lambda: (short_frame(100), short_frame(400)), ("500 loads", "2,000 loads"), 0),
]


def gOpenFigures(cli, folder, line):
    """The processor and wall seconds of the open and the serve process's peak MiB once it has
    answered (gRequestFigures); the open must answer its snapshot."""
    cpu, wall, peak, answer = gRequestFigures(cli, folder, line)
    if not answer.startswith(b'{"id":1,"result":'):
        raise SystemExit("schedule.open answered %s" % answer[:2000])
    return cpu, wall, peak


def main():
    cli, folder = sys.argv[1], sys.argv[2]
    lines = [[(line + "\n").encode() for line in make()] for _, make, _, _ in SHAPES]
    inf = float("inf")
    best = [[[inf, inf, inf], [inf, inf, inf]] for _ in SHAPES]
    for _ in range(RUNS):
        for s, pair in enumerate(lines):
            for k, line in enumerate(pair):
                figures = gOpenFigures(cli, folder, line)
                best[s][k] = [min(a, b) for a, b in zip(best[s][k], figures)]
    status = 0
    for (shape, _, sizes, days), (small, large) in zip(SHAPES, best):
        ratio = large[0] / small[0]
        ok = ratio <= LIMIT
        report = "%s: %s %.0f ms (wall %.0f, %.0f MiB), %s %.0f ms (wall %.0f, %.0f MiB), %.2f times%s" % (
            shape, sizes[0], small[0] * 1e3, small[1] * 1e3, small[2], sizes[1], large[0] * 1e3, large[1] * 1e3,
            large[2], ratio, "" if ok else "  over %.1f times" % LIMIT)
        if days:
            growth = (large[2] - small[2]) / days
            report += ", %.2f MiB a day" % growth
            if growth > MIB_PER_DAY:
                ok = False
                report += "  over %.1f MiB a day" % MIB_PER_DAY
        print(report)
        status |= 0 if ok else 1
    return status


if __name__ == "__main__":
    sys.exit(main())
