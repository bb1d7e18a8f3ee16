#!/usr/bin/env python3
"""Random runs of the editor: plausible scripted headless sessions.

Each run lays out a folder of its own with files a user might have there
(pictures whole and damaged, palettes, links, a FIFO, a read-only temp.gfx,
files under names an editor could use for scratch), writes a random script of
keys, prompts, mouse moves on and off the screen, presses and waits, ends it
the way a user leaves (Esc out of whatever is open, then q), runs the program
headless on it and checks what it left:

  - the exit status is one the run allows (1 only for a start file that is
    not a whole picture, 0 otherwise), and no sanitizer spoke;
  - temp.gfx, or else the rescue copy that standard output names, is a
    well-formed picture file;
  - every file placed before the run is as it was (bytes, kind, link target),
    unless the run saved over it, and then it is a well-formed picture;
  - nothing else is left in the folder but what the run may make: temp.gfx,
    the pictures it saved and the screen dump.

A failing run's folder is kept (its script, files and output) and its seed
printed, so `--seed S --runs 1` runs it again. The last line is
"random runs: N passed, M failed"; the status is 1 when any run failed.
"""

import argparse
import os
import random
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import time
from concurrent.futures import FIRST_COMPLETED, ThreadPoolExecutor, wait

HEADER = "Dravik version 2.5"
HOTKEYS = "1234567[]aouyxrftj nd"
NAME_LETTERS = "abcdefghijklmnopqrstuvwxyz0123456789"
SANITIZER_WORDS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer",
                   "runtime error:")


# --- Picture files --------------------------------------------------------

def picture_bytes(width, height, colour_of):
    lines = [HEADER, " %d  %d " % (width, height)]
    for c in range(width + 1):
        for r in range(height + 1):
            value = colour_of(c, r) if c < width and r < height else 0
            lines.append(("-" if value < 0 else " ") + str(abs(value)) + " ")
    return ("\r\n".join(lines) + "\r\n").encode()


def random_picture(rng, width=None, height=None):
    width = width or rng.randint(1, 40)
    height = height or rng.randint(1, 40)
    cells = {}
    for c in range(width):
        for r in range(height):
            cells[c, r] = rng.choice([0, 0, 25, rng.randint(0, 255)])
    return picture_bytes(width, height, lambda c, r: cells[c, r])


def well_formed_picture(data):
    """Why `data` is not a picture file as the editor writes one, or None."""
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError:
        return "not ASCII"
    if not text.endswith("\r\n"):
        return "does not end with CR LF"
    lines = text[:-2].split("\r\n")
    if lines[0] != HEADER:
        return "first line %r" % lines[0][:40]
    size = re.fullmatch(r" (\d+)  (\d+) ", lines[1]) if len(lines) > 1 else None
    if not size:
        return "size line %r" % (lines[1][:40] if len(lines) > 1 else "")
    width, height = int(size.group(1)), int(size.group(2))
    if not (1 <= width <= 40 and 1 <= height <= 40):
        return "size %dx%d" % (width, height)
    values = lines[2:]
    if len(values) != (width + 1) * (height + 1):
        return "%d values for %dx%d" % (len(values), width, height)
    for i, line in enumerate(values):
        number = re.fullmatch(r" (\d+) ", line)
        if not number or int(number.group(1)) > 255 or str(int(number.group(1))) != number.group(1):
            return "value line %d %r" % (i, line)
        c, r = divmod(i, height + 1)
        if (c == width or r == height) and number.group(1) != "0":
            return "extra column or row holds %s" % number.group(1)
    return None


def damaged_picture(rng):
    whole = random_picture(rng)
    kind = rng.choice(["cut", "garbage", "huge", "negative", "zero", "empty", "binary",
                       "old_short", "bad_token"])
    if kind == "cut":
        return whole[:rng.randint(1, len(whole) - 1)]
    if kind == "garbage":
        return whole[:30] + bytes(rng.randint(0, 255) for _ in range(rng.randint(1, 300)))
    if kind == "huge":
        return ("%s\r\n 30000  30000 \r\n 1 \r\n" % HEADER).encode()
    if kind == "negative":
        return ("%s\r\n -5  12 \r\n 1 \r\n 2 \r\n" % HEADER).encode()
    if kind == "zero":
        return ("%s\r\n 0  0 \r\n 0 \r\n" % HEADER).encode()
    if kind == "empty":
        return b""
    if kind == "binary":
        return bytes(rng.randint(0, 255) for _ in range(rng.randint(1, 2000)))
    if kind == "old_short":
        return b" 1 \r\n" * rng.randint(1, 288)
    return whole.replace(b" 25 ", b" 2x5 ", 1) if b" 25 " in whole else whole + b"\x00"


def random_palette(rng):
    kind = rng.choice(["whole", "short", "long", "tiny"])
    if kind == "tiny":
        return bytes(rng.randint(0, 255) for _ in range(rng.randint(0, 6)))
    count = {"whole": 1024, "short": rng.randint(0, 1023), "long": rng.randint(1025, 65535)}[kind]
    data = bytes(rng.randint(0, 63) for _ in range(min(count, 1024 + rng.randint(0, 100))))
    return bytes([0xFD, 0, 0xA0, 0, 0]) + count.to_bytes(2, "little") + data


# --- The folder before the run ---------------------------------------------

class Layout:
    """The files a run starts with, and what it may do to them."""

    def __init__(self, rng, root, small_disk):
        self.rng = rng
        self.root = root
        self.work = os.path.join(root, "work")
        self.aside = os.path.join(root, "aside")  # where links lead
        self.state = os.path.join(root, "state")
        os.makedirs(self.work)
        os.makedirs(self.aside)
        self.names = []          # picture names a script may type
        self.start_whole = True  # temp.gfx is absent or a whole picture
        self.temp_kind = "none"
        self.mounted = small_disk and self.mount_small_disk()
        try:
            self.place()
            if self.mounted:
                self.fill_disk()
        except BaseException:
            self.unmount()
            raise

    def mount_small_disk(self):
        size = self.rng.choice([64, 96, 128])
        done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%dk" % size, "tmpfs", self.work],
                              capture_output=True)
        return done.returncode == 0

    def unmount(self):
        # A program another run starts at the same moment may hold the mount
        # for an instant, between its fork and its exec.
        for attempt in range(20):
            if not self.mounted:
                return
            done = subprocess.run(["umount", self.work], capture_output=True)
            self.mounted = done.returncode != 0
            if self.mounted:
                time.sleep(0.1)
        raise RuntimeError("cannot unmount %s: %s" % (self.work, done.stderr.decode().strip()))

    # Leaves between nothing and a little more than a 40 by 40 picture free.
    def fill_disk(self):
        left = self.rng.choice([0, 4096, 8192, 12288, 16384, 20480])
        for i in range(64):
            if os.statvfs(self.work).f_bavail * os.statvfs(self.work).f_frsize <= left:
                break
            try:
                self.put("filler%d.bin" % i, b"x" * 4096)
            except OSError:
                break

    def put(self, name, data, folder=None):
        with open(os.path.join(folder or self.work, name), "wb") as out:
            out.write(data)

    def place(self):
        rng = self.rng
        self.place_temp()
        for name in rng.sample(["cat", "dog", "sky", "tree", "Mixed", "a"], rng.randint(0, 4)):
            data = random_picture(rng) if rng.random() < 0.7 else damaged_picture(rng)
            self.put(name + (".gfx" if rng.random() < 0.8 else ".GFX"), data)
            self.names.append(name)
        for name in rng.sample(["grey", "warm", "bad"], rng.randint(0, 2)):
            self.put(name + ".pal", random_palette(rng))
        for name in ("D13SAVE.$$$", "D13DUMP.$$$", "D13DUMP.OLD"):
            if rng.random() < 0.25:
                self.put(name, b"the user's own notes")
        if rng.random() < 0.2:
            self.put("Dravik13.bmp", b"BM an earlier dump")
        if rng.random() < 0.15:
            os.mkdir(os.path.join(self.work, "D13SAVE2.$$$"))
        if rng.random() < 0.15:
            os.mkdir(os.path.join(self.work, "box.gfx"))
            self.names.append("box")
        if rng.random() < 0.1:
            os.mkfifo(os.path.join(self.work, "pipe.gfx"))
            self.names.append("pipe")
        if rng.random() < 0.1:
            os.mkfifo(os.path.join(self.work, "pipe.pal"))
        if rng.random() < 0.2:
            self.put("notes.txt", b"not a picture\n")

    def place_temp(self):
        rng = self.rng
        kind = rng.choice(["none", "whole", "whole", "whole", "damaged", "link", "dangling",
                           "read_only", "fifo"])
        self.temp_kind = kind
        temp = os.path.join(self.work, "temp.gfx")
        if kind == "whole":
            self.put("temp.gfx", random_picture(rng))
        elif kind == "damaged":
            self.put("temp.gfx", damaged_picture(rng))
            self.start_whole = False
        elif kind == "link":
            self.put("user.gfx", random_picture(rng), self.aside)
            os.symlink(os.path.join("..", "aside", "user.gfx"), temp)
        elif kind == "dangling":
            os.symlink(os.path.join("..", "aside", "gone", "user.gfx"), temp)
        elif kind == "read_only":
            self.put("temp.gfx", random_picture(rng))
            os.chmod(temp, 0o444)
        elif kind == "fifo":
            os.mkfifo(temp)
            self.start_whole = False


def snapshot(folder):
    """Every entry under `folder`: its kind and content or link target."""
    entries = {}
    for parent, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(parent, name)
            info = os.lstat(path)
            key = os.path.relpath(path, folder)
            if stat.S_ISLNK(info.st_mode):
                entries[key] = ("link", os.readlink(path))
            elif stat.S_ISDIR(info.st_mode):
                entries[key] = ("folder", None)
            elif stat.S_ISFIFO(info.st_mode):
                entries[key] = ("fifo", None)
            else:
                with open(path, "rb") as source:
                    entries[key] = ("file", source.read(), stat.S_IMODE(info.st_mode))
    return entries


# --- The script --------------------------------------------------------------

class ScriptWriter:
    def __init__(self, rng, layout):
        self.rng = rng
        self.layout = layout
        self.lines = []
        self.saved = set()  # names a save prompt was given (lower case, with .gfx)
        self.quit_early = False

    def type_text(self, text):
        if not text:
            return
        escaped = text.replace("\\", "\\\\").replace(" ", "\\s").replace("#", "\\#")
        self.lines.append("type " + escaped)

    def name(self):
        rng = self.rng
        roll = rng.random()
        if self.layout.names and roll < 0.5:
            return rng.choice(self.layout.names)
        if roll < 0.6:
            return rng.choice(["temp", "TEMP", "user"])
        if roll < 0.65:
            return ""
        if roll < 0.7:
            return "a b"
        return "".join(rng.choice(NAME_LETTERS) for _ in range(rng.randint(1, 8)))

    def move(self):
        rng = self.rng
        if rng.random() < 0.15:  # off the screen
            x, y = rng.randint(-200, 900), rng.randint(-200, 700)
        elif rng.random() < 0.6:  # over the grid
            x, y = rng.randint(0, 330), rng.randint(0, 330)
        else:
            x, y = rng.randint(0, 639), rng.randint(0, 479)
        self.lines.append("move %d %d" % (x, y))

    def file_prompt(self, key):
        rng = self.rng
        name = self.name()
        # Hotkeys are taken in either case.
        self.lines.append("key " + (key.upper() if rng.random() < 0.2 else key))
        if rng.random() < 0.1:
            self.lines.append("key esc")
            return
        typed = name[:8]
        self.type_text(typed)
        if rng.random() < 0.2:
            self.lines.append("key backspace")
            typed = typed[:-1]
        self.lines.append("key enter")
        if key == "s":
            typed = typed.rstrip()
            if typed:
                self.saved.add((typed + ".gfx").lower())
            self.lines.append("key " + rng.choice(["y", "n", "Y", "N", "esc", "x"]))
            self.lines.append("key " + rng.choice(["y", "n"]))

    def grid_prompt(self):
        rng = self.rng
        self.lines.append("key g")
        for _ in range(2):
            steps = rng.randint(0, 35)
            self.type_text(rng.choice("[]") * steps)
            self.lines.append("key " + rng.choice(["enter", "enter", "enter", "esc"]))

    def help_viewer(self):
        rng = self.rng
        self.lines.append("key h")
        for _ in range(rng.randint(0, 6)):
            self.lines.append("key " + rng.choice(["down", "up", "pgdn", "pgup", "x"]))
        self.lines.append("key esc")

    def step(self):
        rng = self.rng
        roll = rng.random()
        if roll < 0.3:
            self.lines.append("key " + rng.choice(HOTKEYS).replace(" ", "space"))
        elif roll < 0.55:
            self.move()
        elif roll < 0.7:
            button = rng.choice(["left", "right"])
            self.lines.append("press " + button)
            if rng.random() < 0.5:
                self.move()
            self.lines.append("release " + button)
        elif roll < 0.78:
            self.lines.append("wait %d" % rng.randint(1, 5))
        elif roll < 0.86:
            self.file_prompt(rng.choice(["s", "l", "p"]))
        elif roll < 0.9:
            self.grid_prompt()
        elif roll < 0.92:
            self.help_viewer()
        elif roll < 0.94:
            self.lines.append("key " + rng.choice(["f1", "left", "del", "home", "tab", "ins",
                                                   "ctrl+z", "ctrl+z", "ctrl+y", "ctrl+shift+z",
                                                   "alt+x"]))
        elif roll < 0.95:
            self.quit_early = True
            self.lines.append("key q")
        else:
            self.lines.append("key " + rng.choice("FXYR"))

    def typed_stream(self):
        """Every character the script types, in order, lower case; other keys
        as a break. A click on the Save menu word opens a prompt the writer
        does not follow, and the keys after it then name the file."""
        # Extended keys never reach a name field; space and backspace do.
        extended = {"f1", "left", "right", "up", "down", "del", "home", "end", "ins", "pgup",
                    "pgdn"}
        stream = ""
        for line in self.lines:
            command, _, rest = line.partition(" ")
            if command == "type":
                stream += rest.replace("\\s", " ").replace("\\#", "#").replace("\\\\", "\\")
            elif command == "key" and len(rest) == 1:
                stream += rest
            elif command == "key" and rest == "space":
                stream += " "
            elif command == "key" and rest == "backspace":
                stream = stream[:-1]
            elif command == "key" and (rest in extended or rest.startswith("alt+")):
                continue
            elif command == "key":
                stream += "|"
        return stream.lower()

    def write(self, steps):
        for _ in range(steps):
            self.step()
        # Leaving as a user would: out of whatever is open, then q; a second q
        # for an exit that could keep the picture nowhere.
        self.lines += ["release left", "release right", "key esc", "key esc", "key esc",
                       "key q", "wait 5", "key q"]
        return "\n".join(self.lines) + "\n"


# --- One run -----------------------------------------------------------------

class Run:
    def __init__(self, args, seed):
        self.args = args
        self.seed = seed
        self.rng = random.Random(seed)
        self.root = tempfile.mkdtemp(prefix="dravik13-random-")
        self.problems = []
        self.rescued = False

    def fail(self, text):
        self.problems.append(text)

    def prepare(self):
        small = self.args.small_disk and self.rng.random() < 0.3
        self.layout = Layout(self.rng, self.root, small)
        drive_c = os.path.join(self.root, "drive_c")
        shutil.copytree(self.args.drive_c, drive_c)
        if self.rng.random() < 0.1:
            help_file = os.path.join(drive_c, "velmor~1", "dravik13.txt")
            with open(help_file, "wb") as out:
                out.write(bytes(self.rng.randint(0, 255) for _ in range(self.rng.randint(0, 9000))))
        self.writer = ScriptWriter(self.rng, self.layout)
        script = self.writer.write(self.rng.randint(5, self.args.steps))
        with open(os.path.join(self.root, "script.txt"), "w") as out:
            out.write(script)
        self.typed = self.writer.typed_stream()
        self.before = snapshot(self.layout.work)
        self.aside_before = snapshot(self.layout.aside)

    def execute(self):
        environment = dict(os.environ, DRAVIK13_HOST="headless",
                           DRAVIK13_SCRIPT=os.path.join(self.root, "script.txt"),
                           DRAVIK13_DRIVE_C=os.path.join(self.root, "drive_c"),
                           XDG_STATE_HOME=self.layout.state,
                           ASAN_OPTIONS="detect_leaks=1:abort_on_error=1",
                           UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
        try:
            done = subprocess.run([self.args.program], cwd=self.layout.work, env=environment,
                                  stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=self.args.timeout)
            self.status, self.out, self.err = done.returncode, done.stdout, done.stderr
        except subprocess.TimeoutExpired as expired:
            self.status, self.out, self.err = "timeout", expired.stdout or b"", expired.stderr or b""
        for name, data in (("out", self.out), ("err", self.err)):
            with open(os.path.join(self.root, name + ".txt"), "wb") as log:
                log.write(data)

    def check(self):
        err = self.err.decode(errors="replace")
        out = self.out.decode(errors="replace")
        for word in SANITIZER_WORDS:
            if word in err:
                self.fail("the sanitizer spoke: " + word)
        allowed = {0} if self.layout.start_whole else {0, 1}
        if self.status not in allowed:
            self.fail("status %s (allowed %s): %s" % (self.status, sorted(allowed),
                                                       err.strip()[-300:]))
        if self.status == 1 and len(err.strip().splitlines()) != 1:
            self.fail("a fatal end with more than one line: %r" % err[-300:])
        if self.status == 0:
            self.check_kept_picture(out)
        self.check_files()

    def check_kept_picture(self, out):
        rescue = re.search(r"the picture is kept in (\S+)", out)
        self.rescued = bool(rescue)
        if rescue:
            self.check_picture(rescue.group(1), "the rescue copy")
            if self.layout.temp_kind in ("none", "whole", "link", "damaged") and \
                    not self.layout.mounted:
                self.fail("a rescue copy though temp.gfx (%s) was writable: %s" %
                          (self.layout.temp_kind, out.strip()[-200:]))
            return
        if "left without saving" in out:
            self.fail("no rescue copy where the state folder is writable: " + out.strip())
            return
        # DOS matches names in any case: a TEMP.gfx the run saved is the one.
        temp = os.path.join(self.layout.work, "temp.gfx")
        for name in sorted(os.listdir(self.layout.work)):
            if name.lower() == "temp.gfx":
                temp = os.path.join(self.layout.work, name)
                break
        if self.layout.temp_kind in ("read_only", "fifo", "dangling"):
            self.fail("temp.gfx (%s) said to be written: %r" % (self.layout.temp_kind, out[-200:]))
            return
        self.check_picture(temp, "temp.gfx")
        if self.layout.temp_kind == "link" and not os.path.islink(temp):
            self.fail("temp.gfx is no longer a link")

    def check_picture(self, path, what):
        try:
            with open(path, "rb") as source:
                why = well_formed_picture(source.read())
        except OSError as error:
            why = str(error)
        if why:
            self.fail("%s is not a whole picture: %s" % (what, why))

    def may_change(self, name):
        lower = name.lower()
        if lower == "temp.gfx" or lower in self.writer.saved:
            return True
        if lower == "dravik13.bmp":
            return "d" in self.typed
        stem, extension = os.path.splitext(lower)
        return extension == ".gfx" and stem.rstrip() != "" and stem in self.typed

    def check_files(self):
        after = snapshot(self.layout.work)
        for name, entry in self.before.items():
            if name not in after:
                self.fail("%s was removed" % name)
                continue
            if after[name] == entry:
                continue
            if not self.may_change(name) or entry[0] != "file":
                self.fail("%s changed (%s)" % (name, entry[0]))
                continue
            if after[name][0] != "file":
                self.fail("%s is now a %s" % (name, after[name][0]))
            elif name.lower() == "dravik13.bmp":
                if not after[name][1].startswith(b"BM") or len(after[name][1]) < 300000:
                    self.fail("Dravik13.bmp is not a whole screen dump")
            else:
                self.check_picture(os.path.join(self.layout.work, name), name)
        for name, entry in after.items():
            if name in self.before:
                continue
            lower = name.lower()
            if lower in ("temp.gfx", "dravik13.bmp"):
                continue
            if self.may_change(name) and entry[0] == "file":
                self.check_picture(os.path.join(self.layout.work, name), name)
                continue
            self.fail("%s was left behind (%s)" % (name, entry[0]))
        aside_after = snapshot(self.layout.aside)
        for name, entry in self.aside_before.items():
            if name not in aside_after:
                self.fail("aside/%s was removed" % name)
            elif aside_after[name] != entry:
                if name == "user.gfx" and self.layout.temp_kind == "link":
                    self.check_picture(os.path.join(self.layout.aside, name), "the link's target")
                else:
                    self.fail("aside/%s changed" % name)
        for name in aside_after:
            if name not in self.aside_before:
                self.fail("aside/%s was left behind" % name)

    def go(self):
        try:
            self.prepare()
            self.execute()
            self.check()
        except Exception as error:  # a fault of the tester itself is a failure too
            self.fail("the tester failed: %r" % error)
        small = hasattr(self, "layout") and self.layout.mounted
        kept = None
        if self.problems:
            kept = os.path.join(self.args.keep, "seed-%d" % self.seed)
            shutil.rmtree(kept, ignore_errors=True)
            # A FIFO would hold the copy up: it is left out.
            shutil.copytree(self.root, kept, symlinks=True, ignore=lambda folder, names: [
                n for n in names if stat.S_ISFIFO(os.lstat(os.path.join(folder, n)).st_mode)])
        if hasattr(self, "layout"):
            try:
                self.layout.unmount()
            except RuntimeError as error:
                self.fail(str(error))
        shutil.rmtree(self.root, ignore_errors=True)
        if small and self.problems:
            self.problems.append("(on a small disk)")
        return (self.seed, self.status if hasattr(self, "status") else None, self.problems, kept,
                self.rescued, small)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the dravik13 to run")
    parser.add_argument("--runs", type=int, default=20, help="how many runs (default 20)")
    parser.add_argument("--minutes", type=float, help="run for this long instead of --runs")
    parser.add_argument("--seed", type=int, default=None, help="the first run's seed")
    parser.add_argument("--jobs", type=int, default=4, help="runs at once (default 4)")
    parser.add_argument("--steps", type=int, default=120, help="most script steps a run")
    parser.add_argument("--timeout", type=float, default=120, help="seconds a run may take")
    parser.add_argument("--small-disk", action="store_true",
                        help="as root, run some runs in a small, nearly full file system")
    parser.add_argument("--drive-c", default=os.path.join(here, "..", "..", "data", "drive_c"))
    parser.add_argument("--keep", default=os.path.join(tempfile.gettempdir(), "dravik13-random-failures"),
                        help="where failing runs are kept")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    args.drive_c = os.path.abspath(args.drive_c)
    os.makedirs(args.keep, exist_ok=True)
    first = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 31)
    print("random runs of %s from seed %d" % (args.program, first), flush=True)

    deadline = time.monotonic() + args.minutes * 60 if args.minutes else None
    passed = failed = rescues = small_disks = 0
    statuses = {}
    started = time.monotonic()
    next_seed = first

    def seeds():
        nonlocal next_seed
        while True:
            if deadline is None and next_seed - first >= args.runs:
                return
            if deadline is not None and time.monotonic() >= deadline:
                return
            yield next_seed
            next_seed += 1

    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        pending = set()
        source = seeds()
        exhausted = False
        while True:
            while not exhausted and len(pending) < args.jobs * 2:
                try:
                    seed = next(source)
                except StopIteration:
                    exhausted = True
                    break
                pending.add(pool.submit(Run(args, seed).go))
            if not pending:
                break
            finished, pending = wait(pending, return_when=FIRST_COMPLETED)
            for done in finished:
                seed, status, problems, kept, rescued, small = done.result()
                statuses[status] = statuses.get(status, 0) + 1
                rescues += rescued
                small_disks += small
                if problems:
                    failed += 1
                    print("seed %d FAILED (status %s), kept in %s:" % (seed, status, kept),
                          flush=True)
                    for problem in problems:
                        print("  " + problem, flush=True)
                else:
                    passed += 1
    elapsed = time.monotonic() - started
    print("%d runs in %.0f s; exit statuses: %s; rescue copies: %d; on a small disk: %d" %
          (passed + failed, elapsed,
           ", ".join("%s: %d" % (k, v) for k, v in sorted(statuses.items(), key=str)),
           rescues, small_disks))
    print("random runs: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
