#!/usr/bin/python3
"""The timed gate of the scheduler at a factory's scale: questions on a planner's stored year, and
the peak memory of an automatic solve of many machines and of an automatic year, each at three sizes n,
2n and 4n, its growth (c(4n) - c(2n)) / (c(2n) - c(n)) within 3 (growth_gate.py): 2 where linear,
4 where the square.

Usage: schedule_question_growth_perf.py ZARNCLI FOLDER [FAMILY ...]

Counted in instructions (bench/plan_question_frames.py writes the requests):
- `schedule.targets` of a product on a planner's stored year of 40, 80 and 160 days, after its
  stored open in the same serve (only the question counted);
- `schedule.startBy` on the stored year of 60, 120 and 240 days whose log sees every arm's copy
  each morning, after its open.
Measured natively, one `zarncli serve` on one processor for each size, by its high-water mark of
resident memory once it has answered:
- an automatic solve of 4, 8 and 16 machines of two arms over a date, six molds of as many copies
  as machines, the demand growing with the machines;
- a planner's automatic year (bench/automatic_plan_frames.py) of 20, 40 and 80 days.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
from automatic_plan_frames import year_frame  # noqa: E402
from plan_question_frames import machines, questions  # noqa: E402
from engine_count import gGrowth, gRequestPeak  # noqa: E402
from growth_gate import BOUND, Family, main, oCheckResult  # noqa: E402

TARGET_DAYS = 40
START_BY_DAYS = 60
MACHINE_DAYS = 1
# Natively the solve costs little, and at these sizes its memory grows by more than the process's
# jitter.
MEMORY_MACHINES = 4
YEAR_DAYS = 20


def sizes(n, unit):
    return tuple("%s %s" % (format(n << k, ","), unit) for k in range(3))


FAMILIES = [
    Family("targets of a product on a stored year", sizes(TARGET_DAYS, "days"),
           lambda k, _: questions(TARGET_DAYS << k, "targets"), oCheckResult),
    Family("startBy on a stored year seen each morning", sizes(START_BY_DAYS, "days"),
           lambda k, _: questions(START_BY_DAYS << k, "startby"), oCheckResult),
]

# (name, sizes, the request line of size k) of the memory families.
MEMORY = [
    ("peak memory of the machines' solve", sizes(MEMORY_MACHINES, "machines"),
     lambda k: machines(MEMORY_MACHINES << k, MACHINE_DAYS)),
    ("peak memory of an automatic year", sizes(YEAR_DAYS, "days"), lambda k: year_frame(YEAR_DAYS << k)),
]


def qMemory(cli, folder, chosen):
    ok = True
    for name, labels, make in MEMORY:
        if chosen and not any(part in name for part in chosen):
            continue
        peaks = [gRequestPeak(cli, os.path.join(folder, "memory"), [make(k)], lambda _, a: oCheckResult(name, a))
                 for k in range(3)]
        growth = gGrowth(peaks)
        held = growth <= BOUND
        print("%s: %s %.1f MiB, %s %.1f MiB, %s %.1f MiB; growth %.2f%s" % (
            name, labels[0], peaks[0], labels[1], peaks[1], labels[2], peaks[2], growth,
            "" if held else "  over %.1f" % BOUND), flush=True)
        ok &= held
    return ok


if __name__ == "__main__":
    sys.exit(main(FAMILIES, qMemory))
