#!/usr/bin/python3
"""Compares `trmplay --trace` with libxmp's view of the same modules, tick by tick.

Usage: scripts/compare_trace_with_libxmp.py TRMPLAY XMP_TRACE FILE...

XMP_TRACE is modplayer/bench/xmp_trace of a `make bench` build. For each file it prints the
number of ticks each player plays (libxmp stops where the song loops; our rules play a song that
jumps backwards until the time limit), how many ticks from the start agree on order, row, tick,
speed and BPM, and, over those ticks, the share of sounding channel cells whose volume agrees
(within 4 of 255) and whose frequency agrees (within 0.5 %, the finetune rounding of the two
players).
"""
import subprocess
import sys


def parse(text):
    ticks = []
    for line in text.splitlines():
        fields = line.split("|")
        ticks.append((tuple(map(int, fields[0].split())), [tuple(map(int, f.split())) for f in fields[1:]]))
    return ticks


def compare(trmplay, xmp_trace, path):
    peer = parse(subprocess.run([xmp_trace, path], capture_output=True, text=True).stdout)
    ours = parse(subprocess.run([trmplay, "--trace", path], capture_output=True, text=True).stdout)
    same = 0
    for a, b in zip(ours, peer):
        if a[0] != b[0]:
            break
        same += 1
    cells = volume = frequency = 0
    for a, b in zip(ours[:same], peer[:same]):
        for x, y in zip(a[1], b[1]):
            if x[1] == 0 and y[1] == 0:
                continue
            cells += 1
            volume += abs(x[1] - y[1]) <= 4
            both_sound = x[1] > 0 and y[1] > 0
            frequency += not both_sound or abs(x[3] - y[3]) <= max(2, y[3] * 0.005)
    share = lambda n: 100.0 * n / cells if cells else float("nan")
    print("%-30s ticks ours %6d libxmp %6d  same position %6d  volume %5.1f%%  frequency %5.1f%% of %d cells"
          % (path.split("/")[-1], len(ours), len(peer), same, share(volume), share(frequency), cells))


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    for path in sys.argv[3:]:
        compare(sys.argv[1], sys.argv[2], path)


if __name__ == "__main__":
    main()
