"""End-to-end scenarios of the title theme: ALSA's default device is a file over the null
device, so the sound that the game mixes while the title shows can be read back and measured.

Usage: audio_scenarios.py --game ROCKFALL --data DATA_DIR --close-helper SEND_CLOSE_REQUEST SCENARIO
Each scenario is one CTest test; the exit status is 0 when it passes.
"""

import math
import os
import struct
import sys

from harness import Failure, Session, run_scenario, wait_until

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
    step = WINDOW * 2
    return [dbfs(samples[n:n + step]) for n in range(0, len(samples) - step + 1, step)], dbfs(samples)


def expect_music(levels, overall):
    sounding = [level for level in levels if level > SILENCE_DBFS]
    print("title theme: %.1f dBFS over %d seconds, %d of %d windows sounding"
          % (overall, CAPTURE_SECONDS, len(sounding), len(levels)))
    check(overall > SILENCE_DBFS, "the title is silent: %.1f dBFS" % overall)
    check(len(sounding) > len(levels) // 2, "sound in only %d of %d windows" % (len(sounding), len(levels)))
    # Music rises and falls with its notes; a stuck voice or a hum would hold one level.
    check(max(sounding) - min(sounding) > 3.0, "the level never changes: not music")


def expect_clean_exit(session):
    session.wait_exit()
    status = session.game.poll()
    if status != 0:
        out, err = session.output()
        raise Failure("exit status %s\n%s%s" % (status, out[-2000:], err[-2000:]))


def theme_plays_on_the_title_and_escape_leaves(config):
    with Session(config) as session:
        expect_music(*capture_title_music(session))
        session.key("keydown", "Escape")
        try:
            expect_clean_exit(session)
        finally:
            if session.game.poll() is None:
                session.key("keyup", "Escape")


def close_button_leaves_while_the_theme_plays(config):
    with Session(config) as session:
        expect_music(*capture_title_music(session))
        session.request_close()
        expect_clean_exit(session)


SCENARIOS = {
    "theme_plays_on_the_title_and_escape_leaves": theme_plays_on_the_title_and_escape_leaves,
    "close_button_leaves_while_the_theme_plays": close_button_leaves_while_the_theme_plays,
}


if __name__ == "__main__":
    sys.exit(run_scenario(SCENARIOS))
