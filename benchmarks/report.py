#!/usr/bin/env python3
"""Takes every performance figure of Кругозорка and writes them to docs/performance.md.

Run through ./bench, which builds the programs first. Every figure is measured in this run;
each is set beside a floor measured in the same run, because absolute times drift on a shared
machine.
"""

import argparse
import collections
import datetime
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

IDLE_SECONDS = 60
STARTS = 7  # start-ups timed per program
TRACE_SECONDS = 10
CHURN_SECONDS = 20
CHURN_PERIOD = 0.1
GAME_PLAYERS = 100
GAME_QUESTIONS = 20
TICK_MS = 500
CPU_TARGET_PERCENT = 0.2
TIME_RATIO_TARGET = 1.5
# The operations whose time has a target: within 1.5 x the floor.
TARGETED = {"existence_test", "question_read", "host_registration_tick_idle",
            "host_answer_tick_idle", "player_question_tick", "player_question_tick_absent"}


def log(text):
    print(text, file=sys.stderr, flush=True)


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
    medians, cpu = {}, {}
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    for b in results["benchmarks"]:
        if b.get("run_type") == "aggregate" and b["aggregate_name"] == "median":
            medians[b["run_name"]] = b["real_time"] * scale[b["time_unit"]]
            cpu[b["run_name"]] = b["cpu_time"] * scale[b["time_unit"]]
    return medians, cpu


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
    medians, cpu = run_benchmarks(kz_bench, 3 if quick else 7, 0.05 if quick else 0.2)
    log("counting their system calls")
    for case in cases:
        case["time"] = medians[case["name"]]
        case["cpu"] = cpu[case["name"]]
        case["calls"] = count_calls(syscalls, case["name"], False)
        if case["floor_what"]:
            case["floor_time"] = medians[case["name"] + "/floor"]
            case["floor_cpu"] = cpu[case["name"] + "/floor"]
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
    log("playing %d questions with %d player processes" % (questions, players))
    out = subprocess.run([host, player, str(players), str(questions)], capture_output=True,
                         text=True, timeout=600)
    if out.returncode != 0:
        return {"error": out.stderr.strip() or "exit code %d" % out.returncode}
    game = json.loads(out.stdout)
    published, closed = game["published"], game["closed"]
    shown = collections.defaultdict(dict)  # question -> player -> time
    sent = collections.defaultdict(dict)
    errors = 0
    for p, text in enumerate(game["player_logs"]):
        answered = 0
        for line in text.splitlines():
            fields = line.split("\t")
            if fields[0] == "shown":
                match = QUESTION_NUMBER.match(fields[2])
                if match:
                    shown[int(match.group(1))][p] = int(fields[1])
            elif fields[0] == "sent":
                answered += 1
                sent[answered][p] = int(fields[1])
        errors += text.count("error\t")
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


class Display:
    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name, QT_QPA_PLATFORM="xcb")
        self.env.pop("WAYLAND_DISPLAY", None)

    def close(self):
        self.server.terminate()
        self.server.wait()


class Program:
    """One program started from a game folder of its own, as a classroom starts it."""

    def __init__(self, label, built, display, place):
        self.label = label
        # The game folder sits in a parent of its own, away from /tmp, so that what other
        # programs do there reaches no figure.
        self.parent = tempfile.mkdtemp(prefix="gui-", dir=place)
        self.folder = os.path.join(self.parent, "game")
        os.mkdir(self.folder)
        self.path = os.path.join(self.folder, os.path.basename(built))
        shutil.copy2(built, self.path)
        self.display = display
        self.process = None

    def start(self):
        self.process = subprocess.Popen([self.path], cwd=self.folder, env=self.display.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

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
        """CPU time of every thread so far, from the scheduler's own count."""
        total = 0
        tasks = "/proc/%d/task" % self.process.pid
        for task in os.listdir(tasks):
            with open(os.path.join(tasks, task, "schedstat")) as schedstat:
                total += int(schedstat.read().split()[0])
        return total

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


def time_start(program, first_frame):
    watch = subprocess.Popen([first_frame], env=program.display.env, stdout=subprocess.PIPE,
                             text=True)
    if watch.stdout.readline().strip() != "ready":
        raise RuntimeError("kz_first_frame did not start")
    started = time.monotonic_ns()
    program.start()
    times = {}
    for line in watch.stdout:
        what, at = line.split()
        times[what] = int(at) - started
    watch.wait()
    program.stop()
    if "drawn" not in times:
        raise RuntimeError("%s drew no frame" % program.label)
    return times


def bring_player_to_polling(program):
    """Registers the player, with a question in the folder, so that every tick reads it."""
    with open(os.path.join(program.folder, "vopros"), "wb") as question:
        question.write("Какая планета Солнечной системы самая большая?\r\nМарс\r\nЮпитер\r\n"
                       "Сатурн\r\nВенера\r\n".encode("cp1251"))
    window = program.window()
    program.xdotool("windowfocus", "--sync", window)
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


def measure_programs(build, idle_seconds, starts):
    first_frame = find_program(build, "kz_first_frame")
    built = {"bare Qt window": find_program(build, "kz_bare_window"),
             "quizplayer": find_program(build, "quizplayer"),
             "quizhost": find_program(build, "quizhost")}
    if not first_frame or not built["bare Qt window"]:
        return {"missing": "the bare window or the first-frame watch was not built"}
    missing = [label for label, path in built.items() if not path]
    built = {label: path for label, path in built.items() if path}
    display = Display()
    programs = [Program(label, path, display, build) for label, path in built.items()]
    results = {"missing": missing, "display": display.name, "programs": {}}
    try:
        log("timing start-ups under Xvfb")
        for program in programs:
            results["programs"][program.label] = {"mapped": [], "drawn": []}
        for _ in range(starts):
            for program in programs:
                times = time_start(program, first_frame)
                for key in ("mapped", "drawn"):
                    results["programs"][program.label][key].append(times[key])
        log("all programs idle together for %d s" % idle_seconds)
        for program in programs:
            program.start()
        for program in programs:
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
        before = {p.label: p.cpu_ns() for p in programs}
        started = time.monotonic_ns()
        time.sleep(idle_seconds)
        elapsed = time.monotonic_ns() - started
        for program in programs:
            entry = results["programs"][program.label]
            entry["cpu_ns"] = program.cpu_ns() - before[program.label]
            entry["elapsed_ns"] = elapsed
            entry.update(program.memory_kib())
        log("tracing the system calls of the idle programs")
        for label, trace in trace_programs(programs, TRACE_SECONDS, time.sleep).items():
            results["programs"][label]["trace"] = trace
        log("the same, while files come and go in the game folders")
        before = {p.label: p.cpu_ns() for p in programs}
        started = time.monotonic_ns()
        churn(programs, CHURN_SECONDS, CHURN_PERIOD)
        elapsed = time.monotonic_ns() - started
        for program in programs:
            entry = results["programs"][program.label]
            entry["churn_cpu_ns"] = program.cpu_ns() - before[program.label]
            entry["churn_elapsed_ns"] = elapsed
        log("tracing them while files come and go")
        traces = trace_programs(programs, TRACE_SECONDS,
                                lambda seconds: churn(programs, seconds, CHURN_PERIOD))
        for label, trace in traces.items():
            results["programs"][label]["churn_trace"] = trace
    finally:
        for program in programs:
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
    add("Every figure below was measured by `./bench`, which rebuilds the programs and writes "
        "this file anew. Each time is set beside a *floor*: the least the protocol itself "
        "demands for the same work, written as bare system calls in plain C over the same "
        "files and timed in the same run, so that a drift of the shared machine moves both. "
        "The ratio is the figure to watch.")
    add("")
    add("## Machine")
    add("")
    add("| | |")
    add("|---|---|")
    for key, label in (("date", "taken"), ("cpu", "processor"), ("cores", "cores"),
                       ("memory", "memory"), ("kernel", "kernel"), ("compiler", "compiler"),
                       ("folder", "exchange folder of the benchmarks"),
                       ("load", "load average at the start")):
        add("| %s | %s |" % (label, facts[key]))
    add("| command | `%s` |" % command)
    add("")

    add("## Operations of the exchange and the game logic")
    add("")
    add("Google Benchmark, the median of %s repetitions interleaved at random; system calls "
        "counted with `strace -f` around single runs of the same operation "
        "(`kz_syscalls`). `newfstatat` with `AT_SYMLINK_NOFOLLOW` is `lstat`, with "
        "`AT_EMPTY_PATH` it is `fstat`." % facts["repetitions"])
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
    add("Time is wall-clock time; the CPU ratio compares the processor time alone, which "
        "leaves out waiting for the disk. The idle ticks and the question read have a target: a "
        "time within %.1f × the floor; ⚠ marks one above it." % TIME_RATIO_TARGET)
    add("")
    add("What each operation and its floor are, and their system calls per run:")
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
        add("The claim grows linearly, by one `lstat` per number taken: %s per number "
            "(from 0 to 254 taken), against %s per number for the floor and %s for one bare "
            "`lstat` measured alone. What does not grow is the fixed part: %s with nothing "
            "taken, against %s for the floor." % (
                duration(per_number), duration(floor_per_number), duration(lstat),
                duration(claims[0]["time"]), duration(claims[0]["floor_time"])))
        add("")

    add("## The whole game: %s player processes and the host logic" % game.get("players", ""))
    add("")
    if "error" in game:
        add("Not measured in this run: %s." % game["error"])
    else:
        add("`kz_game_host` runs the host logic with its two timers ticking every 500 ms, and "
            "starts %d `kz_game_player` processes (a headless player of its own, since the "
            "headless player in tools/ tells when it sends but not when it shows a "
            "question): the player logic with its question timer "
            "(500 ms) and change timer (1000 ms) started at registration, each at a moment of "
            "its own, and a player who sends the moment sending is offered. Times come from "
            "the steady clock that all processes share. A question counts as published at "
            "the host's last step before the question file replaces the previous one (it "
            "shows the fourth answer); its next step comes at most %.2f ms later, so the "
            "publication lies within that span. %d questions were asked, %d of them "
            "with every player's time complete; %d I/O errors were shown by players (a read "
            "that met the host's writing, retried at the next tick)." % (
                game["players"], max(game["publication_spans"] or [0]) / 1e6,
                game["questions"], game["complete"], game["errors"]))
        add("")
        add("| interval | min / median / p90 / max (ms) | bound |")
        add("|---|---:|---|")
        add("| publication → the last player shows the question (per question) | %s | one "
            "question tick: %d ms plus file time |" % (spread_text(game["to_last_shown"]),
                                                       TICK_MS))
        add("| publication → a player shows it (every player, every question) | %s | the "
            "same |" % spread_text(game["to_each_shown"]))
        add("| the last answer file published → question closed | %s | one answer tick: "
            "%d ms plus file time |" % (spread_text(game["to_close"]), TICK_MS))
        add("| publication → question closed | %s | a question tick, a change tick (1000 ms) "
            "and an answer tick |" % spread_text(game["publish_to_close"]))
        add("| CPU time of one host answer tick (every tick), in µs | %s | |" %
            spread_text(game["tick_cpu"], 1e3))
        over_show = [v for v in game["to_last_shown"] if v > TICK_MS * 1e6 * 1.1]
        over_close = [v for v in game["to_close"] if v > TICK_MS * 1e6 * 1.1]
        add("")
        add("Questions whose last player needed more than one tick plus 10 %%: %d; closings "
            "that needed more than one tick plus 10 %%: %d." % (len(over_show), len(over_close)))
    add("")

    add("## The programs under Xvfb")
    add("")
    if "programs" not in gui:
        add("Not measured in this run: %s." % gui.get("missing", "no display"))
    else:
        bare = gui["programs"]["bare Qt window"]
        add("Each program is copied into a game folder of its own (in the build folder, away "
            "from /tmp, where other programs come and go) and started on one Xvfb "
            "display (1280×1024, no window manager), beside `kz_bare_window`: a Qt window that "
            "does nothing, started the way both programs start. CPU time is the scheduler's "
            "count for every thread of the process (`/proc/PID/task/*/schedstat`); memory is "
            "`VmRSS` at the end of the idle time.")
        add("")
        add("### Idle for %.0f s, all programs at the same time" % (bare["elapsed_ns"] / 1e9))
        add("")
        add("| program | state | CPU time | of one core | × bare | RSS | × bare |")
        add("|---|---|---:|---:|---:|---:|---:|")
        for label, entry in gui["programs"].items():
            if "cpu_ns" not in entry:
                continue
            share = 100.0 * entry["cpu_ns"] / entry["elapsed_ns"]
            flag = " ⚠" if share > CPU_TARGET_PERCENT else ""
            cpu_ratio = "%.2f" % ratio(entry["cpu_ns"], bare["cpu_ns"]) if bare["cpu_ns"] else "—"
            add("| %s | %s | %.1f ms | %.3f %%%s | %s | %.1f MiB | %.2f |" % (
                label, entry.get("state", ""), entry["cpu_ns"] / 1e6, share, flag, cpu_ratio,
                entry["VmRSS"] / 1024, ratio(entry["VmRSS"], bare["VmRSS"])))
        add("")
        add("Target: under %.1f %% of one core; ⚠ marks a program above it." %
            CPU_TARGET_PERCENT)
        add("")
        add("### The same while the game folder changes")
        add("")
        add("For %d s, a file is created and removed in each game folder every %d ms, as the "
            "answer files of a class come and go; no program reads it." % (
                CHURN_SECONDS, CHURN_PERIOD * 1000))
        add("")
        add("| program | CPU time | of one core | × bare |")
        add("|---|---:|---:|---:|")
        for label, entry in gui["programs"].items():
            if "churn_cpu_ns" not in entry:
                continue
            share = 100.0 * entry["churn_cpu_ns"] / entry["churn_elapsed_ns"]
            flag = " ⚠" if share > CPU_TARGET_PERCENT else ""
            cpu_ratio = ("%.2f" % ratio(entry["churn_cpu_ns"], bare["churn_cpu_ns"])
                         if bare["churn_cpu_ns"] else "—")
            add("| %s | %.1f ms | %.3f %%%s | %s |" % (label, entry["churn_cpu_ns"] / 1e6, share,
                                                     flag, cpu_ratio))
        add("")
        add("### System calls of the idle programs")
        add("")
        add("Traced with `strace -f -p` for %d s after the idle time, with the folder quiet "
            "and again while it changes as above (the trace itself slows the programs, so it "
            "is kept out of the CPU figures); per second, all threads:" % TRACE_SECONDS)
        add("")
        add("| program | folder | calls per second | by name | message files, per second |")
        add("|---|---|---:|---|---|")
        for key, folder in (("trace", "quiet"), ("churn_trace", "changing")):
            for label, entry in gui["programs"].items():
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
        add("From the start of the process to the mapping of its window and to the first "
            "drawing into it (the X DAMAGE extension, watched by `kz_first_frame`); the median "
            "of %d starts, taken in turn with the bare window." % len(bare["drawn"]))
        add("")
        add("| program | window mapped | first frame | × bare |")
        add("|---|---:|---:|---:|")
        bare_drawn = statistics.median(bare["drawn"])
        for label, entry in gui["programs"].items():
            drawn = statistics.median(entry["drawn"])
            add("| %s | %.1f ms | %.1f ms | %.2f |" % (label,
                                                    statistics.median(entry["mapped"]) / 1e6,
                                                    drawn / 1e6, ratio(drawn, bare_drawn)))
        add("")
        slow = [label for label, entry in gui["programs"].items()
                if statistics.median(entry["drawn"]) > 1.5 * bare_drawn]
        if slow:
            add("Where the start-up time of %s beyond the bare window's goes has not been "
                "measured here." % " and ".join(slow))
            add("")
        for label in gui.get("missing", []):
            add("Not measured: %s, which this build does not have yet." % label)
        add("")

    add("## Reading the figures")
    add("")
    for remark in notes(by_name, game) + program_notes(gui):
        add(remark)
    add("")
    with open(path, "w") as out:
        out.write("\n".join(lines).rstrip() + "\n")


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
        out.append("- `%s` makes %s system call%s when nothing is new: %s." % (
            name, number(n), "" if n == 1 else "s", calls_text(calls(name))))
    absent = calls("player_question_tick_absent")
    if absent.get("openat") and not absent.get("newfstatat"):
        case = by_name["player_question_tick_absent"]
        present = by_name["player_question_tick"]
        out.append(
            "- The player's question tick tests for the question file by opening it: an "
            "`open` that finds no file costs more than an `lstat` (%.2f µs against %.2f µs "
            "here, which puts the tick without a question file over its target), but while "
            "the file is there, which is the whole game, it saves the `lstat` before every "
            "open (the tick with a question file stands at %.2f × its floor). The file is "
            "absent only before the host's first question." % (
                case["time"] / 1000.0, case["floor_time"] / 1000.0,
                ratio(present["time"], present["floor_time"])))
    read = calls("question_read")
    if read:
        text = "- A question read makes %s calls, the floor %s." % (
            total(read), total(floor_calls("question_read")))
        if read.get("newfstatat", 0) >= 2:
            text += (" Beyond the floor: the existence test the protocol asks before every "
                     "open (`lstat`), and the check that the name opened is a regular file "
                     "(`fstat` right after the open), which keeps a FIFO or a device named "
                     "`vopros` from being read as a question.")
            lstat = by_name["existence_test"]["floor_time"]
            for name in ("question_read", "player_question_tick"):
                case = by_name[name]
                text += (" Set against the floor plus one bare `lstat` (the existence test "
                         "the protocol itself demands), `%s` stands at %.2f." % (
                             name, ratio(case["time"], case["floor_time"] + lstat)))
        out.append(text)
    claim = calls("claim/0")
    if claim:
        text = "- A claim with nothing taken makes %s calls, the floor %s." % (
            total(claim), total(floor_calls("claim/0")))
        if claim.get("link"):
            text += (" The file is written under a private name and published with `link`, "
                     "so that no reader ever sees a half-written answer; the private name is "
                     "then removed (`unlink`).")
        if claim.get("uname") or claim.get("getpid"):
            text += (" Forming the private name asks for the computer's name and the process "
                     "number again at every claim (`uname`, `getpid`), although neither "
                     "changes while the program runs.")
        out.append(text)
    publish = calls("question_publish")
    if publish.get("write", 0) > 2:
        out.append("- Publishing a question hands the file over in %s `write` calls: the "
                   "output buffer holds 128 bytes and is handed over whenever it is full." %
                   number(publish["write"] - 2))
    ask = calls("host_ask_question")
    if ask.get("newfstatat", 0) > 100:
        out.append("- Asking a question makes %s calls, %s of them `lstat`: before publishing, "
                   "the host clears every answer number from 1 to 255, not only those up to "
                   "the last player, so each question costs that many existence tests on top "
                   "of the publication; on a network share each is a round trip to the "
                   "server." % (total(ask), number(ask["newfstatat"])))
    tick = calls("host_answer_tick_100")
    if tick:
        text = ("- The answer tick that finds 100 answers makes %s calls, the floor %s." % (
            total(tick), total(floor_calls("host_answer_tick_100"))))
        if tick.get("fcntl", 0) > 100:
            text += (" Most of the difference is the closing's deletion: a file is deleted "
                     "only when no program has it open, which takes `lstat`, `open`, `fstat`, "
                     "a lock test (`fcntl F_OFD_GETLK`), `unlink` and `close`, where a bare "
                     "deletion is one `unlink`.")
        out.append(text)
    bank = by_name.get("bank_load_1000")
    if bank:
        out.append("- Loading a bank of 1000 questions takes %s, %.1f × the floor, once per "
                   "game; its system calls are the floor's (%s against %s)." % (
                       duration(bank["time"]), ratio(bank["time"], bank["floor_time"]),
                       total(bank["calls"]), total(bank["floor_calls"])))
    return out


def program_notes(gui):
    out = []
    entry = gui.get("programs", {}).get("quizhost", {})
    for key, when in (("trace", "while idle"), ("churn_trace", "while files come and go in "
                                                "its game folder")):
        per_second = entry.get(key, {}).get("per_second", {})
        file_work = per_second.get("access", 0) + per_second.get("statx", 0)
        if file_work > 10:
            out.append(
                "- quizhost makes %.0f `access` and `statx` calls a second %s, calls that the "
                "game's own code makes nowhere: they come from the open-file dialog, which is "
                "kept, hidden, after its first use, and whose file-system model goes on "
                "watching the folders it showed (the game folder and its parents) and reads "
                "every entry of them again whenever one of them changes. This is where its "
                "CPU time goes when the folder changes, as it does all game long." % (
                    file_work, when))
            break
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--quick", action="store_true",
                        help="short runs, to try the command itself; the figures are rough")
    args = parser.parse_args()

    facts = machine()
    facts["repetitions"] = 3 if args.quick else 7
    cases = measure_operations(args.build, args.quick)
    game = measure_game(args.build, 10 if args.quick else GAME_PLAYERS,
                        3 if args.quick else GAME_QUESTIONS)
    try:
        gui = measure_programs(args.build, 5 if args.quick else IDLE_SECONDS,
                               2 if args.quick else STARTS)
    except (OSError, RuntimeError) as fault:
        gui = {"missing": str(fault)}
    write_report(args.out, facts, cases, game, gui, "./bench --quick" if args.quick else "./bench")
    log("wrote " + args.out)


if __name__ == "__main__":
    main()
