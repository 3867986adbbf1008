#!/usr/bin/python3
"""Compares trmplay's render of modules with openmpt123's, window by window.

Usage: scripts/compare_with_openmpt.py [--rules classic] [--peer libxmp] TRMPLAY FILE...

trmplay renders by its default rules, the trackers'; with --rules classic the script passes
--rules classic on to it and compares the player's classic rules instead. With --peer libxmp the
peer is libxmp's player (the xmp command, linear interpolation) instead of openmpt123; like
openmpt123 it plays MODs at the PAL clock and stops where the song loops.

A song that jumps back to its start never ends under our rules, while the peer stops where it
detects the loop: our render is cut to the peer's length.

For each file both players render the song once at 44100 Hz (openmpt123 with linear
interpolation). The peer tunes MODs to the PAL Amiga clock (C-2 = 8287 Hz). The tracker rules do
so for 4-channel MODs only; the classic rules play every MOD, and the tracker rules a MOD of
another channel count (as its PC tracker did), at C-2 = 8363 Hz, about 16 cents higher. Where our
render of a MOD is at 8363 Hz, sox raises the peer's render by 15.8 cents before comparing; a
tracker-rules render of a 4-channel MOD, and every other format, is compared with the peer's as
rendered (trmplay --info tells the channels).

Per 4096-frame window (1024 frames when the peer's render is shorter than 16 such windows, so that
a test song of a second still has a level curve) the script compares the magnitude spectra (50 Hz to 5 kHz) of the two
renders; it prints the lengths, the median spectral similarity of the sounding windows (1.0 = the
same notes), the same figure against our render moved a semitone (what a wrong note scores), and
the correlation of the two level curves (the same notes at the same times). Where both curves are
constant (a test song that plays a channel against a recording of the tracker, summed to a steady
tone) the correlation is noise: the line then gives both mean levels, which agree within 3 dB. Levels and spectra are
taken without the song's DC offset. Where both renders are silent (the level of each side without DC below 1/1000
of full scale, -60 dBFS, over the song) it says "both silent" instead: they agree (test songs that cancel a
channel against a recording of the tracker sound so when played right, up to a click).

The same figures follow in brackets for each side, left against left and right against right ("silent"
where that side is silent in both renders). The mono sum hides a channel played on the wrong side or
at the wrong level beside a louder one, and where a test song plays a channel on one side against a
recording of the tracker on the other, the sum's level curve is the two beating, which a pitch a
fraction of a cent apart moves; each side alone shows what its channels play. The sides in turn
carry the players' choices of stereo separation: the peers pan MOD channels a quarter of the way in
from each side, so that a channel sounds on its far side at a third of its level, while ours pan them
fully, as the Amiga did. For a MOD's sides the script feeds a third of each of our sides into the
other, as the peers' panning does, before comparing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 44100
WINDOW = 4096
SHORT_WINDOW = 1024
# Below this many windows of WINDOW frames a song is measured in windows of SHORT_WINDOW frames.
FEWEST_WINDOWS = 16
# A level curve whose standard deviation is under this many dB is constant: its wiggles are the
# windows cutting a steady sound at different places, and correlating them tells nothing. Two
# constant curves agree when their mean levels lie within LEVEL_TOLERANCE_DB (the rule of the IT
# self-check's level curves, modplayer/tests/level_curve.h).
CONSTANT_SPREAD_DB = 0.5
LEVEL_TOLERANCE_DB = 3
# The level (root mean square, DC removed) below which a render counts as silent.
SILENCE = 32768 / 1000
# The share of a MOD channel's level the peers play on its far side (their pans 64 and 192 of 256).
MOD_FAR_SIDE = 1 / 3
# Our C-2 = 8363 Hz, where a MOD plays at it, against the peer's PAL tuning of MODs, 8287 Hz.
TUNING_CENTS = "15.8"


def read_frames(path):
    """The render's frames, one column per channel."""
    with wave.open(path) as w:
        frames = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64)
        return frames.reshape(-1, w.getnchannels())


def read_mono(path):
    return read_frames(path).mean(axis=1)


def without_dc(signal):
    """The signal without its DC offset over the song: an offset plays no sound, and the players
    leave different ones (a cancelled channel whose sample does not swing around zero)."""
    return signal - signal.mean() if len(signal) else signal


def silent(frames):
    """Whether each channel is silent: a mono sum would call a song silent whose left and right
    sides cancel."""
    return all(len(channel) == 0 or np.sqrt((without_dc(channel) ** 2).mean()) < SILENCE
               for channel in frames.T)


def windows(signal, size):
    n = len(signal) // size
    blocks = without_dc(signal)[: n * size].reshape(n, size) * np.hanning(size)
    low, high = max(50 * size // RATE, 1), 5000 * size // RATE
    spectra = np.abs(np.fft.rfft(blocks, axis=1))[:, low:high]
    levels = np.sqrt((blocks**2).mean(axis=1))
    return spectra, levels


def similarity(x, y):
    """Cosine similarity of two rows of spectra."""
    return (x * y).sum(axis=1) / np.maximum(np.linalg.norm(x, axis=1) * np.linalg.norm(y, axis=1), 1e-9)


def at_ntsc_tuning(trmplay, path, classic):
    """Whether our render of the file plays a MOD at C-2 = 8363 Hz."""
    if not path.lower().endswith(".mod"):
        return False
    if classic:
        return True
    info = subprocess.run([trmplay, "--info", path], check=True, stdout=subprocess.PIPE, text=True).stdout
    return "\nchannels: 4\n" not in info


def render_peer(peer, path, work, shift):
    copy = os.path.join(work, "peer" + os.path.splitext(path)[1])
    shutil.copy(path, copy)
    rendered = copy + ".wav"
    if peer == "libxmp":
        command = ["xmp", "--quiet", "--norc", "--nocmd", "--frequency", str(RATE), "--interpolation",
                   "linear", "--driver", "wav", "--output-file", rendered, copy]
    else:
        command = ["openmpt123", "--quiet", "--render", "--force", "--samplerate", str(RATE), "--no-float",
                   "--filter", "2", "--output-type", "wav", copy]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not shift:
        return read_frames(rendered)
    shifted = os.path.join(work, "peer_tuned.wav")
    subprocess.run(["sox", rendered, shifted, "pitch", TUNING_CENTS], check=True)
    return read_frames(shifted)


def figures(a, b, moved, size):
    """Spectra, the wrong-note figure, sounding windows and the level line for one signal pair."""
    sa, la = windows(a, size)
    sb, lb = windows(b, size)
    sm, _ = windows(moved, size)
    n = min(len(sa), len(sb), len(sm))
    sa, la, sb, lb, sm = sa[:n], la[:n], sb[:n], lb[:n], sm[:n]
    sounding = (la > la.max(initial=0) * 0.05) & (lb > lb.max(initial=0) * 0.05)
    same = np.median(similarity(sa, sb)[sounding]) if sounding.any() else float("nan")
    wrong = np.median(similarity(sm, sb)[sounding]) if sounding.any() else float("nan")
    corr = np.corrcoef(la, lb)[0, 1] if n > 2 and la.std() > 0 and lb.std() > 0 else float("nan")
    return same, wrong, sounding.sum(), "levels r=%.3f%s" % (corr, constant_levels(la, lb))


def side(name, ours, peer, moved, size):
    """One side's spectra and levels, or "silent" where that side is silent in both renders."""
    if silent(ours[:, None]) and silent(peer[:, None]):
        return "%s: silent" % name
    same, _, _, levels = figures(ours, peer, moved, size)
    return "%s: spectra %.2f %s" % (name, same, levels)


def with_peer_separation(frames):
    """Our hard-panned MOD render as the peers' panning would place it."""
    return frames + MOD_FAR_SIDE * frames[:, ::-1]


def compare(trmplay, path, work, classic, peer):
    peer_frames = render_peer(peer, path, work, at_ntsc_tuning(trmplay, path, classic))
    b = peer_frames.mean(axis=1)
    ours = os.path.join(work, "ours.wav")
    rules = ["--rules", "classic"] if classic else []
    run = subprocess.run([trmplay] + rules + ["--render", ours, "--max-seconds", str(len(b) / RATE), path],
                         check=True, stdout=subprocess.PIPE, text=True)
    # "song-end" when our render ended by itself within the peer's length, "limit" when cut there.
    ended = run.stdout.strip().rsplit(" ", 1)[-1]
    our_frames = read_frames(ours)
    a = our_frames.mean(axis=1)
    if silent(our_frames) and silent(peer_frames):
        print("%-28s ours %7.2f s (%s)  peer %7.2f s  both silent" % (os.path.basename(path), len(a) / RATE,
                                                                       ended, len(b) / RATE))
        return
    moved = os.path.join(work, "ours_moved.wav")
    subprocess.run(["sox", ours, moved, "pitch", "100"], check=True)
    moved_frames = read_frames(moved)
    size = WINDOW if len(b) >= FEWEST_WINDOWS * WINDOW else SHORT_WINDOW
    same, wrong, sounding, levels = figures(a, b, moved_frames.mean(axis=1), size)
    if path.lower().endswith(".mod"):
        our_frames, moved_frames = with_peer_separation(our_frames), with_peer_separation(moved_frames)
    sides = [side(name, our_frames[:, k], peer_frames[:, k], moved_frames[:, k], size)
             for k, name in enumerate(("left", "right"))]
    print("%-28s ours %7.2f s (%s)  peer %7.2f s  spectra %.2f (a semitone off: %.2f) over %4d windows  "
          "%s  [%s]" % (os.path.basename(path), len(a) / RATE, ended, len(b) / RATE, same, wrong, sounding,
                        levels, "; ".join(sides)))


def decibels(levels):
    return 20 * np.log10(np.maximum(levels, 1) / 32768)


def constant_levels(la, lb):
    """" (both constant: X dB against Y dB)" where both level curves are constant, else ""."""
    da, db = decibels(la), decibels(lb)
    if len(da) < 2 or da.std() >= CONSTANT_SPREAD_DB or db.std() >= CONSTANT_SPREAD_DB:
        return ""
    return " (both constant: %.1f dB against %.1f dB)" % (da.mean(), db.mean())


def main():
    args = sys.argv[1:]
    classic = args[:2] == ["--rules", "classic"]
    if classic:
        args = args[2:]
    peer = "openmpt123"
    if args[:2] == ["--peer", "libxmp"]:
        peer, args = "libxmp", args[2:]
    if len(args) < 2 or args[0].startswith("--"):
        sys.exit(__doc__)
    with tempfile.TemporaryDirectory() as work:
        for path in args[1:]:
            compare(args[0], path, work, classic, peer)


if __name__ == "__main__":
    main()
