#!/usr/bin/env python3
"""Writes tune.mid: a short looping tune of our own, a standard MIDI file of format 1 with a
melody, chords, a bass line and drums (channel 10), 8 bars at 100 quarter notes a minute
(about 19 seconds). Run it from anywhere; the file lands beside this script unless a path is
given."""
import pathlib
import struct
import sys

DIVISION = 480  # ticks per quarter note
BAR = 4 * DIVISION
TEMPO = 600_000  # microseconds per quarter note: 100 a minute

# I - vi - IV - V twice, as the root note of each bar and its chord.
ROOTS = [48, 45, 41, 43] * 2  # C3 A2 F2 G2
CHORDS = {48: (60, 64, 67), 45: (57, 60, 64), 41: (57, 60, 65), 43: (55, 59, 62)}

# The melody: (note, length in eighths) per bar, 8 eighths each; 0 is a rest.
MELODY = [
    [(72, 2), (74, 1), (76, 1), (79, 3), (76, 1)],
    [(76, 2), (74, 2), (72, 2), (69, 2)],
    [(69, 1), (72, 1), (74, 2), (77, 2), (76, 2)],
    [(74, 4), (71, 2), (0, 2)],
    [(72, 2), (76, 1), (79, 1), (84, 3), (81, 1)],
    [(79, 2), (76, 2), (72, 2), (76, 2)],
    [(77, 2), (76, 1), (74, 1), (72, 2), (69, 2)],
    [(71, 2), (74, 2), (72, 4)],
]


def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def track(events):
    """events: (tick, bytes) in any order; note-offs sort before note-ons at one tick."""
    data = b""
    now = 0
    for tick, message in sorted(events, key=lambda e: (e[0], e[1][0] & 0xF0 != 0x80)):
        data += vlq(tick - now) + message
        now = tick
    data += vlq(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


def note(events, channel, tick, length, key, velocity):
    events.append((tick, bytes([0x90 | channel, key, velocity])))
    events.append((tick + length, bytes([0x80 | channel, key, 0])))


def conductor():
    name = b"Pelka tune"
    return track([
        (0, b"\xff\x03" + vlq(len(name)) + name),
        (0, b"\xff\x51\x03" + TEMPO.to_bytes(3, "big")),
        (0, b"\xff\x58\x04\x04\x02\x18\x08"),  # 4/4
    ])


def melody():
    events = [(0, bytes([0xC0, 73]))]  # flute
    tick = 0
    for bar in MELODY:
        for key, eighths in bar:
            length = eighths * DIVISION // 2
            if key:
                note(events, 0, tick, length - 20, key, 92)
            tick += length
    return track(events)


def chords():
    events = [(0, bytes([0xC1, 48])), (0, bytes([0xB1, 7, 70]))]  # strings, a little softer
    for bar, root in enumerate(ROOTS):
        for key in CHORDS[root]:
            note(events, 1, bar * BAR, BAR - 10, key, 60)
    return track(events)


def bass():
    events = [(0, bytes([0xC2, 33]))]  # fingered bass
    for bar, root in enumerate(ROOTS):
        for beat, step in enumerate((0, 7, 12, 7)):
            note(events, 2, bar * BAR + beat * DIVISION, DIVISION - 40, root - 12 + step, 96)
    return track(events)


def drums():
    kick, snare, hat = 36, 38, 42
    events = []
    for bar in range(len(ROOTS)):
        start = bar * BAR
        for eighth in range(8):
            note(events, 9, start + eighth * DIVISION // 2, 60, hat, 50 if eighth % 2 else 70)
        for beat in (0, 2):
            note(events, 9, start + beat * DIVISION, 100, kick, 100)
        for beat in (1, 3):
            note(events, 9, start + beat * DIVISION, 100, snare, 85)
    return track(events)


def main():
    tracks = [conductor(), melody(), chords(), bass(), drums()]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), DIVISION)
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).with_name("tune.mid")
    out.write_bytes(header + b"".join(tracks))


if __name__ == "__main__":
    main()
