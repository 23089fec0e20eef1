#!/usr/bin/env python3
"""Synthesises the game's sound effects and music loops into content/audio/.

Everything is made here from oscillators, noise and plucked strings: no recording enters the
repository, and the same run writes the same bytes (every random draw comes from a generator
seeded by the sound's name). Files are mono, 22050 Hz, 16-bit WAV.

Effects are shaped by envelopes that start and end at silence and are normalised to a peak
below full scale. A music loop is rendered on a circular buffer: a note that rings past the
loop's end carries on from its start, so the loop repeats without a seam or a click.

`--check` writes nothing and fails when a committed file differs from what this script makes
or when a sound breaks the level rules (a peak at full scale, a loop that jumps at its seam).
"""

import argparse
import array
import io
import math
import random
import sys
import wave
from pathlib import Path

RATE = 22050
AUDIO = Path(__file__).resolve().parent.parent / "content" / "audio"
# Peaks: effects sit just under full scale, music under the effects.
EFFECT_PEAK = 0.7
MUSIC_PEAK = 0.35
TAU = 2.0 * math.pi


def seconds(n):
    return int(round(n * RATE))


def silence(length):
    return [0.0] * seconds(length)


def rng(name):
    return random.Random(f"tether-sound:{name}")


def midi(note):
    """Frequency of a MIDI note number (69 is A4, 440 Hz)."""
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# Envelopes and filters -------------------------------------------------------------------

def envelope(n, attack, decay):
    """A linear attack of `attack` s, then an exponential fall with time constant `decay` s,
    reaching exactly zero at the last sample."""
    a = max(1, seconds(attack))
    out = []
    for i in range(n):
        if i < a:
            level = i / a
        else:
            level = math.exp(-(i - a) / (decay * RATE))
        out.append(level)
    # The tail fades to silence over its last 5 ms, wherever the curve has got to.
    tail = min(n, seconds(0.005))
    for k in range(tail):
        out[n - 1 - k] *= k / tail
    return out


def adsr(n, attack, release):
    """Rises over `attack` s, holds, falls to zero over `release` s at the end."""
    a, r = max(1, seconds(attack)), max(1, seconds(release))
    out = []
    for i in range(n):
        level = min(1.0, i / a, (n - 1 - i) / r)
        out.append(max(0.0, level))
    return out


def lowpass(samples, cutoff):
    alpha = 1.0 - math.exp(-TAU * cutoff / RATE)
    y, out = 0.0, []
    for x in samples:
        y += alpha * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, low)]


def bandpass(samples, centre, q):
    """A two-pole resonator (the usual biquad band-pass, constant peak gain)."""
    w = TAU * centre / RATE
    alpha = math.sin(w) / (2.0 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1.0 + alpha, -2.0 * math.cos(w), 1.0 - alpha
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in samples:
        y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def noise(r, n):
    return [r.uniform(-1.0, 1.0) for _ in range(n)]


# Oscillators -----------------------------------------------------------------------------

def sweep(n, start, end, shape="sine", curve=1.0):
    """An oscillator whose frequency glides from `start` to `end` Hz over n samples."""
    phase, out = 0.0, []
    for i in range(n):
        t = (i / max(1, n - 1)) ** curve
        phase += (start + (end - start) * t) / RATE
        p = phase % 1.0
        if shape == "sine":
            out.append(math.sin(TAU * p))
        elif shape == "square":
            # Three odd harmonics: a hollow tone without the fizz of a true square.
            s = math.sin(TAU * p) + math.sin(3 * TAU * p) / 3 + math.sin(5 * TAU * p) / 5
            out.append(s * 0.8)
        else:  # saw, five harmonics
            out.append(sum(math.sin(k * TAU * p) / k for k in range(1, 6)) * 0.6)
    return out


def partials(n, pairs, decays):
    """A struck body: sines at the given (frequency, level) pairs, each fading at its own rate."""
    out = [0.0] * n
    for (freq, level), decay in zip(pairs, decays):
        k = TAU * freq / RATE
        for i in range(n):
            out[i] += level * math.sin(k * i) * math.exp(-i / (decay * RATE))
    return out


def pluck(r, freq, length, brightness=0.5, damping=0.996):
    """A plucked string (a noise burst circulating in a delay line that averages as it goes)."""
    period = max(2, int(round(RATE / freq)))
    line = [r.uniform(-1.0, 1.0) for _ in range(period)]
    line = lowpass(line, 1500 + 6000 * brightness)
    out, index = [], 0
    for _ in range(seconds(length)):
        current = line[index]
        following = line[(index + 1) % period]
        line[index] = damping * 0.5 * (current + following)
        out.append(current)
        index = (index + 1) % period
    # The burst is all of the string at once: a 3 ms rise keeps it from clicking, and a gentle
    # high-pass takes away what the burst left off centre.
    return highpass(shaped(out, adsr(len(out), 0.003, 0.01)), 40)


def mix(*layers):
    n = max(len(layer) for layer, _ in layers)
    out = [0.0] * n
    for layer, gain in layers:
        for i, x in enumerate(layer):
            out[i] += gain * x
    return out


def shaped(samples, env):
    return [x * e for x, e in zip(samples, env)]


def normalised(samples, peak):
    top = max(abs(x) for x in samples) or 1.0
    return [x * peak / top for x in samples]


# Effects ---------------------------------------------------------------------------------

def shot():
    r, n = rng("shot"), seconds(0.28)
    zap = shaped(sweep(n, 1400, 180, "square", 0.5), envelope(n, 0.002, 0.06))
    puff = shaped(lowpass(noise(r, n), 2500), envelope(n, 0.001, 0.03))
    thump = shaped(sweep(n, 180, 60), envelope(n, 0.002, 0.05))
    return normalised(mix((zap, 0.5), (puff, 0.6), (thump, 0.8)), EFFECT_PEAK)


def rope_landing():
    r, n = rng("rope_landing"), seconds(0.22)
    thud = shaped(sweep(n, 170, 80), envelope(n, 0.002, 0.045))
    slap = shaped(bandpass(noise(r, n), 1800, 1.2), envelope(n, 0.001, 0.012))
    return normalised(mix((thud, 1.0), (slap, 0.9)), EFFECT_PEAK)


def rope_taut():
    r, n = rng("rope_taut"), seconds(0.6)
    twang = pluck(r, 196.0, 0.6, brightness=0.8, damping=0.997)
    # The string's tension rises as it snaps tight: a second, higher string a moment later.
    tight = [0.0] * seconds(0.03) + pluck(r, 293.7, 0.57, brightness=0.6, damping=0.996)
    snap = shaped(highpass(noise(r, n), 2500), envelope(n, 0.001, 0.008))
    body = mix((twang, 0.8), (tight, 0.5), (snap, 0.5))
    return normalised(shaped(body, envelope(n, 0.001, 0.25)), EFFECT_PEAK)


def saw_grinding():
    r, n = rng("saw_grinding"), seconds(0.42)
    grit = bandpass(noise(r, n), 3200, 2.0)
    teeth = sweep(n, 310, 290, "saw")
    # The teeth catch 45 times a second.
    chatter = [0.55 + 0.45 * math.sin(TAU * 45 * i / RATE) ** 2 for i in range(n)]
    body = mix((grit, 1.0), (teeth, 0.35))
    return normalised(shaped(shaped(body, chatter), adsr(n, 0.02, 0.12)), EFFECT_PEAK)


def spike_hit():
    r, n = rng("spike_hit"), seconds(0.4)
    ring = partials(n, [(523, 1.0), (1391, 0.6), (2207, 0.45), (3049, 0.3)], [0.12, 0.07, 0.05, 0.03])
    stab = shaped(highpass(noise(r, n), 1800), envelope(n, 0.001, 0.01))
    return normalised(shaped(mix((ring, 1.0), (stab, 0.8)), envelope(n, 0.001, 0.2)), EFFECT_PEAK)


def robot_hit():
    r, n = rng("robot_hit"), seconds(0.24)
    dent = shaped(sweep(n, 140, 90, "square"), envelope(n, 0.001, 0.04))
    clang = partials(n, [(712, 1.0), (1655, 0.55), (2480, 0.3)], [0.05, 0.035, 0.02])
    knock = shaped(lowpass(noise(r, n), 1200), envelope(n, 0.001, 0.015))
    return normalised(mix((dent, 0.7), (clang, 0.5), (knock, 0.8)), EFFECT_PEAK)


def limb_torn():
    r, n = rng("limb_torn"), seconds(0.34)
    crack = shaped(highpass(noise(r, n), 1200), envelope(n, 0.001, 0.025))
    squeal = shaped(sweep(n, 1300, 260, "saw", 0.6), envelope(n, 0.01, 0.09))
    sparks = [x if r.random() < 0.04 else 0.0 for x in noise(r, n)]
    sparks = shaped(highpass(sparks, 3000), envelope(n, 0.005, 0.1))
    return normalised(mix((crack, 1.0), (squeal, 0.35), (sparks, 0.6)), EFFECT_PEAK)


def robot_death():
    r, n = rng("robot_death"), seconds(1.1)
    # Powering down: the motor's whine falls away with a wobble, over a crunch.
    wobble_phase, whine = 0.0, []
    for i in range(n):
        t = i / n
        wobble_phase += (6.0 - 3.0 * t) / RATE
        freq = (440.0 * (1.0 - t) ** 2 + 45.0) * (1.0 + 0.03 * math.sin(TAU * wobble_phase))
        whine.append(freq)
    phase, motor = 0.0, []
    for freq in whine:
        phase += freq / RATE
        p = phase % 1.0
        motor.append(sum(math.sin(k * TAU * p) / k for k in range(1, 5)))
    motor = shaped(lowpass(motor, 2400), adsr(n, 0.01, 0.25))
    crunch = shaped(lowpass(noise(r, n), 900), envelope(n, 0.001, 0.08))
    return normalised(mix((motor, 0.6), (crunch, 0.9)), EFFECT_PEAK * 0.8)


def bell(freq, length, decay):
    n = seconds(length)
    return partials(n, [(freq, 1.0), (freq * 2.0, 0.35), (freq * 3.01, 0.15), (freq * 4.2, 0.06)],
                    [decay, decay * 0.6, decay * 0.4, decay * 0.25])


def win():
    n = seconds(1.4)
    out = [0.0] * n
    # Up the major chord, the last note held.
    for k, note in enumerate([72, 76, 79, 84]):
        start = seconds(0.11 * k)
        tone = bell(midi(note), 1.4 - 0.11 * k, 0.5 if k == 3 else 0.18)
        tone = shaped(tone, envelope(len(tone), 0.003, 0.45 if k == 3 else 0.2))
        for i, x in enumerate(tone):
            if start + i < n:
                out[start + i] += x
    return normalised(shaped(out, adsr(n, 0.001, 0.2)), EFFECT_PEAK)


def fail():
    n = seconds(1.5)
    out = [0.0] * n
    # Down by semitones, the last note sagging.
    notes = [(67, 0.0, 0.3), (66, 0.3, 0.3), (65, 0.6, 0.3), (64, 0.9, 0.6)]
    for note, at, length in notes:
        m, f = seconds(length), midi(note)
        end = f * (0.94 if note == 64 else 1.0)
        tone = lowpass(sweep(m, f, end, "square"), 1400)
        tone = shaped(tone, adsr(m, 0.02, 0.08 if note != 64 else 0.4))
        start = seconds(at)
        for i, x in enumerate(tone):
            if start + i < n:
                out[start + i] += x
    # A held tone is loud for its peak: it sits at the level of the short effects.
    return normalised(out, EFFECT_PEAK * 0.45)


def button_click():
    r, n = rng("button_click"), seconds(0.06)
    tick = shaped(sweep(n, 2100, 1700), envelope(n, 0.0005, 0.008))
    tap = shaped(highpass(noise(r, n), 3000), envelope(n, 0.0005, 0.003))
    return normalised(mix((tick, 1.0), (tap, 0.4)), EFFECT_PEAK * 0.7)


EFFECTS = {
    "Shot.wav": shot,
    "RopeLanding.wav": rope_landing,
    "RopeTaut.wav": rope_taut,
    "SawGrinding.wav": saw_grinding,
    "SpikeHit.wav": spike_hit,
    "RobotHit.wav": robot_hit,
    "LimbTorn.wav": limb_torn,
    "RobotDeath.wav": robot_death,
    "Win.wav": win,
    "Fail.wav": fail,
    "ButtonClick.wav": button_click,
}


# Music -----------------------------------------------------------------------------------

class Loop:
    """A circular buffer `bars` bars long: notes that ring past the end continue at the start."""

    def __init__(self, name, bpm, bars, beats_per_bar=4):
        self.beat = 60.0 / bpm
        self.samples = [0.0] * seconds(self.beat * beats_per_bar * bars)
        self.rng = rng(name)

    def put(self, at_beat, sound, gain):
        n = len(self.samples)
        start = seconds(at_beat * self.beat)
        for i, x in enumerate(sound):
            self.samples[(start + i) % n] += gain * x

    def rendered(self):
        return normalised(self.samples, MUSIC_PEAK)


def pad(freqs, length, attack, release):
    n = seconds(length)
    out = [0.0] * n
    for f in freqs:
        # Two slightly detuned voices per note make the chord breathe.
        for detune in (0.997, 1.003):
            k = TAU * f * detune / RATE
            for i in range(n):
                out[i] += math.sin(k * i) + 0.2 * math.sin(2 * k * i)
    return shaped(out, adsr(n, attack, release))


def bass(freq, length):
    n = seconds(length)
    k = TAU * freq / RATE
    tone = [math.sin(k * i) + 0.3 * math.sin(2 * k * i) for i in range(n)]
    return shaped(tone, envelope(n, 0.005, length * 0.6))


def kick(length=0.3):
    n = seconds(length)
    return shaped(sweep(n, 130, 42, "sine", 0.4), envelope(n, 0.001, 0.09))


def hat(r, length=0.05):
    n = seconds(length)
    return shaped(highpass(noise(r, n), 6000), envelope(n, 0.001, 0.012))


def snare(r, length=0.18):
    n = seconds(length)
    body = shaped(sweep(n, 220, 180), envelope(n, 0.001, 0.03))
    rattle = shaped(bandpass(noise(r, n), 2500, 0.8), envelope(n, 0.001, 0.05))
    return mix((body, 0.6), (rattle, 1.0))


def meadow():
    # Bright and easy: C, A minor, F, G under a plucked arpeggio, 100 beats a minute.
    loop = Loop("meadow", 100, 4)
    chords = [[60, 64, 67], [57, 60, 64], [53, 57, 60], [55, 59, 62]]
    for bar, chord in enumerate(chords):
        at = bar * 4
        loop.put(at, pad([midi(n) for n in chord], loop.beat * 4.2, 0.4, 0.8), 0.10)
        loop.put(at, bass(midi(chord[0] - 12), loop.beat * 1.8), 0.45)
        loop.put(at + 2, bass(midi(chord[0] - 12), loop.beat * 1.8), 0.35)
        arp = [chord[0] + 12, chord[1] + 12, chord[2] + 12, chord[1] + 12]
        for step in range(8):
            loop.put(at + step * 0.5, pluck(loop.rng, midi(arp[step % 4]), 0.9, 0.5, 0.995), 0.28)
        for beat in (0, 2):
            loop.put(at + beat, kick(), 0.5)
        for beat in range(4):
            loop.put(at + beat + 0.5, hat(loop.rng), 0.12)
    return loop.rendered()


def clank(r, length=0.25):
    n = seconds(length)
    ring = partials(n, [(410, 1.0), (1093, 0.5), (1717, 0.35)], [0.08, 0.05, 0.03])
    hit = shaped(bandpass(noise(r, n), 1500, 1.5), envelope(n, 0.001, 0.02))
    return mix((ring, 0.7), (hit, 0.8))


def foundry():
    # The factory floor: A minor pumping eighths, a clank on the off-beats, 120 beats a minute.
    loop = Loop("foundry", 120, 4)
    roots = [45, 45, 41, 40]
    for bar, root in enumerate(roots):
        at = bar * 4
        fifth = root + 7
        loop.put(at, pad([midi(root + 12), midi(root + 15 if root != 40 else root + 16), midi(fifth + 12)],
                         loop.beat * 4.1, 0.2, 0.5), 0.07)
        for step in range(8):
            note = root if step % 2 == 0 else root + 12
            loop.put(at + step * 0.5, lowpass(bass(midi(note), loop.beat * 0.45), 900), 0.5)
        for beat in range(4):
            loop.put(at + beat, kick(0.25), 0.6)
        for beat in (1, 3):
            loop.put(at + beat, clank(loop.rng), 0.35)
        for step in range(8):
            loop.put(at + step * 0.5 + 0.25, hat(loop.rng, 0.04), 0.10)
        if bar % 2 == 1:
            loop.put(at + 3.5, snare(loop.rng), 0.25)
    return loop.rendered()


def glacier():
    # Still and cold: slow pads of D minor, B flat, F and C with a bell melody, 80 beats a minute.
    loop = Loop("glacier", 80, 4)
    chords = [[62, 65, 69], [58, 62, 65], [53, 57, 60], [60, 64, 67]]
    melody = [(0, 74), (1.5, 77), (3, 76), (4, 74), (6, 70), (8, 72), (9.5, 69), (12, 72), (14, 71)]
    for bar, chord in enumerate(chords):
        at = bar * 4
        loop.put(at, pad([midi(n) for n in chord], loop.beat * 4.6, 1.0, 1.4), 0.11)
        loop.put(at, bass(midi(chord[0] - 24), loop.beat * 3.5), 0.35)
        for beat in range(4):
            loop.put(at + beat + 0.5, hat(loop.rng, 0.08), 0.05)
    for beat, note in melody:
        tone = bell(midi(note), 2.5, 0.7)
        loop.put(beat, shaped(tone, envelope(len(tone), 0.01, 0.8)), 0.30)
    return loop.rendered()


MUSIC = {
    "MusicMeadow.wav": meadow,
    "MusicFoundry.wav": foundry,
    "MusicGlacier.wav": glacier,
}


# Files -----------------------------------------------------------------------------------

def encode(samples):
    """The WAV file's bytes; the `wave` module writes no time stamps, so they are reproducible."""
    pcm = array.array("h", (max(-32767, min(32767, int(round(x * 32767.0)))) for x in samples))
    if sys.byteorder == "big":
        pcm.byteswap()
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    return out.getvalue()


def problems(name, samples, looped):
    """Why a sound breaks the level rules, if it does."""
    found = []
    if max(abs(x) for x in samples) > 0.95:
        found.append(f"{name} peaks at full scale")
    if looped:
        # The seam: the step from the last sample to the first must be as small as any step inside.
        seam = abs(samples[0] - samples[-1])
        largest = max(abs(b - a) for a, b in zip(samples, samples[1:]))
        if seam > largest:
            found.append(f"{name} jumps at its loop point")
        length = len(samples) / RATE
        if not 8.0 <= length <= 16.0:
            found.append(f"{name} lasts {length:.1f} s, not 8-16 s")
    elif abs(samples[0]) > 1e-3 or abs(samples[-1]) > 1e-3:
        found.append(f"{name} does not start and end at silence")
    return found


def faded(samples):
    """Ends an effect at silence both ways (2 ms in, 5 ms out), whatever its layers left there."""
    n = len(samples)
    fade_in, fade_out = seconds(0.002), seconds(0.005)
    return [x * min(1.0, i / fade_in, (n - 1 - i) / fade_out) for i, x in enumerate(samples)]


def generate():
    """(file name, bytes, problems) for every sound."""
    out = []
    for table, looped in ((EFFECTS, False), (MUSIC, True)):
        for name, make in table.items():
            samples = make() if looped else faded(make())
            out.append((name, encode(samples), problems(name, samples, looped)))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="write nothing; fail when a file differs")
    args = parser.parse_args()
    stale, broken = [], []
    for name, data, found in generate():
        broken += found
        target = AUDIO / name
        if target.exists() and target.read_bytes() == data:
            continue
        stale.append(name)
        if not args.check:
            AUDIO.mkdir(parents=True, exist_ok=True)
            target.write_bytes(data)
    for problem in broken:
        print(f"generate_sounds: {problem}", file=sys.stderr)
    if args.check and stale:
        print("generate_sounds: out of date, run scripts/generate_sounds.py: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
