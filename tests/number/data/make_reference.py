#!/usr/bin/env python3
"""Writes the exact reference tables of the number tests.

Run once from this directory; the outputs are checked in. Values are exact
rationals (fractions), rounded here by the textbook rules, so the tables do not
depend on the code they check.

Number format: sign:exponent:hex, the value being 0.hex (binary fraction, whole
32-bit limbs, most significant first) times 2^exponent; zero is "0:zero:".
"""
import random
from decimal import Decimal
from fractions import Fraction

NEAREST, TOWARD_ZERO = 0, 1
INEXACT = 16


def round_bits(v, prec, mode):
    """v rounded to prec significant bits: (sign, exponent, mantissa int of prec bits), inexact."""
    if v == 0:
        return (0, None, 0), False
    sign = 1 if v < 0 else 0
    a = abs(v)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    while Fraction(2) ** (e - 1) > a:
        e -= 1
    while Fraction(2) ** e <= a:
        e += 1
    scaled = a * Fraction(2) ** (prec - e)
    q = scaled.numerator // scaled.denominator
    rest = scaled - q
    if mode == NEAREST and (rest > Fraction(1, 2) or (rest == Fraction(1, 2) and q % 2 == 1)):
        q += 1
        if q == 1 << prec:
            q >>= 1
            e += 1
    return (sign, e, q << 0), rest != 0


def encode(sign, e, q, bits):
    if e is None:
        return "%d:zero:" % sign
    limbs = (bits + 31) // 32
    m = q << (limbs * 32 - bits)
    text = "%0*x" % (limbs * 8, m)
    while text.endswith("00000000"):
        text = text[:-8]
    return "%d:%d:%s" % (sign, e, text)


def value_of(sign, e, m, bits):
    v = Fraction(m, 1 << bits) * Fraction(2) ** e
    return -v if sign else v


def random_operand(rng, max_limbs):
    limbs = rng.randint(1, max_limbs)
    bits = limbs * 32
    m = rng.getrandbits(bits) | (1 << (bits - 1))
    if rng.random() < 0.3:
        m &= ~((1 << rng.randint(0, bits - 1)) - 1)  # trailing zeros
        m |= 1 << (bits - 1)
    return rng.randint(0, 1), rng.randint(-150, 150), m, bits


def arithmetic(rng):
    lines = []
    ops = ["add", "sub", "mul", "div"]
    for op in ops:
        for prec in (64, 1000):
            for mode in (NEAREST, TOWARD_ZERO):
                for i in range(13):
                    a = random_operand(rng, 40 if prec == 1000 else 4)
                    b = random_operand(rng, 40 if prec == 1000 else 4)
                    if op in ("add", "sub") and i % 4 == 1:
                        # near cancellation: b shares a's exponent and top bits
                        sb = a[0] if op == "sub" else 1 - a[0]
                        flip = rng.randint(0, a[3] - 1)
                        b = (sb, a[1], a[2] ^ (1 << flip), a[3])
                    if op in ("add", "sub") and i % 4 == 2:
                        b = (b[0], a[1] - rng.randint(40, 3000), b[2], b[3])  # wide gap
                    va, vb = value_of(*a), value_of(*b)
                    exact = {"add": va + vb, "sub": va - vb, "mul": va * vb, "div": va / vb}[op]
                    (s, e, q), inexact = round_bits(exact, prec, mode)
                    if exact == 0:
                        s = 0
                    lines.append(" ".join([
                        op, str(prec), str(mode), encode(a[0], a[1], a[2], a[3]), encode(b[0], b[1], b[2], b[3]),
                        encode(s, e, q, prec), str(INEXACT if inexact else 0)]))
    return lines


def decimal_digits(v, n):
    """n significant digits of |v| > 0, to nearest with ties to even, and E with |v| ~ M * 10^(E - n)."""
    a = abs(v)
    E = len(str(a.numerator)) - len(str(a.denominator))
    while Fraction(10) ** (E - 1) > a:
        E -= 1
    while Fraction(10) ** E <= a:
        E += 1
    scaled = a * Fraction(10) ** (n - E)
    q = scaled.numerator // scaled.denominator
    rest = scaled - q
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and q % 2 == 1):
        q += 1
    if q == 10 ** n:
        q //= 10
        E += 1
    return str(q), E


def random_text(rng):
    digits = rng.choice([21, 22, 25, 30, 40, 60, 120, 400, 1100])
    body = str(rng.randint(1, 9)) + "".join(rng.choice("0123456789") for _ in range(digits - 1))
    point = rng.randint(0, digits)
    text = body[:point] + ("." + body[point:] if point < digits else "")
    if text.startswith("."):
        text = "0" + text
    if rng.random() < 0.5:
        text += "e%d" % rng.randint(-400, 400)
    if rng.random() < 0.3:
        text = "-" + text
    return text


def exact_decimal(v):
    """The finite decimal text of a dyadic rational."""
    k = v.denominator.bit_length() - 1
    digits = str(v.numerator * 5 ** k).rjust(k + 1, "0")
    return digits[:-k] + "." + digits[-k:] if k else digits


def tie_texts():
    """Texts exactly halfway between two 1000-bit values, and just off the halfway point."""
    below = exact_decimal(1 + Fraction(1, 2 ** 1000))  # 1 and its successor: stays at the even 1
    above = exact_decimal(1 + Fraction(3, 2 ** 1000))  # odd predecessor: goes up to the even value
    nudged_up = below + "1"
    nudged_down = below[:-1] + str(int(below[-1]) - 1) + "9"
    return [below, above, nudged_up, nudged_down, "-" + above]


def conversion(rng):
    lines = []
    texts = ["0.1000000000000000000001", "123456789012345678901234567890", "999.99960000000000000000000",
             "0.1234567890123456789012", "1e-400", "1.5000000000000000000000e200",
             "2.4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818081799618989828234772285886546332835517796989819938739800539093906315035659515570226392290858392449105184435931802849936536152500319370457678249219365623669863658480757001585769269903706311928279558551332927834338409351978015531246597263579574622766465272827220056374006485499977096599470454020828166226237857393450736339007967761930577506740176324673600968951340535537458516661134223766678604162159680461914467291840300530057530849048765391711386591646239524912623653881879636239373280423891018672348497668235089863388587925628302755995657524455507255189313690836254779186948667994968324049705821028513185451396213837722826145437693412532098591327667236328125e-324"]
    for _ in range(60):
        texts.append(random_text(rng))
    texts += tie_texts()
    for text in texts:
        v = Fraction(Decimal(text))
        (s, e, q), inexact = round_bits(v, 1000, NEAREST)
        rounded = value_of(s, e, q, 1000)
        for n in sorted(set([1, 7, rng.choice([17, 101, 1001])])):
            m, E = decimal_digits(rounded, n)
            lines.append(" ".join([text, encode(s, e, q, 1000), str(INEXACT if inexact else 0), str(n), m, str(E)]))
    return lines


def window():
    """The value a 10 MB digit run stands for: its first 1200 digits and one sticky digit."""
    kept = ("1234567890" * 120) + "1"
    length = 10 * 1000 * 1000
    lines = []
    # the run as an integer: kept * 10^(length - 1201)
    v = int(kept) * 10 ** (length - len(kept))
    e = v.bit_length()
    q, rest = v >> (e - 1000), v & ((1 << (e - 1000)) - 1)
    half = 1 << (e - 1001)
    if rest > half or (rest == half and q & 1):
        q += 1
    lines.append("integer " + encode(0, e, q, 1000))
    # the run as a fraction: 0.kept
    (s, e, q), _ = round_bits(Fraction(int(kept), 10 ** len(kept)), 1000, NEAREST)
    lines.append("fraction " + encode(s, e, q, 1000))
    return lines


def main():
    rng = random.Random(20261212)
    with open("bigfloat_arithmetic.txt", "w") as out:
        out.write("# op precision mode a b result status\n")
        out.write("\n".join(arithmetic(rng)) + "\n")
    with open("decimal_conversion.txt", "w") as out:
        out.write("# text value status n digits exponent\n")
        out.write("\n".join(conversion(rng)) + "\n")
    with open("digit_window.txt", "w") as out:
        out.write("# form value (the text is \"1234567890\" repeated to 10,000,000 digits)\n")
        out.write("\n".join(window()) + "\n")


if __name__ == "__main__":
    main()
