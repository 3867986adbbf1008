"""End-to-end scenarios of the start-game menu and of play.

Usage: play_scenarios.py --game ROCKFALL --data DATA_DIR --close-helper SEND_CLOSE_REQUEST SCENARIO
       play_scenarios.py --list    (the names of its scenarios, one a line)
Each scenario is one CTest test; the exit status is 0 when it passes.
"""

import os
import sys
import time

from buttons import PLAY_GAME, START_GAME, TABLE_EXIT, TABLE_RESET, centre
from harness import SCREEN_H, SCREEN_W, WAIT_LIMIT, Failure, Scenarios, Session, convert_to_image, wait_until

# Each scenario of this file is the CTest test e2e_play_<its function name>.
scenario = Scenarios("play_")

PCX = "tarv25.pcx"

# The menu's one-pixel border runs down both side edges in one colour; in play those columns
# are black space, and the title backdrop is a picture there.
BORDER_PROBES = [(x, y) for x in (0, SCREEN_W - 1) for y in (100, 200, 300, 400)]
QUESTION_BOX = (130, 236, 470, 262)     # "Are you sure you want to quit? (y/n)"
PAUSE_BOX = (180, 230, 460, 300)        # "Paused" and the hint below it
STATUS_PANEL_GAP = (200, 2, 250, 16)    # part of the status panel with no text on it
NAME_PANEL = (190, 150, 430, 280)       # the name-entry dialog
NAME_BOX = (240, 200, 380, 240)         # the box the name is typed into


def check(condition, message):
    if not condition:
        raise Failure(message)


def is_black(rgb):
    return max(rgb) <= 8


def in_menu(img):
    if img is None:
        return False
    colours = set(img.pixel(x, y) for x, y in BORDER_PROBES)
    return len(colours) == 1 and not is_black(colours.pop())


def on_title(img):
    return img is not None and not in_menu(img) and not in_play(img)


def in_play(img):
    return img is not None and all(is_black(img.pixel(x, y)) for x, y in BORDER_PROBES)


def lit_pixels(img, box):
    x1, y1, x2, y2 = box
    return sum(1 for y in range(y1, y2) for x in range(x1, x2) if not is_black(img.pixel(x, y)))


def differing(a, b, box, tolerance=4):
    x1, y1, x2, y2 = box
    return sum(1 for y in range(y1, y2) for x in range(x1, x2)
               if max(abs(p - q) for p, q in zip(a.pixel(x, y), b.pixel(x, y))) > tolerance)


def click(session, point):
    """A press long enough for a polling loop to see, then the release."""
    session.move(*point)
    time.sleep(0.2)
    session.mouse("mousedown")
    time.sleep(0.3)
    session.mouse("mouseup")


def tap(session, name):
    session.key("keydown", name)
    time.sleep(0.15)
    session.key("keyup", name)


def alive(session):
    if session.game.poll() is not None:
        out, err = session.output()
        raise Failure("the game exited with %d\nstdout: %s\nstderr: %s" % (session.game.returncode, out, err))
    return True


def wait_for(session, test, what):
    return wait_until(lambda: alive(session) and (lambda img: img if test(img) else None)(session.capture()), what)


def settled(session, test, what):
    """Waits for a picture that passes `test` and holds still between two captures."""
    last = [None]

    def still():
        alive(session)
        now = session.capture()
        ok = test(now) and last[0] is not None and now.pixels == last[0].pixels
        last[0] = now
        return now if ok else None
    return wait_until(still, what)


def moving(session):
    """True when two captures a moment apart differ: the play field is being drawn."""
    a = session.capture()
    time.sleep(0.3)
    b = session.capture()
    return a is not None and b is not None and in_play(a) and in_play(b) and a.pixels != b.pixels


def enter_menu(session):
    title = session.start().wait_title()
    click(session, centre(PLAY_GAME))
    menu = settled(session, in_menu, "the start-game menu")
    return title, menu


def enter_game(session):
    title, menu = enter_menu(session)
    click(session, centre(START_GAME))
    wait_for(session, in_play, "the play field")
    wait_until(lambda: alive(session) and moving(session), "the game to run")
    return title, menu


def button_up(img, box):
    """A button (x1, y1, x2, y2) drawn up: one light colour down its left edge and another, its
    shadow, down its right edge."""
    x1, y1, x2, y2 = box
    rows = range(y1 + 3, y2 - 2, 4)
    light = set(img.pixel(x, y) for x in (x1, x1 + 1) for y in rows)
    shadow = set(img.pixel(x, y) for x in (x2, x2 - 1) for y in rows)
    return len(light) == 1 and len(shadow) == 1 and light != shadow


def in_table(img):
    """The high-score view: the menu's border, with its Exit and Reset buttons."""
    return in_menu(img) and button_up(img, TABLE_EXIT) and button_up(img, TABLE_RESET)


def name_entry_shown(img):
    """The name-entry dialog: the panel and the box inside it framed in one bright colour, the
    box black inside."""
    if img is None:
        return False
    frame_points = []
    for x1, y1, x2, y2 in (NAME_PANEL, NAME_BOX):
        xm, ym = (x1 + x2) // 2, (y1 + y2) // 2
        frame_points += [(x1, ym), (x2, ym), (xm, y1), (xm, y2)]
    frame = set(img.pixel(x, y) for x, y in frame_points)
    x1, y1, x2, y2 = NAME_BOX
    return len(frame) == 1 and not is_black(frame.pop()) and is_black(img.pixel(x2 - 3, y1 + 3)) \
        and is_black(img.pixel(x2 - 3, y2 - 3))


def play_until_name_entry(session, each_sweep=None):
    """Plays as a player chasing a score would: full thrust brings the rocks fast, the gun fires
    all the time, and the ship sweeps from side to side into the rocks until its health is gone.
    `each_sweep(session)`, if given, runs after every sweep. Returns the dialog's picture."""
    held = ["Up", "space"]
    for name in held:
        session.key("keydown", name)
    try:
        side = "Left"
        deadline = time.monotonic() + 3 * WAIT_LIMIT
        while time.monotonic() < deadline:
            session.key("keydown", side)
            time.sleep(0.6)
            session.key("keyup", side)
            side = "Right" if side == "Left" else "Left"
            alive(session)
            if each_sweep:
                each_sweep(session)
            img = session.capture()
            if name_entry_shown(img):
                return img
            if in_menu(img):
                raise Failure("the game ended without asking for a name")
        raise Failure("gave up waiting for the game to end")
    finally:
        for name in held:
            session.key("keyup", name)


def type_name(session, name):
    """Types the name a key at a time, then Enter, held long enough for the game to see it held."""
    session.x("xdotool", "type", "--delay", "150", name)
    tap(session, "Return")


def escape_and_answer(session, answer):
    tap(session, "Escape")
    asked = settled(session, lambda img: img is not None and lit_pixels(img, QUESTION_BOX) > 150,
                    "the quit question")
    tap(session, answer)
    return asked


# -- scenarios ---------------------------------------------------------------------------------


@scenario
def quit_with_escape_then_y(config):
    with Session(config) as session:
        _, menu = enter_game(session)
        session.key("keydown", "Up")
        session.key("keydown", "space")
        session.key("keydown", "Left")
        time.sleep(1.0)
        for name in ("Left", "space", "Up"):
            session.key("keyup", name)
        escape_and_answer(session, "y")
        back = settled(session, in_menu, "the start-game menu after quitting")
        box = (0, 0, SCREEN_W, SCREEN_H)
        check(differing(back, menu, box) < SCREEN_W * SCREEN_H // 100, "the menu is drawn again as it was")
        tap(session, "Escape")
        settled(session, on_title, "the title screen")
        tap(session, "Escape")
        check(session.wait_exit() == 0, "the program ended with a failure")


@scenario
def escape_then_n_goes_on(config):
    with Session(config) as session:
        enter_game(session)
        escape_and_answer(session, "n")
        wait_until(lambda: alive(session) and moving(session), "the game to go on")
        now = session.capture()
        check(in_play(now), "still in play")
        check(lit_pixels(now, QUESTION_BOX) < 40, "the next frame covered the question")


@scenario
def escape_in_menu_returns_to_title(config):
    with Session(config) as session:
        title, _ = enter_menu(session)
        tap(session, "Escape")
        again = settled(session, on_title, "the title screen")
        box = (0, 0, SCREEN_W, SCREEN_H)
        check(differing(again, title, box) < SCREEN_W * SCREEN_H // 100, "the title screen is shown again")
        check(session.game.poll() is None, "a short Escape in the menu does not end the program")


@scenario
def pause_then_continue(config):
    with Session(config) as session:
        enter_game(session)
        tap(session, "p")
        paused = settled(session, in_play, "the paused game to hold still")
        check(lit_pixels(paused, PAUSE_BOX) > 200, "the pause texts are shown")
        time.sleep(1.0)
        check(session.capture().pixels == paused.pixels, "nothing moves while paused")
        tap(session, "c")
        wait_until(lambda: alive(session) and moving(session), "the game to resume")


@scenario
def pause_lasts_until_c(config):
    with Session(config) as session:
        enter_game(session)
        tap(session, "p")
        paused = settled(session, in_play, "the paused game to hold still")
        tap(session, "x")  # wakes the wait, but only C ends the pause
        time.sleep(1.0)
        now = session.capture()
        check(differing(now, paused, (0, 20, SCREEN_W, SCREEN_H)) == 0, "another key does not end the pause")
        tap(session, "c")
        wait_until(lambda: alive(session) and moving(session), "the game to resume")


@scenario
def f10_writes_pcx(config):
    with Session(config) as session:
        enter_game(session)
        pcx = session.path(PCX)
        check(not os.path.exists(pcx), "no screenshot before F10")
        session.key("keydown", "F10")
        try:
            wait_until(lambda: alive(session) and os.path.exists(pcx), "the screenshot file")
        finally:
            session.key("keyup", "F10")
        time.sleep(0.5)
        shot = wait_until(lambda: convert_to_image(pcx), "a readable screenshot")
        check((shot.width, shot.height) == (SCREEN_W, SCREEN_H), "screenshot is %dx%d" % (shot.width, shot.height))
        check(in_play(shot), "the screenshot shows the play field")
        screen = session.capture()
        check(differing(shot, screen, STATUS_PANEL_GAP) == 0, "the status panel is the one on the screen")
        check(lit_pixels(shot, STATUS_PANEL_GAP) > 0, "the status panel is drawn")


@scenario
def game_over_returns_to_menu(config):
    """Full thrust and no steering: the rocks come fast and the ship meets them until its
    health runs out; the game then returns to the menu by itself."""
    with Session(config) as session:
        _, menu = enter_game(session)
        session.key("keydown", "Up")
        try:
            back = settled(session, in_menu, "the game to end by itself")
        finally:
            session.key("keyup", "Up")
        box = (0, 0, SCREEN_W, SCREEN_H)
        check(differing(back, menu, box) < SCREEN_W * SCREEN_H // 100, "the menu is drawn again as it was")
        # The keyboard still reaches the menu after a game.
        tap(session, "Escape")
        settled(session, on_title, "the title screen after a game")


if __name__ == "__main__":
    sys.exit(scenario.main())
