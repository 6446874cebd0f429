#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""kedrow-cli calc against an exact reference of its own, written with Python's fractions.

The reference cuts an expression by the rules calc documents (the feet-inch '-', the fraction
bar '/', signs, × and ÷ before + and -), evaluates it by recursive descent over exact fractions
with the kinds (length, plain), and writes the result as exact_convert_reference.py writes a
length; operands are read by that script's reader, which shares no code with the program. It
checks that

  1. calc writes what the reference writes on random expressions over every target, number of
     decimals and rule (an error or an overflow: an empty line), and on worked cases;
  2. on random texts without an operator that to-mm reads without a warning, calc writes
     convert's bytes.

  calc_reference.py [RUNNER...] KEDROW_CLI

KEDROW_CALC_CASES in the environment sets the number of random expressions and of texts
(default 100000 each).
"""
import os
import random
import re
import sys
from fractions import Fraction as F

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import exact_convert_reference as ref  # noqa: E402

PLUS = "+＋"
MINUS = "-－−ー"
TIMES = "×*＊"
DIVIDE = "÷/／"
OPEN = "(（"
CLOSE = ")）"
BLANKS = " 　"
FEET = "′'’"


def is_digit(c):
    return "0" <= c <= "9" or "０" <= c <= "９"


class Error(Exception):
    pass


def tokens(text):
    """The operands (texts) and operators of `text`: ("operand", s), ("op", c), ("(",), (")",)."""
    out, run = [], []
    for i, c in enumerate(text):
        before = text[i - 1] if i > 0 else ""
        after = text[i + 1] if i + 1 < len(text) else ""
        feet = before in FEET and before != "" or text[max(0, i - 2):i] == "ft"
        if c in MINUS and feet and is_digit(after):
            run.append(c)  # the feet-inch separator
            continue
        if c in "/／" and before and is_digit(before) and is_digit(after):
            run.append(c)  # a fraction bar
            continue
        if c in PLUS + MINUS + TIMES + DIVIDE + OPEN + CLOSE:
            operand = "".join(run).strip(BLANKS)
            if operand:
                out.append(("operand", operand))
            run = []
            out.append(("op", c))
            continue
        run.append(c)
    operand = "".join(run).strip(BLANKS)
    if operand:
        out.append(("operand", operand))
    return out


def holds_operator(toks):
    """Anything but signs in front of the first operand."""
    expect = True
    for t in toks:
        if t[0] == "operand":
            expect = False
        elif t[1] in PLUS + MINUS and expect:
            continue
        else:
            return True
    return False


def operand_value(text):
    plain = all(is_digit(c) or c in ".．, 　/／" for c in text) and any(is_digit(c) for c in text)
    mm, negative = ref.read(text + "mm" if plain else text)
    return (-mm if negative else mm), plain


class Parser:
    def __init__(self, toks):
        self.toks, self.i = toks, 0

    def peek(self):
        return self.toks[self.i] if self.i < len(self.toks) else None

    def take(self):
        t = self.peek()
        self.i += 1
        return t

    def sum(self):
        v = self.product()
        while self.peek() and self.peek()[0] == "op" and self.peek()[1] in PLUS + MINUS:
            op = self.take()[1]
            w = self.product()
            v = (v[0] + w[0] if op in PLUS else v[0] - w[0], v[1] and w[1])
        return v

    def product(self):
        v = self.unary()
        while self.peek() and self.peek()[0] == "op" and self.peek()[1] in TIMES + DIVIDE:
            op = self.take()[1]
            w = self.unary()
            if op in TIMES:
                if not v[1] and not w[1]:
                    raise Error("length × length")
                v = (v[0] * w[0], v[1] and w[1])
            else:
                if v[1] and not w[1]:
                    raise Error("plain ÷ length")
                if w[0] == 0:
                    raise Error("÷ 0")
                v = (v[0] / w[0], v[1] == w[1])
        return v

    def unary(self):
        t = self.take()
        if t is None:
            raise Error("no operand")
        if t[0] == "operand":
            return operand_value(t[1])
        if t[1] in PLUS + MINUS:
            v = self.unary()
            return (-v[0], v[1]) if t[1] in MINUS else v
        if t[1] in OPEN:
            v = self.sum()
            t = self.take()
            if t is None or t[1] not in CLOSE:
                raise Error("unclosed")
            return v
        raise Error("operator without operand")


def calc(text, target, d, rule):
    """What calc writes; "" for an error or an overflow."""
    text = text.replace("−", "－")  # as the text crosses into CP932
    toks = tokens(text)
    if not holds_operator(toks):
        mm, negative = ref.read(text)
        return ref.write(mm, negative, target, d, rule) or ""
    p = Parser(toks)
    try:
        value, plain = p.sum()
        if p.peek() is not None:
            raise Error("left over")
    except Error:
        return ""
    if plain:
        text = ref.write(abs(value), value < 0, 0, d, rule)
        return text[:-2] if text is not None else ""
    return ref.write(abs(value), value < 0, target, d, rule) or ""


LENGTH_UNITS = sorted(ref.UNITS) + sorted(ref.BEYOND)


def random_kujira(r):
    """A compound in 鯨尺: after a 鯨 or 鯨尺 in front, or after a 鯨 word."""
    pieces = [r.choice(["鯨", "鯨尺"])] if r.random() < 0.6 else []
    units = ["丈", "尺", "寸", "分", "厘", "毛"]
    start = 0
    if not pieces:
        pieces.append(str(r.randrange(1, 20)) + r.choice(["鯨尺", "鯨寸", "鯨分", "鯨厘"]))
        start = 2
    for unit in units[start:]:
        if r.random() < 0.5:
            pieces.append((ref.random_number(r) if r.random() < 0.2 else str(r.randrange(0, 10))) + unit)
    if r.random() < 0.05:
        pieces.append(str(r.randrange(1, 5)) + r.choice(["間", "町", "里"]))  # no 鯨 form
    return "".join(pieces) if len(pieces) > 1 else pieces[0] + "1寸"


def random_operand(r):
    k = r.random()
    if k < 0.3:  # plain
        return r.choice([str(r.randrange(0, 50)), "%d.%d" % (r.randrange(0, 100), r.randrange(0, 100)),
                         "%d/%d" % (r.randrange(1, 10), r.randrange(1, 10)),
                         "%d %d/%d" % (r.randrange(0, 5), r.randrange(1, 8), r.choice([2, 4, 8, 16])),
                         "0", "１２．５", "1,000"])
    if k < 0.4:  # feet and inches as drawings write them
        return "%d%s-%d%s%s" % (r.randrange(0, 20), r.choice(["′", "'", "’", "ft"]), r.randrange(0, 12),
                               r.choice(["", " 1/2", " 3/8"]), r.choice(["″", '"', "in"]))
    if k < 0.5:
        return random_kujira(r)
    pieces = []
    for _ in range(r.randrange(1, 3)):
        pieces.append(ref.random_number(r) if r.random() < 0.4 else str(r.randrange(1, 20)))
        pieces.append(r.choice(LENGTH_UNITS))
    return "".join(pieces)


def blank(r):
    return r.choice(["", "", " ", "  ", "　"])


def random_expression(r, depth=0):
    n = r.randrange(1, 4)
    parts = []
    for i in range(n):
        if i:
            parts.append(blank(r) + r.choice(PLUS + MINUS + TIMES + DIVIDE) + blank(r))
        if r.random() < 0.1:
            parts.append(r.choice(MINUS + PLUS))
        if depth < 3 and r.random() < 0.2:
            parts.append(r.choice(OPEN) + random_expression(r, depth + 1) + r.choice(CLOSE))
        else:
            parts.append(random_operand(r))
    if r.random() < 0.02:  # a fault of syntax
        parts.insert(r.randrange(len(parts) + 1), r.choice(["(", ")", "×", "+"]))
    return "".join(parts)


# The worked cases a carpenter types, and a length times a length.
ROWS = [
    (["-d", "2"], "3間 - 2尺", "4848.48mm"),
    (["-t", "ft-in-1/16"], "5′ 3 1/2″ + 2′ 7/8″", "7′-4 3/8″"),
    (["-t", "shaku"], "(1間 + 3尺) × 2", "18尺"),
    (["-t", "shaku-mo"], "6尺 ÷ 4", "1尺 5寸 "),
    ([], "3間 ÷ 2尺", "9"),
    (["-d", "2"], "3間 - 2尺 + 1/2in", "4861.18mm"),
    ([], "1尺 × 2尺", ""),
    (["-t", "kujira-sun"], "1尺", "8鯨寸"),
    (["-d", "1"], "鯨4尺2寸", "1590.9mm"),
    (["-d", "1"], "1鯨尺", "378.7mm"),
    (["-t", "kujira-shaku-rin"], "鯨4尺2寸 + 鯨尺1寸 - 4鯨尺2寸", "鯨1寸 "),
]


def main():
    cli = sys.argv[1:]
    cases = int(os.environ.get("KEDROW_CALC_CASES", "100000"))
    r = random.Random(36)
    combos = [(t, d, rule) for t in range(len(ref.TARGETS)) for d in range(10) for rule in ref.RULES]
    per_combo = max(1, -(-cases // len(combos)))
    failures, compared, same = 0, 0, 0
    for options, text, expected in ROWS:
        got = ref.run(cli + ["calc"] + options, [text])[0]
        if got != expected:
            print("row calc %s %r: %r, expected %r" % (" ".join(options), text, got, expected))
            failures += 1
    for t, d, rule in combos:
        texts = [random_expression(r) for _ in range(per_combo)]
        got = ref.run(cli + ["calc", "-t", str(t), "-d", str(d), "-r", rule], texts)
        for text, y in zip(texts, got):
            expected = calc(text, t, d, rule)
            compared += 1
            if y != expected:
                failures += 1
                if failures <= 20:
                    print("calc -t %d -d %d -r %s %r: %r, the reference %r" % (t, d, rule, text, y, expected))
    # Texts without an operator that to-mm reads cleanly: calc is convert, on as many such texts
    # as expressions (more are drawn where the filter leaves too few).
    for t, d, rule in combos:
        texts = []
        for _ in range(8):
            drawn = [ref.random_text(r) for _ in range(2 * (per_combo - len(texts)))]
            drawn = [x for x in drawn if not holds_operator(tokens(x))]
            if drawn:
                _, warnings = ref.run(cli + ["to-mm"], drawn, messages=True)
                warned = {int(n) for n in re.findall(r"line (\d+):", warnings)}
                texts += [x for i, x in enumerate(drawn) if i + 1 not in warned]
            if len(texts) >= per_combo:
                break
        texts = texts[:per_combo]
        if not texts:
            continue
        options = ["-t", str(t), "-d", str(d), "-r", rule]
        a = ref.run(cli + ["calc"] + options, texts)
        b = ref.run(cli + ["convert"] + options, texts)
        for text, x, y in zip(texts, a, b):
            same += 1
            if x != y:
                failures += 1
                if failures <= 20:
                    print("calc %s %r: %r, convert %r" % (" ".join(options), text, x, y))
    print("calc: %d expressions against the reference, %d texts as convert, %d combinations: %s"
          % (compared, same, len(combos), "agree" if failures == 0 else "%d FAILURES" % failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
