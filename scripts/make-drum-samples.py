#!/usr/bin/env python3
"""Writes the eight 1-bit drum samples of the digital-drum player as C++ array rows.

Each drum is 1024 samples at the player's sample rate (one sample every 146 T-states of a
3.5 MHz Z80, about 24 kHz). A drum is a signal between -1 and 1 shaped by a decaying
envelope; the speaker is on where the signal exceeds a threshold, so a loud part gives
wide pulses and a fading one narrow, sparser pulses. Byte j holds sample j of drum k + 1
in bit k. The first 32 bytes are fixed: they are the start of the table every player of
this format begins with.

Usage: scripts/make-drum-samples.py > rows.txt  (paste into src/engines/Phaser1Drums.cpp)
"""
import math

RATE = 3_500_000 / 146
COUNT = 1024
FIXED_START = [
    0x02, 0x02, 0x02, 0x02, 0x00, 0x00, 0x02, 0x00, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x0C, 0x00, 0x00, 0x00, 0x08, 0x10, 0x10, 0x10, 0x18, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70,
]


class Noise:
    """A 16-bit Galois LFSR: the same samples on every run."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        bit = self.state & 1
        self.state >>= 1
        if bit:
            self.state ^= 0xB400
        return (self.state / 32768.0) - 1.0


def envelope(i, decay_ms):
    return math.exp(-i / (RATE * decay_ms / 1000.0))


def sweep(start_hz, end_hz, decay_ms, threshold=0.35):
    """A falling sine (kick, toms): the pitch glides exponentially from start to end."""
    phase = 0.0
    out = []
    for i in range(COUNT):
        t = i / COUNT
        freq = end_hz + (start_hz - end_hz) * math.exp(-5.0 * t)
        phase += 2 * math.pi * freq / RATE
        out.append(envelope(i, decay_ms) * math.sin(phase) > threshold)
    return out


def noise(decay_ms, seed, tone_hz=0.0, tone_mix=0.0, highpass=False, threshold=0.3, bursts=()):
    gen = Noise(seed)
    previous = 0.0
    out = []
    for i in range(COUNT):
        n = gen.next()
        if highpass:  # the difference of neighbours keeps only the hiss
            n, previous = (n - previous) / 2, n
        tone = math.sin(2 * math.pi * tone_hz * i / RATE) if tone_hz else 0.0
        level = envelope(i, decay_ms)
        for start, length in bursts:  # hand claps: a few short restarts of the envelope
            if start <= i < start + length:
                level = max(level, 1.0 - (i - start) / length)
        out.append(level * ((1 - tone_mix) * n + tone_mix * tone) > threshold)
    return out


DRUMS = [
    sweep(170, 45, 30, 0.2),  # 1 kick
    noise(25, 0xACE1, tone_hz=190, tone_mix=0.35, threshold=0.2),  # 2 snare
    noise(6, 0x1D2B, highpass=True, threshold=0.12),  # 3 closed hi-hat
    noise(25, 0x7A31, highpass=True, threshold=0.15),  # 4 open hi-hat
    sweep(320, 210, 20),  # 5 high tom
    sweep(220, 140, 22),  # 6 middle tom
    sweep(150, 90, 25),  # 7 low tom
    noise(8, 0x5EED, bursts=((0, 120), (240, 120), (480, 160))),  # 8 hand clap
]

data = []
for j in range(COUNT):
    byte = 0
    for k, drum in enumerate(DRUMS):
        if drum[j]:
            byte |= 1 << k
    data.append(byte)
data[: len(FIXED_START)] = FIXED_START

for row in range(0, COUNT, 16):
    print("    " + ", ".join(f"0x{b:02X}" for b in data[row:row + 16]) + ",")
