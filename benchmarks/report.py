#!/usr/bin/env python3
"""Takes every performance figure of Кругозорка and writes them to docs/performance.md.

Run through ./bench, which builds the programs first. Every figure is measured in this run;
each is set beside a floor measured in the same run, because absolute times drift on a shared
machine.
"""

import argparse
import collections
import ctypes
import datetime
import json
import os
import platform
import re
import shutil
import signal
import statistics
import string
import subprocess
import sys
import tempfile
import time

IDLE_SECONDS = 60
STARTS = 11  # start-ups timed per program
TRACE_SECONDS = 10
CHURN_SECONDS = 20
CHURN_PERIOD = 0.1
# The whole game is played twice, by classes of these sizes, each with so many questions.
GAME_CLASSES = ((1, 60), (100, 30))
QUICK_GAME_CLASSES = ((1, 4), (10, 3))
THINK_MS = 1000  # how long a pupil thinks on average once sending opens
TICK_MS = 500
CPU_TARGET_PERCENT = 0.2
TIME_RATIO_TARGET = 1.5
# The operations whose time has a target: within 1.5 x the floor.
TARGETED = {"existence_test", "question_read", "host_registration_tick_idle",
            "host_answer_tick_idle", "player_question_tick", "player_question_tick_absent"}


def log(message):
    print(message, file=sys.stderr, flush=True)


# The report's words: paragraphs in benchmarks/report_text.md, each named by a line
# "<!-- name -->" and ended by the next such line or a heading, with "$name" for a figure
# filled in here.
TEXT_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "report_text.md")
TEXT_NAME = re.compile(r"^<!-- (\S+) -->$")


def load_texts(path):
    texts, name = {}, None
    with open(path, encoding="utf-8") as source:
        for line in source:
            line = line.strip()
            found = TEXT_NAME.match(line)
            if found:
                name = found.group(1)
                texts[name] = []
            elif line.startswith("#"):
                name = None  # a heading of the file, which ends the paragraph before it
            elif name and line:
                texts[name].append(line)
    return {name: " ".join(lines) for name, lines in texts.items()}


TEXTS = load_texts(TEXT_FILE)


def text(paragraph, /, **figures):
    """The paragraph of that name with these figures in it; a figure it names and is not given
    is an error."""
    return string.Template(TEXTS[paragraph]).substitute(figures)


def find_program(build, name):
    for folder, _, files in os.walk(build):
        if name in files:
            path = os.path.join(folder, name)
            if os.access(path, os.X_OK):
                return path
    return None


# ---- the machine ----------------------------------------------------------------------------


def machine():
    model, mhz = "unknown", None
    with open("/proc/cpuinfo") as cpuinfo:
        for line in cpuinfo:
            key, _, value = line.partition(":")
            key, value = key.strip(), value.strip()
            if key == "model name" and model == "unknown":
                model = value
            if key == "cpu MHz" and mhz is None:
                mhz = value
    memory = "unknown"
    with open("/proc/meminfo") as meminfo:
        for line in meminfo:
            if line.startswith("MemTotal:"):
                memory = "%.1f GiB" % (int(line.split()[1]) / 1024 / 1024)
    folder_type = subprocess.run(["stat", "-f", "-c", "%T", tempfile.gettempdir()],
                                 capture_output=True, text=True).stdout.strip()
    compiler = subprocess.run(["c++", "--version"], capture_output=True,
                              text=True).stdout.splitlines()[0]
    return {
        "cpu": model + (" (%s MHz)" % mhz if mhz else ""),
        "cores": os.cpu_count(),
        "memory": memory,
        "kernel": " ".join(platform.uname()[i] for i in (0, 2, 3, 4)),
        "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
        "folder": "%s (%s)" % (tempfile.gettempdir(), folder_type),
        "compiler": compiler,
        "load": " ".join(open("/proc/loadavg").read().split()[:3]),
    }


# ---- timed operations -----------------------------------------------------------------------


def list_cases(syscalls):
    out = subprocess.run([syscalls, "--list"], capture_output=True, text=True, check=True).stdout
    cases = []
    for line in out.splitlines():
        name, what, floor_what = line.split("\t")
        cases.append({"name": name, "what": what, "floor_what": floor_what})
    return cases


def run_benchmarks(kz_bench, repetitions, min_time):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run([kz_bench, "--benchmark_repetitions=%d" % repetitions,
                        "--benchmark_enable_random_interleaving=true",
                        "--benchmark_min_time=%g" % min_time,
                        "--benchmark_report_aggregates_only=true",
                        "--benchmark_out=" + out.name, "--benchmark_out_format=json"],
                       check=True, stdout=subprocess.DEVNULL)
        results = json.load(open(out.name))
    medians, cpu, spread = {}, {}, {}
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    for b in results["benchmarks"]:
        if b.get("run_type") != "aggregate":
            continue
        if b["aggregate_name"] == "median":
            medians[b["run_name"]] = b["real_time"] * scale[b["time_unit"]]
            cpu[b["run_name"]] = b["cpu_time"] * scale[b["time_unit"]]
        elif b["aggregate_name"] == "cv":
            spread[b["run_name"]] = b["real_time"]  # a fraction, not a time
    return medians, cpu, spread


CALL = re.compile(r"^(?:\d+\s+)?([a-z_0-9]+)\(")


def count_calls(syscalls, name, floor, runs=5):
    """System calls per run, by name, between the driver's markers."""
    with tempfile.NamedTemporaryFile(suffix=".strace") as trace:
        command = ["strace", "-f", "-qq", "-o", trace.name, syscalls, name]
        if floor:
            command.append("floor")
        command.append(str(runs))
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        counts = collections.Counter()
        inside = False
        for line in open(trace.name, errors="replace"):
            if '"kz-begin"' in line:
                inside = True
                continue
            if '"kz-end"' in line:
                inside = False
                continue
            match = CALL.match(line)
            if inside and match:
                counts[match.group(1)] += 1
    return {call: n / runs for call, n in counts.items()}


def calls_text(counts):
    if not counts:
        return "none"
    order = sorted(counts.items(), key=lambda item: (-item[1], item[0]))
    return ", ".join("%s %s" % (call, number(n)) for call, n in order)


def number(n):
    return str(int(n)) if n == int(n) else "%.2f" % n


def duration(ns):
    if ns >= 1e6:
        return "%.2f ms" % (ns / 1e6)
    if ns >= 1e3:
        return "%.2f µs" % (ns / 1e3)
    return "%.0f ns" % ns


def measure_operations(build, quick):
    syscalls = find_program(build, "kz_syscalls")
    kz_bench = find_program(build, "kz_bench")
    cases = list_cases(syscalls)
    log("timing %d operations and their floors" % len(cases))
    medians, cpu, spread = run_benchmarks(kz_bench, 3 if quick else 7, 0.05 if quick else 0.2)
    log("counting their system calls")
    for case in cases:
        case["time"] = medians[case["name"]]
        case["cpu"] = cpu[case["name"]]
        case["cv"] = spread.get(case["name"], 0)
        case["calls"] = count_calls(syscalls, case["name"], False)
        if case["floor_what"]:
            case["floor_time"] = medians[case["name"] + "/floor"]
            case["floor_cpu"] = cpu[case["name"] + "/floor"]
            case["floor_cv"] = spread.get(case["name"] + "/floor", 0)
            case["floor_calls"] = count_calls(syscalls, case["name"], True)
    return cases


# ---- the whole game -------------------------------------------------------------------------


def spread_text(values, unit=1e6):
    values = sorted(values)
    if not values:
        return "no data"
    p90 = values[min(len(values) - 1, int(round(0.9 * (len(values) - 1))))]
    return "%.0f / %.0f / %.0f / %.0f" % (values[0] / unit, statistics.median(values) / unit,
                                          p90 / unit, values[-1] / unit)


QUESTION_NUMBER = re.compile(r"^Вопрос (\d+)\.")


def measure_game(build, players, questions):
    host = find_program(build, "kz_game_host")
    player = find_program(build, "kz_game_player")
    log("playing %d questions with %d player process%s" % (questions, players,
                                                          "" if players == 1 else "es"))
    out = subprocess.run([host, player, str(players), str(questions), str(THINK_MS)],
                         capture_output=True, text=True, timeout=900)
    if out.returncode != 0:
        return {"players": players,
                "error": out.stderr.strip() or "exit code %d" % out.returncode}
    game = json.loads(out.stdout)
    published, closed = game["published"], game["closed"]
    shown = collections.defaultdict(dict)  # question -> player -> time
    sent = collections.defaultdict(dict)
    errors = 0
    for p, player_log in enumerate(game["player_logs"]):
        answered = 0
        for line in player_log.splitlines():
            fields = line.split("\t")
            if fields[0] == "shown":
                match = QUESTION_NUMBER.match(fields[2])
                if match:
                    shown[int(match.group(1))][p] = int(fields[1])
            elif fields[0] == "sent":
                answered += 1
                sent[answered][p] = int(fields[1])
        errors += player_log.count("error\t")
    to_last_shown, to_each_shown, to_close, publish_to_close = [], [], [], []
    for q in range(1, len(published) + 1):
        t = published[q - 1]
        if not t:
            continue
        each = [s - t for s in shown[q].values()]
        to_each_shown += each
        if len(each) == players:
            to_last_shown.append(max(each))
        if closed[q - 1] and len(sent[q]) == players:
            to_close.append(closed[q - 1] - max(sent[q].values()))
            publish_to_close.append(closed[q - 1] - t)
    return {
        "players": players,
        "questions": len(published),
        "complete": len(to_last_shown),
        "to_last_shown": to_last_shown,
        "to_each_shown": to_each_shown,
        "to_close": to_close,
        "publish_to_close": publish_to_close,
        "tick_cpu": game["answer_tick_cpu_ns"],
        "publication_spans": game["publication_spans"],
        "errors": errors,
    }


# ---- the programs under Xvfb ----------------------------------------------------------------


# The virtual screen of the end-to-end scripts (e2e/xvfb_lib.sh), started by a shell that keeps
# it until its standard input closes, then ends it and removes its folder.
XVFB_LIB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e", "xvfb_lib.sh")
SCREEN = """
source "$1"
begin_work kz-bench-screen
start_screen 1280x1024
echo "$DISPLAY"
read -r _ || true
"""


class Display:
    def __init__(self):
        self.shell = subprocess.Popen(["bash", "-c", SCREEN, "screen", XVFB_LIB],
                                      stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, text=True)
        self.name = self.shell.stdout.readline().strip()
        if not self.name.startswith(":"):
            self.close()
            raise RuntimeError("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=self.name, QT_QPA_PLATFORM="xcb")
        self.env.pop("WAYLAND_DISPLAY", None)

    def close(self):
        self.shell.stdin.close()
        self.shell.wait()


class Program:
    """One program started from a game folder of its own, as a classroom starts it."""

    def __init__(self, label, built, display, place, arguments=()):
        self.label = label
        self.arguments = list(arguments)
        # The game folder sits in a parent of its own, away from /tmp, so that what other
        # programs do there reaches no figure.
        self.parent = tempfile.mkdtemp(prefix="gui-", dir=place)
        self.folder = os.path.join(self.parent, "game")
        os.mkdir(self.folder)
        self.path = os.path.join(self.folder, os.path.basename(built))
        shutil.copy2(built, self.path)
        self.display = display
        self.process = None

    def start(self, wrapper=(), stdout=subprocess.DEVNULL):
        """Starts the program, or `wrapper` (a command line) running it."""
        self.process = subprocess.Popen([*wrapper, self.path, *self.arguments], cwd=self.folder,
                                        env=self.display.env, stdout=stdout,
                                        stderr=subprocess.DEVNULL, text=True)

    def stop(self):
        if self.process:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None

    def remove(self):
        self.stop()
        shutil.rmtree(self.parent, ignore_errors=True)

    def cpu_ns(self):
        return process_cpu_ns(self.process.pid)

    def memory_kib(self):
        values = {}
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                key, _, value = line.partition(":")
                if key in ("VmRSS", "VmHWM"):
                    values[key] = int(value.split()[0])
        return values

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.display.env, capture_output=True,
                              text=True, timeout=20).stdout.split()

    def window(self):
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--pid", str(self.process.pid))
            if found:
                return found[-1]
            time.sleep(0.1)
        raise RuntimeError("%s showed no window" % self.label)


LIBC = ctypes.CDLL(None, use_errno=True)


def process_cpu_ns(pid):
    """CPU time of the whole process so far, in nanoseconds: every thread it has had, also
    those that have ended, as the kernel counts it. This is the process's CPU clock, which any
    process may read; /proc/PID/stat gives the same count, rounded to clock ticks (10 ms)."""
    clock = ctypes.c_int()
    error = LIBC.clock_getcpuclockid(pid, ctypes.byref(clock))
    if error:
        raise OSError(error, "no CPU clock for process %d" % pid)
    return time.clock_gettime_ns(clock.value)


def perf_works():
    try:
        return subprocess.run(["perf", "stat", "-e", "task-clock", "true"], capture_output=True,
                              timeout=20).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


class PerfCount:
    """`perf stat -e task-clock` attached to a running process: its CPU time while attached,
    all its threads, also those that start or end meanwhile. A check on process_cpu_ns by
    other means."""

    def __init__(self, pid):
        self.started = time.monotonic_ns()
        self.process = subprocess.Popen(
            ["perf", "stat", "-e", "task-clock", "-x", ",", "-p", str(pid)],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

    def stop(self):
        """The CPU time counted and the time perf was attached, both in nanoseconds."""
        self.process.send_signal(signal.SIGINT)
        err = self.process.communicate()[1]
        elapsed = time.monotonic_ns() - self.started
        for line in err.splitlines():
            fields = line.split(",")
            if len(fields) > 2 and fields[2] == "task-clock" and fields[1] == "msec":
                # No thread of the process ran while perf was attached.
                if fields[0] == "<not counted>":
                    return 0.0, elapsed
                return float(fields[0]) * 1e6, elapsed
        return None, elapsed


def churn(programs, seconds, period):
    """Creates and removes a file in every game folder, as a class's answer files come and go
    during a game. The name is one that none of the programs reads in its present state."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for program in programs:
            path = os.path.join(program.folder, "otvet200")
            with open(path, "wb") as out:
                out.write(b"1\r\n1\r\n")
            os.remove(path)
        time.sleep(period)


def trace_programs(programs, seconds, action):
    """Every system call of the running programs, all their threads, while `action` runs for
    `seconds`: per program, calls per second by name and the message files touched."""
    traces = []
    for program in programs:
        trace = tempfile.NamedTemporaryFile(suffix=".strace")
        tracer = subprocess.Popen(["strace", "-f", "-qq", "-o", trace.name, "-p",
                                   str(program.process.pid)], stderr=subprocess.DEVNULL)
        traces.append((program, trace, tracer))
    time.sleep(0.5)  # strace attaches
    action(seconds)
    results = {}
    for program, trace, tracer in traces:
        tracer.send_signal(2)
        tracer.wait()
        counts = collections.Counter()
        touched = collections.Counter()
        for line in open(trace.name, errors="replace"):
            match = CALL.match(line)
            if not match:
                continue
            counts[match.group(1)] += 1
            name = re.search(r'"%s([a-z]+[0-9]*)"' % re.escape(program.folder + "/"), line)
            if name:
                touched["%s %s" % (match.group(1), name.group(1))] += 1
        trace.close()
        results[program.label] = {
            "per_second": {call: n / seconds for call, n in counts.items()},
            "files_per_second": {what: n / seconds for what, n in touched.items()}}
    return results


def time_start(program, first_frame, stages=False):
    """Times from the start of the process to the mapping of its window and to its first
    frame; with `stages`, also what kz_start_stages printed at each stage of its start."""
    watch = subprocess.Popen([first_frame], env=program.display.env, stdout=subprocess.PIPE,
                             text=True)
    if watch.stdout.readline().strip() != "ready":
        raise RuntimeError("kz_first_frame did not start")
    started = time.monotonic_ns()
    program.start(stdout=subprocess.PIPE if stages else subprocess.DEVNULL)
    times = {}
    for line in watch.stdout:
        what, at = line.split()
        times[what] = int(at) - started
    watch.wait()
    process = program.process
    program.stop()
    if stages:
        times["stages"] = {}
        for line in process.stdout:
            name, at, cpu, threads, pooled = line.split()
            times["stages"][name] = {"at": int(at) - started, "cpu": int(cpu),
                                     "threads": int(threads), "pooled": int(pooled)}
        process.stdout.close()
    if "drawn" not in times:
        raise RuntimeError("%s drew no frame" % program.label)
    return times


# Where the CPU time of a start-up goes, by the library a sample fell in, and in the kernel by
# what it was doing there.
LIBRARY_GROUPS = (
    ("ld-linux", "dynamic loader (loading and linking the libraries)"),
    ("libfontconfig", "fontconfig, expat (finding fonts, reading fontconfig's configuration)"),
    ("libexpat", "fontconfig, expat (finding fonts, reading fontconfig's configuration)"),
    ("libfreetype", "FreeType, HarfBuzz (loading fonts, shaping and drawing glyphs)"),
    ("libharfbuzz", "FreeType, HarfBuzz (loading fonts, shaping and drawing glyphs)"),
    ("libQt6Gui", "Qt Gui (painting, text layout)"),
    ("libQt6Widgets", "Qt Widgets"),
    ("libQt6Core", "Qt Core"),
    ("libQt6XcbQpa", "X: Qt's xcb plugin, xcb, Xlib, xkbcommon"),
    ("libxcb", "X: Qt's xcb plugin, xcb, Xlib, xkbcommon"),
    ("libX11", "X: Qt's xcb plugin, xcb, Xlib, xkbcommon"),
    ("libxkbcommon", "X: Qt's xcb plugin, xcb, Xlib, xkbcommon"),
    ("libc.so", "libc, the C++ library"),
    ("libstdc++", "libc, the C++ library"),
    ("libm.so", "libc, the C++ library"),
    ("libgcc_s", "libc, the C++ library"),
)
KERNEL_FAULTS = "kernel: page faults (memory touched the first time)"
KERNEL_THREADS = "kernel: starting threads and waking them (clone, futex)"
KERNEL_MAPPING = "kernel: mapping files and memory (mmap, mprotect, brk)"
KERNEL_CALLS = "kernel: other system calls"
KERNEL_OTHER = "kernel: other (interrupts, scheduling, exec)"
PROFILE_GROUPS = [KERNEL_FAULTS, KERNEL_THREADS, KERNEL_MAPPING, KERNEL_CALLS, KERNEL_OTHER]
for _, group in LIBRARY_GROUPS:
    if group not in PROFILE_GROUPS:
        PROFILE_GROUPS.append(group)
PROFILE_GROUPS.append("other")


def sample_group(frames):
    """The group of one sample of `perf script`, its call chain given leaf first as
    (symbol, library) pairs."""
    symbol, library = frames[0]
    if "kernel" not in library:
        name = os.path.basename(library)
        for prefix, group in LIBRARY_GROUPS:
            if name.startswith(prefix):
                return group
        return "other"
    symbols = [frame[0] for frame in frames if "kernel" in frame[1]]
    if any(s in ("asm_exc_page_fault", "exc_page_fault") for s in symbols):
        return KERNEL_FAULTS
    if "do_syscall_64" in symbols:
        at = symbols.index("do_syscall_64")
        handler = symbols[at - 1] if at > 0 else ""
        if "futex" in handler or "clone" in handler:
            return KERNEL_THREADS
        if any(word in handler for word in ("mmap", "mprotect", "brk")):
            return KERNEL_MAPPING
        if "execve" not in handler:
            return KERNEL_CALLS
    return KERNEL_OTHER


def profile_start(program, frequency):
    """CPU time of one start-up of kz_start_stages up to its first paint, in nanoseconds by
    group, from perf record's samples (every thread)."""
    with tempfile.NamedTemporaryFile(suffix=".perf") as data:
        program.start(wrapper=["perf", "record", "-q", "-g", "-F", str(frequency), "-o",
                               data.name, "--"], stdout=subprocess.PIPE)
        for line in program.process.stdout:
            if line.startswith("painted"):
                break
        program.process.send_signal(signal.SIGINT)
        program.process.communicate(timeout=30)
        program.process = None
        script = subprocess.run(["perf", "script", "-i", data.name, "-F", "ip,sym,dso"],
                                capture_output=True, text=True, timeout=120).stdout
    groups = collections.Counter()
    for block in script.split("\n\n"):
        frames = []
        for line in block.strip().splitlines():
            fields = line.split(None, 1)
            if len(fields) < 2:
                continue
            symbol, _, library = fields[1].rpartition(" (")
            frames.append((symbol, library.rstrip(")")))
        if frames:
            groups[sample_group(frames)] += 1e9 / frequency
    return groups


def bring_player_to_polling(program):
    """Registers the player, with a question in the folder, so that every tick reads it."""
    with open(os.path.join(program.folder, "vopros"), "wb") as question:
        question.write("Какая планета Солнечной системы самая большая?\r\nМарс\r\nЮпитер\r\n"
                       "Сатурн\r\nВенера\r\n".encode("cp1251"))
    window = program.window()
    program.xdotool("windowfocus", "--sync", window)
    # A name into the name field, which has the focus: an empty one registers nobody.
    program.xdotool("type", "--delay", "10", "Pupil")
    program.xdotool("key", "Return")
    deadline = time.monotonic() + 10
    while not os.path.exists(os.path.join(program.folder, "start1")):
        if time.monotonic() > deadline:
            raise RuntimeError("the player did not register")
        time.sleep(0.1)
    return "registered, a question file in the folder: the question timer reads it every " \
           "500 ms and the change timer runs every 1000 ms"


def bring_host_to_polling(program):
    """Opens registration: F3, the bank file typed into the open-file dialog, Enter."""
    bank = os.path.join(program.folder, "bank.txt")
    with open(bank, "wb") as out:
        out.write("Вопрос?\r\nА\r\nБ\r\nВ\r\nГ\r\n1\r\n".encode("cp1251"))
    window = program.window()
    program.xdotool("windowfocus", "--sync", window)
    program.xdotool("key", "F3")
    time.sleep(1.5)
    program.xdotool("type", "--delay", "10", bank)
    program.xdotool("key", "Return")
    time.sleep(1.0)
    # A player file must now be picked up within a tick, which proves the timer runs.
    with open(os.path.join(program.folder, "start1"), "wb") as out:
        out.write(b"Test\r\n")
    return "bank loaded, registration open: the registration timer tests for the next " \
           "registration file every 500 ms"


BARE = "bare window with a label"
BARE_NO_TEXT = "bare window without text"
# The windows whose start-up is taken apart by kz_start_stages, by its argument.
STAGE_MODES = ((BARE_NO_TEXT, "no-text"), (BARE, "label"), ("quizplayer", "player"),
               ("quizhost", "host"))
STAGES = ("main", "application", "window", "shown", "exposed", "painted")
PROFILE_FREQUENCY = 5000  # samples a second


def measure_programs(build, idle_seconds, starts):
    first_frame = find_program(build, "kz_first_frame")
    bare = find_program(build, "kz_bare_window")
    stages = find_program(build, "kz_start_stages")
    built = [(BARE_NO_TEXT, bare, ["--no-text"]), (BARE, bare, []),
             ("quizplayer", find_program(build, "quizplayer"), []),
             ("quizhost", find_program(build, "quizhost"), [])]
    if not first_frame or not bare:
        return {"missing": "the bare window or the first-frame watch was not built"}
    missing = [label for label, path, _ in built if not path]
    display = Display()
    programs = [Program(label, path, display, build, arguments)
                for label, path, arguments in built if path]
    idle = [program for program in programs if program.label != BARE_NO_TEXT]
    staged = [Program(label, stages, display, build, [mode])
              for label, mode in STAGE_MODES] if stages else []
    perf = perf_works()
    results = {"missing": missing, "display": display.name, "programs": {}, "stages": {},
               "profile": {}, "perf": perf}
    try:
        log("timing start-ups under Xvfb")
        for program in programs:
            results["programs"][program.label] = {"mapped": [], "drawn": []}
        for _ in range(starts):
            for program in programs:
                times = time_start(program, first_frame)
                for key in ("mapped", "drawn"):
                    results["programs"][program.label][key].append(times[key])
        if staged:
            log("timing the stages of the start-ups")
            for _ in range(starts):
                for program in staged:
                    results["stages"].setdefault(program.label, []).append(
                        time_start(program, first_frame, stages=True))
        if staged and perf:
            log("profiling the start-ups with perf record")
            for program in staged:
                total = collections.Counter()
                for _ in range(starts):
                    total.update(profile_start(program, PROFILE_FREQUENCY))
                results["profile"][program.label] = {group: ns / starts
                                                     for group, ns in total.items()}
        log("all programs idle together for %d s" % idle_seconds)
        for program in idle:
            program.start()
        for program in idle:
            state = "shown, doing nothing"
            try:
                if program.label == "quizplayer":
                    state = bring_player_to_polling(program)
                elif program.label == "quizhost":
                    state = bring_host_to_polling(program)
            except RuntimeError as fault:
                state = "could not be brought to polling (%s); idle as started" % fault
            results["programs"][program.label]["state"] = state
        time.sleep(2)

        def count_cpu(key, action, seconds):
            counts = {p.label: PerfCount(p.process.pid) for p in idle} if perf else {}
            time.sleep(0.5)  # perf attaches
            before = {p.label: p.cpu_ns() for p in idle}
            started = time.monotonic_ns()
            action(seconds)
            elapsed = time.monotonic_ns() - started
            for program in idle:
                entry = results["programs"][program.label]
                entry[key + "cpu_ns"] = program.cpu_ns() - before[program.label]
                entry[key + "elapsed_ns"] = elapsed
            for label, count in counts.items():
                entry = results["programs"][label]
                entry[key + "perf_ns"], entry[key + "perf_elapsed_ns"] = count.stop()

        count_cpu("", time.sleep, idle_seconds)
        for program in idle:
            results["programs"][program.label].update(program.memory_kib())
        log("tracing the system calls of the idle programs")
        for label, trace in trace_programs(idle, TRACE_SECONDS, time.sleep).items():
            results["programs"][label]["trace"] = trace
        log("the same, while files come and go in the game folders")
        count_cpu("churn_", lambda seconds: churn(idle, seconds, CHURN_PERIOD), CHURN_SECONDS)
        log("tracing them while files come and go")
        traces = trace_programs(idle, TRACE_SECONDS,
                                lambda seconds: churn(idle, seconds, CHURN_PERIOD))
        for label, trace in traces.items():
            results["programs"][label]["churn_trace"] = trace
    finally:
        for program in programs + staged:
            program.remove()
        display.close()
    return results


# ---- the report -----------------------------------------------------------------------------


def ratio(a, b):
    return a / b if b else float("inf")


def write_report(path, facts, cases, game, gui, command):
    by_name = {case["name"]: case for case in cases}
    lines = []
    add = lines.append
    add("# Performance")
    add("")
    add(text("intro"))
    add("")
    add("## Machine")
    add("")
    add("| | |")
    add("|---|---|")
    for key, label in (("date", "taken"), ("cpu", "processor"), ("cores", "cores"),
                       ("memory", "memory"), ("kernel", "kernel"), ("compiler", "compiler"),
                       ("folder", "exchange folder of the benchmarks"),
                       ("load", "load average at the start"),
                       ("load_end", "load average at the end")):
        add("| %s | %s |" % (label, facts[key]))
    add("| command | `%s` |" % command)
    add("")

    add("## Operations of the exchange and the game logic")
    add("")
    add(text("operations", repetitions=facts["repetitions"]))
    add("")
    add("| operation | time | floor | ratio | CPU ratio | calls | floor calls |")
    add("|---|---:|---:|---:|---:|---:|---:|")
    for case in cases:
        calls = sum(case["calls"].values())
        if case["floor_what"]:
            r = ratio(case["time"], case["floor_time"])
            flag = " ⚠" if case["name"] in TARGETED and r > TIME_RATIO_TARGET else ""
            add("| `%s` | %s | %s | %.2f%s | %.2f | %s | %s |" % (
                case["name"], duration(case["time"]), duration(case["floor_time"]), r, flag,
                ratio(case["cpu"], case["floor_cpu"]), number(calls),
                number(sum(case["floor_calls"].values()))))
        else:
            add("| `%s` | %s | — | — | — | %s | — |" % (case["name"], duration(case["time"]),
                                                      number(calls)))
    add("")
    add(text("operations_after", target="%.1f" % TIME_RATIO_TARGET))
    add("")
    add(text("operations_list"))
    add("")
    for case in cases:
        add("- `%s`: %s. Calls: %s." % (case["name"], case["what"], calls_text(case["calls"])))
        if case["floor_what"]:
            add("  Floor: %s. Calls: %s." % (case["floor_what"],
                                            calls_text(case["floor_calls"])))
    add("")

    claims = [by_name["claim/%d" % k] for k in (0, 10, 100, 254) if "claim/%d" % k in by_name]
    if len(claims) == 4:
        per_number = (claims[3]["time"] - claims[0]["time"]) / 254
        floor_per_number = (claims[3]["floor_time"] - claims[0]["floor_time"]) / 254
        lstat = by_name["existence_test"]["floor_time"]
        add("### Growth of a claim with the numbers taken")
        add("")
        add("| numbers taken | claim | floor | ratio | calls |")
        add("|---:|---:|---:|---:|---:|")
        for k, case in zip((0, 10, 100, 254), claims):
            add("| %d | %s | %s | %.2f | %s |" % (k, duration(case["time"]),
                                                 duration(case["floor_time"]),
                                                 ratio(case["time"], case["floor_time"]),
                                                 number(sum(case["calls"].values()))))
        add("")
        add(text("claim_growth", per_number=duration(per_number),
                 floor_per_number=duration(floor_per_number), lstat=duration(lstat),
                 fixed=duration(claims[0]["time"]), fixed_floor=duration(claims[0]["floor_time"])))
        add("")

    write_game(add, game)

    write_programs(add, gui)

    add("## Reading the figures")
    add("")
    for remark in notes(by_name, game) + program_notes(gui):
        add(remark)
    add("")
    with open(path, "w") as out:
        out.write("\n".join(lines).rstrip() + "\n")


def cpu_cell(cpu_ns, elapsed_ns):
    share = 100.0 * cpu_ns / elapsed_ns
    return "%.1f ms | %.3f %%%s" % (cpu_ns / 1e6, share, " ⚠" if share > CPU_TARGET_PERCENT else "")


def perf_cell(entry, key):
    counted = entry.get(key + "perf_ns")
    if counted is None:
        return "—"
    return "%.1f ms (%.3f %%)" % (counted / 1e6, 100.0 * counted / entry[key + "perf_elapsed_ns"])


def write_programs(add, gui):
    add("## The programs under Xvfb")
    add("")
    if "programs" not in gui:
        add(text("programs_not_measured", missing=gui.get("missing", "no display")))
        add("")
        return
    programs = gui["programs"]
    bare = programs[BARE]
    idle = [(label, entry) for label, entry in programs.items() if "cpu_ns" in entry]
    add(text("programs"))
    add("")
    if idle:
        add("### Idle for %.0f s, all programs at the same time" % (bare["elapsed_ns"] / 1e9))
        add("")
        add("| program | state | CPU time | of one core | perf stat | × bare | RSS | × bare |")
        add("|---|---|---:|---:|---:|---:|---:|---:|")
        for label, entry in idle:
            add("| %s | %s | %s | %s | %s | %.1f MiB | %.2f |" % (
                label, entry.get("state", ""), cpu_cell(entry["cpu_ns"], entry["elapsed_ns"]),
                perf_cell(entry, ""), times_text(entry["cpu_ns"], bare["cpu_ns"]),
                entry["VmRSS"] / 1024, ratio(entry["VmRSS"], bare["VmRSS"])))
        add("")
        add(text("idle_target", target="%.1f" % CPU_TARGET_PERCENT))
        add("")
        add("### The same while the game folder changes")
        add("")
        add(text("churn", seconds="%d" % CHURN_SECONDS, period="%d" % (CHURN_PERIOD * 1000)))
        add("")
        add("| program | CPU time | of one core | perf stat | × bare |")
        add("|---|---:|---:|---:|---:|")
        for label, entry in idle:
            add("| %s | %s | %s | %s |" % (
                label, cpu_cell(entry["churn_cpu_ns"], entry["churn_elapsed_ns"]),
                perf_cell(entry, "churn_"), times_text(entry["churn_cpu_ns"],
                                                       bare["churn_cpu_ns"])))
        add("")
        add("### System calls of the idle programs")
        add("")
        add(text("trace", seconds="%d" % TRACE_SECONDS))
        add("")
        add("| program | folder | calls per second | by name | message files, per second |")
        add("|---|---|---:|---|---|")
        for key, folder in (("trace", "quiet"), ("churn_trace", "changing")):
            for label, entry in idle:
                if key not in entry:
                    continue
                per_second = entry[key]["per_second"]
                files = entry[key]["files_per_second"]
                add("| %s | %s | %.1f | %s | %s |" % (
                    label, folder, sum(per_second.values()),
                    ", ".join("%s %.1f" % item for item in
                              sorted(per_second.items(), key=lambda i: -i[1])) or "none",
                    ", ".join("%s %.1f" % item for item in sorted(files.items())) or "none"))
        add("")
    add("### Start-up to the first frame")
    add("")
    add(text("first_frame", starts="%d" % len(bare["drawn"])))
    add("")
    add("| program | window mapped | first frame | × bare |")
    add("|---|---:|---:|---:|")
    bare_drawn = statistics.median(bare["drawn"])
    for label, entry in programs.items():
        drawn = statistics.median(entry["drawn"])
        add("| %s | %.1f ms | %.1f ms | %.2f |" % (label, statistics.median(entry["mapped"]) / 1e6,
                                                drawn / 1e6, ratio(drawn, bare_drawn)))
    add("")
    for label in gui.get("missing", []):
        add(text("program_missing", label=label))
        add("")
    write_stages(add, gui)


# The rows of the stage table, each described by its paragraph "stage_<row>".
STAGE_ROWS = ("main", "application", "window", "shown", "exposed", "painted", "drawn")


STAGE_GROUPS = {"start": ("main", "application"), "built_shown": ("window", "shown"),
                "display": ("exposed", "drawn")}


def stage_steps(run):
    """Wall and CPU time of every stage of one start, each from the end of the one before."""
    steps = {}
    at, cpu = 0, 0
    for name in STAGES:
        stage = run["stages"][name]
        steps[name] = (stage["at"] - at, stage["cpu"] - cpu)
        at, cpu = stage["at"], stage["cpu"]
    steps["drawn"] = (run["drawn"] - at, None)
    steps["total"] = (run["drawn"], None)
    steps["cpu_total"] = (cpu, cpu)  # all the CPU time up to the end of the first paint
    # The stages taken together as the notes compare them.
    for name, parts in STAGE_GROUPS.items():
        cpus = [steps[part][1] for part in parts]
        steps[name] = (sum(steps[part][0] for part in parts),
                       None if None in cpus else sum(cpus))
    return steps


def stage_medians(runs):
    steps = [stage_steps(run) for run in runs]
    out = {}
    for name in steps[0]:
        walls = [s[name][0] for s in steps]
        cpus = [s[name][1] for s in steps if s[name][1] is not None]
        out[name] = (statistics.median(walls), statistics.median(cpus) if cpus else None)
    out["pooled_before_paint"] = statistics.median(r["stages"]["exposed"]["pooled"]
                                                   for r in runs)
    out["pooled"] = statistics.median(r["stages"]["painted"]["pooled"] for r in runs)
    out["threads"] = statistics.median(r["stages"]["painted"]["threads"] for r in runs)
    return out


def write_stages(add, gui):
    if not gui.get("stages"):
        add(text("stages_missing"))
        add("")
        return
    medians = {label: stage_medians(runs) for label, runs in gui["stages"].items()}
    labels = list(medians)
    add("### Where the start-up goes")
    add("")
    add(text("stages", starts="%d" % len(gui["stages"][labels[0]])))
    add("")
    add("| stage | " + " | ".join(labels) + " |")
    add("|---|" + "---:|" * len(labels))
    rows = [(name, text("stage_" + name)) for name in STAGE_ROWS]
    for name, row in rows + [("total", text("start_to_first_frame"))]:
        cells = []
        for label in labels:
            wall, cpu = medians[label][name]
            cells.append("%.1f" % (wall / 1e6) + (" (%.1f)" % (cpu / 1e6) if cpu is not None
                                                  else ""))
        add("| %s | %s |" % (row, " | ".join(cells)))
    add("| threads at the first frame (of them Qt's thread pool) | %s |" % " | ".join(
        "%d (%d)" % (medians[label]["threads"], medians[label]["pooled"]) for label in labels))
    add("")
    profile = gui.get("profile", {})
    if profile:
        add("### The CPU time of a start-up, by where it is spent")
        add("")
        add(text("profile", frequency="%d" % PROFILE_FREQUENCY,
                 starts="%d" % len(gui["stages"][labels[0]])))
        add("")
        shown = [label for label in labels if label in profile]
        add("| where | " + " | ".join(shown) + " |")
        add("|---|" + "---:|" * len(shown))
        for group in PROFILE_GROUPS:
            if all(profile[label].get(group, 0) < 0.05e6 for label in shown):
                continue
            add("| %s | %s |" % (group, " | ".join("%.1f" % (profile[label].get(group, 0) / 1e6)
                                                  for label in shown)))
        add("| **total** | %s |" % " | ".join("%.1f" % (sum(profile[label].values()) / 1e6)
                                             for label in shown))
        add("")
    elif not gui.get("perf"):
        add(text("profile_missing"))
        add("")
    for remark in start_notes(medians, profile):
        add(remark)
    if medians:
        add("")


# The rows of the table of what a program's start-up takes beyond the bare window's, each
# described by its paragraph "beyond_<row>" (the first: "start_to_first_frame").
BEYOND_ROWS = ("total", "window", "shown", "built_shown", "painted", "display", "start",
               "cpu_total")


def start_notes(medians, profile):
    """Where each program's start-up goes beyond the bare window's, from this run's figures."""
    out = []
    if BARE not in medians:
        return out
    bare = medians[BARE]
    if BARE_NO_TEXT in medians:
        plain = medians[BARE_NO_TEXT]
        note = text("label_costs",
                    cpu="%.1f" % ((bare["cpu_total"][1] - plain["cpu_total"][1]) / 1e6),
                    wall="%.1f" % ((bare["total"][0] - plain["total"][0]) / 1e6),
                    built="%.1f" % (bare["built_shown"][1] / 1e6),
                    built_plain="%.1f" % (plain["built_shown"][1] / 1e6))
        if profile.get(BARE) and profile.get(BARE_NO_TEXT):
            fonts = [group for group in PROFILE_GROUPS if group.startswith(("fontconfig",
                                                                            "FreeType"))]
            note += text("label_costs_fonts",
                         fonts="%.1f" % (sum(profile[BARE].get(g, 0) for g in fonts) / 1e6),
                         fonts_plain="%.1f" % (
                             sum(profile[BARE_NO_TEXT].get(g, 0) for g in fonts) / 1e6))
        out.append(note + ".")
    programs = [label for label in ("quizplayer", "quizhost") if label in medians]
    if programs:
        out.append("")
        out.append(text("beyond"))
        out.append("")
        out.append("| | " + " | ".join(programs) + " |")
        out.append("|---|" + "---:|" * len(programs))
        for name in BEYOND_ROWS:
            cells = []
            for label in programs:
                own = medians[label]
                if name == "cpu_total":
                    cells.append("(%+.1f)" % ((own[name][1] - bare[name][1]) / 1e6))
                    continue
                cell = "%+.1f" % ((own[name][0] - bare[name][0]) / 1e6)
                if own[name][1] is not None and bare[name][1] is not None:
                    cell += " (%+.1f)" % ((own[name][1] - bare[name][1]) / 1e6)
                cells.append(cell)
            row = text("start_to_first_frame" if name == "total" else "beyond_" + name)
            out.append("| %s | %s |" % (row, " | ".join(cells)))
        out.append("")
    for label in programs:
        own = medians[label]
        parts = []
        if profile.get(label) and profile.get(BARE):
            more = sorted(((profile[label].get(g, 0) - profile[BARE].get(g, 0)) / 1e6, g)
                          for g in PROFILE_GROUPS)
            more = [(d, g) for d, g in reversed(more) if d >= 1.0]
            if more:
                parts.append(text("beyond_profile", groups="; ".join(
                    "%s %+.1f ms" % (g, d) for d, g in more)))
        if own["pooled"] > 0 and own["pooled_before_paint"] == 0 and bare["pooled"] == 0:
            parts.append(text("thread_pool", threads="%d" % own["pooled"]))
        if parts:
            out.append("- %s: %s" % (label, " ".join(parts)))
    return out


def times_text(value, bare):
    return "%.2f" % ratio(value, bare) if bare else "—"


def write_game(add, classes):
    """The whole-game section: one game per class size."""
    add("## The whole game: the host logic and a class of player processes")
    add("")
    played = [game for game in classes if "error" not in game]
    for game in classes:
        if "error" in game:
            add(text("game_not_measured", players="%d" % game["players"], error=game["error"]))
            add("")
    if not played:
        return
    add(text("game", tick="%d" % TICK_MS, think="%d" % THINK_MS, span="%.2f" % (
        max(max(game["publication_spans"] or [0]) for game in played) / 1e6)))
    add("")
    add("| class | questions asked | with every player's time complete | I/O errors shown by "
        "players |")
    add("|---|---:|---:|---:|")
    for game in played:
        add("| %s | %d | %d | %d |" % (class_text(game["players"]), game["questions"],
                                       game["complete"], game["errors"]))
    add("")
    add(text("game_errors"))
    add("")
    add("| interval | class | min / median / p90 / max (ms) | bound |")
    add("|---|---|---:|---|")
    # Each interval is described by its paragraphs "game_row_<key>" and "game_bound_<key>".
    rows = (
        (text("game_row_to_close"), "to_close", text("game_bound_to_close", tick=TICK_MS), 1e6),
        (text("game_row_to_last_shown"), "to_last_shown",
         text("game_bound_to_last_shown", tick=TICK_MS), 1e6),
        (text("game_row_to_each_shown"), "to_each_shown", text("game_bound_to_each_shown"),
         1e6),
        (text("game_row_publish_to_close"), "publish_to_close",
         text("game_bound_publish_to_close"), 1e6),
        (text("game_row_tick_cpu"), "tick_cpu", "", 1e3),
    )
    for label, key, bound, unit in rows:
        for game in played:
            add("| %s | %s | %s | %s |" % (label, class_text(game["players"]),
                                           spread_text(game[key], unit), bound))
    add("")
    for game in played:
        over_show = [v for v in game["to_last_shown"] if v > TICK_MS * 1e6 * 1.1]
        over_close = [v for v in game["to_close"] if v > TICK_MS * 1e6 * 1.1]
        add(text("game_over_tick", **{"class": class_text(game["players"]).capitalize()},
                 over_show="%d" % len(over_show), over_close="%d" % len(over_close)))
        add("")
    closings = [(game["players"], sorted(game["to_close"])) for game in played
                if game["to_close"]]
    if closings:
        add(text("game_closing", tick="%d" % TICK_MS, half_tick="%d" % (TICK_MS // 2),
                 closings="; ".join(
                     text("game_closing_class", **{"class": class_text(players)},
                          median="%.0f" % (statistics.median(values) / 1e6),
                          max="%.0f" % (values[-1] / 1e6))
                     for players, values in closings)))
        add("")


def class_text(players):
    return "1 pupil" if players == 1 else "%d pupils" % players


def notes(by_name, game):
    """What the figures show. Each remark is made only when the calls it explains were seen in
    this run, so that the text stays true when the code changes."""
    out = []

    def calls(name):
        return by_name[name]["calls"] if name in by_name else {}

    def floor_calls(name):
        return by_name[name].get("floor_calls", {}) if name in by_name else {}

    def total(counts):
        return number(sum(counts.values()))

    for name in ("host_registration_tick_idle", "host_answer_tick_idle",
                 "player_question_tick_absent"):
        n = sum(calls(name).values())
        out.append(text("idle_calls", name=name, count=number(n), plural="" if n == 1 else "s",
                        calls=calls_text(calls(name))))
    absent = calls("player_question_tick_absent")
    if absent.get("openat") and not absent.get("newfstatat"):
        case = by_name["player_question_tick_absent"]
        present = by_name["player_question_tick"]
        out.append(text("question_tick_opens", absent="%.2f" % (case["time"] / 1000.0),
                        floor="%.2f" % (case["floor_time"] / 1000.0),
                        present="%.2f" % ratio(present["time"], present["floor_time"])))
    read = calls("question_read")
    if read:
        note = text("question_read", calls=total(read),
                    floor_calls=total(floor_calls("question_read")))
        if read.get("newfstatat", 0) >= 2:
            note += " " + text("question_read_checks")
            lstat = by_name["existence_test"]["floor_time"]
            for name in ("question_read", "player_question_tick"):
                case = by_name[name]
                note += " " + text("question_read_against_lstat", name=name, ratio="%.2f" % ratio(
                    case["time"], case["floor_time"] + lstat))
        out.append(note)
    claim = calls("claim/0")
    if claim:
        note = text("claim", calls=total(claim), floor_calls=total(floor_calls("claim/0")))
        if claim.get("link"):
            note += " " + text("claim_link")
        if claim.get("uname") or claim.get("getpid"):
            note += " " + text("claim_names")
        out.append(note)
    publish = calls("question_publish")
    if publish:
        case = by_name["question_publish"]
        note = text("publish", calls=total(publish),
                    floor_calls=total(floor_calls("question_publish")))
        extra = publish.get("write", 0) - floor_calls("question_publish").get("write", 0)
        if extra > 0:
            note += text("publish_writes", writes=number(publish["write"]))
        note += "."
        r = ratio(case["time"], case["floor_time"])
        if r < 1:
            note += " " + text("publish_within_spread", ratio="%.2f" % r,
                               cv="%.0f" % (100 * case["cv"]),
                               floor_cv="%.0f" % (100 * case["floor_cv"]))
        out.append(note)
    ask = calls("host_ask_question")
    if ask.get("newfstatat", 0) > 100:
        out.append(text("ask", calls=total(ask), lstats=number(ask["newfstatat"])))
    tick = calls("host_answer_tick_100")
    if tick:
        note = text("answer_tick", calls=total(tick),
                    floor_calls=total(floor_calls("host_answer_tick_100")))
        if tick.get("fcntl", 0) > 100:
            note += " " + text("answer_tick_deletion")
        out.append(note)
    bank = by_name.get("bank_load_1000")
    if bank:
        out.append(text("bank", time=duration(bank["time"]),
                        ratio="%.1f" % ratio(bank["time"], bank["floor_time"]),
                        calls=total(bank["calls"]), floor_calls=total(bank["floor_calls"])))
    return out


def program_notes(gui):
    out = []
    entry = gui.get("programs", {}).get("quizhost", {})
    for key, when in (("trace", "host_dialog_watch_idle"),
                      ("churn_trace", "host_dialog_watch_churn")):
        per_second = entry.get(key, {}).get("per_second", {})
        file_work = per_second.get("access", 0) + per_second.get("statx", 0)
        if file_work > 10:
            out.append(text("host_dialog_watch", count="%.0f" % file_work, when=text(when)))
            break
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", help="the build folder of the programs measured")
    parser.add_argument("--out", required=True)
    parser.add_argument("--quick", action="store_true",
                        help="short runs, to try the command itself; the figures are rough")
    parser.add_argument("--figures", help="also keep every figure measured in this JSON file")
    parser.add_argument("--from-figures", dest="from_figures",
                        help="measure nothing: write the report from figures kept by --figures")
    args = parser.parse_args()

    if args.from_figures:
        with open(args.from_figures) as kept:
            figures = json.load(kept)
    else:
        if not args.build:
            parser.error("--build is needed to measure")
        facts = machine()
        facts["repetitions"] = 3 if args.quick else 7
        cases = measure_operations(args.build, args.quick)
        game = [measure_game(args.build, players, questions)
                for players, questions in (QUICK_GAME_CLASSES if args.quick else GAME_CLASSES)]
        try:
            gui = measure_programs(args.build, 5 if args.quick else IDLE_SECONDS,
                                   2 if args.quick else STARTS)
        except (OSError, RuntimeError) as fault:
            gui = {"missing": str(fault)}
        facts["load_end"] = " ".join(open("/proc/loadavg").read().split()[:3])
        figures = {"facts": facts, "cases": cases, "game": game, "gui": gui,
                   "command": "./bench --quick" if args.quick else "./bench"}
        if args.figures:
            with open(args.figures, "w") as kept:
                json.dump(figures, kept, ensure_ascii=False, indent=1)
    write_report(args.out, figures["facts"], figures["cases"], figures["game"], figures["gui"],
                 figures["command"])
    log("wrote " + args.out)


if __name__ == "__main__":
    main()
