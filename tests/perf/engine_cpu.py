"""The processor time of a `zarncli serve` child, by which the timed gates measure a request: on a
busy machine the wall time of a request also holds the time other programs took the core."""
import os


def gCpuSeconds(pid):
    """The processor time of every thread of the process so far, from the scheduler's own count."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
            total += int(f.read().split()[0])
    return total / 1e9
