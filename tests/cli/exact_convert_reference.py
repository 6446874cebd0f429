#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""kedrow-cli convert against an exact reference of its own, written with Python's fractions.

The reference reads a length text by the cutting rules of to-mm (the pieces, the separators and
the mixed fractions), takes every number as the exact decimal it writes and every unit at its
exact size, and writes the value in the target's notation, rounding only where the notation
rounds. It shares no code with the program. For random texts over every target, number of
decimals and rule it checks that

  1. convert writes what the reference writes, an overflow included (an empty line);
  2. convert's result reads back as itself (unless it holds a number in the E form; entry 21
     with an inch part of 12 reads back as one foot more, which then reads back as itself);
  3. from-mm of the 鯨 targets after the list's 44, which it computes exactly too, writes what
     the reference writes of the digits and full stops from-mm reads.

  exact_convert_reference.py [RUNNER...] KEDROW_CLI

KEDROW_EXACT_CASES in the environment sets the number of random texts (default 100000).
"""
import os
import random
import subprocess
import sys
import tempfile
from fractions import Fraction as F

DBL_MAX = F(sys.float_info.max)
NEGLIGIBLE = F(1, 10**14)
RULES = ["truncate", "roundup", "halfup"]
RULE_CONSTANT = {"truncate": F(0), "roundup": F(9, 10), "halfup": F(1, 2)}

# The unit texts to-mm knows, as a user types them (UTF-8), and millimetres per unit.
UNITS = {}
for texts, size in [
    ("mm ㎜ ｍｍ MM ＭＭ", 1), ("cm ㎝ ｃｍ CM ＣＭ", 10), ("dm ｄｍ DM ＤＭ", 100),
    ("m ｍ", 1000), ("km ㎞ ｋｍ Km KM Ｋｍ ＫＭ", 10**6), ("Mm Ｍｍ", 10**9),
    ("Gm Ｇｍ", 10**12), ("Tm Ｔｍ", 10**15), ("μ μm μｍ", F(1, 1000)),
    ("nm ｎｍ NM ＮＭ μμ mμ ｍμ", F(1, 10**6)), ("pm ｐｍ PM ＰＭ", F(1, 10**9)),
    ("\u212b", F(1, 10**7)), ("M Ｍ", 1852000),
    ("in inch IN INCH ｉｎ ｉｎｃｈ ＩＮ ＩＮＣＨ ″", F(254, 10)),
    ("ft FT ｆｔ ＦＴ ′", F(3048, 10)), ("yd YD ｙｄ ＹＤ", F(9144, 10)),
    ("rd RD ｒｄ ＲＤ", F(50292, 10)), ("ch CH ｃｈ ＣＨ", F(201168, 10)),
    ("fur FUR ｆｕｒ ＦＵＲ", 201168), ("mi MI ｍｉ ＭＩ", 1609344),
    ("尺", F(10000, 33)), ("寸", F(1000, 33)), ("分", F(100, 33)), ("厘", F(10, 33)),
    ("毛", F(1, 33)), ("丈", F(100000, 33)), ("間", F(60000, 33)), ("町", F(3600000, 33)),
    ("里", F(129600000, 33)),
]:
    for t in texts.split():
        UNITS[t] = F(size)

# The units only convert and calc read: the words of 鯨尺 after a number, and the pieces a 鯨 in
# front of a compound reads in 鯨尺 (1 鯨尺 = 12500/33 mm, 1.25 尺).
KUJIRA = F(12500, 33)
BEYOND = {"京間": F(65000, 33), "中京間": F(63000, 33), "江戸間": F(60000, 33),
          "鯨尺": KUJIRA, "鯨寸": KUJIRA / 10, "鯨分": KUJIRA / 100, "鯨厘": KUJIRA / 1000}
KUJIRA_PIECES = {"丈": KUJIRA * 10, "尺": KUJIRA, "寸": KUJIRA / 10, "分": KUJIRA / 100,
                 "厘": KUJIRA / 1000, "毛": KUJIRA / 10000}

MAPPED = {"－": "-", "ー": "-", "　": " ", "／": "/", "．": ".", "'": "′", "’": "′",
          '"': "″", "”": "″"}
MAPPED.update({chr(0xFF10 + i): str(i) for i in range(10)})


def number_value(segment):
    if segment.count(".") > 1:
        return F(0)
    whole, _, fraction = segment.partition(".")
    return F(int(whole or "0") * 10**len(fraction) + int(fraction or "0"), 10**len(fraction))


def read(text):
    """The exact millimetres of a length text and whether it is negative."""
    chars = [MAPPED.get(c, c) for c in text]
    state = {"pending": F(0), "whole": F(0), "numerator": F(0), "total": F(0),
             "waits": False, "kujira": None, "negative": False}

    def kind_of(c):
        if c.isdigit() and c.isascii() or c == ".":
            return "number"
        return {"-": "minus", " ": "space", "/": "slash"}.get(c, "unit")

    def size_of(segment):
        s = state
        if s["kujira"] and segment in KUJIRA_PIECES and (
                s["kujira"] == "prefix" or segment not in ("丈", "尺")):
            return KUJIRA_PIECES[segment]
        if segment in BEYOND and segment.startswith("鯨") and not s["kujira"]:
            s["kujira"] = "word"  # the 寸分厘毛 after it are 鯨尺's too
        return UNITS.get(segment, BEYOND.get(segment, F(1)))

    def unit(segment, first):
        s = state
        sign = first and segment[:1] == "-"  # ‹-鯨4尺›: the entry's minus joined the 鯨
        if not s["waits"] and (segment[1:] if sign else segment.lstrip(" ")) in ("鯨", "鯨尺"):
            s["kujira"] = "prefix"  # no unit: the compound after it is in 鯨尺
            s["negative"] = s["negative"] or sign
            return
        s["waits"] = False
        if s["numerator"] > NEGLIGIBLE:
            if not s["pending"] > NEGLIGIBLE:
                s["pending"] = F(1)
            s["pending"] = s["numerator"] / s["pending"] + s["whole"]
        elif s["whole"] > NEGLIGIBLE:
            s["pending"] = s["whole"] + s["pending"]
        s["total"] += s["pending"] * size_of(segment)

    def finish(kind, segment, first):
        s = state
        if kind == "number":
            s["pending"] = number_value(segment)
            s["waits"] = True
        elif kind == "minus":
            s["total"] += s["pending"]
            s["pending"] = F(0)
            s["waits"] = False
        elif kind == "space":
            s["whole"], s["pending"] = s["pending"], F(0)
        elif kind == "slash":
            s["numerator"], s["pending"] = s["pending"], F(0)
        else:
            unit(segment, first)
            s["pending"] = s["whole"] = s["numerator"] = F(0)

    segment, kind, first_end, first = None, None, True, True
    for c in chars:
        digit_or_point = (c.isdigit() and c.isascii()) or c == "."
        if segment is None:
            segment, kind = c, kind_of(c)
            continue
        if kind == "number":
            if digit_or_point:
                segment += c
                continue
            if c == ",":
                continue
        elif not (digit_or_point or c in ", -"):
            segment += c
            kind = "unit"
            continue
        if first_end:
            first_end = False
            if kind == "minus":
                state["negative"] = True
                segment, kind, first = c, kind_of(c), False
                continue
        finish(kind, segment, first)
        segment, kind, first = c, kind_of(c), False
    s = state
    if segment is not None:
        if kind == "number":
            s["total"] += number_value(segment)
        elif kind == "minus":
            s["total"] += s["pending"]
        elif kind == "space":
            s["total"] += s["whole"]
        elif kind == "slash":
            s["total"] += s["numerator"]
        else:
            unit(segment, first)
    return s["total"], s["negative"]


def floor(x):
    return x.numerator // x.denominator


def e_form(r):
    """r (10^15 or more) with 15 significant digits, half up: ‹1.23456789012346E19›."""
    digits = len(str(floor(r)))
    kept = floor(r / F(10) ** (digits - 15) + F(1, 2))
    if kept == 10**15:
        kept //= 10
        digits += 1
    mantissa = str(kept).rstrip("0")
    return mantissa[0] + ("." + mantissa[1:] if len(mantissa) > 1 else "") + "E" + str(digits - 1)


def fixed(w, d):
    """The whole number w of 10^-d units with its d decimals, or the E form from 10^15 up."""
    r = F(w, 10**d)
    if r >= 10**15:
        return e_form(r)
    text = str(w).rjust(d + 1, "0")
    return text[: len(text) - d] + ("." + text[len(text) - d:] if d else "")


def count(n):
    return str(n) if n < 10**15 else e_form(F(n))


YARD_POUND = [(63360, "mi "), (7920, "fur "), (792, "ch "), (198, "rd "), (36, "yd "),
              (12, "ft ")]
SHAKU_MO = [(10000, "尺 "), (1000, "寸 "), (100, "分 "), (10, "厘 ")]
TARGETS = (
    [("single", u, UNITS[u]) for u in "mm cm dm m km Mm Gm Tm μm nm pm \u212b Ｍ in ft yd rd ch fur mi".split()]
    + [("chain", (YARD_POUND, "in"), UNITS["in"]), ("feet-inch", None, UNITS["in"])]
    + [("fraction", 2**k, UNITS["in"]) for k in range(9)]
    + [("single", u, UNITS[u]) for u in "尺 寸 分 厘 毛 丈 間 町 里".split()]
    + [("chain", (SHAKU_MO, "毛"), UNITS["毛"]),
       ("chain", ([(100000, "丈 ")] + SHAKU_MO, "毛"), UNITS["毛"]),
       ("chain", ([(12960, "里 "), (360, "町 "), (6, "間 ")], "尺 "), UNITS["尺"]),
       ("chain", ([(129600000, "里 "), (3600000, "町 "), (60000, "間 ")] + SHAKU_MO, "毛"),
        UNITS["毛"])]
)
assert len(TARGETS) == 44
# The 鯨 targets after the list's: 鯨尺, 鯨寸 and the compound down to 鯨厘, written after a 鯨.
TARGETS += [("single", "鯨尺", KUJIRA), ("single", "鯨寸", KUJIRA / 10),
            ("chain", ([(1000, "尺 "), (100, "寸 "), (10, "分 ")], "厘", "鯨"), KUJIRA / 1000)]


def write(mm, negative, target, d, rule):
    """What convert writes; None for an overflow."""
    kind, what, size = TARGETS[target]
    x = mm / size
    if mm > DBL_MAX or x > DBL_MAX:
        return None
    c = RULE_CONSTANT[rule]
    if kind == "single":
        text = fixed(floor(x * 10**d + c), d) + what
    elif kind == "chain":
        steps, last = what[:2]
        w = floor(x * 10**d + c)
        text = ""
        for step, suffix in steps:
            n = w // (step * 10**d)
            if n:
                text += count(n) + suffix
                w -= n * step * 10**d
        if w:
            text += fixed(w, d) + last
        if text and len(what) > 2:
            text = what[2] + text
    elif kind == "feet-inch":
        feet = floor(x / 12)
        text = count(feet) + "′-" + fixed(floor((x - 12 * feet) * 10**d + c), d) + "″"
    else:
        denominator = what
        w = floor(x * denominator + F(1, 2))
        feet, rest = divmod(w, 12 * denominator)
        inches, n = divmod(rest, denominator)
        text = count(feet) + "′-" + count(inches)
        if n:
            e = denominator
            while n % 2 == 0 and n > 1:
                n, e = n // 2, e // 2
            text += " %d/%d" % (n, e)
        text += "″"
    if negative and any(ch in "123456789" for ch in text):
        text = "-" + text
    return text


def random_number(r):
    k = r.random()
    if k < 0.35:
        return str(r.randrange(0, 1000))
    if k < 0.6:
        return "%d.%s" % (r.randrange(0, 100000), "".join(r.choice("0123456789") for _ in range(r.randrange(1, 10))))
    if k < 0.7:
        return "%d %d/%d" % (r.randrange(0, 20), r.randrange(1, 16), r.choice([2, 3, 4, 8, 16, 7, 0]))
    if k < 0.75:
        return "%d/%d" % (r.randrange(1, 100), r.randrange(0, 40))
    if k < 0.8:  # beyond 128 bits
        return "".join(r.choice("0123456789") for _ in range(r.randrange(30, 60))) + "." + "".join(r.choice("0123456789") for _ in range(r.randrange(0, 45)))
    if k < 0.82:  # more than 60 significant digits: converted from its bounds first
        return "".join(r.choice("0123456789") for _ in range(r.randrange(0, 30))) + "." + "".join(r.choice("0123456789") for _ in range(r.randrange(40, 200)))
    if k < 0.83:  # ... and right at a rounding boundary, where only the whole number decides
        return "%d.%d%s%s" % (r.randrange(0, 100), r.randrange(0, 10), r.choice(["4", "5", "0"]), r.choice("09") * r.randrange(60, 120))
    if k < 0.84:
        return "." + str(r.randrange(0, 1000))
    if k < 0.87:
        return "%d,%03d" % (r.randrange(1, 1000), r.randrange(0, 1000))
    if k < 0.9:
        return "1.2.3"
    if k < 0.93:  # near a rounding boundary
        return "%d.%d%s" % (r.randrange(0, 1000), r.randrange(0, 100), r.choice(["5", "49999999999999999999", "50000000000000000001", "95", "05"]))
    if k < 0.95:
        return "１２．５"
    return "1" + "0" * r.randrange(290, 320)  # around the double range


UNIT_TEXTS = sorted(UNITS) + sorted(BEYOND) + ["furlongs", "e", "xyz", " in", " m", ",", "+", "'",
                                             '"', "’", "”", "鯨", "鯨鯨尺", " 鯨尺"]


def random_text(r):
    k = r.random()
    if k < 0.15:  # a plain number of millimetres
        return random_number(r)
    pieces = []
    if r.random() < 0.15:
        pieces.append(r.choice(["-", "－", "ー", "  -"]))
    for _ in range(r.randrange(1, 5)):
        if r.random() < 0.1:  # a compound in 鯨尺
            pieces.append(r.choice(["鯨", "鯨尺", " 鯨"]))
        pieces.append(random_number(r))
        if r.random() < 0.9:
            pieces.append(r.choice(UNIT_TEXTS))
        pieces.append(r.choice(["", "", "", " ", "-", "　", "  "]))
    return "".join(pieces)


# The rows where to-mm's doubles and from-mm came out one step short.
ROWS = [
    ("1尺", 31, 0, "truncate", "1尺"),
    ("12in", 14, 1, "truncate", "1.0ft"),
    ("260.2mi", 19, 4, "truncate", "260.2000mi"),
    ("1尺5寸", 40, 0, "truncate", "1尺 5寸 "),
    ("12345678.123456789", 0, 9, "truncate", "12345678.123456789mm"),
    ("117", 2, 3, "truncate", "1.170dm"),
]


def run(command, lines, messages=False):
    """The output lines of `command` given `lines`, and with `messages` its standard error too."""
    with tempfile.TemporaryFile() as f:
        f.write(("\n".join(lines) + "\n").encode())
        f.seek(0)
        out = subprocess.run(command, stdin=f, capture_output=True, check=False)
    result = out.stdout.decode().split("\n")
    assert result[-1] == "" and len(result) == len(lines) + 1, (command, out.stderr[-300:])
    return (result[:-1], out.stderr.decode()) if messages else result[:-1]


def main():
    cli = sys.argv[1:]
    cases = int(os.environ.get("KEDROW_EXACT_CASES", "100000"))
    r = random.Random(34)
    combos = [(t, d, rule) for t in range(len(TARGETS)) for d in range(10) for rule in RULES]
    per_combo = max(1, -(-cases // len(combos)))  # at least `cases` in all
    failures, compared, read_back = 0, 0, 0
    for text, t, d, rule, expected in ROWS:
        got = run(cli + ["convert", "-t", str(t), "-d", str(d), "-r", rule], [text])[0]
        mm, negative = read(text)
        if got != expected or write(mm, negative, t, d, rule) != expected:
            print("row %r -t %d -d %d -r %s: convert %r, reference %r, expected %r"
                  % (text, t, d, rule, got, write(mm, negative, t, d, rule), expected))
            failures += 1
    for t, d, rule in combos:
        texts = [random_text(r) for _ in range(per_combo)]
        command = cli + ["convert", "-t", str(t), "-d", str(d), "-r", rule]
        got = run(command, texts)
        again_texts = []
        for text, y in zip(texts, got):
            mm, negative = read(text)
            expected = write(mm, negative, t, d, rule)
            compared += 1
            if y != (expected if expected is not None else ""):
                failures += 1
                if failures <= 20:
                    print("convert -t %d -d %d -r %s %r: %r, the reference %r"
                          % (t, d, rule, text, y, expected))
            if expected is not None and "E" not in y:
                again_texts.append(y)
        again = run(command, again_texts) if again_texts else []
        for y, z in zip(again_texts, again):
            read_back += 1
            if z == y:
                continue
            # Entry 21 with an inch part of 12: one foot more, which reads back as itself.
            if TARGETS[t][0] == "feet-inch" and y.split("′-")[1].startswith("12"):
                if run(command, [z])[0] == z:
                    continue
            failures += 1
            if failures <= 20:
                print("read-back -t %d -d %d -r %s: %r became %r" % (t, d, rule, y, z))
    for t in range(44, len(TARGETS)):
        for d in range(10):
            for rule in RULES:
                texts = [r.choice([random_number, random_text])(r) for _ in range(max(1, per_combo // 4))]
                got = run(cli + ["from-mm", "-t", str(t), "-d", str(d), "-r", rule], texts)
                for text, y in zip(texts, got):
                    expected = write(number_value("".join(c for c in text if c in "0123456789.")),
                                     False, t, d, rule)
                    compared += 1
                    if y != (expected if expected is not None else ""):
                        failures += 1
                        if failures <= 20:
                            print("from-mm -t %d -d %d -r %s %r: %r, the reference %r"
                                  % (t, d, rule, text, y, expected))
    print("exact convert: %d texts against the reference, %d read back, %d combinations: %s"
          % (compared, read_back, len(combos), "agree" if failures == 0 else "%d FAILURES" % failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
