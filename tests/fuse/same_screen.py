#!/usr/bin/python3
"""Compares the screen our emulator wrote with FUSE's, pixel by pixel.

Usage: same_screen.py OURS.png FUSE_END.png FUSE_DURING.png

OURS.png and FUSE_END.png are the screens after the program has finished; they must show
the same colour at every pixel. FUSE_DURING.png, taken while the music played, must differ
from FUSE_END.png, so that the comparison is of a program that really returned to BASIC.
"""
import sys

import numpy as np
from PIL import Image


def pixels(path):
    return np.asarray(Image.open(path).convert("RGB"), dtype=np.int16)


ours, end, during = (pixels(p) for p in sys.argv[1:4])
if ours.shape != end.shape:
    sys.exit(f"screen sizes differ: ours {ours.shape[1]}x{ours.shape[0]}, FUSE {end.shape[1]}x{end.shape[0]}")
if np.array_equal(end, during):
    sys.exit("FUSE's screen did not change after the music started: the program did not return to BASIC")
# Both draw the Spectrum's palette, each with its own shades: a colour, not a shade, must differ.
different = int((np.abs(ours - end).max(axis=2) > 40).sum())
if different:
    sys.exit(f"{different} pixels differ")
print("same screen")
