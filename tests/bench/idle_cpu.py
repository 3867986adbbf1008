"""How much of a core the game takes on each screen, and how fast it answers a click: the real
game next to its build whose loops never rest, each under an Xvfb of its own.

Usage: idle_cpu.py --game ROCKFALL --busy-game ROCKFALL_BUSY_WAIT --release-helper RELEASE_LATENCY
                   --data DATA_DIR [--seconds 5] [--repeats 5]

The processor share is the game's user plus system time (all its threads, from /proc/PID/stat)
over `--seconds` of wall time on a screen that has settled, as a percentage of one core; nothing
else of this script runs meanwhile. The resting game's main thread is shown on its own as well:
Allegro's timer thread wakes about a thousand times a second whatever the game does, and that is
most of what a resting menu costs. The game runs without a sound card, as on a machine without
one (the theme would otherwise be mixed faster than real time into ALSA's null device), so the
figures are the game's loops alone. A click's latency is the time from the button's release
(sent by the helper through XTEST) to the first change of the window outside the button, which
redraws itself first, and Allegro's pointer drawn over it: the next screen's first frame, or the
first step of its fade. Each transition is timed `--repeats` times and the median is shown.
"""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from harness import Failure, Session, end_on_sigterm, wait_until  # noqa: E402
from front_end_scenarios import (CREDITS, HIGH_SCORES, OPTIONS, OPTIONS_EXIT, PLAY_GAME, PREVIOUS_MENU,  # noqa: E402
                                 START_GAME, TITLE_EXIT, in_options, in_start_menu, on_title, scrolling)
from play_scenarios import (PAUSE_BOX, QUESTION_BOX, TABLE_EXIT, alive, in_play, in_table, lit_pixels,  # noqa: E402
                            moving, name_entry_shown, play_until_name_entry, settled, tap, type_name)

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
POINTER_REACH = (16, 20)  # Allegro draws its pointer into the window, right of and below the press
HELD_IN_PLAY = ["space", "Left"]  # fire and steer without thrust, so the game lasts the measurement
SCREENS = ["title", "start-game menu", "options", "credits", "high-score table", "play, keys held",
           "pause, waiting for a key", "pause, until C", "quit question", "name entry"]
TRANSITIONS = [("title -> start-game menu", PLAY_GAME), ("start-game menu -> options", OPTIONS),
               ("options -> start-game menu", OPTIONS_EXIT), ("start-game menu -> high scores", HIGH_SCORES),
               ("high scores -> start-game menu", TABLE_EXIT), ("start-game menu -> play", START_GAME),
               ("start-game menu -> title", PREVIOUS_MENU)]


def cpu_seconds(pid, thread=None):
    """User plus system time so far of every thread of the process, or of the one thread named."""
    with open("/proc/%d/task/%d/stat" % (pid, thread) if thread else "/proc/%d/stat" % pid) as f:
        # The name in parentheses may hold blanks; utime and stime are the 14th and 15th fields.
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


class Run:
    """One game under its own Xvfb, measured screen by screen."""

    def __init__(self, session, helper, seconds):
        self.session, self.helper, self.seconds = session, helper, seconds
        self.share = {}
        self.main_thread_share = {}
        self.latency = {name: [] for name, _ in TRANSITIONS}

    def measure(self, screen):
        pid = self.session.game.pid
        start, used, used_by_main = time.monotonic(), cpu_seconds(pid), cpu_seconds(pid, pid)
        time.sleep(self.seconds)
        elapsed = time.monotonic() - start
        self.share[screen] = 100.0 * (cpu_seconds(pid) - used) / elapsed
        self.main_thread_share[screen] = 100.0 * (cpu_seconds(pid, pid) - used_by_main) / elapsed
        alive(self.session)

    def timed_click(self, button):
        """Clicks `button` with the release sent by the helper; records how long the window
        took to answer."""
        name = next(n for n, b in TRANSITIONS if b == button)
        self.session.press(button)
        x1, y1, x2, y2 = button
        # The press is made in the button's middle; the pointer hides and shows as the button
        # redraws, so its place does not count as the answer.
        right, bottom = (x1 + x2) // 2 + POINTER_REACH[0], (y1 + y2) // 2 + POINTER_REACH[1]
        ignored = (x1, y1, max(x2, right), max(y2, bottom))
        answer = self.session.x(self.helper, self.session.window, *(str(v) for v in ignored))
        self.latency[name].append(float(answer.split()[0]))

    def go(self, button, screen, what):
        self.timed_click(button)
        return settled(self.session, screen, what)

    def start_game(self):
        self.timed_click(START_GAME)
        wait_until(lambda: alive(self.session) and moving(self.session), "the game to run")

    def quit_game(self):
        """Escape, then Y: back in the menu. Measures the question on the way when asked to."""
        tap(self.session, "Escape")
        settled(self.session, lambda img: img is not None and lit_pixels(img, QUESTION_BOX) > 150,
                "the quit question")
        if "quit question" not in self.share:
            self.measure("quit question")
        tap(self.session, "y")
        settled(self.session, in_start_menu, "the start-game menu after the game")

    def play_and_pause(self):
        session = self.session
        self.start_game()
        for name in HELD_IN_PLAY:
            session.key("keydown", name)
        try:
            self.measure("play, keys held")
            now = session.capture()
            if not in_play(now) or name_entry_shown(now):
                raise Failure("the game ended while it was measured")
        finally:
            for name in HELD_IN_PLAY:
                session.key("keyup", name)
        tap(session, "p")
        settled(session, lambda img: in_play(img) and lit_pixels(img, PAUSE_BOX) > 200, "the pause")
        self.measure("pause, waiting for a key")
        tap(session, "x")  # wakes the pause's wait for a key; it then lasts until C
        self.measure("pause, until C")
        tap(session, "c")
        wait_until(lambda: alive(session) and moving(session), "the game to resume")
        self.quit_game()

    def menus(self):
        self.measure("title")
        self.go(PLAY_GAME, in_start_menu, "the start-game menu")
        self.measure("start-game menu")
        self.go(OPTIONS, in_options, "the options screen")
        self.measure("options")
        self.go(OPTIONS_EXIT, in_start_menu, "the menu after the options")
        self.session.click(CREDITS)
        scrolling(self.session)
        self.measure("credits")
        tap(self.session, "a")
        settled(self.session, in_start_menu, "the menu after the credits")
        self.go(HIGH_SCORES, in_table, "the high-score table")
        self.measure("high-score table")
        self.go(TABLE_EXIT, in_start_menu, "the menu after the table")

    def latency_round(self):
        """Every timed transition once more, from the start-game menu back to it."""
        self.go(PREVIOUS_MENU, on_title, "the title screen")
        self.go(PLAY_GAME, in_start_menu, "the start-game menu")
        self.go(OPTIONS, in_options, "the options screen")
        self.go(OPTIONS_EXIT, in_start_menu, "the menu after the options")
        self.go(HIGH_SCORES, in_table, "the high-score table")
        self.go(TABLE_EXIT, in_start_menu, "the menu after the table")
        self.start_game()
        self.quit_game()

    def name_entry_and_out(self):
        session = self.session
        self.start_game()
        play_until_name_entry(session)
        self.measure("name entry")
        type_name(session, "Bench")
        settled(session, in_table, "the table with the new name")
        session.click(TABLE_EXIT)
        settled(session, in_start_menu, "the start-game menu")
        self.go(PREVIOUS_MENU, on_title, "the title screen")
        session.click(TITLE_EXIT)
        if session.wait_exit() != 0:
            raise Failure("the game ended with status %d" % session.game.returncode)


def measure_game(game, data, helper, seconds, repeats):
    config = argparse.Namespace(game=os.path.abspath(game), data=os.path.abspath(data), close_helper=None)
    with Session(config, sound="none") as session:
        session.start()
        # Without a sound card the game says so in a message box and waits until it is closed.
        box = wait_until(lambda: alive(session) and session.find_window("^xmessage$"), "the sound message")
        session.x("xdotool", "windowkill", box)
        session.wait_title()
        run = Run(session, helper, seconds)
        run.menus()
        run.play_and_pause()
        for _ in range(repeats - 1):
            run.latency_round()
        run.name_entry_and_out()
        return run


def spread(times):
    return "%6.1f (%.1f..%.1f)" % (statistics.median(times), min(times), max(times))


def report(busy, resting, seconds, repeats):
    print("\nShare of one core, user + system time of the whole process over %g s on each screen; the last"
          "\ncolumn is the resting game's main thread alone (the rest is Allegro's timer and input threads):"
          % seconds)
    print("  %-28s %12s %12s %12s" % ("screen", "busy build", "resting", "main thread"))
    for screen in SCREENS:
        print("  %-28s %11.1f%% %11.1f%% %11.1f%%" % (screen, busy.share[screen], resting.share[screen],
                                                    resting.main_thread_share[screen]))
    print("\nClick latency, release to the window's first change outside the button, median (least..most)"
          "\nof %d clicks (ms):" % repeats)
    print("  %-32s %18s %18s" % ("transition", "busy build", "resting"))
    for name, _ in TRANSITIONS:
        print("  %-32s %18s %18s" % (name, spread(busy.latency[name]), spread(resting.latency[name])))
    everything = [[t for times in run.latency.values() for t in times] for run in (busy, resting)]
    print("  %-32s %18s %18s" % ("every click", spread(everything[0]), spread(everything[1])))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", required=True, help="the game as built")
    parser.add_argument("--busy-game", required=True, help="the game built with ROCKFALL_BUSY_WAIT")
    parser.add_argument("--release-helper", required=True, help="release_latency")
    parser.add_argument("--data", required=True, help="folder of the generated datafiles")
    parser.add_argument("--seconds", type=float, default=5.0, help="wall time measured on each screen")
    parser.add_argument("--repeats", type=int, default=5, help="times each click is timed")
    args = parser.parse_args()
    end_on_sigterm()
    try:
        busy = measure_game(args.busy_game, args.data, args.release_helper, args.seconds, args.repeats)
        resting = measure_game(args.game, args.data, args.release_helper, args.seconds, args.repeats)
    except Failure as failure:
        print("idle_cpu: %s" % failure, file=sys.stderr)
        return 1
    report(busy, resting, args.seconds, args.repeats)
    return 0


if __name__ == "__main__":
    sys.exit(main())
