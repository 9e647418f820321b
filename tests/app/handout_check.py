#!/usr/bin/env python3
"""The printed handout, read with poppler's tools: one check for every output that prints it
(the desktop on Linux, the Windows program under Wine, the browser's print view).

A lesson is one of two histories, each stored as a user would store it:
  six   six flights of six colours, the last one (18 m/s at 45°) selected, no grid;
  full  101 flights of 1, 1.01, … 2 m/s at 45°, all turquoise, the last selected.
The page is checked for:
  - one page, A4 or Letter (pdfinfo);
  - its text (pdftotext): the title, the conditions, today's (or, just after midnight,
    yesterday's) date, every row of the table in the window's number form, and in the plot
    every flight's number, written in its flight's colour;
  - its raster at 300 dpi: the plot is found by its frame, and every dot lies where the
    formulas below put it at that resolution (the centroid of an isolated dot within 1.1 raster
    pixels of its place, every other dot's centre in its flight's colour or under a later one);
  - the same page in grey: every flight's number still shows dark.
Every expected value is worked out here from x(t) = V t cos α, y(t) = V t sin α − g t² / 2,
L = V² sin 2α / g, H = V² sin² α / (2g), T = 2 V sin α / g with g = 9.8 m/s², the plot's
frame (the origin at the centre of pixel (10, 420) of the 800 × 450 plot, the selected flight's
range across 760 pixels and its height up 400) and the samples t = 0, 0.01, … up to T.

Usage: handout_check.py --check FOLDER LESSON        (FOLDER/page.pdf)
       handout_check.py [--emulator RUN [--drive D:]] APP_TESTS OUTDIR
         runs the two printing cases of APP_TESTS (under RUN, with the output folder seen as
         D: plus its path), which keep their pages in OUTDIR/six and OUTDIR/full, and checks them.
"""

import datetime
import decimal
import fractions
import math
import os
import re
import subprocess
import sys

G = 9.8  # [m/s²]

COLOURS = {
    "Бирюзовый": (0, 255, 255),
    "Красный": (255, 0, 0),
    "Зеленый": (0, 128, 0),
    "Синий": (0, 0, 255),
    "Фиолетовый": (128, 0, 128),
    "Оливковый": (128, 128, 0),
}

LESSONS = {
    "six": [(10, 45, "Бирюзовый"), (20, 30, "Красный"), (15, 60, "Зеленый"), (12, 20, "Синий"),
            (8, 75, "Фиолетовый"), (18, 45, "Оливковый")],
    # The speeds as typed: 1 + i / 100 written with six significant digits.
    "full": [(float("%g" % (1 + i / 100)), 45, "Бирюзовый") for i in range(101)],
}
CASES = {"six": "PrintTest.SixFlightsMakeAHandout", "full": "PrintTest.AFullHistoryMakesAHandout"}

TITLE = "Полёт тела под углом к горизонту"
CONDITIONS = "g = 9,8 м/с², без сопротивления воздуха"

failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message, file=sys.stderr)


def run(*command):
    done = subprocess.run(command, capture_output=True, timeout=300)
    if done.returncode != 0:
        raise SystemExit(f"{command[0]} failed ({done.returncode}): {done.stderr.decode()}")
    return done.stdout


PI = fractions.Fraction(decimal.Decimal("3.14159265358979323846264338327950288419716939937510"))


def radians(degrees):
    """The stored angle: d π / 180, the double nearest it."""
    return float(fractions.Fraction(degrees) * PI / 180)


def sine(x):
    """sin x of a double, to far more digits than a double holds (its Taylor series), so that
    the values shown at a rounding's edge come out as exact arithmetic has them."""
    x = fractions.Fraction(x)
    term, total, n = x, fractions.Fraction(0), 1
    while abs(term) > fractions.Fraction(1, 10 ** 40):
        total += term
        term = -term * x * x / ((n + 1) * (n + 2))
        n += 2
    return total


def written(value):
    """A double as the window writes it: 15 significant digits, no trailing zeros, a comma."""
    text = "%.15g" % value
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text.replace(".", ",")


def shown(exact):
    """An exact value (a Fraction) as the fields show it: stored as a double, then rounded to
    three decimals the window's way, by the double nearest 0.001 (which lies above one
    thousandth): the quotient rounded half to even, times that double, stored again."""
    step = fractions.Fraction(0.001)
    quotient = fractions.Fraction(float(exact)) / step
    return written(float(round(quotient) * step))


class Flight:
    def __init__(self, speed, degrees, colour):
        self.speed, self.degrees, self.colour = speed, degrees, colour
        a = degrees * math.pi / 180
        self.vx, self.vy = speed * math.cos(a), speed * math.sin(a)
        self.range = speed * speed * math.sin(2 * a) / G
        self.height = self.vy * self.vy / (2 * G)
        self.time = 2 * self.vy / G

    def row(self, number):
        # Exactly from the stored speed and angle, g = 9.8 and the sines rounded to doubles.
        F = fractions.Fraction
        a = radians(self.degrees)
        v, g = F(self.speed), F(49, 5)
        length = v * v * sine(2 * a) / g
        height = v * v * sine(a) ** 2 / (2 * g)
        time = 2 * v * sine(a) / g
        return (f"{number} {self.colour} {written(self.speed)} {round(self.degrees)} "
                f"{shown(length)} {shown(height)} {shown(time)}")

    def samples(self):
        t = 0.0
        while t <= self.time:
            yield self.vx * t, self.vy * t - G * t * t / 2
            t += 0.01


def read_pnm(path):
    """(width, height, channels, bytes) of a binary PPM or PGM of maxval 255."""
    with open(path, "rb") as file:
        data = file.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    channels = {b"P6": 3, b"P5": 1}[fields[0]]
    width, height = int(fields[1]), int(fields[2])
    return width, height, channels, data[at + 1:at + 1 + channels * width * height]


class Raster:
    def __init__(self, path):
        self.width, self.height, self.channels, self.pixels = read_pnm(path)

    def at(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            return (255,) * self.channels
        i = self.channels * (y * self.width + x)
        return tuple(self.pixels[i:i + self.channels])


def near(pixel, colour, tolerance=60):
    return all(abs(p - c) < tolerance for p, c in zip(pixel, colour))


def check_pages(pdf):
    info = run("pdfinfo", pdf).decode()
    fields = dict(line.split(":", 1) for line in info.splitlines() if ":" in line)
    if fields.get("Pages", "").strip() != "1":
        fail(f"{fields.get('Pages', 'no').strip()} pages, not one")
    size = sorted(float(v) for v in fields.get("Page size", "0 x 0").split()[0:3:2])
    if not any(abs(size[0] - w) < 2 and abs(size[1] - h) < 2
               for w, h in ((595.28, 841.89), (612, 792))):
        fail(f"the page is neither A4 nor Letter: {fields.get('Page size')}")


def words(pdf):
    """The page's words with their boxes [pt]: (text, x0, y0, x1, y1)."""
    html = run("pdftotext", "-bbox", pdf, "-").decode()
    return [(m.group(5), *(float(m.group(i)) for i in range(1, 5))) for m in re.finditer(
        r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
        html)]


def check_text(pdf, flights):
    text = run("pdftotext", "-layout", pdf, "-").decode()
    flat = " ".join(text.split())
    for wanted in (TITLE, CONDITIONS):
        if wanted not in flat:
            fail(f"no «{wanted}» in the text")
    today = datetime.date.today()
    if not any(d.strftime("%d.%m.%Y") in text
               for d in (today, today - datetime.timedelta(days=1))):
        fail("no date of today in the text")
    lines = [" ".join(line.split()) for line in text.splitlines()]
    header = "№ Цвет Скорость, м/с Угол, ° Дальность, м Высота, м Время полёта, с"
    for row in [header] + [f.row(i + 1) for i, f in enumerate(flights)]:
        # Blocks side by side come out of the text on one line.
        if not any(line == row or line.startswith(row + " ") or line.endswith(" " + row)
                   or (" " + row + " ") in line for line in lines):
            fail(f"no row «{row}»")


def find_plot(grey):
    """The plot's rectangle (left, top, width, height) [raster px]: its frame, the first line
    across most of the page's width, and the frame's sides below it."""
    # Dark: also the grey of a thin line that a browser's picture of the page blurs.
    limit = 192
    dark = bytes(1 if v < limit else 0 for v in range(256))
    first = None
    for y in range(grey.height):
        row = grey.pixels[y * grey.width:(y + 1) * grey.width].translate(dark)
        runs = [m.span() for m in re.finditer(b"\x01{%d,}" % int(grey.width * 0.6), row)]
        if runs:
            if first is None:
                first, span = y, runs[0]
        elif first is not None:
            thickness = y - first
            break
    else:
        raise SystemExit("no plot frame found")
    # The frame's lines are centred on its edges: each edge is the middle of its line.
    below = first + thickness + 20

    def side(around):
        xs = [x for x in range(around - 6, around + 7) if grey.at(x, below)[0] < limit]
        if not xs:
            raise SystemExit("no side of the plot frame found")
        return (min(xs) + max(xs) + 1) / 2

    left, right = side(span[0]), side(span[1] - 1)
    column = int(left)
    bottom = first
    for y in range(first, grey.height):
        if grey.at(column, y)[0] < limit:
            bottom = y
        elif y - bottom > 3 * thickness:
            break
    # The bottom line: the dark rows at the frame's middle column ending at `bottom`.
    middle = int((left + right) / 2)
    last = bottom
    while grey.at(middle, last)[0] >= limit and last > first:
        last -= 1
    low = last
    while grey.at(middle, low - 1)[0] < limit:
        low -= 1
    # Each edge to a fraction of a pixel: the darkness-weighted middle of its line, averaged
    # along it (a picture of the page, as the browser prints it, blurs the line over pixels).
    def middle_of(across, along, around):
        total = weight = 0.0
        for a in along:
            for c in range(int(around) - 5, int(around) + 6):
                v = grey.at(*across(a, c))[0]
                if v < 250:
                    total, weight = total + (255 - v) * (c + 0.5), weight + 255 - v
        return total / weight if weight else around

    rows_along = range(int(first + (low - first) * 0.2), int(first + (low - first) * 0.8), 7)
    columns_along = range(int(left + (right - left) * 0.2), int(left + (right - left) * 0.8), 7)
    left = middle_of(lambda r, c: (c, r), rows_along, left)
    right = middle_of(lambda r, c: (c, r), rows_along, right)
    top = middle_of(lambda c, r: (c, r), columns_along, first + thickness / 2)
    bottom = middle_of(lambda c, r: (c, r), columns_along, (low + last + 1) / 2)
    width, height = right - left, bottom - top
    return left, top, width, height


# How far an isolated dot's centroid may lie from its place [raster px at 300 dpi]: a little
# more than a pixel, for a page the browser prints as a picture of 300 dpi, which its PDF and the
# rendering here resample; half a pixel of the plot, the smallest mistake of the frame, is 1.3.
TOLERANCE = 1.1


def check_plot(folder, pdf, flights):
    dpi = 300
    run("pdftoppm", "-r", str(dpi), "-singlefile", pdf, os.path.join(folder, "page-colour"))
    run("pdftoppm", "-r", str(dpi), "-gray", "-singlefile", pdf, os.path.join(folder, "page-grey"))
    colour = Raster(os.path.join(folder, "page-colour.ppm"))
    grey = Raster(os.path.join(folder, "page-grey.pgm"))
    left, top, width, height = find_plot(grey)
    k = width / 800  # [raster px] one pixel of the plot
    if abs(height / 450 - k) > 2 / 450:
        fail(f"the plot's frame is {width} × {height} px, not in the proportions 800 × 450")
    selected = flights[-1]
    sx, sy = 760 / selected.range, 400 / selected.height  # [px/m]

    def place(x, y):
        return left + (10.5 + x * sx) * k, top + (420.5 - y * sy) * k

    scale = dpi / 72
    numbers = {}
    for text, x0, y0, x1, y1 in words(pdf):
        box = (x0 * scale, y0 * scale, x1 * scale, y1 * scale)
        if (text.isdigit() and left <= box[0] and box[2] <= left + width and top <= box[1]
                and box[3] <= top + height):
            numbers.setdefault(int(text), []).append(box)

    # Each flight's number, in its colour; in grey, still dark.
    number_boxes = []
    for n, flight in enumerate(flights, 1):
        want = COLOURS[flight.colour]
        found = None
        for box in numbers.get(n, []):
            count = sum(near(colour.at(x, y), want, 40)
                        for y in range(int(box[1]), int(box[3]) + 1)
                        for x in range(int(box[0]), int(box[2]) + 1))
            if count >= 3:
                found = box
        if found is None:
            fail(f"flight {n}'s number is not on the plot in its colour")
            continue
        number_boxes.append(found)
        darkest = min(grey.at(x, y)[0] for y in range(int(found[1]), int(found[3]) + 1)
                      for x in range(int(found[0]), int(found[2]) + 1))
        if darkest > 100:
            fail(f"flight {n}'s number fades in grey (darkest {darkest})")

    # The dots: every flight's, in the order they are drawn.
    dots = []
    for index, flight in enumerate(flights):
        for x, y in flight.samples():
            px, py = place(x, y)
            if left - 3 * k <= px <= left + width + 3 * k and top - 3 * k <= py <= top + height:
                dots.append((px, py, index))
            elif px > left + width + 3 * k:
                break
    radius = 2.5 * k
    placed = wrong = checked_centroids = 0
    worst = 0.0  # [raster px] the farthest an isolated dot's centroid lies from its place
    buckets = {}
    for i, (px, py, _) in enumerate(dots):
        buckets.setdefault((int(px // (10 * k)), int(py // (10 * k))), []).append(i)

    def neighbours(px, py, reach):
        bx, by = int(px // (10 * k)), int(py // (10 * k))
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                for j in buckets.get((bx + dx, by + dy), []):
                    qx, qy, _ = dots[j]
                    if math.hypot(qx - px, qy - py) < reach:
                        yield j

    def in_box(px, py, margin):
        return any(b[0] - margin <= px <= b[2] + margin and b[1] - margin <= py <= b[3] + margin
                   for b in number_boxes)

    # The axes run along row 420 and column 10 of the plot: black there wherever no dot or
    # number covers them, which is most of their length.
    def axis(points):
        return [grey.at(int(x), int(y))[0] < 80 for x, y in points if not in_box(x, y, 2)]

    along = axis((left + (c + 0.5) * k, top + 420.5 * k) for c in range(20, 781, 10))
    up = axis((left + 10.5 * k, top + (r + 0.5) * k) for r in range(20, 411, 10))
    for name, hits in (("horizontal", along), ("vertical", up)):
        if sum(hits) < len(hits) / 2:
            fail(f"the {name} axis is not where the frame puts it ({sum(hits)} of {len(hits)})")

    inside = (left + 3 * k, top + 3 * k, left + width - 3 * k, top + height - 3 * k)
    for i, (px, py, index) in enumerate(dots):
        if not (inside[0] <= px <= inside[2] and inside[1] <= py <= inside[3]):
            continue
        if in_box(px, py, 3 * k) or abs(py - place(0, 0)[1]) < 4 * k or abs(px - left - 10.5 * k) < 4 * k:
            continue  # under a number, or on an axis
        want = COLOURS[flights[index].colour]
        others = [j for j in neighbours(px, py, 2 * radius + 3) if j != i]
        if not others:
            # An isolated dot: its centroid is its place.
            sum_x = sum_y = count = 0
            for y in range(int(py - radius - 2), int(py + radius) + 3):
                for x in range(int(px - radius - 2), int(px + radius) + 3):
                    if near(colour.at(x, y), want, 90):
                        sum_x, sum_y, count = sum_x + x + 0.5, sum_y + y + 0.5, count + 1
            checked_centroids += 1
            off = math.hypot(sum_x / count - px, sum_y / count - py) if count else math.inf
            worst = max(worst, off)
            if off > TOLERANCE:
                wrong += 1
                if wrong <= 5:
                    at = f"({sum_x / count:.1f}, {sum_y / count:.1f})" if count else "nowhere"
                    fail(f"flight {index + 1}'s dot at ({px:.1f}, {py:.1f}) lies at {at}")
            continue
        # A dot among others: its centre shows its colour, unless a later dot lies over it.
        if any(j > i for j in neighbours(px, py, radius + 2)):
            continue
        centre = colour.at(int(px), int(py))
        if not near(centre, want):
            wrong += 1
            if wrong <= 5:
                fail(f"flight {index + 1}'s dot at ({px:.1f}, {py:.1f}) shows {centre}")
        placed += 1
    if wrong:
        fail(f"{wrong} dots are not where the formulas put them")
    if checked_centroids + placed < len(flights):
        fail(f"only {checked_centroids + placed} dots could be checked")
    print(f"  {checked_centroids} isolated dots at their places (the farthest {worst:.2f} px off), "
          f"{placed} more in their colours, "
          f"{len(number_boxes)} numbers; plot {width:.0f} × {height:.0f} px at {left:.0f}, {top:.0f}")


def check(folder, lesson):
    """Checks FOLDER/page.pdf for the lesson."""
    pdf = os.path.join(folder, "page.pdf")
    if not os.path.exists(pdf):
        raise SystemExit(f"no page kept in {folder}")
    flights = [Flight(*f) for f in LESSONS[lesson]]
    check_pages(pdf)
    check_text(pdf, flights)
    check_plot(folder, pdf, flights)


def main():
    args = sys.argv[1:]
    if len(args) == 3 and args[0] == "--check":
        check(args[1], args[2])
    else:
        emulator, drive = [], ""
        if args[:1] == ["--emulator"]:
            emulator, args = [args[1]], args[2:]
        if args[:1] == ["--drive"]:
            drive, args = args[1], args[2:]
        if len(args) != 2:
            raise SystemExit(__doc__)
        exe, out = args
        for lesson, case in CASES.items():
            folder = os.path.join(out, lesson)
            os.makedirs(folder, exist_ok=True)
            for name in os.listdir(folder):
                os.remove(os.path.join(folder, name))
            env = dict(os.environ, FLIGHT_PRINTED_PAGE=drive + os.path.abspath(folder))
            done = subprocess.run(emulator + [exe, "--gtest_filter=" + case], env=env, timeout=280)
            if done.returncode != 0:
                raise SystemExit(f"{case} failed ({done.returncode})")
            print(f"{lesson}:")
            check(folder, lesson)
    if failures:
        raise SystemExit(f"{len(failures)} checks of the printed handout failed")
    print("the handout: one page with the title, the conditions, the date, the rows, the "
          "numbers, and the dots where the formulas put them")


if __name__ == "__main__":
    main()
