#!/usr/bin/env python3
"""Kill runs of the editor: headless sessions that draw, dump the screen and
leave, each killed outright (SIGKILL) part of the way through.

A run is killed at a random moment, or at the entry of its Nth sync (strace
injects the signal there; N goes over every sync such a session makes), or at
a random moment while every sync is held up (as a slow disk holds it). After
each kill:

  - temp.gfx holds its old bytes or a whole picture;
  - Dravik13.bmp holds its old bytes or a whole screen dump (none where there
    was none before, or a whole one);
  - every file placed beside them is as it was, among them names that look
    like the editor's own scratch files;

and once the next start (which only leaves) has ended, nothing is in the
folder but the files placed, temp.gfx and Dravik13.bmp, and the state folder
holds no record of scratch files.

A failing run's folder is kept and its seed printed, so `--seed S --runs 1`
(with the same --mode) runs it again. The last line is
"kill runs: N passed, M failed"; the status is 1 when any run failed.
"""

import argparse
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from random_runs import random_picture, well_formed_picture  # noqa: E402

EARLIER_DUMP = b"BM an earlier dump"
# Files of the user's that a crash or the clean-up after it must not touch:
# one under DOS's pattern for temporary names, one under the pattern of the
# copies a rewrite is made in.
USER_FILES = {"1234ABCD.$$$": b"the user's own notes", ".temp.gfx.Ab12Cd": b"not ours",
              "notes.txt": b"a note\n"}
MODES = ("random", "sync", "slow-sync")


def session_script(rng):
    lines = []
    for _ in range(rng.randint(1, 4)):
        kind = rng.choice(["fill", "stroke", "colour", "dump"])
        if kind == "fill":
            lines.append("key f")
        elif kind == "colour":
            lines.append("key " + rng.choice("[]"))
        elif kind == "dump":
            lines.append("key d")
        else:
            lines.append("move %d %d" % (rng.randint(0, 300), rng.randint(0, 300)))
            lines.append("press left")
            lines.append("move %d %d" % (rng.randint(0, 300), rng.randint(0, 300)))
            lines.append("release left")
    lines += ["key d", "key q"]
    return "\n".join(lines) + "\n"


def whole_dump(data):
    if len(data) < 54 or not data.startswith(b"BM"):
        return False
    return struct.unpack_from("<I", data, 2)[0] == len(data)


class Run:
    def __init__(self, args, seed, mode, sync):
        self.args = args
        self.seed = seed
        self.mode = mode
        self.sync = sync  # which sync the kill comes at, in the "sync" mode
        self.rng = random.Random(seed)
        self.root = tempfile.mkdtemp(prefix="dravik13-kill-")
        self.work = os.path.join(self.root, "work")
        self.state = os.path.join(self.root, "state")
        self.problems = []

    def fail(self, text):
        self.problems.append(text)

    def prepare(self):
        os.makedirs(self.work)
        self.placed = dict(USER_FILES)
        if self.rng.random() < 0.8:
            self.placed["temp.gfx"] = random_picture(self.rng)
        if self.rng.random() < 0.6:
            self.placed["Dravik13.bmp"] = EARLIER_DUMP
        for name, data in self.placed.items():
            with open(os.path.join(self.work, name), "wb") as out:
                out.write(data)
        with open(os.path.join(self.root, "script.txt"), "w") as out:
            out.write(session_script(self.rng))
        self.delay = self.rng.uniform(0, self.args.longest)

    def environment(self, script):
        return dict(os.environ, DRAVIK13_HOST="headless", DRAVIK13_SCRIPT=script,
                    DRAVIK13_DRIVE_C=self.args.drive_c, XDG_STATE_HOME=self.state)

    def command(self):
        program = [self.args.program]
        if self.mode == "sync":
            return ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync",
                    "-e", "inject=fsync:signal=SIGKILL:when=%d" % self.sync] + program
        if self.mode == "slow-sync":
            return ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync",
                    "-e", "inject=fsync:delay_enter=20000"] + program
        return program

    def kill_the_session(self):
        script = os.path.join(self.root, "script.txt")
        with open(os.path.join(self.root, "killed.txt"), "wb") as log:
            process = subprocess.Popen(self.command(), cwd=self.work, env=self.environment(script),
                                       stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                       start_new_session=True)
            if self.mode != "sync":
                try:
                    process.wait(timeout=self.delay)
                except subprocess.TimeoutExpired:
                    self.kill_program(process)
            try:
                process.wait(timeout=self.args.timeout)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
                self.fail("the killed session did not end")

    def kill_program(self, process):
        """SIGKILL to the program itself.

        Under strace the program is the tracer's child, which may not have been
        forked yet at an early moment. Killing strace instead would leave the
        program running on untraced beside the checks, so wait for the child
        to appear (or strace to end)."""
        if self.mode != "slow-sync":
            self.kill_pid(process.pid)
            return
        children = "/proc/%d/task/%d/children" % (process.pid, process.pid)
        while process.poll() is None:
            try:
                with open(children) as listing:
                    found = listing.read().split()
            except OSError:
                found = []
            if found:
                self.kill_pid(int(found[0]))
                return
            time.sleep(0.0005)

    @staticmethod
    def kill_pid(pid):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def check_after_kill(self):
        for name, data in self.placed.items():
            path = os.path.join(self.work, name)
            now = self.read(path)
            if now == data:
                continue
            if name == "temp.gfx" and now is not None and not well_formed_picture(now):
                continue
            if name == "Dravik13.bmp" and now is not None and whole_dump(now):
                continue
            self.fail("after the kill %s holds %s" % (
                name, "nothing" if now is None else "%d other bytes" % len(now)))
        for name, whole in (("temp.gfx", well_formed_picture), ("Dravik13.bmp", whole_dump)):
            now = self.read(os.path.join(self.work, name))
            if name not in self.placed and now is not None:
                ok = whole(now) if name == "Dravik13.bmp" else not whole(now)
                if not ok:
                    self.fail("after the kill a new %s is not whole" % name)

    def next_start(self):
        script = os.path.join(self.root, "leave.txt")
        with open(script, "w") as out:
            out.write("key q\n")
        done = subprocess.run([self.args.program], cwd=self.work, env=self.environment(script),
                              stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=self.args.timeout)
        if done.returncode != 0:
            self.fail("the next start ended with %d: %s" % (
                done.returncode, done.stderr.decode(errors="replace").strip()[-200:]))
        allowed = set(self.placed) | {"temp.gfx", "Dravik13.bmp"}
        for name in sorted(os.listdir(self.work)):
            if name not in allowed:
                self.fail("after the next start %s is left" % name)
        for name in USER_FILES:
            if self.read(os.path.join(self.work, name)) != USER_FILES[name]:
                self.fail("after the next start %s changed" % name)
        records = os.path.join(self.state, "dravik13")
        for name in sorted(os.listdir(records)) if os.path.isdir(records) else []:
            if name.startswith("scratch-"):
                self.fail("after the next start the record %s is left" % name)

    @staticmethod
    def read(path):
        try:
            with open(path, "rb") as source:
                return source.read()
        except OSError:
            return None

    def go(self):
        try:
            self.prepare()
            self.kill_the_session()
            self.check_after_kill()
            self.next_start()
        except Exception as error:  # a fault of the tester itself is a failure too
            self.fail("the tester failed: %r" % error)
        kept = None
        if self.problems:
            kept = os.path.join(self.args.keep, "seed-%d-%s" % (self.seed, self.mode))
            shutil.rmtree(kept, ignore_errors=True)
            shutil.copytree(self.root, kept, symlinks=True)
        shutil.rmtree(self.root, ignore_errors=True)
        return self.seed, self.mode, self.sync, self.problems, kept


def syncs_of_a_session(args):
    """How many syncs a whole session makes, counted by strace."""
    folder = tempfile.mkdtemp(prefix="dravik13-kill-count-")
    try:
        run = Run(args, 0, "random", 0)
        run.root, run.work, run.state = folder, os.path.join(folder, "work"), \
            os.path.join(folder, "state")
        run.prepare()
        trace = os.path.join(folder, "trace.txt")
        subprocess.run(["strace", "-f", "-qq", "-o", trace, "-e", "trace=fsync", args.program],
                       cwd=run.work, env=run.environment(os.path.join(folder, "script.txt")),
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=args.timeout)
        with open(trace) as lines:
            return sum(1 for line in lines if "fsync(" in line)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the dravik13 to run")
    parser.add_argument("--runs", type=int, default=30, help="how many runs (default 30)")
    parser.add_argument("--mode", choices=MODES + ("all",), default="all",
                        help="how runs are killed (default: each mode in turn)")
    parser.add_argument("--seed", type=int, default=None, help="the first run's seed")
    parser.add_argument("--jobs", type=int, default=4, help="runs at once (default 4)")
    parser.add_argument("--longest", type=float, default=0.3,
                        help="latest moment of a random kill, in seconds (default 0.3)")
    parser.add_argument("--timeout", type=float, default=60, help="seconds a run may take")
    parser.add_argument("--drive-c", default=os.path.join(here, "..", "..", "data", "drive_c"))
    parser.add_argument("--keep", default=os.path.join(tempfile.gettempdir(),
                                                       "dravik13-kill-failures"),
                        help="where failing runs are kept")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    args.drive_c = os.path.abspath(args.drive_c)
    os.makedirs(args.keep, exist_ok=True)
    modes = MODES if args.mode == "all" else (args.mode,)
    if shutil.which("strace") is None:
        print("strace is not installed: only random kills")
        modes = ("random",)
    syncs = syncs_of_a_session(args) if "sync" in modes else 0
    if "sync" in modes and syncs == 0:
        print("strace sees no sync here (tracing not allowed?): only random kills")
        modes = ("random",)
    first = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 31)
    print("kill runs of %s from seed %d (%d syncs in a whole session)" % (
        args.program, first, syncs), flush=True)

    runs = []
    for i in range(args.runs):
        mode = modes[i % len(modes)]
        # The sync at which a "sync" run dies: every one in turn, then one past
        # the last (the whole session, killed by no one).
        runs.append(Run(args, first + i, mode, 1 + (i // len(modes)) % (syncs + 1)))
    started = time.monotonic()
    passed = failed = 0
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for seed, mode, sync, problems, kept in pool.map(lambda run: run.go(), runs):
            if problems:
                failed += 1
                where = " at sync %d" % sync if mode == "sync" else ""
                print("seed %d (%s%s) FAILED, kept in %s:" % (seed, mode, where, kept),
                      flush=True)
                for problem in problems:
                    print("  " + problem, flush=True)
            else:
                passed += 1
    print("%d runs in %.0f s" % (passed + failed, time.monotonic() - started))
    print("kill runs: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
