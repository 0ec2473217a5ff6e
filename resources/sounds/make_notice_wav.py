#!/usr/bin/env python3
"""Writes notice.wav, the reminder alarm's chime: two soft bell-like notes, about half a second.

The file is committed; run this again only after changing the sound:
    python3 resources/sounds/make_notice_wav.py
"""
import math
import struct
import wave
from pathlib import Path

RATE = 22050
# (frequency in Hz, start in seconds, length in seconds)
NOTES = [(880.0, 0.00, 0.30), (1318.5, 0.16, 0.34)]
LENGTH = 0.52
PEAK = 0.45 * 32767


def sample(t: float) -> float:
    value = 0.0
    for freq, start, length in NOTES:
        local = t - start
        if 0.0 <= local < length:
            attack = min(1.0, local / 0.006)          # no click at the start
            decay = math.exp(-local * 9.0)             # a bell fades away
            release = min(1.0, (length - local) / 0.02)
            tone = math.sin(2 * math.pi * freq * local) + 0.25 * math.sin(4 * math.pi * freq * local)
            value += attack * decay * release * tone / 1.25
    return value


def main() -> None:
    out = Path(__file__).with_name("notice.wav")
    frames = bytearray()
    for i in range(int(RATE * LENGTH)):
        v = max(-1.0, min(1.0, sample(i / RATE)))
        frames += struct.pack("<h", int(round(v * PEAK)))
    with wave.open(str(out), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


if __name__ == "__main__":
    main()
