"""The processor time of a `zarncli serve` child, by which the timed gates measure a request (on a
busy machine the wall time of a request also holds the time other programs took the core), and its
peak resident memory."""
import os


def gCpuSeconds(pid):
    """The processor time of every thread of the process so far, from the scheduler's own count."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
            total += int(f.read().split()[0])
    return total / 1e9


def gPeakMiB(pid):
    """The process's high-water mark of resident memory, in MiB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise SystemExit("no VmHWM for the serve process")
