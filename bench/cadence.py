"""Cadence benchmark: how closely aleatorio keeps its one-second beat, beside two peers written
as the plain loops one would write first (bench/peers/) and a floor probe that does nothing but
the busy-wait and the two writes (bench/floor_probe.cpp). The programs shipped for other
machines, the Windows .exe under Wine and the arm64 program under qemu, run in the same way,
each beside a floor probe built for its platform and run under the same layer.

Each program runs as a child process in a fresh temporary folder, with its answers piped in.
Its output is read raw, with no wait for line feeds (the trace lines end without one), and
each read is stamped with the monotonic clock; each trace line takes the stamp of the read that
completed it. The child's exit is seen on a pidfd, its CPU time comes from wait4, and its peak
resident memory from VmHWM in /proc/PID/status, read while it runs (wait4's ru_maxrss counts
the forking parent's memory too).

Standard library only; run it with /usr/bin/python3, or through bench/run, which builds
everything first. Prints a table for people, then one JSON line for machines.
"""

import argparse
import bisect
import datetime
import json
import os
import platform
import re
import select
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# The program's texts the runs are read by, each written once: the peers and the probes write
# the same bytes. The closing message comes after two line ends, the platform's own (Run).
TRACE_HEAD = b"\nIteracion: "
TRACE_MIDDLE = b"   Numero: "
CLOSING = b" ----  El programa ha finalizado.  ----"
FIRST_PROMPT = b"\nNombre del fichero para guardar datos:   "
TRACE = re.compile(re.escape(TRACE_HEAD) + rb"(\d+)" + re.escape(TRACE_MIDDLE) + rb"(\d+)")
FIRST_TRACE = TRACE_HEAD + b"0" + TRACE_MIDDLE

SECOND_NS = 1_000_000_000

# The goals read off this benchmark.
GOAL_DRIFT_TO_FLOOR = 1.25
GOAL_PROMPT_MS = 2.0
GOAL_RSS_MIB = 4.0
# A second build of the program (--packaged: the Debian package's, with the system's C++
# library and Debian's flags) against the first.
GOAL_PACKAGED_DRIFT = 1.25
# The Windows program under Wine against the Windows floor probe under Wine. The arm64 pair
# under qemu has no goal: its ratio is the emulator's, not an arm64 machine's.
GOAL_WINDOWS_DRIFT_TO_FLOOR = 1.25

# How often the memory of a running child is looked at when it writes nothing.
MEMORY_POLL_MS = 100

# The idle time before each extra start: by then the caches are about as cold as after a
# second of spinning.
START_GAP_S = 0.5


def child_env():
    """The environment without Python's own variables: PYTHONUNBUFFERED would hide a missing
    flush in the Python peer, and a PYTHONPATH or PYTHONHOME meant for another interpreter
    could break the system one."""
    return {k: v for k, v in os.environ.items() if not k.startswith("PYTHON")}


def read_hwm_kib(pid):
    """VmHWM of a live process in KiB; None once it has exited (a zombie has no memory)."""
    try:
        with open(f"/proc/{pid}/status", "rb") as status:
            for line in status:
                if line.startswith(b"VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def spawn(argv, env, actions):
    """Starts argv; returns its pid, the stamp just before the call and the one on return.

    Times are taken from the first stamp: glibc's posix_spawn returns once the child has
    called execve, but the parent may wake from it late (here, up to a millisecond when the
    child starts by spinning on the CPU the parent slept on), so the return is no clock."""
    before = time.monotonic_ns()
    pid = os.posix_spawn(argv[0], argv, env, file_actions=actions)
    return pid, before, time.monotonic_ns()


def time_startups(argv, expect, count, gap_s):
    """Starts argv count times with an input that is at its end at once, and returns the time
    from the spawn call to the arrival of expect, in ms, for each; each child is then killed.

    Each start waits gap_s first: started back to back, a program finds the caches and the
    kernel warm from the start before and comes up in half the time (here 1.1 ms instead of
    about 2), which is not what a person starting it once sees."""
    times = []
    folder = tempfile.mkdtemp(prefix="cadence-start-")
    here = os.getcwd()
    env = child_env()
    try:
        os.chdir(folder)
        for _ in range(count):
            time.sleep(gap_s)
            in_r, in_w = os.pipe()
            out_r, out_w = os.pipe()
            os.close(in_w)
            actions = [
                (os.POSIX_SPAWN_DUP2, in_r, 0),
                (os.POSIX_SPAWN_DUP2, out_w, 1),
                (os.POSIX_SPAWN_DUP2, out_w, 2),
            ]
            pid, before, _ = spawn([a.replace("{folder}", folder) for a in argv], env, actions)
            os.close(in_r)
            os.close(out_w)
            seen = b""
            arrived = None
            poller = select.poll()
            poller.register(out_r, select.POLLIN)
            while arrived is None and poller.poll(5000):
                chunk = os.read(out_r, 65536)
                if not chunk:
                    break
                seen += chunk
                if expect in seen:
                    arrived = time.monotonic_ns()
            os.close(out_r)
            try:
                os.kill(pid, 9)
            except ProcessLookupError:
                pass
            os.waitpid(pid, 0)
            if arrived is None:
                raise SystemExit(f"cadence: {argv[0]} did not write {expect!r} on starting")
            times.append((arrived - before) / 1e6)
    finally:
        os.chdir(here)
        shutil.rmtree(folder, ignore_errors=True)
    return times


class Run:
    """One child: its pipes, the stamped bytes it wrote, its exit and its resource use."""

    def __init__(self, label, argv, answers, veces, file_name, first=FIRST_PROMPT, line_end=b"\n"):
        self.label = label
        self.argv = argv
        self.first = first  # what it writes first, and how its start is timed
        self.line_end = line_end  # on its console and in its file: CR LF for the Windows build
        self.answers = answers
        self.veces = veces
        self.file_name = file_name
        self.folder = None
        self.pid = None
        self.pidfd = None
        self.out_fd = None
        self.err_fd = None
        self.out = bytearray()
        self.ends = []  # the offset in out just past each read
        self.stamps = []  # the monotonic time of each read, in ns
        self.err = bytearray()
        self.exec_ns = None
        self.spawned_ns = None
        self.exit_ns = None
        self.hwm_kib = 0
        self.status = None
        self.rusage = None

    def start(self, keep):
        self.folder = tempfile.mkdtemp(prefix="cadence-")
        self.keep = keep
        in_r, in_w = os.pipe()
        out_r, out_w = os.pipe()
        err_r, err_w = os.pipe()
        actions = [
            (os.POSIX_SPAWN_DUP2, in_r, 0),
            (os.POSIX_SPAWN_DUP2, out_w, 1),
            (os.POSIX_SPAWN_DUP2, err_w, 2),
        ]
        argv = [a.replace("{folder}", self.folder) for a in self.argv]
        here = os.getcwd()
        os.chdir(self.folder)
        env = child_env()
        try:
            self.pid, self.exec_ns, self.spawned_ns = spawn(argv, env, actions)
        finally:
            os.chdir(here)
        os.close(in_r)
        os.close(out_w)
        os.close(err_w)
        self.pidfd = os.pidfd_open(self.pid)
        # The answers are a few bytes: the pipe holds them all, and the end of input follows.
        os.write(in_w, self.answers)
        os.close(in_w)
        self.out_fd = out_r
        self.err_fd = err_r

    def look_at_memory(self):
        if self.exit_ns is None:
            hwm = read_hwm_kib(self.pid)
            if hwm is not None:
                self.hwm_kib = max(self.hwm_kib, hwm)

    def on_output(self, now):
        chunk = os.read(self.out_fd, 65536)
        if not chunk:
            os.close(self.out_fd)
            self.out_fd = None
            return
        self.out += chunk
        self.ends.append(len(self.out))
        self.stamps.append(now)

    def on_error_output(self):
        chunk = os.read(self.err_fd, 65536)
        if not chunk:
            os.close(self.err_fd)
            self.err_fd = None
            return
        self.err += chunk

    def on_exit(self, now):
        self.exit_ns = now
        os.close(self.pidfd)
        self.pidfd = None

    def reap(self):
        _, self.status, self.rusage = os.wait4(self.pid, 0)

    def done(self):
        return self.pidfd is None and self.out_fd is None and self.err_fd is None

    def kill(self):
        try:
            os.kill(self.pid, 9)
        except ProcessLookupError:
            pass

    def stamp_at(self, offset):
        """The stamp of the read that brought in the byte at offset."""
        return self.stamps[bisect.bisect_right(self.ends, offset)]

    def result(self):
        traces = [
            (int(m.group(1)), int(m.group(2)), self.stamp_at(m.end() - 1))
            for m in TRACE.finditer(self.out)
        ]
        closing = self.line_end * 2 + CLOSING
        closing_at = self.out.find(closing)
        closing_ns = self.stamp_at(closing_at + len(closing) - 1) if closing_at >= 0 else None
        first_at = self.out.find(self.first)
        first_ns = self.stamp_at(first_at + len(self.first) - 1) if first_at >= 0 else None

        expected = b"".join(str(v).encode() + self.line_end for _, v, _ in traces)
        try:
            with open(os.path.join(self.folder, self.file_name), "rb") as f:
                held = f.read()
        except OSError:
            held = None
        numbered = [i for i, _, _ in traces] == list(range(self.veces + 1))
        file_ok = held == expected and numbered

        r = {
            "samples": len(traces),
            "exit_status": os.waitstatus_to_exitcode(self.status),
            "file_ok": file_ok,
        }
        if len(traces) >= 2:
            stamps = [t for _, _, t in traces]
            intervals = [b - a for a, b in zip(stamps, stamps[1:])]
            r["drift_us_per_sample"] = ((stamps[-1] - stamps[0]) / (len(stamps) - 1) - SECOND_NS) / 1e3
            r["median_interval_ms"] = statistics.median(intervals) / 1e6
            r["worst_interval_ms"] = max(intervals) / 1e6
        if closing_ns is not None:
            r["closing_pause_ms"] = (self.exit_ns - closing_ns) / 1e6
        if first_ns is not None:
            r["start_ms_this_run"] = (first_ns - self.exec_ns) / 1e6
        r["spawn_return_ms"] = (self.spawned_ns - self.exec_ns) / 1e6
        wall = (self.exit_ns - self.exec_ns) / 1e9
        cpu = self.rusage.ru_utime + self.rusage.ru_stime
        r["run_s"] = wall
        r["cpu_s"] = cpu
        r["cpu_per_s"] = cpu / wall
        r["peak_rss_mib"] = self.hwm_kib / 1024
        r["ru_maxrss_mib"] = self.rusage.ru_maxrss / 1024
        r["voluntary_switches"] = self.rusage.ru_nvcsw
        r["involuntary_switches"] = self.rusage.ru_nivcsw
        if self.err:
            try:
                timed = json.loads(self.err.decode())
                pipe, file = timed["pipe_ns"], timed["file_ns"]
                both = [p + f for p, f in zip(pipe, file)]
                r["self_timed_us"] = {
                    "pipe_median": statistics.median(pipe) / 1e3,
                    "file_median": statistics.median(file) / 1e3,
                    "both_median": statistics.median(both) / 1e3,
                    "both_worst": max(both) / 1e3,
                }
            except (ValueError, KeyError, TypeError):
                r["stderr"] = self.err.decode(errors="replace")[:500]
        if not self.keep:
            shutil.rmtree(self.folder, ignore_errors=True)
        else:
            r["folder"] = self.folder
        return r


def run_together(runs, keep, limit_s):
    """Starts the runs and follows them all until each has exited and closed its output."""
    for run in runs:
        run.start(keep)
    deadline = time.monotonic() + limit_s
    poller = select.poll()
    owner = {}
    for run in runs:
        for fd in (run.out_fd, run.err_fd, run.pidfd):
            poller.register(fd, select.POLLIN)
            owner[fd] = run
    while any(not run.done() for run in runs):
        if time.monotonic() > deadline:
            for run in runs:
                run.kill()
            raise SystemExit(f"cadence: gave up after {limit_s} s")
        events = poller.poll(MEMORY_POLL_MS)
        now = time.monotonic_ns()
        for fd, _ in events:
            run = owner[fd]
            if fd == run.out_fd:
                run.on_output(now)
            elif fd == run.err_fd:
                run.on_error_output()
            elif fd == run.pidfd:
                run.on_exit(now)
            else:
                continue
            if fd not in (run.out_fd, run.err_fd, run.pidfd):
                poller.unregister(fd)
        for run in runs:
            run.look_at_memory()
    for run in runs:
        run.reap()
    return {run.label: run.result() for run in runs}


# The floor probes, by the program each is the floor of, and the layer the programs of another
# machine run under.
FLOORS = {"aleatorio": "floor", "windows": "windows-floor", "arm64": "arm64-floor"}


def make_runs(args):
    veces = args.seconds
    answers = f"datos\n{veces}\n{args.minimum}\n{args.maximum}\n".encode()
    wine = [args.wine]
    emulator = [args.emulator]
    crlf = b"\r\n"
    return {
        "aleatorio": Run("aleatorio", [args.program], answers, veces, "datos.csv"),
        "packaged": Run("packaged", [args.packaged], answers, veces, "datos.csv"),
        "floor": Run("floor", [args.probe, str(veces), "datos.csv"], b"", veces, "datos.csv", FIRST_TRACE),
        "shell": Run("shell", [args.shell, os.path.join(HERE, "peers", "aleatorio.sh")], answers, veces, "datos.csv"),
        "python": Run("python", [args.python, os.path.join(HERE, "peers", "aleatorio.py")], answers, veces, "datos.csv"),
        "windows": Run("windows", wine + [args.windows], answers, veces, "datos.csv", line_end=crlf),
        "windows-floor": Run(
            "windows-floor", wine + [args.windows_probe, str(veces), "datos.csv"], b"", veces, "datos.csv", FIRST_TRACE, crlf
        ),
        "arm64": Run("arm64", emulator + [args.arm64], answers, veces, "datos.csv"),
        "arm64-floor": Run(
            "arm64-floor", emulator + [args.arm64_probe, str(veces), "datos.csv"], b"", veces, "datos.csv", FIRST_TRACE
        ),
    }


# Which programs run at the same time, group after group. By default each runs alone: run
# together, even the two peers, which sleep nearly all the time, moved each other's drift by
# up to a quarter here, and the two that spin a core moved each other's more.
OTHER_MACHINES = [["windows"], ["windows-floor"], ["arm64"], ["arm64-floor"]]
SCHEDULES = {
    "apart": [["aleatorio"], ["packaged"], ["floor"], ["shell"], ["python"]] + OTHER_MACHINES,
    "peers-together": [["aleatorio"], ["packaged"], ["floor"], ["shell", "python"]] + OTHER_MACHINES,
    "pairs": [["aleatorio", "floor"], ["packaged"], ["shell", "python"], ["windows", "windows-floor"], ["arm64", "arm64-floor"]],
    "all-together": [["aleatorio", "packaged", "floor", "shell", "python", "windows", "windows-floor", "arm64", "arm64-floor"]],
}

NAMES = {
    "aleatorio": "aleatorio",
    "packaged": "packaged",
    "floor": "floor probe",
    "shell": "bash loop",
    "python": "python3 loop",
    "windows": ".exe (Wine)",
    "windows-floor": ".exe floor",
    "arm64": "arm64 (qemu)",
    "arm64-floor": "arm64 floor",
}


def rounded(value):
    """value with every float in it cut to the microsecond (or thousandth) it can carry."""
    if isinstance(value, float):
        return round(value, 3)
    if isinstance(value, dict):
        return {k: rounded(v) for k, v in value.items()}
    if isinstance(value, list):
        return [rounded(v) for v in value]
    return value


def fmt(value, pattern, missing="-"):
    return missing if value is None else format(value, pattern)


def table(results, header):
    lines = [header, ""]
    cols = [
        ("", 14, None),
        ("drift/sample", 13, ("drift_us_per_sample", ".1f")),
        ("median int.", 12, ("median_interval_ms", ".3f")),
        ("worst int.", 11, ("worst_interval_ms", ".3f")),
        ("closing", 10, ("closing_pause_ms", ".2f")),
        ("exec->prompt", 13, ("exec_to_prompt_ms", ".2f")),
        ("CPU s/s", 8, ("cpu_per_s", ".3f")),
        ("peak RSS", 9, ("peak_rss_mib", ".2f")),
        ("file", 6, None),
    ]
    units = ["", "us", "ms", "ms", "ms", "ms", "", "MiB", ""]
    lines.append("".join(name.rjust(w) if i else name.ljust(w) for i, (name, w, _) in enumerate(cols)))
    lines.append("".join(u.rjust(w) for u, (_, w, _) in zip(units, cols)))
    for key, r in results.items():
        row = [NAMES[key].ljust(cols[0][1])]
        for _, w, field in cols[1:-1]:
            value = r.get(field[0])
            if key in FLOORS.values() and field[0] == "exec_to_prompt_ms":
                # The probe asks nothing: its first output is its first trace line.
                row.append(fmt(value, ".2f").rjust(w - 1) + "*")
                continue
            row.append(fmt(value, field[1]).rjust(w))
        row.append(("ok" if r["file_ok"] else "BAD").rjust(cols[-1][1]))
        lines.append("".join(row))
    for key, r in results.items():
        if r["exit_status"] != 0:
            lines.append(f"  {NAMES[key]} ended with status {r['exit_status']}")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "release", "aleatorio"))
    parser.add_argument("--probe", default=os.path.join(ROOT, "build", "release", "floor_probe"))
    parser.add_argument(
        "--packaged",
        help="another build of the program, such as the one in the Debian package, run beside it",
    )
    parser.add_argument("--windows", help="the Windows program, run under Wine beside its floor probe")
    parser.add_argument("--windows-probe", help="the floor probe built for Windows")
    parser.add_argument("--wine", default="/usr/bin/wine")
    parser.add_argument("--arm64", help="the arm64 program, run under qemu beside its floor probe")
    parser.add_argument("--arm64-probe", help="the floor probe built for arm64")
    parser.add_argument(
        "--emulator",
        default=os.path.join(ROOT, "build", "linux-arm64", "emulator"),
        help="the script the arm64 build writes, which runs an arm64 program under qemu",
    )
    parser.add_argument("--shell", default="/bin/bash")
    parser.add_argument("--python", default="/usr/bin/python3")
    parser.add_argument("--seconds", type=int, default=20, help="answer to the seconds prompt (default 20: 21 samples)")
    parser.add_argument("--minimum", type=int, default=1)
    parser.add_argument("--maximum", type=int, default=6)
    parser.add_argument(
        "--only",
        default="aleatorio,floor,shell,python",
        help="comma-separated subset of " + ",".join(NAMES) + " (the Windows and arm64 pairs are added when given)",
    )
    parser.add_argument(
        "--schedule",
        choices=sorted(SCHEDULES),
        default="apart",
        help="which programs run at the same time (default: each alone, one after another)",
    )
    parser.add_argument("--starts", type=int, default=6, help="extra starts timed for exec to first prompt")
    parser.add_argument("--keep", action="store_true", help="keep each run's folder and say where")
    args = parser.parse_args()
    # Each program starts in a folder of its own: a name relative to here would name nothing.
    for key in ("program", "probe", "packaged", "windows", "windows_probe", "arm64", "arm64_probe", "emulator"):
        if getattr(args, key):
            setattr(args, key, os.path.abspath(getattr(args, key)))

    runs = make_runs(args)
    chosen = [k for k in args.only.split(",") if k]
    if args.packaged and "packaged" not in chosen:
        chosen.insert(1 if "aleatorio" in chosen else 0, "packaged")
    given = {"packaged": args.packaged, "windows": args.windows, "windows-floor": args.windows_probe,
             "arm64": args.arm64, "arm64-floor": args.arm64_probe}
    for k in ("windows", "windows-floor", "arm64", "arm64-floor"):
        if given[k] and k not in chosen:
            chosen.append(k)
    for k in chosen:
        if k not in runs:
            parser.error(f"unknown program {k!r}")
        if k in given and not given[k]:
            parser.error(f"{k}: give the program with --{k.replace('-floor', '-probe')}")
    limit = args.seconds + 30
    results = {}
    for group in SCHEDULES[args.schedule]:
        group = [k for k in group if k in chosen]
        if group:
            names = " and ".join(NAMES[k] for k in group)
            print(f"running {names}, {args.seconds + 1} samples ...", file=sys.stderr, flush=True)
            results.update(run_together([runs[k] for k in group], args.keep, limit))
    results = {k: results[k] for k in chosen}
    # One start is a noisy figure: each program is started a few times more, with no answers
    # to give, and the median of all its starts is the figure shown.
    print("timing starts ...", file=sys.stderr, flush=True)
    for k in chosen:
        run = runs[k]
        argv = run.argv if k not in FLOORS.values() else run.argv[:-2] + ["0", "start.csv"]
        starts = time_startups(argv, run.first, args.starts, START_GAP_S)
        if "start_ms_this_run" in results[k]:
            starts.append(results[k]["start_ms_this_run"])
        results[k]["exec_to_prompt_ms"] = statistics.median(starts)
        results[k]["starts_ms"] = {"n": len(starts), "min": min(starts), "max": max(starts)}

    when = datetime.datetime.now(datetime.timezone.utc)
    cpu = "?"
    try:
        with open("/proc/cpuinfo") as f:
            cpu = next(line.split(":", 1)[1].strip() for line in f if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    machine = f"{cpu} x{os.cpu_count()}, Linux {platform.release()}"
    header = (
        f"cadence: {args.seconds + 1} samples a program, "
        f"schedule {args.schedule}, "
        f"{when:%Y-%m-%d %H:%M} UTC, {machine}"
    )
    lines = table(results, header)
    lines.append(f"  exec->prompt: median of {args.starts + 1} starts, each after {START_GAP_S} s or more idle")
    if any(k in results for k in FLOORS.values()):
        lines.append("  * the probe asks nothing: exec to its first trace line")
    for k in FLOORS.values():
        timed = results.get(k, {}).get("self_timed_us")
        if timed:
            lines.append(
                f"  {NAMES[k]}'s two writes, timed from inside: "
                "median {both_median:.1f} us (pipe {pipe_median:.1f} + file {file_median:.1f}), "
                "worst {both_worst:.1f} us".format(**timed)
            )
    if any(k in results for k in ("windows", "windows-floor", "arm64", "arm64-floor")):
        lines.append("  under Wine and qemu, start-up, CPU and memory are the layer's as much as the program's")

    ratios = {}
    base = results.get("aleatorio", {}).get("drift_us_per_sample")
    if base:
        for k in ("shell", "python"):
            d = results.get(k, {}).get("drift_us_per_sample")
            if d is not None:
                ratios[f"{k}_to_aleatorio"] = d / base
    if ratios:
        lines.append("")
        lines.append(
            "peers' drift, times aleatorio's: "
            + ", ".join(f"{NAMES[k.split('_')[0]]} {v:.2f}" for k, v in ratios.items())
        )

    goals = {}
    a = results.get("aleatorio")
    if a:
        floor = results.get("floor", {}).get("drift_us_per_sample")
        if floor and "drift_us_per_sample" in a:
            x = a["drift_us_per_sample"] / floor
            goals["drift_to_floor"] = {"value": x, "goal": GOAL_DRIFT_TO_FLOOR, "met": x <= GOAL_DRIFT_TO_FLOOR}
        if "exec_to_prompt_ms" in a:
            x = a["exec_to_prompt_ms"]
            goals["exec_to_prompt_ms"] = {"value": x, "goal": GOAL_PROMPT_MS, "met": x <= GOAL_PROMPT_MS}
        x = a["peak_rss_mib"]
        goals["peak_rss_mib"] = {"value": x, "goal": GOAL_RSS_MIB, "met": x <= GOAL_RSS_MIB}
        lines.append("goals for aleatorio:")
        text = {
            "drift_to_floor": "drift / floor probe's drift  {value:7.2f}   goal <= {goal}",
            "exec_to_prompt_ms": "exec to first prompt, ms     {value:7.2f}   goal <= {goal}",
            "peak_rss_mib": "peak RSS, MiB                {value:7.2f}   goal <= {goal}",
            "packaged_drift": "packaged's drift / its drift {value:7.2f}   goal <= {goal}",
        }
        packaged = results.get("packaged", {}).get("drift_us_per_sample")
        if packaged and a.get("drift_us_per_sample"):
            x = packaged / a["drift_us_per_sample"]
            # A negative drift is a first line that came late, not a beat: no figure to compare.
            goals["packaged_drift"] = {"value": x, "goal": GOAL_PACKAGED_DRIFT, "met": 0 < x <= GOAL_PACKAGED_DRIFT}
        for k, g in goals.items():
            lines.append("  " + text[k].format(**g) + ("   met" if g["met"] else "   MISSED"))

    # Each shipped program's drift against the floor probe built for its platform and run in
    # the same way, under the same layer.
    beats = {}
    for k, floor_key in FLOORS.items():
        d = results.get(k, {}).get("drift_us_per_sample")
        floor = results.get(floor_key, {}).get("drift_us_per_sample")
        # A negative drift is a first line that came late, not a beat: no figure to compare.
        if d is not None and floor and d > 0 and floor > 0:
            beats[k] = d / floor
    if "windows" in beats:
        x = beats["windows"]
        goals["windows_drift_to_floor"] = {"value": x, "goal": GOAL_WINDOWS_DRIFT_TO_FLOOR, "met": x <= GOAL_WINDOWS_DRIFT_TO_FLOOR}
    late = [k for k, f in FLOORS.items() if k in results and f in results and k not in beats]
    if beats or late:
        lines.append("each program's drift / its platform's floor probe's:")
    for k in late:
        lines.append(f"  {NAMES[k]:<14}       -   a first line came late: no figure this run")
    for k, x in beats.items():
        if k == "windows":
            note = f"goal <= {GOAL_WINDOWS_DRIFT_TO_FLOOR}" + ("   met" if goals["windows_drift_to_floor"]["met"] else "   MISSED")
        elif k == "arm64":
            note = "qemu's emulation, no goal"
        else:
            note = f"goal <= {GOAL_DRIFT_TO_FLOOR}" + ("   met" if goals.get("drift_to_floor", {}).get("met") else "   MISSED")
        lines.append(f"  {NAMES[k]:<14} {x:7.2f}   {note}")

    print("\n".join(lines))
    record = {
        "bench": "cadence",
        "date": when.replace(microsecond=0).isoformat(),
        "machine": machine,
        "samples": args.seconds + 1,
        "schedule": args.schedule,
        "results": results,
        "drift_ratios": ratios,
        "drift_to_own_floor": beats,
        "goals": goals,
    }
    print(json.dumps(rounded(record), separators=(",", ":")))
    bad = [k for k, r in results.items() if not r["file_ok"] or r["exit_status"] != 0]
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
