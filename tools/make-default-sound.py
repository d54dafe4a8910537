#!/usr/bin/python3
"""Synthesises the program's default reminder sound once: a two-note chime, each note a few
bell-like partials that die away, 16-bit mono at 44.1 kHz. Only the Python standard library is
needed (the WAV file is committed; building the program does not run this).

    tools/make-default-sound.py [output file]   (default: resources/sounds/DefaultSound.wav)
"""
import math
import struct
import sys
import wave

RATE = 44100
LENGTH = 1.1  # seconds
# (start in seconds, fundamental in Hz): a falling major third, E6 then C6.
NOTES = [(0.0, 1318.5), (0.18, 1046.5)]
# (frequency ratio, amplitude, decay per second) of a small bell's partials.
PARTIALS = [(1.0, 1.0, 5.0), (2.0, 0.35, 8.0), (3.0, 0.12, 12.0), (4.2, 0.05, 16.0)]
PEAK = 0.6  # of full scale, so the chime never clips and is not louder than the desktop's sounds


def sample(t):
    value = 0.0
    for start, frequency in NOTES:
        u = t - start
        if u < 0:
            continue
        # A 4 ms attack avoids a click at the note's start.
        attack = min(1.0, u / 0.004)
        for ratio, amplitude, decay in PARTIALS:
            value += attack * amplitude * math.exp(-decay * u) * math.sin(2 * math.pi * frequency * ratio * u)
    return value


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "resources/sounds/DefaultSound.wav"
    count = int(RATE * LENGTH)
    values = [sample(i / RATE) for i in range(count)]
    # The last 30 ms fade to silence, so the sound ends without a click.
    fade = int(RATE * 0.03)
    for i in range(fade):
        values[count - fade + i] *= 1.0 - i / fade
    scale = PEAK / max(abs(v) for v in values)
    frames = b"".join(struct.pack("<h", round(v * scale * 32767)) for v in values)
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


if __name__ == "__main__":
    main()
