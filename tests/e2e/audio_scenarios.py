"""End-to-end scenarios of the title theme: ALSA's default device is a file over the null
device, so the sound that the game mixes can be read back and measured: on the title, under the
options screen's switch and volume arrows, and during a game.

Usage: audio_scenarios.py --game ROCKFALL --data DATA_DIR --close-helper SEND_CLOSE_REQUEST SCENARIO
       audio_scenarios.py --list    (the names of its scenarios, one a line)
Each scenario is one CTest test; the exit status is 0 when it passes.
"""

import math
import os
import struct
import sys

from buttons import MUSIC_DOWN, MUSIC_TOGGLE, OPTIONS, OPTIONS_EXIT, PLAY_GAME, SOUND_TOGGLE, START_GAME
from front_end_scenarios import go, in_options, in_start_menu
from harness import Failure, Scenarios, Session, wait_until
from play_scenarios import escape_and_answer, in_play

# Each scenario of this file is the CTest test e2e_<its function name>.
scenario = Scenarios()

# Allegro's ALSA driver plays 16-bit stereo, which the file plugin stores as it comes: unsigned
# little-endian values around 32768, left then right.
RATE = 44100
FRAME_BYTES = 4
# Enough music to hear several bars: the theme's first bars start from near silence.
CAPTURE_SECONDS = 12
WINDOW = RATE // 10
# Quieter than this is silence for our purposes; the theme at volume 50 sits far above it.
SILENCE_DBFS = -50.0


def check(condition, message):
    if not condition:
        raise Failure(message)


def audio_path(session):
    return os.path.join(session.tmp, "audio.raw")


def captured_bytes(session):
    path = audio_path(session)
    return os.path.getsize(path) if os.path.exists(path) else 0


def read_samples(session, frames):
    with open(audio_path(session), "rb") as f:
        data = f.read(frames * FRAME_BYTES)
    count = len(data) // 2
    return [v - 32768 for v in struct.unpack("<%dH" % count, data[: count * 2])]


def dbfs(samples):
    if not samples:
        return float("-inf")
    rms = math.sqrt(sum(s * s for s in samples) / len(samples))
    return 20 * math.log10(rms / 32768) if rms > 0 else float("-inf")


def capture_title_music(session):
    """Waits for the title and for CAPTURE_SECONDS of sound; returns the level of every window."""
    session.start().wait_title()
    wait_until(lambda: captured_bytes(session) >= CAPTURE_SECONDS * RATE * FRAME_BYTES,
               "%d seconds of sound in the capture" % CAPTURE_SECONDS)
    check(session.game.poll() is None, "the game still runs while the theme plays")
    samples = read_samples(session, CAPTURE_SECONDS * RATE)
    return window_levels(samples), dbfs(samples)


def window_levels(samples):
    step = WINDOW * 2
    return [dbfs(samples[n:n + step]) for n in range(0, len(samples) - step + 1, step)]


def capture_from_now(session, seconds, skip_seconds=0.0):
    """The sound mixed from now on: waits for `seconds` of it and returns the samples after the
    first `skip_seconds` (what the driver had mixed before the last action took effect)."""
    mark = captured_bytes(session) // FRAME_BYTES * FRAME_BYTES
    end = mark + int(seconds * RATE) * FRAME_BYTES
    wait_until(lambda: captured_bytes(session) >= end, "%g seconds more sound in the capture" % seconds)
    check(session.game.poll() is None, "the game still runs")
    start = mark + int(skip_seconds * RATE) * FRAME_BYTES
    with open(audio_path(session), "rb") as f:
        f.seek(start)
        data = f.read(end - start)
    count = len(data) // 2
    return [v - 32768 for v in struct.unpack("<%dH" % count, data[: count * 2])]


def expect_music(levels, overall, what="title theme"):
    sounding = [level for level in levels if level > SILENCE_DBFS]
    print("%s: %.1f dBFS over %d seconds, %d of %d windows sounding"
          % (what, overall, len(levels) * WINDOW * 2 // (RATE * 2), len(sounding), len(levels)))
    check(overall > SILENCE_DBFS, "%s: silent at %.1f dBFS" % (what, overall))
    check(len(sounding) > len(levels) // 2, "%s: sound in only %d of %d windows" % (what, len(sounding), len(levels)))
    # Music rises and falls with its notes; a stuck voice or a hum would hold one level.
    check(max(sounding) - min(sounding) > 3.0, "%s: the level never changes, not music" % what)


def expect_music_from_now(session, what, skip_seconds=0.0):
    """CAPTURE_SECONDS of music from now on; returns its overall level."""
    samples = capture_from_now(session, CAPTURE_SECONDS, skip_seconds)
    overall = dbfs(samples)
    expect_music(window_levels(samples), overall, what)
    return overall


def expect_clean_exit(session):
    session.wait_exit()
    status = session.game.poll()
    if status != 0:
        out, err = session.output()
        raise Failure("exit status %s\n%s%s" % (status, out[-2000:], err[-2000:]))


@scenario
def theme_plays_on_the_title_and_escape_leaves(config):
    with Session(config) as session:
        expect_music(*capture_title_music(session))
        session.key("keydown", "Escape")
        try:
            expect_clean_exit(session)
        finally:
            if session.game.poll() is None:
                session.key("keyup", "Escape")


@scenario
def close_button_leaves_while_the_theme_plays(config):
    with Session(config) as session:
        expect_music(*capture_title_music(session))
        session.request_close()
        expect_clean_exit(session)


# What the driver may still hold, mixed before a switch or an arrow took effect.
DRIVER_LAG_SECONDS = 1.0
# The music volume after the arrows have brought it down from 120. The voices' volume scales with
# it, so the theme's first bars must be quieter than at the volume 50 at which "Music On" starts
# them by about 20 * log10(20 / 50) = -8 dB: more than a change of passage could explain, less
# than silence.
LOWERED_MUSIC_VOLUME = 20
QUIETER_DB = (5.0, 11.0)


def restart_music(session):
    """Music Off, then Music On: the theme starts again from its beginning at volume 50."""
    session.click(MUSIC_TOGGLE)
    session.click(MUSIC_TOGGLE)


@scenario
def options_switch_and_arrows_control_the_theme(config):
    """Under the options screen the theme plays on; "Music Off" silences it at once, "Music On"
    starts it again, and lowered arrows make the same bars quieter than at the start volume."""
    with Session(config) as session:
        expect_music(*capture_title_music(session))
        go(session, PLAY_GAME, in_start_menu, "the start-game menu")
        go(session, OPTIONS, in_options, "the options screen")
        expect_music_from_now(session, "theme under the options screen")

        session.click(MUSIC_TOGGLE)
        off = dbfs(capture_from_now(session, 4, DRIVER_LAG_SECONDS))
        print("after Music Off: %.1f dBFS" % off)
        check(off < SILENCE_DBFS, "the theme still sounds after Music Off: %.1f dBFS" % off)

        session.click(MUSIC_TOGGLE)
        on = expect_music_from_now(session, "theme after Music On")

        # Down to the lowered volume while the theme plays, then the same bars again: a restart
        # at volume 50 and one more arrow click.
        for _ in range((120 - LOWERED_MUSIC_VOLUME) // 10 - 1):
            session.click(MUSIC_DOWN)
        restart_music(session)
        session.click(MUSIC_DOWN)
        lowered = dbfs(capture_from_now(session, CAPTURE_SECONDS))
        print("theme from its start: %.1f dBFS at volume 50, %.1f dBFS at volume %d (%.1f dB)"
              % (on, lowered, LOWERED_MUSIC_VOLUME, lowered - on))
        least, most = QUIETER_DB
        check(on - most < lowered < on - least, "the theme at music volume %d is not %g to %g dB quieter than "
              "at 50: %.1f against %.1f dBFS" % (LOWERED_MUSIC_VOLUME, least, most, lowered, on))

        go(session, OPTIONS_EXIT, in_start_menu, "the menu after the options")
        session.request_close()
        expect_clean_exit(session)


@scenario
def theme_plays_on_through_a_game(config):
    """With the sound effects off, all that sounds during a game is the theme, which plays on."""
    with Session(config) as session:
        session.start().wait_title()
        go(session, PLAY_GAME, in_start_menu, "the start-game menu")
        go(session, OPTIONS, in_options, "the options screen")
        session.click(SOUND_TOGGLE)
        go(session, OPTIONS_EXIT, in_start_menu, "the menu after the options")
        session.click(START_GAME)
        wait_until(lambda: session.game.poll() is None and in_play(session.capture()), "the play field")
        expect_music_from_now(session, "theme during a game")
        escape_and_answer(session, "y")
        session.request_close()
        expect_clean_exit(session)


if __name__ == "__main__":
    sys.exit(scenario.main())
