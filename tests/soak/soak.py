"""A long run of the game under Xvfb, driven at random: held keys and clicks through the menus,
the options (music switched off and on), the credits, the high scores and play, then the normal
way out. It fails when the game crashes or stalls, when its resident memory grows past its
start-up size by more than a bound, when a screen was never reached, or when the high-score file
is not a sound table afterwards.

Usage: soak.py --game ROCKFALL --data DATA_DIR [--minutes 10] [--seed 2026] [--growth-mib 8]
"""

import argparse
import collections
import os
import random
import string
import subprocess
import struct
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from harness import SCREEN_H, SCREEN_W, Failure, Session, end_on_sigterm, wait_until  # noqa: E402
from buttons import (CREDITS, HIGH_SCORES, MUSIC_DOWN, MUSIC_TOGGLE, MUSIC_UP, OPTIONS, OPTIONS_EXIT,  # noqa: E402
                     PLAY_GAME, PREVIOUS_MENU, SOUND_DOWN, SOUND_TOGGLE, SOUND_UP, START_GAME, TABLE_EXIT, TABLE_RESET,
                     TITLE_EXIT)
from front_end_scenarios import in_options, in_start_menu, on_title  # noqa: E402
from play_scenarios import (QUESTION_BOX, STATUS_PANEL_GAP, alive, click, in_menu, in_play, in_table,  # noqa: E402
                            lit_pixels, name_entry_shown, tap)
from scenarios import HSC, read_bytes  # noqa: E402

FAILURE_PICTURE = "soak_failure.png"
SAMPLE_EVERY = 3.0        # seconds between two looks at the game's memory
PLAY_KEYS = ["Left", "Right", "Up", "space"]
# Keys a player may hold on any screen without asking to leave: Escape is sent only in play,
# where it asks a question first, since a held Escape in a menu ends the program.
STRAY_KEYS = ["a", "z", "Return", "space", "Left", "Right", "Up", "Down", "x", "BackSpace"]
NAME_LETTERS = string.ascii_letters + string.digits + " "
DEFAULT_NAME = b"Zoze Zozivaz"
RECORD = struct.Struct("<ii16s")
TABLE_SIZE = 15
# What a run must have done at least once to count: every screen reached, the music switched.
REQUIRED_ACTIONS = {"play game", "start game", "options", "music toggled", "credits", "high scores",
                    "keys held in play"}


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise Failure("no VmRSS for process %d" % pid)


class MemoryLog:
    """Samples the game's resident memory every few seconds on a thread of its own."""

    def __init__(self, pid):
        self.pid = pid
        self.samples = []
        self.done = threading.Event()
        self.thread = threading.Thread(target=self._run, daemon=True)

    def _run(self):
        start = time.monotonic()
        while not self.done.is_set():
            try:
                self.samples.append((time.monotonic() - start, resident_kib(self.pid)))
            except (OSError, Failure):
                return  # the game has gone
            self.done.wait(SAMPLE_EVERY)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.done.set()
        self.thread.join()


class Driver:
    """Looks at the screen, then does something random that a player could do there."""

    def __init__(self, session, rng):
        self.session = session
        self.rng = rng
        self.visits = {}
        self.actions = {}
        self.started = time.monotonic()
        # The last things done, to tell what led to a failure.
        self.trail = collections.deque(maxlen=30)

    def count(self, table, name, detail=""):
        table[name] = table.get(name, 0) + 1
        self.trail.append("%7.2f s  %s %s" % (time.monotonic() - self.started, name, detail))

    # -- what is on the screen -------------------------------------------------------------

    def screen(self):
        """The screen shown, or None while it is between two (a fade, a frame half drawn)."""
        alive(self.session)
        img = self.session.capture()
        if img is None:
            return None
        for name, test in (("name entry", name_entry_shown), ("high scores", in_table), ("options", in_options),
                           ("menu", in_start_menu), ("title", on_title)):
            if test(img):
                # Menus hold still once drawn; a picture that still changes is a fade.
                time.sleep(0.15)
                again = self.session.capture()
                return name if again is not None and again.pixels == img.pixels else None
        if in_play(img):
            # Play shows its status panel at once; a black border without it is a screen
            # fading out, where an Escape meant for play would leave a menu.
            return "play" if lit_pixels(img, STATUS_PANEL_GAP) > 0 else None
        if not in_menu(img):
            return "credits"
        return None

    # -- doing something -------------------------------------------------------------------

    def press(self, box, what):
        self.count(self.actions, what, "at %s" % (box,))
        self.session.click(box)

    def stray_click(self, avoid=()):
        """A click somewhere on the window that is not on one of the buttons in `avoid`."""
        while True:
            x, y = self.rng.randrange(SCREEN_W), self.rng.randrange(SCREEN_H)
            if not any(x1 <= x <= x2 and y1 <= y <= y2 for x1, y1, x2, y2 in avoid):
                break
        self.count(self.actions, "stray click", "at (%d, %d)" % (x, y))
        click(self.session, (x, y))

    def hold(self, names, seconds):
        for name in names:
            self.session.key("keydown", name)
        try:
            time.sleep(seconds)
        finally:
            for name in names:
                self.session.key("keyup", name)

    def stray_key(self):
        name = self.rng.choice(STRAY_KEYS)
        self.count(self.actions, "stray key", name)
        self.hold([name], self.rng.uniform(0.05, 1.5))

    def choose(self, weighted):
        """Runs one of (weight, action) at random."""
        total = sum(w for w, _ in weighted)
        pick = self.rng.uniform(0, total)
        for weight, action in weighted:
            pick -= weight
            if pick <= 0:
                return action()
        return weighted[-1][1]()

    def on_title(self):
        self.choose([(8, lambda: self.press(PLAY_GAME, "play game")),
                     (1, lambda: self.stray_click(avoid=[TITLE_EXIT])),
                     (1, self.stray_key)])

    def on_menu(self):
        self.choose([(4, lambda: self.press(START_GAME, "start game")),
                     (3, lambda: self.press(OPTIONS, "options")),
                     (2, lambda: self.press(CREDITS, "credits")),
                     (2, lambda: self.press(HIGH_SCORES, "high scores")),
                     (1, lambda: self.press(PREVIOUS_MENU, "previous menu")),
                     (1, lambda: self.stray_click(avoid=[START_GAME, OPTIONS, CREDITS, HIGH_SCORES, PREVIOUS_MENU])),
                     (1, self.stray_key)])

    def on_options(self):
        self.choose([(4, lambda: self.press(MUSIC_TOGGLE, "music toggled")),
                     (2, lambda: self.press(SOUND_TOGGLE, "sound toggled")),
                     (2, lambda: self.press(self.rng.choice([MUSIC_DOWN, MUSIC_UP]), "music volume")),
                     (2, lambda: self.press(self.rng.choice([SOUND_DOWN, SOUND_UP]), "sound volume")),
                     (2, lambda: self.press(OPTIONS_EXIT, "options exit")),
                     (1, lambda: self.stray_click(avoid=[OPTIONS_EXIT])),
                     (1, self.stray_key)])

    def on_credits(self):
        # Watch them scroll a while, then leave by a key or a click.
        time.sleep(self.rng.uniform(0, 6))
        self.choose([(3, self.stray_key), (1, lambda: self.stray_click())])

    def on_high_scores(self):
        time.sleep(self.rng.uniform(0, 2))
        self.choose([(8, lambda: self.press(TABLE_EXIT, "table exit")),
                     (1, lambda: self.press(TABLE_RESET, "table reset")),
                     (1, lambda: self.stray_click(avoid=[TABLE_EXIT, TABLE_RESET]))])

    def on_name_entry(self):
        self.count(self.actions, "name typed")
        name = "".join(self.rng.choice(NAME_LETTERS) for _ in range(self.rng.randint(0, 12)))
        if name:
            self.session.x("xdotool", "type", "--delay", "150", name)
        for _ in range(self.rng.randint(0, 3)):
            tap(self.session, "BackSpace")
        tap(self.session, "Return")
        time.sleep(1)

    def on_play(self):
        self.choose([(12, self.steer),
                     (1, self.pause_and_continue),
                     (1, lambda: self.escape_and_answer("n")),
                     (1, lambda: self.escape_and_answer("y")),
                     (1, lambda: self.hold(["F10"], 0.3))])

    def steer(self):
        self.count(self.actions, "keys held in play")
        keys = self.rng.sample(PLAY_KEYS, self.rng.randint(1, len(PLAY_KEYS)))
        self.hold(keys, self.rng.uniform(0.1, 3.0))

    def pause_and_continue(self):
        self.count(self.actions, "pause")
        tap(self.session, "p")
        time.sleep(self.rng.uniform(0.2, 3.0))
        tap(self.session, "c")

    def escape_and_answer(self, answer):
        self.count(self.actions, "escape, " + answer)
        tap(self.session, "Escape")

        def asked_or_over():
            alive(self.session)
            img = self.session.capture()
            if img is None:
                return None
            if not in_play(img):
                return "over"  # the game ended as the key went down: the menu took it
            return "asked" if lit_pixels(img, QUESTION_BOX) > 150 else None
        if wait_until(asked_or_over, "the quit question") == "asked":
            tap(self.session, answer)

    def step(self):
        name = self.screen()
        if name is None:
            time.sleep(0.1)
            return
        self.count(self.visits, name, "(screen)")
        {"title": self.on_title, "menu": self.on_menu, "options": self.on_options, "credits": self.on_credits,
         "high scores": self.on_high_scores, "name entry": self.on_name_entry, "play": self.on_play}[name]()

    def leave(self):
        """From wherever the game is, the normal way out: back to the title and its Exit."""
        deadline = time.monotonic() + 180
        while time.monotonic() < deadline:
            name = self.screen()
            if name == "title":
                self.session.click(TITLE_EXIT)
                return
            way_back = {"menu": lambda: self.session.click(PREVIOUS_MENU),
                        "options": lambda: self.session.click(OPTIONS_EXIT),
                        "high scores": lambda: self.session.click(TABLE_EXIT),
                        "name entry": lambda: tap(self.session, "Return"),
                        "credits": lambda: tap(self.session, "a"),
                        "play": lambda: self.escape_and_answer("y")}.get(name)
            if way_back:
                way_back()
            else:
                time.sleep(0.1)
        raise Failure("could not find the way back to the title")


def print_threads(pid):
    """Where each thread of a stalled game stands, when gdb is at hand."""
    try:
        result = subprocess.run(["gdb", "-p", str(pid), "-batch", "-ex", "thread apply all bt"],
                                capture_output=True, text=True, timeout=120)
        print(result.stdout)
    except (OSError, subprocess.TimeoutExpired):
        pass


def check_table(path):
    data = read_bytes(path)
    if len(data) != RECORD.size * TABLE_SIZE:
        raise Failure("%s is %d bytes, not %d" % (HSC, len(data), RECORD.size * TABLE_SIZE))
    records = [RECORD.unpack_from(data, RECORD.size * i) for i in range(TABLE_SIZE)]
    for i, (score, wave, name) in enumerate(records):
        text = name.split(b"\0")[0]
        if b"\0" not in name or not all(chr(c) in NAME_LETTERS for c in text) or score < 0 or wave < 1:
            raise Failure("record %d of %s is damaged: %r" % (i, HSC, (score, wave, name)))
    scores = [score for score, _, _ in records]
    if scores != sorted(scores, reverse=True):
        raise Failure("%s is out of order: %s" % (HSC, scores))
    return records


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--minutes", type=float, default=10)
    parser.add_argument("--seed", type=int, default=2026)
    parser.add_argument("--growth-mib", type=float, default=8,
                        help="how far resident memory may rise above its size once the title shows")
    config = parser.parse_args()
    config.game, config.data = os.path.abspath(config.game), os.path.abspath(config.data)
    config.close_helper = None
    end_on_sigterm()
    rng = random.Random(config.seed)
    driver = memory = None
    try:
        with Session(config) as session:
            session.start().wait_title()
            with MemoryLog(session.game.pid) as memory:
                driver = Driver(session, rng)
                deadline = time.monotonic() + 60 * config.minutes
                try:
                    while time.monotonic() < deadline:
                        driver.step()
                    driver.leave()
                except Failure:
                    if session.game.poll() is None:
                        session.save_picture(FAILURE_PICTURE)
                        print("the screen at the failure: " + os.path.abspath(FAILURE_PICTURE))
                        print_threads(session.game.pid)
                    raise
                status = session.wait_exit()
            out, err = session.output()
            if status != 0:
                raise Failure("exit status %d\nstdout: %s\nstderr: %s" % (status, out, err))
            records = check_table(session.path(HSC))
            report(driver, memory.samples, records)
            missing = REQUIRED_ACTIONS - set(driver.actions)
            if missing:
                raise Failure("the run never did: %s" % ", ".join(sorted(missing)))
            start, peak = memory.samples[0][1], max(kib for _, kib in memory.samples)
            if peak - start > config.growth_mib * 1024:
                raise Failure("resident memory rose from %d KiB to %d KiB, more than %g MiB"
                              % (start, peak, config.growth_mib))
    except Failure as failure:
        if driver:
            report(driver, memory.samples if memory else [], [])
        if driver:
            print("the last actions:\n  " + "\n  ".join(driver.trail))
        print("FAILED: %s" % failure)
        return 1
    print("passed")
    return 0


def report(driver, samples, records):
    print("screens seen: " + ", ".join("%s %d" % kv for kv in sorted(driver.visits.items())))
    print("actions: " + ", ".join("%s %d" % kv for kv in sorted(driver.actions.items())))
    kib = [k for _, k in samples] or [0]
    print("VmRSS over %d samples in %.0f s: start %d KiB, peak %d KiB, end %d KiB"
          % (len(samples), samples[-1][0] if samples else 0, kib[0], max(kib), kib[-1]))
    entered = sum(1 for _, _, name in records if not name.startswith(DEFAULT_NAME + b"\0"))
    print("%s: %d of %d records entered during the run" % (HSC, entered, len(records)))


if __name__ == "__main__":
    sys.exit(main())
