#!/usr/bin/env python3
"""The whole program on a pseudo-terminal of 80 x 25: load the 24575-line
text, replace every "the" by "thine" without confirmation, save, quit.
Prints the CPU time of the program (user + system) for that run and for a run
that only loads and quits, and the bytes it wrote while replacing.

    bench/replace_run.py BUILD_DIR
"""

import fcntl
import os
import pty
import resource
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time


def drain(fd, quiet_s):
    """Reads until the program has written nothing for quiet_s seconds."""
    got = 0
    while True:
        ready, _, _ = select.select([fd], [], [], quiet_s)
        if not ready:
            return got
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return got
        if not chunk:
            return got
        got += len(chunk)


def run(program, path, workdir, keys):
    """Runs the program on the text, typing keys (a list of (bytes, quiet
    seconds to wait afterwards)); returns (cpu seconds, bytes per key)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.environ["LANG"] = "C.UTF-8"
        os.environ["ESCDELAY"] = "25"
        os.execv(program, [program, "-W", "-P", "-X" + workdir + "/", "-I" + workdir + "/", path])
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    written = [drain(fd, 0.5)]
    for data, quiet in keys:
        os.write(fd, data)
        written.append(drain(fd, quiet))
    deadline = time.time() + 10
    while time.time() < deadline:
        done, _ = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        drain(fd, 0.1)
    else:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return cpu, written


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    program = os.path.join(build, "vesktext")
    with tempfile.TemporaryDirectory(prefix="vesktest_run_") as work:
        path = os.path.join(work, "bench.txt")
        subprocess.run([os.path.join(build, "bench", "replace_bench"), "--write-text", path], check=True)
        text = open(path, "rb").read()
        print("text: %d lines, %d occurrences of 'the'" % (text.count(b"\n"), text.count(b"the")))
        f6, f2, esc = b"\x1b[17~", b"\x1bOQ", b"\x1b"
        replace = [(f6, 0.3), (b"the\r", 0.3), (b"thine\r", 0.3), (b"2", 0.3), (b"2", 1.0),
                   (f2, 1.0), (esc, 0.3)]
        cpu, written = run(program, path, work, replace)
        saved = open(path, "rb").read()
        print("replace and save: %.1f ms CPU, %d bytes to the terminal for the replacement,"
              " %d replacements saved" % (cpu * 1e3, written[5], saved.count(b"thine")))
        open(path, "wb").write(text)
        cpu0, _ = run(program, path, work, [(esc, 0.3)])
        print("load and quit only: %.1f ms CPU" % (cpu0 * 1e3))


if __name__ == "__main__":
    main()
