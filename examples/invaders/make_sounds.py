#!/usr/bin/env python3
"""Writes the invaders example's sound effects: shot.wav, boom.wav and over.wav.

All three are 8-bit unsigned mono at 22050 Hz (the player repeats each sample once to make its
44100 Hz), kept small and peaking well inside the range, since the player adds an effect to the
music as it is. The noise comes from a generator with a fixed seed, so every run writes the same
bytes. Run: python3 make_sounds.py
"""
import math
import os
import random
import wave

RATE = 22050
PEAK = 70  # the loudest swing either way of 128


def write(name, samples):
    """Writes samples in -1..1 as 8-bit unsigned, scaled so the loudest is PEAK."""
    top = max(abs(s) for s in samples) or 1.0
    data = bytes(int(math.floor(128 + s * PEAK / top + 0.5)) for s in samples)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), name)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(1)
        out.setframerate(RATE)
        out.writeframes(data)


def fade(i, count, attack, release):
    """A gain that rises over the first `attack` samples and falls over the last `release`."""
    return min(1.0, i / attack if attack else 1.0, (count - i) / release if release else 1.0)


def shot():
    """A laser "pew": a square wave falling from 1800 Hz to 300 Hz in 0.15 s, fading out."""
    count = int(0.15 * RATE)
    phase = 0.0
    out = []
    for i in range(count):
        t = i / count
        phase += 1800 * (300 / 1800) ** t / RATE
        square = 1.0 if phase % 1 < 0.5 else -1.0
        saw = 2 * (phase % 1) - 1
        out.append((0.7 * square + 0.3 * saw) * (1 - t) ** 1.5 * fade(i, count, 40, 40))
    return out


def boom():
    """An explosion: noise, dulled more and more, over a falling low thump, dying out in 0.5 s."""
    rng = random.Random(1979)
    count = int(0.5 * RATE)
    low = 0.0
    thump = 0.0
    out = []
    for i in range(count):
        t = i / count
        # A one-pole low-pass whose corner falls as the blast dies.
        k = 0.5 * (1 - t) + 0.05
        low += k * (rng.uniform(-1, 1) - low)
        thump += (90 - 50 * t) / RATE
        body = low * 1.6 + 0.6 * math.sin(2 * math.pi * thump)
        # Soft clipping, so that a stray spike of noise does not set the whole level.
        out.append(math.tanh(2.5 * body) * math.exp(-4 * t) * fade(i, count, 30, 200))
    return out


def over():
    """Game over: four notes stepping down by semitones, the last one long with a slow wobble."""
    notes = [(392.0, 0.3), (370.0, 0.3), (349.2, 0.3), (329.6, 0.6)]  # G, F#, F, E
    out = []
    for n, (freq, seconds) in enumerate(notes):
        count = int(seconds * RATE)
        last = n == len(notes) - 1
        phase = 0.0
        for i in range(count):
            t = i / RATE
            wobble = 1 + (0.012 * math.sin(2 * math.pi * 5 * t) if last else 0)
            phase += freq * wobble / RATE
            # A soft, hollow tone: a triangle with a little of its octave.
            tri = 1 - 4 * abs(phase % 1 - 0.5)
            octave = 1 - 4 * abs((2 * phase) % 1 - 0.5)
            level = math.exp(-2.5 * i / count) if last else 1 - 0.3 * i / count
            out.append((tri + 0.25 * octave) * level * fade(i, count, 200, 600))
    return out


def main():
    write("shot.wav", shot())
    write("boom.wav", boom())
    write("over.wav", over())


if __name__ == "__main__":
    main()
