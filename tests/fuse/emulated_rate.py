#!/usr/bin/python3
"""Gives a WAV that FUSE recorded faster than real time the rate of its emulated time.

Usage: emulated_rate.py WAV RATE SECONDS

FUSE, run N times faster with its sound rate raised N times, makes RATE samples to an
emulated second, as at real speed; but its movie keeps the sound rate in 16 bits, so the
WAV that fmfconv writes has the samples right and the rate wrong. Rewrites WAV with
RATE; exits 1 when it holds less than SECONDS of sound.
"""
import sys
import wave

path, rate, seconds = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
with wave.open(path) as w:
    params = w.getparams()
    samples = w.readframes(params.nframes)
with wave.open(path, "wb") as w:
    w.setparams(params._replace(framerate=rate))
    w.writeframes(samples)
sys.exit(params.nframes < seconds * rate)
