"""End-to-end scenarios of the options, credits and high-score screens, and of a finished
game whose score enters the table.

Usage: front_end_scenarios.py --game ROCKFALL --data DATA_DIR --close-helper SEND_CLOSE_REQUEST SCENARIO
       front_end_scenarios.py --list    (the names of its scenarios, one a line)
Each scenario is one CTest test; the exit status is 0 when it passes.
"""

import os
import re
import struct
import sys

from buttons import (CREDITS, HIGH_SCORES, MUSIC_DOWN, MUSIC_TOGGLE, MUSIC_UP, MUSIC_VALUE, OPTIONS, OPTIONS_EXIT,
                     PLAY_GAME, PREVIOUS_MENU, SOUND_DOWN, SOUND_TOGGLE, SOUND_UP, SOUND_VALUE, START_GAME, TABLE_EXIT,
                     TABLE_RESET, TITLE_EXIT)
from harness import Scenarios, Session, wait_until
from play_scenarios import (alive, button_up, check, enter_game, escape_and_answer, in_menu, in_play, in_table,
                            play_until_name_entry, settled, tap, type_name)
from scenarios import DEFAULT_RECORD, HSC, expect_default_table, expect_status, read_bytes, write_bytes

# Each scenario of this file is the CTest test e2e_front_end_<its function name>.
scenario = Scenarios("front_end_")

CREDITS_SIDE = (0, 0, 120, 479)  # the credits' backdrop left of the scrolling text
OUT_OF_THE_WAY = (610, 350)  # clear of every button and of the table's text
WHITE = (255, 255, 255)      # colour 15, the table's text


def row_box(i):
    """Name, score and wave of table row i (0 for the first), without the rank."""
    y = 80 + 20 * i
    return (100, y, 520, y + 15)


def lettering(img, box):
    """Where in `box` the table's white text lies: rows drawn over the tiled pattern compare by
    their text alone, since the pattern under each row differs."""
    x1, y1, x2, y2 = box
    return frozenset((x - x1, y - y1) for y in range(y1, y2 + 1) for x in range(x1, x2 + 1)
                     if img.pixel(x, y) == WHITE)


def region(img, box):
    x1, y1, x2, y2 = box
    return [img.pixel(x, y) for y in range(y1, y2 + 1) for x in range(x1, x2 + 1)]


def on_title(img):
    return img is not None and not in_menu(img) and button_up(img, PLAY_GAME) and button_up(img, TITLE_EXIT)


def in_start_menu(img):
    return in_menu(img) and button_up(img, START_GAME) and button_up(img, PREVIOUS_MENU)


def in_options(img):
    return in_menu(img) and button_up(img, OPTIONS_EXIT) and button_up(img, SOUND_VALUE)


def in_credits(img):
    return img is not None and not in_menu(img) and not in_play(img) and not button_up(img, PLAY_GAME)


def go(session, button, screen, what):
    session.click(button)
    return settled(session, screen, what)


def scrolling(session):
    """Waits until the credits scroll: between two looks the picture moves while its left side,
    where no text passes, holds still (during the fade-in everything changes, and a key pressed
    then is dropped)."""
    last = [None]

    def moved():
        alive(session)
        now = session.capture()
        before = last[0]
        last[0] = now
        return in_credits(now) and before is not None and in_credits(before) and \
            now.pixels != before.pixels and region(now, CREDITS_SIDE) == region(before, CREDITS_SIDE)
    wait_until(moved, "the credits to scroll")


def look_at(session, box, differing_from, what):
    """With the pointer out of the way, waits until `box` shows something else than
    `differing_from` (a region), and returns what it shows."""
    session.move(*OUT_OF_THE_WAY)
    return wait_until(lambda: (lambda r: r if r != differing_from else None)(region(session.capture(), box)), what)


def visit_options_and_credits(session):
    """From the start-game menu into the options and out by their Exit, then into the credits
    and out by a key."""
    go(session, OPTIONS, in_options, "the options screen")
    go(session, OPTIONS_EXIT, in_start_menu, "the menu after the options")
    session.click(CREDITS)
    scrolling(session)
    tap(session, "a")
    settled(session, in_start_menu, "the menu after the credits")


def leave_from_menu(session):
    """Previous Menu, then Exit on the title: the normal way out, which saves the table."""
    go(session, PREVIOUS_MENU, on_title, "the title screen")
    session.click(TITLE_EXIT)
    expect_status(session, 0)


# -- scenarios ---------------------------------------------------------------------------------


@scenario
def menu_buttons_and_back(config):
    """Every button of the start-game menu leads to its screen, and every screen back to the menu."""
    with Session(config) as session:
        session.start().wait_title()
        menu = go(session, PLAY_GAME, in_start_menu, "the start-game menu")
        go(session, HIGH_SCORES, in_table, "the high-score table")
        go(session, TABLE_EXIT, in_start_menu, "the menu after the table")
        visit_options_and_credits(session)
        session.click(START_GAME)
        wait_until(lambda: alive(session) and in_play(session.capture()), "the play field")
        escape_and_answer(session, "y")
        session.move(*OUT_OF_THE_WAY)
        back = settled(session, in_start_menu, "the menu after the game")
        check(region(back, START_GAME) == region(menu, START_GAME), "the menu is drawn again as it was")
        leave_from_menu(session)


def step_to_bound(session, arrow, value, steps):
    """Clicks `arrow` `steps` times, each changing the value shown, then once more at the bound.
    Returns what the value box shows at the bound."""
    shown = region(session.capture(), value)
    for i in range(steps):
        session.click(arrow)
        shown = wait_until(lambda: (lambda r: r if r != shown else None)(region(session.capture(), value)),
                           "the value to change after click %d" % (i + 1))
    session.click(arrow)
    return shown


@scenario
def options_toggles_and_volume_bounds(config):
    """Sound volume 200 and music volume 120 go up in steps of 10 to 250, where up changes
    nothing, and down to 0, where down changes nothing; the toggles relabel and relabel back.
    Both boxes show the same picture at 250 and at 0, so they show the same numbers."""
    with Session(config) as session:
        session.start().wait_title()
        go(session, PLAY_GAME, in_start_menu, "the start-game menu")
        go(session, OPTIONS, in_options, "the options screen")

        at_top, at_bottom = {}, {}
        for name, down, value, up, toggle, steps_up in (("sound", SOUND_DOWN, SOUND_VALUE, SOUND_UP, SOUND_TOGGLE, 5),
                                                        ("music", MUSIC_DOWN, MUSIC_VALUE, MUSIC_UP, MUSIC_TOGGLE, 13)):
            at_top[name] = step_to_bound(session, up, value, steps_up)
            # A screen serves one control at a time: when the next button is drawn pressed,
            # the click at the bound has been served.
            check(region(session.click(down), value) == at_top[name], "%s up at 250 changed the value" % name)
            wait_until(lambda: region(session.capture(), value) != at_top[name], "%s down from 250" % name)
            at_bottom[name] = step_to_bound(session, down, value, 24)
            labelled_on = region(session.capture(), toggle)
            check(region(session.click(toggle), value) == at_bottom[name], "%s down at 0 changed the value" % name)
            look_at(session, toggle, labelled_on, "the %s toggle relabelled off" % name)
            session.click(toggle)
            session.move(*OUT_OF_THE_WAY)
            wait_until(lambda: region(session.capture(), toggle) == labelled_on, "the %s toggle back on" % name)
        check(at_top["sound"] == at_top["music"], "the two boxes show different values at the top")
        check(at_bottom["sound"] == at_bottom["music"], "the two boxes show different values at the bottom")

        go(session, OPTIONS_EXIT, in_start_menu, "the menu after the options")
        leave_from_menu(session)


@scenario
def music_toggled_leaks_nothing(config):
    """Each Music On loads a fresh theme; the one before must go. The sanitized game reports at
    its exit every block it lost; none may come from the game or the player."""
    with Session(config, leak_check=True) as session:
        session.start().wait_title()
        go(session, PLAY_GAME, in_start_menu, "the start-game menu")
        go(session, OPTIONS, in_options, "the options screen")
        labelled = region(session.capture(), MUSIC_TOGGLE)
        for turn in range(6):
            session.click(MUSIC_TOGGLE)
            labelled = look_at(session, MUSIC_TOGGLE, labelled, "the music toggle relabelled, turn %d" % (turn + 1))
        go(session, OPTIONS_EXIT, in_start_menu, "the menu after the options")
        go(session, PREVIOUS_MENU, on_title, "the title screen")
        session.click(TITLE_EXIT)
        session.wait_exit()
        _, err = session.output()
        check("ERROR: AddressSanitizer" not in err, "the sanitizer found an error:\n" + err[-4000:])
        # A leak is ours when a frame of it lies in our sources; blocks lost by a sound plug-in
        # that is gone by the exit show bare addresses, sometimes inside the game's mapping.
        ours = [block for block in err.split("\n\n") if "leak of" in block
                and re.search(r"/(game|modplayer)/[^ :]+\.(cpp|h):[0-9]+", block)]
        check(not ours, "the game leaked:\n" + "\n\n".join(ours)[-4000:])


@scenario
def credits_scroll_until_a_key(config):
    with Session(config) as session:
        session.start().wait_title()
        menu = go(session, PLAY_GAME, in_start_menu, "the start-game menu")
        session.click(CREDITS)
        scrolling(session)
        # Mouse buttons do not end the credits; the next key does.
        session.mouse("click")
        scrolling(session)
        tap(session, "space")
        session.move(*OUT_OF_THE_WAY)
        back = settled(session, in_start_menu, "the menu after the credits")
        check(region(back, CREDITS) == region(menu, CREDITS), "the menu is drawn again")
        leave_from_menu(session)


@scenario
def reset_table_is_saved_as_defaults(config):
    table = b"".join(struct.pack("<ii16s", 9000 - 500 * i, 15 - i, b"Tester %d" % i) for i in range(15))
    with Session(config, setup=lambda work: write_bytes(os.path.join(work, HSC), table)) as session:
        session.start().wait_title()
        go(session, PLAY_GAME, in_start_menu, "the start-game menu")
        before = go(session, HIGH_SCORES, in_table, "the high-score table")
        check(lettering(before, row_box(0)) != lettering(before, row_box(14)), "the table read from the file is shown")
        session.click(TABLE_RESET)
        session.move(*OUT_OF_THE_WAY)
        after = wait_until(lambda: (lambda img: img if lettering(img, row_box(0)) != lettering(before, row_box(0))
                                    else None)(session.capture()), "the table reset")
        check(all(lettering(after, row_box(i)) == lettering(after, row_box(0)) for i in range(15)),
              "every row shows the default entry")
        go(session, TABLE_EXIT, in_start_menu, "the menu after the table")
        leave_from_menu(session)
        expect_default_table(session)


@scenario
def finished_game_enters_the_name(config):
    """A real game played until its health is gone, scoring on the way: the name typed goes to
    the top of the table and into the file, and the player walks the other screens and leaves."""
    name = "Ace Pilot"
    with Session(config) as session:
        enter_game(session)
        play_until_name_entry(session)
        type_name(session, name)
        session.move(*OUT_OF_THE_WAY)
        table = settled(session, in_table, "the high-score table")
        check(lettering(table, row_box(0)) != lettering(table, row_box(1)), "the new entry heads the table")
        check(all(lettering(table, row_box(i)) == lettering(table, row_box(1)) for i in range(2, 15)),
              "the other rows are the default entry")
        go(session, TABLE_EXIT, in_start_menu, "the menu after the table")
        visit_options_and_credits(session)
        leave_from_menu(session)

        data = read_bytes(session.path(HSC))
        check(len(data) == 360, "%s is %d bytes" % (HSC, len(data)))
        score, wave, stored = struct.unpack("<ii16s", data[:24])
        check(stored.split(b"\0")[0] == name.encode(), "the first name is %r" % stored)
        check(score > 0 and score % 15 == 0, "the first score is %d, not a number of rocks" % score)
        check(wave == score // 250 + 1, "wave %d for score %d" % (wave, score))
        check(data[24:] == DEFAULT_RECORD * 14, "the other records are the defaults")


if __name__ == "__main__":
    sys.exit(scenario.main())
