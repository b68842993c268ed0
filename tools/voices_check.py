#!/usr/bin/python3
# voices_check.py -- measures whether the game's four voices still say their
# lines: each of the twelve samples of sound02.dat and the same line as plain
# espeak-ng are given to pocketsphinx with a closed grammar of the twelve
# lines (each heard four ways); a nearest-centroid test on MFCCs names the
# character of each sample; and the loudness (RMS and K-weighted) and peaks
# of each are printed.
# Usage: tools/voices_check.py BUILD_DIR   (scripts/deps.sh voices installs
# what it needs; BUILD_DIR holds data/sound02.dat and the generator). Exits 1 if a character is recognised less often than plain
# espeak-ng, fewer than 10 samples are named right, the loudness spreads over
# more than 3 dB or a sample clips.
import os
import re
import struct
import subprocess
import sys
import tempfile

import numpy as np

RATE = 22050
MODEL = "/usr/share/pocketsphinx/model/en-us"
# words of the lines that the recogniser's dictionary lacks
OWN_WORDS = {"oof": ["UW F"], "eek": ["IY K"], "eep": ["IY P"]}
MIN_NAMED = 10
MAX_SPREAD_DB = 3.0


def read_wav(path):
    with open(path, "rb") as f:
        d = f.read()
    at = 12
    while at + 8 <= len(d):
        tag, size = d[at:at + 4], struct.unpack("<I", d[at + 4:at + 8])[0]
        if tag == b"data":
            return np.frombuffer(d[at + 8:at + 8 + size], "<i2").astype(np.float64) / 32768
        at += 8 + size + (size & 1)
    sys.exit(f"{path}: no samples")


def write_wav(path, x, rate):
    q = np.clip(np.round(x * 32767), -32767, 32767).astype("<i2").tobytes()
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(q)) + b"WAVEfmt ")
        f.write(struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16))
        f.write(b"data" + struct.pack("<I", len(q)) + q)


def read_datafile_samples(path):
    """The samples of an uncompressed Allegro datafile, in order, as -1..1."""
    with open(path, "rb") as f:
        d = f.read()
    if d[:8] != b"slh.ALL.":
        sys.exit(f"{path}: not an uncompressed datafile")
    count = struct.unpack(">I", d[8:12])[0]
    at, out = 12, []
    for _ in range(count):
        while d[at:at + 4] == b"prop":
            at += 12 + struct.unpack(">I", d[at + 8:at + 12])[0]
        kind, size = d[at:at + 4], struct.unpack(">I", d[at + 4:at + 8])[0]
        body = d[at + 12:at + 12 + size]
        at += 12 + size
        if kind != b"SAMP":
            continue
        bits, freq, n = struct.unpack(">hHI", body[:8])
        if bits != 16 or freq != RATE:
            sys.exit(f"{path}: a sample of {bits} bits at {freq} Hz")
        v = np.frombuffer(body[8:8 + 2 * n], "<u2").astype(np.float64)
        out.append((v - 32768) / 32768)
    return out


# The recogniser hears each sound four ways, its rate and the silence round
# it changed, as one way alone gives a verdict that a small change can flip.
HEARINGS = [(16000, 0.3), (16000, 1.0), (RATE, 0.3), (RATE, 1.0)]


def padded_at(x, rate, pad):
    """The sound with pad seconds of silence round it, resampled through the
    spectrum to the rate."""
    z = np.zeros(int(pad * RATE))
    x = np.concatenate([z, x, z])
    if rate == RATE:
        return x
    n = len(x)
    m = int(round(n * rate / RATE))
    return np.fft.irfft(np.fft.rfft(x)[: m // 2 + 1], m) * m / n


def words_of(line):
    return re.sub(r"[^a-z ]", "", line.lower()).split()


def recogniser_files(folder, lines):
    vocab = sorted({w for line in lines for w in words_of(line)})
    known = {}
    with open(os.path.join(MODEL, "cmudict-en-us.dict"), encoding="utf-8") as f:
        for entry in f:
            head, _, phones = entry.strip().partition(" ")
            word = re.sub(r"\(\d+\)$", "", head)
            if word in vocab:
                known.setdefault(word, []).append(phones)
    dic = os.path.join(folder, "lines.dict")
    with open(dic, "w") as f:
        for w in vocab:
            for i, p in enumerate(known.get(w) or OWN_WORDS[w]):
                f.write(f"{w}{'' if i == 0 else f'({i + 1})'} {p}\n")
    gram = os.path.join(folder, "lines.jsgf")
    with open(gram, "w") as f:
        f.write("#JSGF V1.0;\ngrammar lines;\npublic <line> = ")
        f.write(" | ".join(" ".join(words_of(line)) for line in lines) + ";\n")
    return dic, gram


def recognise(x, folder, dic, gram):
    """What the recogniser hears in the sound, each of the HEARINGS."""
    heard = []
    for rate, pad in HEARINGS:
        path = os.path.join(folder, "hearing.wav")
        write_wav(path, padded_at(x, rate, pad), rate)
        # its frames are 25.6 ms: above 20 kHz they no longer fit the default transform
        fft = ["-samprate", str(rate), "-nfft", "512" if rate <= 20000 else "1024"]
        r = subprocess.run(["pocketsphinx_continuous", "-infile", path, "-hmm", os.path.join(MODEL, "en-us"),
                            "-dict", dic, "-jsgf", gram, "-logfn", os.devnull] + fft,
                           capture_output=True, text=True, check=True)
        heard.append(" ".join(r.stdout.split()))
    return heard


def mfcc_means(x):
    """The mean of MFCCs 1..12 over the sound's frames within 40 dB of its loudest."""
    n, hop = 512, RATE // 100
    frames = np.array([x[i:i + n] for i in range(0, len(x) - n, hop)]) * np.hamming(n)
    power = np.abs(np.fft.rfft(frames, axis=1)) ** 2
    mel = lambda f: 2595 * np.log10(1 + f / 700)
    edges = 700 * (10 ** (np.linspace(mel(100), mel(8000), 28) / 2595) - 1)
    freqs = np.fft.rfftfreq(n, 1 / RATE)
    bank = np.zeros((26, len(freqs)))
    for j in range(26):
        lo, mid, hi = edges[j:j + 3]
        bank[j] = np.clip(np.minimum((freqs - lo) / (mid - lo), (hi - freqs) / (hi - mid)), 0, None)
    logmel = np.log(power @ bank.T + 1e-10)
    k = np.arange(26)
    dct = np.cos(np.pi * np.outer(np.arange(1, 13), k + 0.5) / 26)
    ceps = logmel @ dct.T
    energy = 10 * np.log10(power.sum(axis=1) + 1e-20)
    return ceps[energy > energy.max() - 40].mean(axis=0)


def name_characters(samples, who):
    """Leave-one-out nearest centroid: each sample named by the character whose
    other samples' mean MFCCs (each coefficient scaled to unit spread over all
    twelve) lie nearest."""
    f = np.array([mfcc_means(s) for s in samples])
    f = (f - f.mean(axis=0)) / f.std(axis=0)
    names = []
    for i in range(len(samples)):
        best = None
        for c in dict.fromkeys(who):
            others = [j for j in range(len(samples)) if who[j] == c and j != i]
            d = np.linalg.norm(f[i] - f[others].mean(axis=0))
            if best is None or d < best[0]:
                best = (d, c)
        names.append(best[1])
    return names


def k_weighted_db(x):
    """Loudness as ITU-R BS.1770 weighs it (a shelf lifting the top by 4 dB, a
    high pass at 38 Hz; the samples are too short for its gating), from the
    power spectrum times the two filters' response at our rate."""
    f = np.fft.rfftfreq(len(x), 1 / RATE)
    z = np.exp(-2j * np.pi * f / RATE)

    def response(b, a):
        return np.abs((b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)) ** 2

    k, q = np.tan(np.pi * 1681.974 / RATE), 0.70718
    vh = 10 ** (3.99984 / 20)
    vb = vh ** 0.49967
    a0 = 1 + k / q + k * k
    shelf = response([(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0],
                     [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    k, q = np.tan(np.pi * 38.135 / RATE), 0.50033
    a0 = 1 + k / q + k * k
    high_pass = response([1, -2, 1], [1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    power = np.abs(np.fft.rfft(x)) ** 2 * shelf * high_pass
    power[1:(len(x) + 1) // 2] *= 2  # the negative frequencies
    return -0.691 + 10 * np.log10(power.sum() / len(x) ** 2)


def db(v):
    return 20 * np.log10(max(v, 1e-10))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: voices_check.py BUILD_DIR")
    build = sys.argv[1]
    shipped = read_datafile_samples(os.path.join(build, "data", "sound02.dat"))
    with tempfile.TemporaryDirectory() as tmp:
        # a sanitised generator's leak report would fail the run; it exits at once anyway
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
        subprocess.run([os.path.join(build, "tools", "vennaroikka_gamedata"), "--plain-voices", tmp, "espeak-ng"],
                       check=True, env=env)
        with open(os.path.join(tmp, "lines.txt")) as f:
            table = [line.rstrip("\n").split(" ", 1) for line in f]
        plain = [read_wav(os.path.join(tmp, p)) for p in sorted(os.listdir(tmp)) if p.endswith(".wav")]
        if len(shipped) != len(table) or len(plain) != len(table):
            sys.exit("sound02.dat and the generator's lines disagree")
        who = [c for c, _ in table]
        lines = [line for _, line in table]
        dic, gram = recogniser_files(tmp, lines)
        heard = {kind: [recognise(x, tmp, dic, gram) for x in xs] for kind, xs in (("plain", plain), ("shipped", shipped))}
    said = [" ".join(words_of(line)) for line in lines]
    right = {k: [sum(h == said[i] for h in heard[k][i]) for i in range(len(said))] for k in heard}
    named = name_characters(shipped, who)
    ok = True

    n = len(HEARINGS)
    print(f"Heard right in N of {n} hearings, and what was heard most:")
    print("sample character line         plain espeak-ng       shipped            named     RMS  K-wtd   peak")
    for i, (c, line) in enumerate(table):
        x = shipped[i]
        rms = 10 * np.log10(np.mean(x * x))
        most = {k: max(heard[k][i], key=heard[k][i].count) or "(nothing)" for k in heard}
        print(f"{i:2d}     {c:9s} {line:12s} {right['plain'][i]} {most['plain']:18s}  {right['shipped'][i]} {most['shipped']:16s} "
              f"{named[i]:6s} {rms:6.1f} {k_weighted_db(x):6.1f} {db(np.abs(x).max()):6.1f}")
    print()
    totals = [0, 0]
    for c in dict.fromkeys(who):
        idx = [i for i in range(len(who)) if who[i] == c]
        got = [sum(right[k][i] for i in idx) for k in ("plain", "shipped")]
        totals = [t + g for t, g in zip(totals, got)]
        verdict = "" if got[1] >= got[0] else "  FEWER THAN PLAIN"
        ok = ok and got[1] >= got[0]
        print(f"{c:6s} heard right: plain espeak-ng {got[0]:2d} of {3 * n}, shipped {got[1]:2d} of {3 * n}{verdict}")
    held = [sum(r * 2 > n for r in right[k]) for k in ("plain", "shipped")]
    print(f"all    heard right: plain espeak-ng {totals[0]} of {len(who) * n}, shipped {totals[1]} of {len(who) * n}; "
          f"lines heard right in most hearings: plain {held[0]} of {len(who)}, shipped {held[1]} of {len(who)}")

    named_right = sum(guess == c for guess, c in zip(named, who))
    ok = ok and named_right >= MIN_NAMED
    print(f"characters named by MFCCs: {named_right} of {len(who)} (at least {MIN_NAMED} wanted)")
    peak = max(np.abs(x).max() for x in shipped)
    clipped = sum(int((np.abs(x) >= 32767 / 32768).sum()) for x in shipped)
    ok = ok and clipped == 0
    for what, level in (("RMS", lambda x: 10 * np.log10(np.mean(x * x))), ("K-weighted loudness", k_weighted_db)):
        got = [level(x) for x in shipped]
        spread = max(got) - min(got)
        ok = ok and spread <= MAX_SPREAD_DB
        print(f"{what} {min(got):.1f} to {max(got):.1f} dB (spread {spread:.1f} dB, at most {MAX_SPREAD_DB:.0f} wanted)")
    print(f"highest peak {db(peak):.1f} dBFS, {clipped} values at full scale")
    print("voices: " + ("all met" if ok else "NOT MET"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
