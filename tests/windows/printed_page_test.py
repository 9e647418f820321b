#!/usr/bin/env python3
"""The Windows program's printed page, checked on the host with poppler's tools.

Under Wine the window test that prints to PDF cannot start pdftoppm or pdftotext, so it keeps
its page (page.pdf), the window's plot (plot.ppm) and the printer's paint area (area.txt) in
the folder FLIGHT_PRINTED_PAGE names; this runs that one case under Wine and then reads the
kept page here:
  - one A4 page (pdfinfo);
  - its text holds the header, the three flights' rows in the window's number form with the
    comma as decimal separator, and today's (or, just after midnight, yesterday's) date;
  - its raster at 100 dpi shows the flights' colours inside the plot's area and nowhere else,
    dark table text under the plot and nothing below the table and the date;
  - the paint area is the page less margins of 15 mm, and at 500 dpi the plot in it is the
    window's, pixel for pixel.

Usage: printed_page_test.py WINE_RUN APP_TESTS_EXE OUTDIR   (run the case, then check)
       printed_page_test.py --check FOLDER                  (check the files kept there)
"""

import datetime
import os
import subprocess
import sys

CASE = "PrintTest.PrintingToPdfGivesOnePageWithThePlotTheTableAndTheDate"

# The flights the case stores, worked out from L = v² sin 2α / g, H = v² sin² α / (2g),
# T = 2 v sin α / g with g = 9.8 m/s²:
#   10 m/s at 45°:   L = 100 / 9.8 = 10.204, H = 50 / 19.6 = 2.551, T = 14.142 / 9.8 = 1.443;
#   20 m/s at 30°:   L = 400 · 0.86603 / 9.8 = 35.348, H = 100 / 19.6 = 5.102, T = 20 / 9.8 = 2.041;
#   8.61 m/s at 37.4° (the angle shown whole): L = 74.132 · 0.96502 / 9.8 = 7.300 (shown
#   without its trailing zeros), H = 74.132 · 0.36891 / 19.6 = 1.395,
#   T = 17.22 · 0.60738 / 9.8 = 1.067.
ROWS = [
    "№ Цвет Скорость, м/с Угол, ° Дальность, м Высота, м Время полёта, с",
    "1 Бирюзовый 10 45 10,204 2,551 1,443",
    "2 Красный 20 30 35,348 5,102 2,041",
    "3 Синий 8,61 37 7,3 1,395 1,067",
]
# The flights' colours: turquoise, red and blue.
COLOURS = {"turquoise": (0, 255, 255), "red": (255, 0, 0), "blue": (0, 0, 255)}

# The page: A4, 210 × 297 mm; the plot spans the width within margins of 15 mm, its
# proportions (800 × 450) kept.
MM = 1 / 25.4  # [in]
MARGIN = 15 * MM
PLOT_WIDTH = (210 - 2 * 15) * MM

failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message, file=sys.stderr)


def run(*command):
    done = subprocess.run(command, capture_output=True, timeout=120)
    if done.returncode != 0:
        raise SystemExit(f"{command[0]} failed ({done.returncode}): {done.stderr.decode()}")
    return done.stdout


def read_ppm(path):
    """(width, height, rgb bytes) of a binary PPM (P6, maxval 255)."""
    with open(path, "rb") as file:
        data = file.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at : at + 1].isspace():
            at += 1
        if data[at : at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end : end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[at + 1 : at + 1 + 3 * width * height]
    if len(pixels) != 3 * width * height:
        raise SystemExit(f"{path}: short")
    return width, height, pixels


def check_pages(pdf):
    info = run("pdfinfo", pdf).decode()
    fields = dict(line.split(":", 1) for line in info.splitlines() if ":" in line)
    pages = fields.get("Pages", "").strip()
    if pages != "1":
        fail(f"{pages or 'no'} pages, not one")
    size = fields.get("Page size", "").split()
    # 210 × 297 mm = 595.28 × 841.89 pt
    if len(size) < 3 or abs(float(size[0]) - 595.28) > 1 or abs(float(size[2]) - 841.89) > 1:
        fail(f"the page is not A4: {fields.get('Page size')}")


def check_text(pdf):
    text = run("pdftotext", "-layout", pdf, "-").decode()
    lines = {" ".join(line.split()) for line in text.splitlines()}
    for row in ROWS:
        if row not in lines:
            fail(f"no line «{row}» in the text:\n{text}")
    today = datetime.date.today()
    dates = [d.strftime("%d.%m.%Y") for d in (today, today - datetime.timedelta(days=1))]
    if not any(date in text for date in dates):
        fail(f"no date {dates[0]} in the text")


def check_raster(pdf, folder):
    # At 100 dpi A4 is 827 × 1170 px; the plot starts 59 px in and is 709 × 399 px.
    run("pdftoppm", "-r", "100", pdf, os.path.join(folder, "page"))
    if os.path.exists(os.path.join(folder, "page-2.ppm")):
        fail("a second page in the raster")
    width, height, pixels = read_ppm(os.path.join(folder, "page-1.ppm"))
    if (width, height) != (827, 1170):
        fail(f"the raster is {width} × {height}, not 827 × 1170")
        return
    plot = (59, 59, 59 + 709, 59 + 399)  # left, top, right, bottom (exclusive)
    table = (59, plot[3] + 5, 59 + 709, plot[3] + 5 + 120)
    inside = {name: 0 for name in COLOURS}
    outside = dict(inside)
    table_dark = below = 0
    for y in range(height):
        row = pixels[3 * width * y : 3 * width * (y + 1)]
        in_plot_rows = plot[1] <= y < plot[3]
        in_table_rows = table[1] <= y < table[3]
        below_rows = y >= table[3] + 59
        for x in range(width):
            r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            if r > 250 and g > 250 and b > 250:
                continue
            if below_rows:
                below += 1
            grey = (11 * r + 16 * g + 5 * b) // 32
            if in_table_rows and table[0] <= x < table[2] and grey < 100:
                table_dark += 1
            for name, (cr, cg, cb) in COLOURS.items():
                if abs(r - cr) < 60 and abs(g - cg) < 60 and abs(b - cb) < 60:
                    in_plot = in_plot_rows and plot[0] <= x < plot[2]
                    (inside if in_plot else outside)[name] += 1
    for name in COLOURS:
        if inside[name] <= 50:
            fail(f"only {inside[name]} {name} pixels in the plot's area")
        if outside[name]:
            fail(f"{outside[name]} {name} pixels outside the plot's area")
    if table_dark <= 500:
        fail(f"only {table_dark} dark pixels in the table's area under the plot")
    if below:
        fail(f"{below} pixels drawn below the table and the date")


def check_plot(pdf, folder):
    # The plot spans the printer's paint area, which is the page less its margins of 15 mm,
    # give or take the printer's rounding (Qt's PDF page is A4 in whole points, 595 × 842, and
    # its margins come out 15.2 mm).
    with open(os.path.join(folder, "area.txt")) as file:
        left, top, width, _ = (float(field) for field in file.read().split())
    for name, value, expected in (("left", left, MARGIN), ("top", top, MARGIN),
                                  ("width", width, PLOT_WIDTH)):
        if abs(value - expected) > 0.5 * MM:
            fail(f"the paint area's {name} is {value / MM:.2f} mm, not {expected / MM:.0f} mm")
    # At 500 dpi each of the plot's pixels covers a block of about 180 mm / 800 · 500 / 25.4
    # ≈ 4.43 raster pixels, filled with the pixel's very colour; the centre of every block but
    # those of the frame round the edge must be the window's pixel.
    dots = 500
    left, top = left * dots, top * dots
    cell = width * dots / 800
    origin_x, origin_y = int(left) - 3, int(top) - 3
    run("pdftoppm", "-r", str(dots), "-singlefile", "-x", str(origin_x), "-y", str(origin_y),
        "-W", str(int(cell * 800) + 6), "-H", str(int(cell * 450) + 6), pdf,
        os.path.join(folder, "plot-printed"))
    width, _, printed = read_ppm(os.path.join(folder, "plot-printed.ppm"))
    plot_width, plot_height, plot = read_ppm(os.path.join(folder, "plot.ppm"))
    if (plot_width, plot_height) != (800, 450):
        fail(f"the kept plot is {plot_width} × {plot_height}, not 800 × 450")
        return
    missed = 0
    for y in range(1, 449):
        py = int(top + (y + 0.5) * cell) - origin_y
        for x in range(1, 799):
            px = int(left + (x + 0.5) * cell) - origin_x
            at, want = 3 * (py * width + px), 3 * (y * 800 + x)
            missed += printed[at : at + 3] != plot[want : want + 3]
    if missed:
        fail(f"{missed} of 798 × 448 of the plot's pixels differ from the window's")


def check(folder):
    pdf = os.path.join(folder, "page.pdf")
    if not os.path.exists(pdf):
        raise SystemExit(f"no page kept in {folder}")
    check_pages(pdf)
    check_text(pdf)
    check_raster(pdf, folder)
    check_plot(pdf, folder)
    if failures:
        raise SystemExit(f"{len(failures)} checks of the printed page failed")
    print("the printed page: one A4 page with the plot, the table and the date")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        check(sys.argv[2])
        return
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    wine_run, exe, out = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    for name in os.listdir(out):
        os.remove(os.path.join(out, name))
    # The Windows program reaches the host's folder through Wine's drive Z:.
    env = dict(os.environ, FLIGHT_PRINTED_PAGE="Z:" + os.path.abspath(out))
    done = subprocess.run([wine_run, exe, "--gtest_filter=" + CASE], env=env, timeout=200)
    if done.returncode != 0:
        raise SystemExit(f"the case failed under Wine ({done.returncode})")
    check(out)


if __name__ == "__main__":
    main()
