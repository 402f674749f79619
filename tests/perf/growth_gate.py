"""The run of a timed gate's families: each family's request counted at three sizes n, 2n and 4n
(every axis of its input scaled), and its growth (c(4n) - c(2n)) / (c(2n) - c(n)) held within a
bound. A linear cost grows 2, the square 4; a bound of 3 fails a cost whose square part is a third
of its linear part at n or more.

A family's `make(k, folder)` gives the request lines of size k (0, 1, 2 for n, 2n, 4n), asked in
order in one `zarncli serve` under callgrind in that folder (a line may be a function of the answers
before it, engine_count.py); the last is the request counted, those before it set it up (a
load before a save, an open before a question). Further names on a gate's command line run only
the families whose names hold one of them."""
import os
import sys

from engine_count import gGrowth, gRequestInstructions

BOUND = 3.0


class Family:
    def __init__(self, name, sizes, make, check=None, bound=BOUND):
        self.name, self.sizes, self.make, self.check, self.bound = name, sizes, make, check, bound


def oCheckResult(name, answer):
    """Refuses a counted answer that is not a result."""
    if b'"result":' not in answer[:40]:
        raise SystemExit("%s answered %s" % (name, answer[:2000]))


def gFamilyCounts(cli, folder, family):
    """The counted request's instructions at the family's three sizes."""
    counts = []
    for k in range(3):
        size = os.path.join(folder, "size-%d" % k)
        os.makedirs(size, exist_ok=True)
        lines = family.make(k, size)
        check = None
        if family.check is not None:
            def check(index, answer, lines=lines):
                if index == len(lines) - 1:
                    family.check("%s at %s" % (family.name, family.sizes[k]), answer)
        counts.append(gRequestInstructions(cli, size, lines, check)[-1])
    return counts


def gReport(family, counts):
    growth = gGrowth(counts)
    ok = growth <= family.bound
    print("%s: %s %.1f M, %s %.1f M, %s %.1f M instructions; growth %.2f%s" % (
        family.name, family.sizes[0], counts[0] / 1e6, family.sizes[1], counts[1] / 1e6, family.sizes[2],
        counts[2] / 1e6, growth, "" if ok else "  over %.1f" % family.bound), flush=True)
    return ok


def main(families, extra=None):
    """Runs the gate over argv's ZARNCLI FOLDER [NAME ...]; `extra(cli, folder)` may add checks of
    its own, returning whether they hold."""
    cli, folder = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    chosen = sys.argv[3:]
    os.makedirs(folder, exist_ok=True)
    status = 0
    for family in families:
        if chosen and not any(name in family.name for name in chosen):
            continue
        status |= 0 if gReport(family, gFamilyCounts(cli, folder, family)) else 1
    if extra is not None and not extra(cli, folder, chosen):
        status = 1
    return status
