"""Runs the game in a real X window under Xvfb and drives it as a player would.

Every wait polls for a condition with a generous limit, since the machine is small and shared
and the game under test is a sanitized build. Everything started here is stopped again, also
when a check fails.
"""

import argparse
import ctypes
import os
import shutil
import signal
import subprocess
import tempfile
import time

from buttons import centre

WAIT_LIMIT = 90.0  # seconds for anything to happen
PRESS_LIMIT = 30.0  # seconds for a button to show a press before the press is made again
POLL = 0.1
CAPTURE_LIMIT = 30.0  # seconds for one picture of the window

DATAFILES = ("tarv2.dat", "graphics.dat", "sounds.dat")
SCREEN_W, SCREEN_H = 640, 480


class Failure(Exception):
    pass


def wait_until(condition, what, limit=WAIT_LIMIT):
    """Polls `condition` until it returns something true, which is returned."""
    deadline = time.monotonic() + limit
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure("gave up waiting for " + what)
        time.sleep(POLL)


def die_with_parent():
    """Run in a child before it starts: the kernel kills it if the harness itself is killed."""
    pr_set_pdeathsig = 1
    ctypes.CDLL(None, use_errno=True).prctl(pr_set_pdeathsig, signal.SIGKILL)


def end_on_sigterm():
    """A harness stopped with SIGTERM (a test runner's time limit) still cleans up."""
    def leave(signum, frame):
        raise Failure("stopped by signal %d" % signum)
    signal.signal(signal.SIGTERM, leave)


def stop_process(proc, whole_group=False):
    """Ends a process that this harness started (and, if asked, the group it leads)."""
    if proc.poll() is not None:
        return
    kill = (lambda sig: os.killpg(proc.pid, sig)) if whole_group else proc.send_signal
    try:
        kill(signal.SIGTERM)
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        kill(signal.SIGKILL)
        proc.wait()
    except ProcessLookupError:
        pass


class Image:
    """An RGB picture read from a binary PPM."""

    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    @staticmethod
    def from_ppm(data):
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise Failure("not an 8-bit binary PPM")
        width, height = int(fields[1]), int(fields[2])
        pixels = data[pos + 1:pos + 1 + width * height * 3]
        if len(pixels) != width * height * 3:
            raise Failure("PPM cut short")
        return Image(width, height, pixels)

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.pixels[at:at + 3])

    def save(self, path):
        """Writes the picture to `path`, in the format that the file name's extension names."""
        header = b"P6\n%d %d\n255\n" % (self.width, self.height)
        subprocess.run(["convert", "ppm:-", path], input=header + self.pixels, check=True)

    def is_blank(self):
        return self.pixels.count(0) == len(self.pixels)

    def mismatches(self, other, tolerance, box=None):
        """Pixels whose channels differ by more than `tolerance`, within `box` (x1, y1, x2, y2,
        edges inclusive) or over the whole picture; the two pictures are of one size."""
        x1, y1, x2, y2 = box or (0, 0, self.width - 1, self.height - 1)
        count = 0
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                a, b = self.pixel(x, y), other.pixel(x, y)
                count += max(abs(a[0] - b[0]), abs(a[1] - b[1]), abs(a[2] - b[2])) > tolerance
        return count


def convert_to_image(path):
    """Any picture file ImageMagick reads, as RGB; None while it is missing or unreadable."""
    result = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True)
    if result.returncode != 0 or not result.stdout:
        return None
    try:
        return Image.from_ppm(result.stdout)
    except (Failure, ValueError, IndexError):
        return None


class Session:
    """One Xvfb and one run of the game in a fresh working directory.

    `setup(workdir)` may change the working directory (remove or damage datafiles, put a
    high-score file there) before the game starts. `sound` is "file" for ALSA's file plugin
    over the null device, or "none" for a machine whose sound cannot be installed. With
    `leak_check`, a sanitized game reports what it leaked on its standard error as it exits.
    """

    def __init__(self, config, setup=None, sound="file", display=True, leak_check=False):
        self.config = config
        self.leak_check = leak_check
        self.tmp = tempfile.mkdtemp(prefix="rockfall_e2e_")
        self.workdir = os.path.join(self.tmp, "work")
        self.home = os.path.join(self.tmp, "home")
        self.xvfb = None
        self.game = None
        self.window = None
        self.display = None
        try:
            os.makedirs(self.workdir)
            os.makedirs(self.home)
            for name in DATAFILES:
                shutil.copy(os.path.join(config.data, name), self.workdir)
            if setup:
                setup(self.workdir)
            self._write_asoundrc(sound)
            if display:
                self.display = self._start_xvfb()
        except BaseException:
            self.close()
            raise

    # -- life cycle ------------------------------------------------------------------------

    def __enter__(self):
        return self

    def __exit__(self, exc_type, exc, trace):
        if exc_type is not None and self.game is not None:
            out, err = self.output()
            print("game status: %s\n--- game stdout ---\n%s\n--- game stderr ---\n%s"
                  % (self.game.poll(), out[-4000:], err[-4000:]))
        self.close()
        return False

    def close(self):
        if self.game:
            stop_process(self.game, whole_group=True)
            self.stdout.close()
            self.stderr.close()
        if self.xvfb:
            stop_process(self.xvfb)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def _write_asoundrc(self, sound):
        if sound == "file":
            device = ('pcm.!default {\n  type file\n  slave.pcm "null"\n'
                      '  file "%s"\n  format "raw"\n}\n' % os.path.join(self.tmp, "audio.raw"))
        else:
            device = "pcm.!default {\n  type hw\n  card 99\n}\nctl.!default {\n  type hw\n  card 99\n}\n"
        with open(os.path.join(self.home, ".asoundrc"), "w") as f:
            f.write(device)

    def _start_xvfb(self):
        # -noreset: the server would otherwise reset whenever its last client leaves, and a
        # client that connects during the reset is refused.
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=die_with_parent)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise Failure("Xvfb did not start")
                number += chunk
        return ":" + number.decode().strip()

    # -- the game --------------------------------------------------------------------------

    def env(self):
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        if self.display:
            env["DISPLAY"] = self.display
        env["HOME"] = self.home
        env["ASAN_OPTIONS"] = "detect_leaks=%d" % self.leak_check
        return env

    def start(self):
        self.stdout = open(os.path.join(self.tmp, "stdout"), "wb")
        self.stderr = open(os.path.join(self.tmp, "stderr"), "wb")
        self.game = subprocess.Popen([self.config.game], cwd=self.workdir, env=self.env(),
                                     stdin=subprocess.DEVNULL, stdout=self.stdout, stderr=self.stderr,
                                     start_new_session=True, preexec_fn=die_with_parent)
        return self

    def wait_exit(self, limit=WAIT_LIMIT):
        try:
            return self.game.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not exit")

    def output(self):
        self.stdout.flush()
        with open(self.stdout.name, "rb") as f:
            out = f.read().decode(errors="replace")
        with open(self.stderr.name, "rb") as f:
            err = f.read().decode(errors="replace")
        return out, err

    def path(self, name):
        return os.path.join(self.workdir, name)

    # -- X ---------------------------------------------------------------------------------

    def x(self, *args, check=True):
        result = subprocess.run(list(args), env=self.env(), capture_output=True, text=True)
        if check and result.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def find_window(self, name):
        ids = self.x("xdotool", "search", "--onlyvisible", "--name", name, check=False).split()
        return ids[0] if ids else None

    def wait_window(self):
        def found():
            if self.game.poll() is not None:
                raise Failure("the game exited with %d before its window showed" % self.game.returncode)
            return self.find_window("^Rockfall$")
        self.window = wait_until(found, "the game's window")
        return self.window

    def capture(self):
        """The game's window as it is on the screen now."""
        try:
            # A window that goes away while it is read (the game exiting) can leave import
            # waiting for ever.
            data = subprocess.run(["import", "-window", self.window, "-depth", "8", "ppm:-"],
                                  env=self.env(), capture_output=True, timeout=CAPTURE_LIMIT).stdout
        except subprocess.TimeoutExpired:
            return None
        if not data:
            return None
        try:
            return Image.from_ppm(data)
        except (Failure, ValueError, IndexError):
            return None

    def wait_title(self):
        """Waits until the title screen has faded in."""
        self.wait_window()
        return self.wait_settled("the title screen")

    def wait_settled(self, what):
        """Waits until the window shows a picture that holds still (a menu after its fade)."""
        last = [None]

        def settled():
            if self.game.poll() is not None:
                raise Failure("the game exited with %d" % self.game.returncode)
            now = self.capture()
            ready = now is not None and not now.is_blank() and last[0] is not None \
                and now.pixels == last[0].pixels
            last[0] = now
            return now if ready else None
        return wait_until(settled, what)

    def wait_moving(self, what):
        """Waits until the window's picture changes between two looks (a game in play)."""
        last = [None]

        def moving():
            if self.game.poll() is not None:
                raise Failure("the game exited with %d" % self.game.returncode)
            now = self.capture()
            changed = now is not None and last[0] is not None and now.pixels != last[0].pixels
            last[0] = now
            return changed
        wait_until(moving, what)

    def wait_screen_change(self, x, y, before, what, limit=WAIT_LIMIT):
        """Waits until the window's pixel at (x, y) differs from `before` (an RGB triple)."""
        return wait_until(lambda: (lambda img: img if img and img.pixel(x, y) != before else None)(
            self.capture()), what, limit)

    def save_picture(self, path):
        """Writes the game's window as it is on the screen now to `path`, in the format that
        the file name's extension names."""
        self.x("import", "-window", self.window, path)

    def move(self, x, y):
        self.x("xdotool", "mousemove", "--window", self.window, str(x), str(y))

    def mouse(self, action):
        self.x("xdotool", action, "1")

    def key(self, action, name):
        """Presses or releases a key through XTEST, as a keyboard would, into the focused window.
        A release after the game has gone is allowed to fail."""
        if action == "keydown":
            self.x("xdotool", "windowfocus", self.window)
        self.x("xdotool", action, name, check=action == "keydown")

    def press(self, box):
        """The first half of a person's click on a button (x1, y1, x2, y2): press in its middle
        and hold until the game draws it pressed (its top-left bevel changes colour). Returns the
        picture of the button drawn pressed: the screen as it was once every earlier action had
        been served, since a screen serves one control at a time."""
        x1, y1, x2, y2 = box
        before = self.capture().pixel(x1, y1)
        self.move(*centre(box))
        self.mouse("mousedown")
        what = "the button at %s drawn pressed" % (box,)
        try:
            pressed = self.wait_screen_change(x1, y1, before, what, PRESS_LIMIT)
        except Failure:
            # A screen answers a press within milliseconds; one unseen for this long was lost on
            # its way: press again.
            # The release is held a moment: one that arrives with the next press goes unseen.
            self.mouse("mouseup")
            time.sleep(0.3)
            self.mouse("mousedown")
            pressed = self.wait_screen_change(x1, y1, before, what)
        return pressed

    def click(self, box):
        """A person's click on a button (x1, y1, x2, y2): `press`, then release. Returns the
        picture of the button drawn pressed."""
        x1, y1, x2, y2 = box
        pressed = self.press(box)
        self.mouse("mouseup")

        # Only once the release is served (the button drawn up, the screen gone on or the game
        # ended by it) may the pointer move on: a move that arrives with the release makes it a
        # release outside.
        def released():
            if self.game.poll() is not None:
                return True
            img = self.capture()
            return img is not None and img.pixel(x1, y1) != pressed.pixel(x1, y1)
        wait_until(released, "the button at %s released" % (box,))
        return pressed

    def request_close(self, window=None):
        self.x(self.config.close_helper, window or self.window)


class Scenarios:
    """The scenarios of one scenario file, each under the one name it has: its function's name
    after the file's prefix. CMake asks the file for the names (`--list`) and makes each one the
    CTest test e2e_<name>, so a scenario written here is a scenario that runs.

    Used as a decorator, an instance registers the function; `add` registers a scenario that a
    factory made, under a name of its own.
    """

    def __init__(self, prefix=""):
        self.prefix = prefix
        self.table = {}

    def __call__(self, function):
        self.add(function.__name__, function)
        return function

    def add(self, name, function):
        name = self.prefix + name
        if name in self.table:
            raise ValueError("two scenarios named " + name)
        self.table[name] = function

    def main(self):
        """Command line of a scenario file: runs the one scenario named, or lists every name, one
        a line, in the file's order; returns the exit status."""
        parser = argparse.ArgumentParser()
        parser.add_argument("--list", action="store_true", help="print the scenarios' names and stop")
        parser.add_argument("--game")
        parser.add_argument("--data")
        parser.add_argument("--close-helper")
        parser.add_argument("scenario", nargs="?", choices=list(self.table))
        config = parser.parse_args()
        if config.list:
            print("\n".join(self.table))
            return 0
        if None in (config.game, config.data, config.close_helper, config.scenario):
            parser.error("--game, --data, --close-helper and a scenario are needed")
        end_on_sigterm()
        try:
            self.table[config.scenario](config)
        except Failure as failure:
            print("FAILED: %s" % failure)
            return 1
        print("passed")
        return 0
