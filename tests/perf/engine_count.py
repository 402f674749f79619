"""What a request costs a `zarncli serve` child, in the measures by which the timed gates judge
growth: the instructions the engine executes for it, counted by valgrind's callgrind, which the
machine's load cannot change, and, natively, the process's peak resident memory. Either way the
child runs on one processor, so that the solve's pool has one worker.

Callgrind dumps its counts each time the serve loop enters its handler of a request line, so that
the count of a request runs from there to the next request's (a version request closes the last
one): it holds the writing of its answer, but neither the engine's start nor the requests before
it (a load before a save). The gates compare three sizes, whose differences take away what stays
fixed."""
import fcntl
import glob
import os
import subprocess

# The serve loop's handler of one request line, as callgrind names it (the clone of its cold part
# and the lambdas inside it named otherwise).
HANDLER = "zarncli::gHandleServeFrame(*&)"
VALGRIND = "/usr/bin/valgrind"


# The processor this gate took, with the open lock file that keeps it while the gate runs.
_processor = None


def gOneProcessor(folder):
    """One processor of this process's affinity that no other gate running side by side has
    taken: each gate locks a file per processor in `folder`, which the gates share, and holds the
    first it gets until it ends. Chosen by the process id alone, two gates would share one
    processor half the time and take twice as long. Where every processor is taken, or the
    folder cannot hold the locks, the process id chooses."""
    global _processor
    if _processor is not None:
        return _processor[0]
    cpus = sorted(os.sched_getaffinity(0))
    for k in range(len(cpus)):
        cpu = cpus[(os.getpid() + k) % len(cpus)]
        try:
            lock = open(os.path.join(folder, "gate-processor-%d.lock" % cpu), "w")
        except OSError:
            break
        try:
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            lock.close()
            continue
        _processor = (cpu, lock)
        return cpu
    return cpus[os.getpid() % len(cpus)]


def _pinned(cpu):
    return lambda: os.sched_setaffinity(0, {cpu})


def gPeakMiB(pid):
    """The process's high-water mark of resident memory, in MiB."""
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise SystemExit("no VmHWM for the serve process")


class Serve:
    """A `zarncli serve` child on one processor, in `folder`, natively or under callgrind."""

    def __init__(self, cli, folder, counted):
        os.makedirs(folder, exist_ok=True)
        self.folder, self.counted = folder, counted
        command = [cli, "serve"]
        if counted:
            for old in glob.glob(os.path.join(folder, "callgrind.out*")):
                os.remove(old)
            command = [VALGRIND, "--tool=callgrind", "--callgrind-out-file=%s" % os.path.join(folder, "callgrind.out"),
                       "--dump-before=%s" % HANDLER, "--compress-strings=no"] + command
        # Valgrind's report and the engine's diagnostics go to a file: a pipe nobody reads could fill.
        self.errors = open(os.path.join(folder, "stderr.txt"), "w+b") if counted else None
        cpu = gOneProcessor(os.path.dirname(os.path.abspath(cli)))
        self.process = subprocess.Popen(command, cwd=folder, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=self.errors, preexec_fn=_pinned(cpu))
        self.process.stdout.readline()  # the ready event
        self.answers = 0

    def ask(self, line):
        """The answer line (bytes) to the request line (str or bytes)."""
        if isinstance(line, str):
            line = line.encode()
        if not line.endswith(b"\n"):
            line += b"\n"
        self.process.stdin.write(line)
        self.process.stdin.flush()
        self.answers += 1
        return self.process.stdout.readline()

    def close(self):
        """Ends the child; under callgrind, the instructions of each request asked, in order."""
        if self.counted:
            self.ask('{"id":0,"method":"version.get"}')
        self.process.stdin.close()
        self.process.wait()
        if not self.counted:
            return None
        self.errors.seek(0)
        errors = self.errors.read()
        self.errors.close()
        # The first dump holds the start, each next one a request, the last the version and the exit.
        totals = {}
        for path in glob.glob(os.path.join(self.folder, "callgrind.out.*")):
            number = int(path.rsplit(".", 1)[1])
            with open(path) as f:
                for text in f:
                    if text.startswith("totals:") or text.startswith("summary:"):
                        totals[number] = int(text.split()[1])
                        break
            os.remove(path)
        for path in glob.glob(os.path.join(self.folder, "callgrind.out*")):
            os.remove(path)
        counts = [totals.get(k) for k in range(2, self.answers + 1)]
        if None in counts:
            raise SystemExit("callgrind dumped %s for %d requests: %s" % (sorted(totals), self.answers,
                                                                          errors.decode(errors="replace")[-2000:]))
        return counts


def oAskAll(serve, lines, check):
    """Asks the lines in order, a line that is a function given the answers before it, each
    answer offered to `check(index, answer)` where there is one."""
    answers = []
    for k, line in enumerate(lines):
        answer = serve.ask(line(answers) if callable(line) else line)
        answers.append(answer)
        if check is not None:
            check(k, answer)


def gRequestInstructions(cli, folder, lines, check=None):
    """The instructions that a fresh `zarncli serve` under callgrind executes for each of the
    request lines, asked in order; a line may be a function of the answers before it (a save of
    the fingerprint its load answered), and `check(index, answer)` may refuse an answer."""
    serve = Serve(cli, folder, True)
    try:
        oAskAll(serve, lines, check)
    finally:
        counts = serve.close()
    return counts


def gRequestPeak(cli, folder, lines, check=None):
    """The peak resident MiB of a fresh native `zarncli serve` once it has answered the lines."""
    serve = Serve(cli, folder, False)
    try:
        oAskAll(serve, lines, check)
        peak = gPeakMiB(serve.process.pid)
    finally:
        serve.close()
    return peak


def gGrowth(counts):
    """The growth of a cost over sizes n, 2n and 4n: (c(4n) - c(2n)) / (c(2n) - c(n)), 2 where the
    cost is linear and 4 where it is the square, whatever its fixed part."""
    small, middle, large = counts
    if middle <= small:
        return float("inf") if large > middle else 0.0
    return (large - middle) / (middle - small)
