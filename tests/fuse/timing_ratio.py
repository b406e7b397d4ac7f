#!/usr/bin/python3
"""Compares the pitch and the tempo of two recordings of the same beeper music.

Usage: timing_ratio.py OURS.wav REFERENCE.wav SECONDS

Each recording is cut to SECONDS from where its music starts. Pitch: the magnitude
spectra on a logarithmic frequency axis are cross-correlated; the best lag is the pitch
ratio. Tempo: with the reference moved to the same pitch, the spectrograms are compared
over a range of time stretches; the best stretch is the tempo ratio. Prints
"pitch RATIO tempo RATIO" (ours / reference: above 1 is higher or faster).
"""
import sys
import wave

import numpy as np

RATE = 44100


def read(path):
    with wave.open(path) as w:
        frames = w.readframes(w.getnframes())
        width, channels, rate = w.getsampwidth(), w.getnchannels(), w.getframerate()
    if width == 1:
        x = np.frombuffer(frames, np.uint8).astype(np.float64) - 128
    else:
        x = np.frombuffer(frames, np.int16).astype(np.float64)
    x = x.reshape(-1, channels).mean(axis=1)
    if rate != RATE:
        raise SystemExit(f"{path}: {rate} Hz, expected {RATE}")
    return x - np.median(x)


def music(x, seconds):
    """The recording from the first sound on, SECONDS long."""
    level = np.abs(x)
    start = int(np.argmax(level > 0.1 * level.max()))
    segment = x[start:start + int(seconds * RATE)]
    if len(segment) < seconds * RATE:
        raise SystemExit(f"only {len(segment) / RATE:.2f} s of music, expected {seconds}")
    return segment


def log_spectrum(x, low=80.0, high=6000.0, step=2e-5):
    spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x))))
    freqs = np.fft.rfftfreq(len(x), 1 / RATE)
    grid = np.exp(np.arange(np.log(low), np.log(high), step))
    s = np.log1p(np.interp(grid, freqs, spectrum))
    return s - s.mean()


def pitch_ratio(a, b, step=2e-5, span=0.05):
    sa, sb = log_spectrum(a, step=step), log_spectrum(b, step=step)
    lags = int(span / step)
    n = fast_length(2 * len(sa))
    corr = np.fft.irfft(np.fft.rfft(sa, n) * np.conj(np.fft.rfft(sb, n)), n)
    candidates = np.concatenate([corr[-lags:], corr[:lags + 1]])
    best = int(np.argmax(candidates)) - lags
    return float(np.exp(best * step))


def interp_rows(x, xp, rows):
    """np.interp(x, xp, row) for every row of rows (along its last axis) at once, by the
    same formula, so that the values are the same to the last bit."""
    j = np.clip(np.searchsorted(xp, x, side="right") - 1, 0, len(xp) - 2)
    left = rows[..., j]
    result = (rows[..., j + 1] - left) / (xp[j + 1] - xp[j]) * (x - xp[j]) + left
    exact = x == xp[j]
    result[..., exact] = left[..., exact]
    result[..., x <= xp[0]] = rows[..., :1]
    result[..., x >= xp[-1]] = rows[..., -1:]
    return result


def log_spectrogram(x, hop=441, frame=2048, low=100.0, high=5000.0, bins_per_octave=48):
    """Magnitudes on a logarithmic frequency axis, one row every 10 ms."""
    count = (len(x) - frame) // hop
    frames = np.lib.stride_tricks.sliding_window_view(x, frame)[::hop][:count]
    rows = np.abs(np.fft.rfft(frames * np.hanning(frame), axis=1))
    freqs = np.fft.rfftfreq(frame, 1 / RATE)
    grid = low * 2 ** (np.arange(int(np.log2(high / low) * bins_per_octave)) / bins_per_octave)
    return np.log1p(interp_rows(grid, freqs, rows)), bins_per_octave


def fast_length(n):
    """The smallest length of at least n whose only prime factors are 2, 3 and 5: the
    FFT of a length with a large prime factor is many times slower."""
    while True:
        m = n
        for p in (2, 3, 5):
            while m % p == 0:
                m //= p
        if m == 1:
            return n
        n += 1


def tempo_ratio(a, b, pitch, span=0.04, step=1e-3):
    """The time stretch that best lines up the notes of b (moved to a's pitch) with a's."""
    sa, per_octave = log_spectrogram(a)
    sb, _ = log_spectrogram(b)
    # b's frequency axis shifted by the pitch ratio, so that the same notes share bins
    shift = np.log2(pitch) * per_octave
    bins = np.arange(sb.shape[1])
    sb = interp_rows(bins - shift, bins, sb)
    # one row per bin from here on, so that the transforms run along contiguous memory
    sa = (sa - sa.mean(axis=0)).T.copy()
    sb = (sb - sb.mean(axis=0)).T.copy()
    frames = np.arange(sb.shape[1])
    stretches = np.arange(1 - span, 1 + span + step / 2, step)
    # One transform length for every stretch, long enough that the circular correlation
    # holds the whole linear one: a's transform is then taken once.
    longest = len(np.arange(0, (len(frames) - 1) * stretches[-1]))
    n = fast_length(sa.shape[1] + longest)
    spectrum_a = np.fft.rfft(sa, n)
    energy_a = (sa ** 2).sum()
    scores = []
    for stretch in stretches:
        # b's rows stretched in time by `stretch`
        times = np.arange(0, (len(frames) - 1) * stretch) / stretch
        stretched = interp_rows(times, frames, sb)
        # the correlations of all bins summed: the sum of the products before the one inverse
        cross = (spectrum_a * np.conj(np.fft.rfft(stretched, n))).sum(axis=0)
        scores.append(np.fft.irfft(cross, n).max() / np.sqrt(energy_a * (stretched ** 2).sum()))
    best = int(np.argmax(scores))
    # b stretched by s lines up with a: a's tempo is 1/s of b's
    if 0 < best < len(scores) - 1:
        y0, y1, y2 = scores[best - 1], scores[best], scores[best + 1]
        offset = 0.5 * (y0 - y2) / (y0 - 2 * y1 + y2)
    else:
        offset = 0.0
    return float(1 / (stretches[best] + offset * step))


def main():
    ours, reference, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    a, b = music(read(ours), seconds), music(read(reference), seconds)
    pitch = pitch_ratio(a, b)
    print(f"pitch {pitch:.5f} tempo {tempo_ratio(a, b, pitch):.5f}")


if __name__ == "__main__":
    main()
