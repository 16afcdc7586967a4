#!/usr/bin/env python3
"""The tones in a recording (48 kHz mono s16le): one line each, and checks.

    tones.py RECORDING [EXPECTED ...]

Each tone is a stretch of the square wave between two fades. It is found
from its envelope (the largest level over 0.15 ms, which bridges the wave's
sign changes, rounded by the server's resampling): its ends are where the envelope crosses half the
tone's level, half a fade inside the tone's true ends. Its frequency comes
from the sign changes inside it. A fade is the time the envelope takes
between 90 % and 10 % of the level at an end: a tone cut short, or one
starting at full level, has none and clicks.

EXPECTED, if given, lists the tones the recording must hold, in order: each
argument a sequence played back to back, its tones HZ:MS joined by commas
(e.g. 800:125,600:125,800:125,1000:125). Tones within a sequence may be at
most 3 ms apart, and a sequence lasts the sum of its tones within 10 ms.
Exit status 1 when anything differs; the lines say what.

    tones.py RECORDING --game

checks instead that every tone is one of the game's, complete, and prints
how many climb tones (50 Hz, 80 ms) there are: "climbs N".

    tones.py RECORDING --climbs N

checks that the recording holds N climb tones and nothing else, each whole.
A tone is whole when its frequency, duration (within 2 ms) and fades are
right and each of its half periods is within 0.2 ms of the frequency's.
"""
import struct
import sys

RATE = 48000
FADE_MS = (1.0, 6.0)  # what counts as a fade rather than a click or a slope
TOLERANCE_MS = 2.0
HALF_PERIOD_MS = 0.2  # a piece lost or repeated inside a tone shows in one half period
GAP_MS = 3.0
SEQUENCE_MS = 10.0


def envelope(samples, width):
    """Running maximum of |sample| over a centred window (monotonic deque)."""
    from collections import deque
    half = width // 2
    level = [abs(v) for v in samples]
    out = [0] * len(level)
    window = deque()
    for i in range(len(level) + half):
        if i < len(level):
            while window and level[window[-1]] <= level[i]:
                window.pop()
            window.append(i)
        j = i - half
        if j >= 0:
            while window[0] < j - half:
                window.popleft()
            out[j] = level[window[0]]
    return out


def tones(samples):
    env = envelope(samples, int(RATE * 0.00015))
    peak = max(env, default=0)
    if peak < 1000:
        return []
    found = []
    i, n = 0, len(env)
    while i < n:
        if env[i] < peak / 2:
            i += 1
            continue
        start = i
        while i < n and env[i] >= peak / 2:
            i += 1
        end = i  # one past
        body = env[start:end]
        level = sorted(body)[len(body) // 2]
        found.append(measure(samples, env, start, end, level))
    return [t for t in found if t["ms"] > 5]


def measure(samples, env, start, end, level):
    def fade(at, step):
        # From the half-level point: inwards to 90 %, outwards to 10 % (or to
        # the bottom of the dip between two tones), at most 8 ms each way.
        limit = int(RATE * 0.008)
        inner = at
        while abs(inner - at) < limit and 0 <= inner - step < len(env) and env[inner - step] < 0.9 * level:
            inner -= step
        outer = at
        while (abs(outer - at) < limit and 0 <= outer + step < len(env) and env[outer + step] > 0.1 * level
               and env[outer + step] <= env[outer]):
            outer += step
        return abs(outer - inner) * 1000 / RATE * 1.25  # 90 % to 10 % is 80 % of a linear fade
    fade_in, fade_out = fade(start, -1), fade(end - 1, 1)
    signs = [i for i in range(start + 1, end) if (samples[i] >= 0) != (samples[i - 1] >= 0)]
    # Sign changes of a square wave come in pairs per period; ringing after
    # resampling adds a few close ones, which the spacing below ignores.
    edges = [signs[k] for k in range(len(signs)) if k == 0 or signs[k] - signs[k - 1] > RATE / 4000]
    hz = (len(edges) - 1) / 2 / ((edges[-1] - edges[0]) / RATE) if len(edges) > 2 else 0.0
    halves = [(b - a) * 1000 / RATE for a, b in zip(edges, edges[1:])]
    # The half-level points sit half a fade inside the tone's ends.
    true_start = start - fade_in / 2 * RATE / 1000
    true_end = end + fade_out / 2 * RATE / 1000
    return {"at": true_start * 1000 / RATE, "end": true_end * 1000 / RATE,
            "ms": (true_end - true_start) * 1000 / RATE, "hz": hz, "fade_in": fade_in, "fade_out": fade_out,
            "halves": halves}


def describe(t, previous):
    gap = "" if previous is None else " gap %.1f ms" % (t["at"] - previous["end"])
    return "%8.1f ms: %6.1f Hz %6.1f ms, fades %.1f/%.1f ms%s" % (
        t["at"], t["hz"], t["ms"], t["fade_in"], t["fade_out"], gap)


GAME_TONES = [(50, 80), (1000, 125), (800, 125), (600, 125), (50, 125), (80, 125), (30, 125)]


def tone_problems(t, hz, ms, where):
    problems = []
    if abs(t["hz"] - hz) > max(1.0, 0.02 * hz):
        problems.append("%s: %.1f Hz" % (where, t["hz"]))
    if abs(t["ms"] - ms) > TOLERANCE_MS:
        problems.append("%s: lasts %.1f ms" % (where, t["ms"]))
    wrong = [h for h in t["halves"] if abs(h - 500.0 / hz) > HALF_PERIOD_MS]
    if wrong:
        problems.append("%s: a half period of %.2f ms" % (where, wrong[0]))
    for side in ("fade_in", "fade_out"):
        if not FADE_MS[0] <= t[side] <= FADE_MS[1]:
            problems.append("%s: %s %.1f ms (a click)" % (where, side, t[side]))
    return problems


def check_game(found):
    problems = []
    for k, t in enumerate(found):
        hz, ms = min(GAME_TONES, key=lambda g: abs(g[0] - t["hz"]) / g[0] + abs(g[1] - t["ms"]) / g[1])
        problems += tone_problems(t, hz, ms, "tone %d (at %.0f ms)" % (k + 1, t["at"]))
    print("climbs %d" % sum(1 for t in found if not tone_problems(t, 50, 80, "")))
    return problems


def check_climbs(found, count):
    problems = []
    if len(found) != count:
        problems.append("%d tones recorded, %d climbs played" % (len(found), count))
    for k, t in enumerate(found):
        problems += tone_problems(t, 50, 80, "climb %d (at %.0f ms)" % (k + 1, t["at"]))
    return problems


def check(found, expected):
    problems = []
    want = [[tuple(int(x) for x in tone.split(":")) for tone in seq.split(",")] for seq in expected]
    flat = [tone for seq in want for tone in seq]
    if len(found) != len(flat):
        return ["%d tones recorded, %d expected" % (len(found), len(flat))]
    k = 0
    for seq in want:
        got = found[k:k + len(seq)]
        for (hz, ms), t in zip(seq, got):
            problems += tone_problems(t, hz, ms, "tone %d (%d Hz %d ms)" % (k + 1, hz, ms))
            k += 1
        for a, b in zip(got, got[1:]):
            if b["at"] - a["end"] > GAP_MS:
                problems.append("gap of %.1f ms before %d Hz" % (b["at"] - a["end"], round(b["hz"])))
        total = got[-1]["end"] - got[0]["at"]
        if len(seq) > 1 and abs(total - sum(ms for _, ms in seq)) > SEQUENCE_MS:
            problems.append("sequence %s lasts %.1f ms" % (",".join("%d" % hz for hz, _ in seq), total))
    return problems


def main():
    data = open(sys.argv[1], "rb").read()
    samples = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
    found = tones(samples)
    previous = None
    for t in found:
        print(describe(t, previous))
        previous = t
    if len(sys.argv) > 2:
        if sys.argv[2] == "--game":
            problems = check_game(found)
        elif sys.argv[2] == "--climbs":
            problems = check_climbs(found, int(sys.argv[3]))
        else:
            problems = check(found, sys.argv[2:])
        for p in problems:
            print("FAIL: " + p)
        sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
