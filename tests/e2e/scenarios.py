"""End-to-end scenarios of start-up, the title screen and shutdown.

Usage: scenarios.py --game ROCKFALL --data DATA_DIR --close-helper SEND_CLOSE_REQUEST SCENARIO
       scenarios.py --list    (the names of its scenarios, one a line)
Each scenario is one CTest test; the exit status is 0 when it passes.
"""

import argparse
import os
import struct
import sys

from buttons import PLAY_GAME, START_GAME, TITLE_EXIT, centre
from harness import SCREEN_H, SCREEN_W, Failure, Scenarios, Session, convert_to_image, wait_until

# Each scenario of this file is the CTest test e2e_<its function name>.
scenario = Scenarios()

HSC = "tarv25.hsc"
PCX = "tarv25.pcx"

FAR_OUTSIDE = (600, 300)

DEFAULT_RECORD = struct.pack("<ii16s", 0, 1, b"Zoze Zozivaz")


def check(condition, message):
    if not condition:
        raise Failure(message)


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def write_bytes(path, data):
    with open(path, "wb") as f:
        f.write(data)


def expect_status(session, expected):
    status = session.wait_exit()
    out, err = session.output()
    check(status == expected, "exit status %d, expected %d\nstdout: %s\nstderr: %s" % (status, expected, out, err))
    return out, err


def expect_default_table(session):
    data = read_bytes(session.path(HSC))
    check(len(data) == 360, "%s is %d bytes, not 360" % (HSC, len(data)))
    for i in range(15):
        check(data[24 * i:24 * i + 24] == DEFAULT_RECORD, "record %d is not the default: %r" % (i, data[24 * i:24 * i + 24]))


def hold_key(session, name, until, what):
    """Holds a key down until `until()` holds, then lets it go (a held key is what the game polls)."""
    session.key("keydown", name)
    try:
        return wait_until(until, what)
    finally:
        session.key("keyup", name)


def take_screenshot(session):
    """F10 on the title screen; returns the PCX once it is complete and no longer changing."""
    pcx = session.path(PCX)
    if os.path.exists(pcx):
        os.remove(pcx)
    hold_key(session, "F10", lambda: os.path.exists(pcx), "the screenshot file")
    # The file is rewritten while the key is held: read it until two reads agree.
    last = [None]

    def settled():
        now = convert_to_image(pcx)
        same = now is not None and last[0] is not None and now.pixels == last[0].pixels
        last[0] = now
        return now if same else None
    return wait_until(settled, "a complete screenshot")


def escape(session):
    hold_key(session, "Escape", lambda: session.game.poll() is not None, "the game to leave on Escape")


# -- scenarios ---------------------------------------------------------------------------------


@scenario
def escape_writes_default_table(config):
    with Session(config) as session:
        session.start().wait_title()
        check(not os.path.exists(session.path(HSC)), "nothing is written before the exit")
        escape(session)
        expect_status(session, 0)
        expect_default_table(session)


@scenario
def exit_button_leaves(config):
    with Session(config) as session:
        session.start().wait_title()
        session.click(TITLE_EXIT)
        expect_status(session, 0)
        expect_default_table(session)


@scenario
def close_button_leaves(config):
    with Session(config) as session:
        session.start().wait_title()
        session.request_close()
        expect_status(session, 0)
        expect_default_table(session)


@scenario
def close_button_leaves_from_the_menu(config):
    with Session(config) as session:
        session.start().wait_title()
        session.click(PLAY_GAME)
        session.wait_settled("the start-game menu")
        session.request_close()
        expect_status(session, 0)
        expect_default_table(session)


@scenario
def escape_held_in_the_menu_leaves_the_program(config):
    """Escape held in the start-game menu goes back to the title, whose loop sees it still held."""
    with Session(config) as session:
        session.start().wait_title()
        session.click(PLAY_GAME)
        session.wait_settled("the start-game menu")
        escape(session)
        expect_status(session, 0)
        expect_default_table(session)


@scenario
def close_button_leaves_during_a_game(config):
    with Session(config) as session:
        session.start().wait_title()
        session.click(PLAY_GAME)
        session.wait_settled("the start-game menu")
        session.click(START_GAME)
        session.wait_moving("a game in play")
        session.request_close()
        expect_status(session, 0)
        expect_default_table(session)


@scenario
def f10_screenshot_matches_screen(config):
    with Session(config) as session:
        session.start()
        screen = session.wait_title()
        shot = take_screenshot(session)
        check((shot.width, shot.height) == (SCREEN_W, SCREEN_H), "screenshot is %dx%d" % (shot.width, shot.height))
        check((screen.width, screen.height) == (SCREEN_W, SCREEN_H), "window is %dx%d" % (screen.width, screen.height))
        # The PCX keeps the palette's 6-bit levels scaled to 8 bits, as the screen shows them.
        differing = shot.mismatches(screen, tolerance=4)
        check(differing == 0, "%d pixels of the screenshot differ from the screen" % differing)
        check(len(set(shot.pixels[i:i + 3] for i in range(0, len(shot.pixels), 3 * 97))) > 8,
              "the screenshot is a real picture, not a flat fill")
        escape(session)
        expect_status(session, 0)


@scenario
def exit_dragged_off_does_not_exit(config):
    with Session(config) as session:
        session.start()
        before = session.wait_title()
        corner = before.pixel(TITLE_EXIT[0], TITLE_EXIT[1])
        session.move(*centre(TITLE_EXIT))
        session.mouse("mousedown")
        session.wait_screen_change(TITLE_EXIT[0], TITLE_EXIT[1], corner, "the Exit button drawn pressed")
        session.move(*FAR_OUTSIDE)
        wait_until(lambda: (lambda img: img and img.pixel(TITLE_EXIT[0], TITLE_EXIT[1]) == corner)(session.capture()),
                   "the Exit button drawn up again after the pointer left")
        session.mouse("mouseup")
        # The title loop still serves keys: a screenshot proves it, and shows Exit up.
        shot = take_screenshot(session)
        check(session.game.poll() is None, "the game exited on a release outside the button")
        check(shot.mismatches(before, tolerance=4, box=TITLE_EXIT) == 0, "the Exit button is drawn up as before")
        escape(session)
        expect_status(session, 0)


def missing_datafile(name):
    def scenario(config):
        with Session(config, setup=lambda work: os.remove(os.path.join(work, name))) as session:
            session.start()
            out, _ = expect_status(session, 1)
            check("Error: Cannot find file %s\n" % name in out, "no message for the missing %s: %r" % (name, out))
    return scenario


def damaged_datafile(name, damage):
    """`damage` turns the datafile's bytes into the bytes left in the working directory."""
    def setup(work):
        path = os.path.join(work, name)
        write_bytes(path, damage(read_bytes(path)))

    def scenario(config):
        with Session(config, setup=setup) as session:
            session.start()
            out, _ = expect_status(session, 1)
            check(out.count("Error: ") == 1 and name in out, "no message naming %s: %r" % (name, out))
    return scenario


def odd_table_file(content, expected):
    """A table file of an odd size or with a name that has no NUL: the game starts, and the
    table written at the exit is what it read."""
    def scenario(config):
        with Session(config, setup=lambda work: write_bytes(os.path.join(work, HSC), content)) as session:
            session.start().wait_title()
            escape(session)
            expect_status(session, 0)
            written = read_bytes(session.path(HSC))
            check(written == expected, "table written back:\n%r\nexpected:\n%r" % (written, expected))
    return scenario


def patterned(size):
    return bytes((i * 7 + 1) % 256 for i in range(size))


@scenario
def unwritable_files_are_not_fatal(config):
    def setup(work):
        os.mkdir(os.path.join(work, HSC))
        os.mkdir(os.path.join(work, PCX))
    with Session(config, setup=setup) as session:
        session.start().wait_title()
        # F10 stays down across a few looks at the screen (the title loop tries to save on
        # every pass meanwhile), and Escape comes while it is still held.
        looks = [0]

        def looked_a_few_times():
            looks[0] += session.capture() is not None
            return looks[0] >= 3
        session.key("keydown", "F10")
        try:
            wait_until(looked_a_few_times, "a few looks at the screen while F10 is held")
            check(session.game.poll() is None, "a failed screenshot ended the game")
            escape(session)
        finally:
            session.key("keyup", "F10")
        expect_status(session, 0)
        check(os.path.isdir(session.path(HSC)), "the table file's place is left alone")


@scenario
def unreadable_table_file(config):
    """A table file that exists but cannot be opened ends the start-up through the fatal error,
    and the exit writes nothing over it. Run as root, the game is started without the
    capabilities that would let it read a file whatever its permissions."""
    limited = argparse.Namespace(**vars(config))

    def setup(work):
        path = os.path.join(work, HSC)
        write_bytes(path, patterned(360))
        os.chmod(path, 0)
        if os.geteuid() != 0:
            return
        wrapper = os.path.join(os.path.dirname(work), "without_file_override")
        with open(wrapper, "w") as f:
            f.write('#!/bin/sh\nexec setpriv --bounding-set -dac_override,-dac_read_search "%s" "$@"\n' % config.game)
        os.chmod(wrapper, 0o755)
        limited.game = wrapper
    with Session(limited, setup=setup) as session:
        session.start()
        out, _ = expect_status(session, 1)
        check("Error: Error reading file:tarv25.hsc\nDelete it and try running again.\n\n" in out,
              "no message for the unreadable table: %r" % out)
        check(read_bytes(session.path(HSC)) == patterned(360), "the table file was changed")


@scenario
def no_display(config):
    with Session(config, display=False) as session:
        session.start()
        out, err = expect_status(session, 1)
        check("Error setting graphics mode\nNo X display" in out + err, "no message without a display: %r %r" % (out, err))


@scenario
def unreachable_display(config):
    with Session(config, display=False) as session:
        session.display = ":4242"  # no server there
        session.start()
        out, err = expect_status(session, 1)
        check('Cannot open the X display ":4242"' in out + err, "no message for a dead display: %r %r" % (out, err))


@scenario
def no_sound_card(config):
    with Session(config, sound="none") as session:
        session.start()

        def message_box():
            if session.game.poll() is not None:
                raise Failure("the game exited with %d" % session.game.returncode)
            return session.find_window("^xmessage$")
        box = wait_until(message_box, "the sound message")
        session.request_close(box)
        session.wait_title()
        escape(session)
        out, _ = expect_status(session, 0)
        check("Checking for sound drives" in out, "the sound check is announced: %r" % out)
        expect_default_table(session)


def as_read(data):
    """The table the game holds after reading `data`: its first 360 bytes, zero where the file
    ends early, and a name with no NUL in its 16 bytes cut to 15 characters."""
    table = bytearray(data[:360] + bytes(max(0, 360 - len(data))))
    for at in range(0, 360, 24):
        if 0 not in table[at + 8:at + 24]:
            table[at + 23] = 0
    return bytes(table)


def _no_nul_name():
    table = bytearray(DEFAULT_RECORD * 15)
    table[24 + 8:24 + 24] = b"A" * 16
    return bytes(table)


scenario.add("missing_tarv2_dat", missing_datafile("tarv2.dat"))
scenario.add("missing_graphics_dat", missing_datafile("graphics.dat"))
scenario.add("missing_sounds_dat", missing_datafile("sounds.dat"))
scenario.add("empty_graphics_dat", damaged_datafile("graphics.dat", lambda data: b""))
scenario.add("truncated_sounds_dat", damaged_datafile("sounds.dat", lambda data: data[:len(data) // 2]))
scenario.add("short_table_file", odd_table_file(patterned(100), as_read(patterned(100))))
scenario.add("empty_table_file", odd_table_file(b"", bytes(360)))
scenario.add("long_table_file", odd_table_file(patterned(500), as_read(patterned(500))))
scenario.add("table_name_without_nul",
             odd_table_file(_no_nul_name(), _no_nul_name()[:47] + b"\0" + _no_nul_name()[48:]))


if __name__ == "__main__":
    sys.exit(scenario.main())
