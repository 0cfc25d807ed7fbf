#!/usr/bin/env python3
"""Side-by-side comparison of vesktext, vesktext-console, nano, vim and ne.

Each editor runs on a pseudo-terminal of 80x25 (TERM=xterm-256color) and is
driven by its own key script; between steps the driver waits until the editor
has answered and its output has gone quiet. After each run the file left
behind is checked. Figures per editor and workload, as medians over the runs
(taken round-robin): CPU time of the editor's process (user + system), time
to the first full screen, bytes written to the terminal and peak RSS, each
also as a ratio to the best of the three peers.

W5 and W6 work on big generated files (a 1 GB log, a 10 MB line of JSON),
made once per run of this script in --data (deleted at the end) and not
part of the default set: --workloads W5,W6.

W7 (a 2 MB Russian text in UTF-8) is part of the default set.

Usage: compare.py --programs DIR [--runs N] [--workloads W1,W2,W3,W4,W7] [--only NAMES]
                  [--data DIR] [--before DIR]

--before DIR runs DIR/vesktext too, as "vesktext-before", in the same rounds:
a change is measured against the program it changes on the same machine
at the same time.
"""

import argparse
import fcntl
import os
import re
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

COLS, ROWS = 80, 25
QUIET_S = 0.020          # output silent this long: the screen is quiet
FIRST_QUIET_S = 0.150    # after start-up, to be sure the first screen is whole
ANSWER_WAIT_S = 2.0      # longest wait for the first byte of an answer
EXIT_WAIT_S = 10.0       # longest wait for the editor to end after its quit keys
RUN_LIMIT_S = 120.0      # a run that takes longer is killed and counted as failed
# The big workloads: an editor may take seconds to load or to answer a key.
BIG_WAIT_S = 20.0
BIG_WORKLOADS = ("W5", "W6")

PEERS = ("nano", "vim", "ne")
OURS = ("vesktext", "vesktext-console")
BEFORE = "vesktext-before"  # --before: the program a change is measured against


def program_of(editor):
    """The program an editor name of ours runs (vesktext-before is vesktext)."""
    return "vesktext" if editor == BEFORE else editor

# Keys as an xterm sends them.
PGDN = b"\x1b[6~"
F2 = b"\x1bOQ"
F6 = b"\x1b[17~"
DOWN = b"\x1b[B"
ESC = b"\x1b"
CTRL_K = b"\x0b"
CTRL_S = b"\x13"
CTRL_X = b"\x18"
CTRL_END = b"\x1b[1;5F"
CTRL_F7 = b"\x1b[18;5~"
END = b"\x1b[F"

# ---------------------------------------------------------------------------
# Workload texts


def big_text():
    """24,575 lines of about 74 bytes (1.8 MB) with some 35,000 occurrences of
    "the": lower-case prose, so that every editor's case rule finds the same."""
    words = ("the other a line of text in which all words come back to it with more "
             "plain prose for an editor to show").split()
    lines = []
    seed = 20240613
    for n in range(24575):
        parts = []
        length = 0
        while length < 72:
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            w = words[(seed >> 16) % len(words)]
            parts.append(w)
            length += len(w) + 1
        line = " ".join(parts)[:74].rstrip()
        lines.append(line)
    return "\n".join(lines) + "\n"


def prose(n=2000):
    words = ("a word that passes the right margin moves to the next line while "
             "the typist goes on typing without a pause and the editor keeps up").split()
    out = []
    i = 0
    while len(" ".join(out)) < n:
        out.append(words[i % len(words)])
        i += 1
    return " ".join(out)[:n].rstrip()


# W7: a Russian text of about 2 MB in UTF-8 with the typography every Russian
# text has (« » — … №), in which one word comes in three cases.
RUSSIAN_WORD = "текст"
RUSSIAN_REPLACEMENT = "слово"


def russian_text(size=2 * 1024 * 1024):
    words = ("в этом текст строка редактор правка «цитата» — и на слово Текст сохранить "
             "файл ТЕКСТ без потерь № 5 это… ещё ёлка вот мы вы они кириллица").split()
    lines = []
    total = 0
    seed = 20261217
    while total < size:
        parts = []
        length = 0
        while length < 66:
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            w = words[(seed >> 16) % len(words)]
            parts.append(w)
            length += len(w) + 1
        line = " ".join(parts)
        lines.append(line)
        total += len(line.encode()) + 1
    return "\n".join(lines) + "\n"


SMALL_HEAD = ["notes", "", "some lines that were there before", "", ""]

# W5: a log of about 15 million lines (1 GB) with one line, near the end,
# holding the word the editors look for.
LOG_LINES = 15_000_000
LOG_NEEDLE = "zanzibar"
LOG_NEEDLE_FROM_END = 1000


def write_big_log(path, lines=LOG_LINES):
    levels = ("INFO", "INFO", "INFO", "DEBUG", "WARN", "INFO", "ERROR", "INFO")
    needle_at = lines - LOG_NEEDLE_FROM_END
    block = []
    with open(path, "w") as f:
        for n in range(lines):
            s, ms = divmod(n * 7, 1000)
            h, rest = divmod(s, 3600)
            line = ("2026-12-%02d %02d:%02d:%02d.%03d %-5s w%02d request %08d handled in %3d ms" %
                    (1 + h // 24 % 28, h % 24, rest // 60, rest % 60, ms, levels[n % 8],
                     n % 16, n, (n * 37) % 997))
            if n == needle_at:
                line += " " + LOG_NEEDLE
            block.append(line)
            if len(block) == 100_000:
                f.write("\n".join(block) + "\n")
                block = []
        if block:
            f.write("\n".join(block) + "\n")


# What the big files' first lines show (the first screen's figure is the
# time until it arrives).
# No run of one character in them: a screen encoder may send such runs as
# a repeat.
FIRST_LINE_MARKER = {"W5": b"request", "W6": b"\"name\":\"item 0\""}


# W6: one line of JSON of about 10 MB, ended by a line end.
def write_json_line(path, size=10 * 1024 * 1024):
    parts = []
    total = 0
    n = 0
    while total < size:
        item = ('{"id":%d,"name":"item %d","tags":["alpha","beta","gamma"],"price":%d.%02d,'
                '"in_stock":%s}' % (n, n, n % 1000, n % 100, "true" if n % 3 else "false"))
        parts.append(item)
        total += len(item) + 1
        n += 1
    with open(path, "w") as f:
        f.write('{"items":[' + ",".join(parts) + "]}\n")
MARGIN = 72

# ---------------------------------------------------------------------------
# Key scripts: a list of (bytes, wait) where wait is "quiet" (the answer came
# and the output went quiet), "none" (send the next step at once) or "exit".


def steps_for(editor, workload, typed):
    editor = program_of(editor)
    chunks = [typed[i:i + 20].encode() for i in range(0, len(typed), 20)]
    q = "quiet"
    if editor in OURS:
        quit_keys = [(ESC, "exit")]
        if workload == "W1":
            return quit_keys
        if workload == "W2":
            return [(PGDN, q)] * 300 + quit_keys
        if workload == "W3":
            # Replace, no question per occurrence ("2"), case-sensitive ("2").
            return [(F6, q), (b"the", q), (b"\r", q), (b"thine", q), (b"\r", q), (b"2", q),
                    (b"2", q), (F2, q)] + quit_keys
        if workload == "W4":
            return [(DOWN, q)] * 4 + [(c, q) for c in chunks] + [(F2, q)] + quit_keys
        if workload == "W5":
            # The last line, then the word upwards from there, ignoring case.
            return [(CTRL_END, q), (CTRL_F7, q), (LOG_NEEDLE.encode() + b"\r", q)] + quit_keys
        if workload == "W6":
            # Saving may leave the screen as it was: no answer to wait for.
            return [(END, q), (b"x", q), (F2, "none")] + quit_keys
        if workload == "W7":
            # Replace, no question per occurrence ("2"), ignoring case ("1").
            return [(F6, q), (RUSSIAN_WORD.encode(), q), (b"\r", q),
                    (RUSSIAN_REPLACEMENT.encode(), q), (b"\r", q), (b"2", q), (b"1", q),
                    (F2, q)] + quit_keys
    if editor == "nano":
        if workload == "W1":
            return [(CTRL_X, "exit")]
        if workload == "W2":
            return [(PGDN, q)] * 300 + [(CTRL_X, "exit")]
        if workload == "W3":
            return [(b"\x1br", q), (b"the\r", q), (b"thine\r", q), (b"a", q), (CTRL_S, q),
                    (CTRL_X, "exit")]
        if workload == "W4":
            return [(b"\x1b/", q)] + [(c, q) for c in chunks] + [(CTRL_S, q), (CTRL_X, "exit")]
        if workload == "W5":
            # Alt+/ to the last line, Ctrl+Q searches backwards.
            return [(b"\x1b/", q), (b"\x11", q), (LOG_NEEDLE.encode() + b"\r", q),
                    (CTRL_X, "exit")]
        if workload == "W6":
            return [(END, q), (b"x", q), (CTRL_S, q), (CTRL_X, "exit")]
        if workload == "W7":
            # nano searches ignoring case unless told otherwise.
            return [(b"\x1br", q), (RUSSIAN_WORD.encode() + b"\r", q),
                    (RUSSIAN_REPLACEMENT.encode() + b"\r", q), (b"a", q), (CTRL_S, q),
                    (CTRL_X, "exit")]
    if editor == "vim":
        if workload == "W1":
            return [(b":q\r", "exit")]
        if workload == "W2":
            return [(PGDN, q)] * 300 + [(b":q\r", "exit")]
        if workload == "W3":
            return [(b":%s/the/thine/g\r", q), (b":w\r", q), (b":q\r", "exit")]
        if workload == "W4":
            return ([(b":set tw=%d\r" % MARGIN, q), (b"Gi", q)] + [(c, q) for c in chunks] +
                    [(ESC, q), (b":w\r", q), (b":q\r", "exit")])
        if workload == "W5":
            return [(b"G", q), (b"?" + LOG_NEEDLE.encode() + b"\r", q), (b":q\r", "exit")]
        if workload == "W6":
            return [(b"A", q), (b"x", q), (ESC, q), (b":w\r", q), (b":q\r", "exit")]
        if workload == "W7":
            return [(b":%s/" + RUSSIAN_WORD.encode() + b"/" + RUSSIAN_REPLACEMENT.encode() +
                     b"/gi\r", q), (b":w\r", q), (b":q\r", "exit")]
    if editor == "ne":
        def cmd(text):
            return [(CTRL_K, q), (text.encode() + b"\r", q)]
        if workload == "W1":
            return [(CTRL_K, q), (b"Quit\r", "exit")]
        if workload == "W2":
            return [(PGDN, q)] * 300 + [(CTRL_K, q), (b"Quit\r", "exit")]
        if workload == "W3":
            return (cmd("CaseSearch 1") + cmd("Find the") + cmd("ReplaceAll thine") +
                    cmd("Save") + [(CTRL_K, q), (b"Quit\r", "exit")])
        if workload == "W4":
            return (cmd("WordWrap 1") + cmd("RightMargin %d" % MARGIN) + cmd("MoveEOF") +
                    [(c, q) for c in chunks] + cmd("Save") + [(CTRL_K, q), (b"Quit\r", "exit")])
        if workload == "W5":
            return (cmd("MoveEOF") + cmd("SearchBack 1") + cmd("Find " + LOG_NEEDLE) +
                    [(CTRL_K, q), (b"Quit\r", "exit")])
        if workload == "W6":
            return cmd("MoveEOL") + [(b"x", q)] + cmd("Save") + [(CTRL_K, q), (b"Quit\r", "exit")]
        if workload == "W7":
            return (cmd("CaseSearch 0") + cmd("Find " + RUSSIAN_WORD) +
                    cmd("ReplaceAll " + RUSSIAN_REPLACEMENT) + cmd("Save") +
                    [(CTRL_K, q), (b"Quit\r", "exit")])
    raise ValueError((editor, workload))


def command_for(editor, programs, path, workdir):
    if editor == BEFORE:
        programs = BEFORE_DIR[0]
    editor = program_of(editor)
    if editor in OURS:
        return [os.path.join(programs, editor), "-W", "-P", "-X" + workdir + "/",
                "-I" + workdir + "/", path]
    if editor == "nano":
        # No settings files; hard wrapping at the margin for W4.
        return ["nano", "-I", "-b", "-r", str(MARGIN + 1), path]
    if editor == "vim":
        # No settings, no viminfo, no swap file: the peer at its leanest.
        return ["vim", "-u", "NONE", "-i", "NONE", "-N", "-n", path]
    if editor == "ne":
        return ["ne", "--no-config", "--no-syntax", path]
    raise ValueError(editor)

# ---------------------------------------------------------------------------
# Checks of the file left behind


def check(workload, original, result, typed):
    if workload == "W5":
        return result == original  # the log's size and time: it was left alone
    if workload == "W6":
        return result == original[:-1] + "x\n"
    if workload in ("W1", "W2"):
        return result == original
    if workload == "W3":
        return result == original.replace("the", "thine")
    if workload == "W7":
        return result == re.sub(RUSSIAN_WORD, RUSSIAN_REPLACEMENT, original, flags=re.IGNORECASE)
    if workload == "W4":
        lines = result.split("\n")
        if lines[:4] != SMALL_HEAD[:4]:
            return False
        body = "\n".join(lines[4:])
        wrapped = all(len(line) <= COLS for line in lines)
        return body.split() == typed.split() and wrapped and len(lines) > 20
    return False

# ---------------------------------------------------------------------------
# One run


class Run:
    def __init__(self, argv, cwd, env):
        # The size is set before the editor starts, so that it never sees
        # another one. posix_spawn, not fork: a forked copy of this driver
        # would charge its own page tables and exit to the editor's CPU time.
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        tty = os.ttyname(slave)
        os.set_inheritable(master, False)
        here = os.getcwd()
        os.chdir(cwd)
        self.start = time.monotonic()
        try:
            # The new session's first open of the terminal makes it the
            # controlling terminal.
            pid = os.posix_spawnp(argv[0], argv, env, setsid=True, file_actions=[
                (os.POSIX_SPAWN_CLOSE, 0), (os.POSIX_SPAWN_OPEN, 0, tty, os.O_RDWR, 0),
                (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2),
                (os.POSIX_SPAWN_CLOSE, slave)])
        finally:
            os.chdir(here)
        os.close(slave)
        self.pid, self.fd = pid, master
        self.peak_kib = 0
        self.bytes = 0
        self.last_output = None
        self.first_screen = None
        self.status = None
        self.rusage = None
        # Bytes of the text's first line: when they arrive, the first screen
        # of the text is there (an editor may draw something before loading).
        self.marker = None
        self.marker_time = None
        self.tail = b""

    def read_for(self, timeout):
        """Reads what arrives within timeout; True when anything came."""
        r, _, _ = select.select([self.fd], [], [], max(0.0, timeout))
        if not r:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        if not data:
            self.reap(block=True)
            return False
        self.bytes += len(data)
        self.last_output = time.monotonic()
        if self.marker and self.marker_time is None:
            self.tail = (self.tail + data)[-4096:]
            if self.marker in self.tail:
                self.marker_time = self.last_output
        return True

    def reap(self, block=False):
        if self.status is not None:
            return True
        pid, status, usage = os.wait4(self.pid, 0 if block else os.WNOHANG)
        if pid == 0:
            return False
        self.status, self.rusage = status, usage
        return True

    def wait_quiet(self, quiet, answer_wait):
        """Waits for the first byte of an answer, then for quiet."""
        deadline = time.monotonic() + answer_wait
        got = False
        while not got and time.monotonic() < deadline and self.status is None:
            got = self.read_for(deadline - time.monotonic())
        while got and self.status is None and self.read_for(quiet):
            pass

    def send(self, data):
        os.write(self.fd, data)

    def sample_peak(self):
        """The editor's own high-water mark of resident memory. The kernel's
        figure for the whole process would include the driver's memory from
        before the exec."""
        try:
            with open("/proc/%d/status" % self.pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        self.peak_kib = max(self.peak_kib, int(line.split()[1]))
        except OSError:
            pass

    def wait_exit(self, limit=EXIT_WAIT_S):
        deadline = time.monotonic() + limit
        while self.status is None and time.monotonic() < deadline:
            self.read_for(0.05)
            self.reap()
        return self.status is not None

    def kill(self):
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.reap(block=True)
        os.close(self.fd)


def file_signature(path):
    st = os.stat(path)
    return (st.st_ino, st.st_size, st.st_mtime_ns)


def run_once(editor, workload, programs, texts):
    workdir = tempfile.mkdtemp(prefix="vesk_compare_")
    try:
        big = workload in BIG_WORKLOADS
        if workload == "W5":
            # The log is shared by every run (hard link): no editor may change it.
            path = os.path.join(workdir, "big.log")
            os.link(texts["W5"], path)
            original = file_signature(path)
        elif workload == "W6":
            path = os.path.join(workdir, "big.json")
            shutil.copyfile(texts["W6"], path)
            with open(path) as f:
                original = f.read()
        else:
            if workload == "W4":
                name, original = "notes.%d" % MARGIN, "\n".join(SMALL_HEAD) + "\n"
            elif workload == "W7":
                name, original = "russian.txt", texts["W7"]
            else:
                name, original = "big.txt", texts["big"]
            path = os.path.join(workdir, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(original)
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                   ESCDELAY="25", VESKTEXT_ESCDELAY="25", HOME=workdir, TMPDIR=workdir)
        run = Run(command_for(editor, programs, path, workdir), workdir, env)
        ok = True
        try:
            if big:
                run.marker = FIRST_LINE_MARKER[workload]
                # The text's first line on the screen, then quiet.
                deadline = time.monotonic() + BIG_WAIT_S
                while run.marker_time is None and run.status is None and \
                        time.monotonic() < deadline:
                    run.read_for(deadline - time.monotonic())
            run.wait_quiet(FIRST_QUIET_S, BIG_WAIT_S if big else 10.0)
            first = (run.last_output - run.start) if run.last_output else None
            if big:
                first = (run.marker_time - run.start) if run.marker_time else None
            limit = run.start + RUN_LIMIT_S * (5 if big else 1)
            for data, wait in steps_for(editor, workload, texts["typed"]):
                if run.status is not None or time.monotonic() > limit:
                    ok = False
                    break
                run.sample_peak()
                run.send(data)
                if wait == "quiet":
                    t0 = time.monotonic()
                    run.wait_quiet(QUIET_S, BIG_WAIT_S if big else ANSWER_WAIT_S)
                    if os.environ.get("COMPARE_DEBUG"):
                        print(editor, data[:12], "%.3f" % (time.monotonic() - t0), file=sys.stderr)
                elif wait == "exit":
                    ok = run.wait_exit(BIG_WAIT_S if big else EXIT_WAIT_S) and ok
        finally:
            run.kill()
        if workload == "W5":
            result = file_signature(path)
        else:
            with open(path, encoding="utf-8", errors="surrogateescape") as f:
                result = f.read()
        ok = ok and check(workload, original, result, texts["typed"])
        usage = run.rusage
        return {
            "ok": ok,
            "cpu": usage.ru_utime + usage.ru_stime,
            "first": first,
            "bytes": run.bytes,
            "rss": run.peak_kib,
        }
    finally:
        shutil.rmtree(workdir, ignore_errors=True)

# ---------------------------------------------------------------------------
# Report


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def fmt(value, kind):
    if value is None:
        return "-"
    if kind == "cpu" or kind == "first":
        return "%.1f ms" % (value * 1000)
    if kind == "rss":
        return "%.1f MiB" % (value / 1024)
    return "%d" % value


BEFORE_DIR = [None]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--programs", required=True, help="directory with vesktext and vesktext-console")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--workloads", default="W1,W2,W3,W4,W7")
    ap.add_argument("--only", default=",".join(OURS + PEERS), help="editors to run")
    ap.add_argument("--data", default=None,
                    help="where W5's and W6's files are made (default: a temporary directory)")
    ap.add_argument("--before", default=None,
                    help="directory with an earlier vesktext, run too as vesktext-before")
    args = ap.parse_args()
    editors = [e for e in args.only.split(",") if e]
    if args.before:
        BEFORE_DIR[0] = os.path.abspath(args.before)
        editors.insert(editors.index("vesktext") + 1 if "vesktext" in editors else 0, BEFORE)
    workloads = [w for w in args.workloads.split(",") if w]
    texts = {"big": big_text(), "typed": prose(), "W7": russian_text()}
    data = None
    if any(w in BIG_WORKLOADS for w in workloads):
        data = tempfile.mkdtemp(prefix="vesk_compare_data_", dir=args.data)
        print("making the big files in %s ..." % data, file=sys.stderr)
        if "W5" in workloads:
            texts["W5"] = os.path.join(data, "big.log")
            write_big_log(texts["W5"])
            print("W5: %d lines, %d bytes" % (LOG_LINES, os.path.getsize(texts["W5"])))
        if "W6" in workloads:
            texts["W6"] = os.path.join(data, "big.json")
            write_json_line(texts["W6"])
            print("W6: one line of %d bytes" % (os.path.getsize(texts["W6"]) - 1))
    try:
        run_all(args, editors, workloads, texts)
    finally:
        if data:
            shutil.rmtree(data, ignore_errors=True)


def run_all(args, editors, workloads, texts):
    print("file: %d lines, %d bytes, %d occurrences of \"the\"; W4 types %d characters" %
          (texts["big"].count("\n"), len(texts["big"]), texts["big"].count("the"),
           len(texts["typed"])))

    results = {(e, w): [] for e in editors for w in workloads}
    unavailable = set()
    began = time.monotonic()
    for r in range(args.runs):
        for w in workloads:
            for e in editors:
                if (e, w) in unavailable:
                    continue
                res = run_once(e, w, args.programs, texts)
                if not res["ok"]:
                    # The file left behind is not what the workload asks: this
                    # editor cannot do it (yet) or went wrong; no figures.
                    unavailable.add((e, w))
                    continue
                results[(e, w)].append(res)
        print("round %d of %d done (%.0f s)" % (r + 1, args.runs, time.monotonic() - began),
              file=sys.stderr)

    kinds = ("cpu", "first", "bytes", "rss")
    for w in workloads:
        print()
        print("%s (medians of %d runs; ratio to the best peer)" % (w, args.runs))
        print("%-17s %-18s %-18s %-18s %-18s" % ("editor", "CPU", "first screen", "bytes",
                                                "peak RSS"))
        med = {}
        for e in editors:
            med[e] = {k: median([x[k] for x in results[(e, w)]]) for k in kinds}
        best = {}
        for k in kinds:
            vals = [med[p][k] for p in PEERS if p in med and med[p][k] is not None and
                    (p, w) not in unavailable]
            best[k] = min(vals) if vals else None
        for e in editors:
            if (e, w) in unavailable:
                print("%-17s skipped: the file left behind was not right (cannot do it yet?)" % e)
                continue
            cells = []
            for k in kinds:
                v = med[e][k]
                ratio = "" if v is None or not best[k] else " (%.2fx)" % (v / best[k])
                cells.append(fmt(v, k) + ratio)
            print("%-17s %-18s %-18s %-18s %-18s" % tuple([e] + cells))
        if w == "W4":
            for e in editors:
                b = med[e]["bytes"]
                if b is not None and (e, w) not in unavailable:
                    print("  %s: %.1f bytes per typed character" % (e, b / len(texts["typed"])))
    print()
    print("total %.0f s" % (time.monotonic() - began))


if __name__ == "__main__":
    main()
