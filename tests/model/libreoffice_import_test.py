#!/usr/bin/python3
"""The saved flights table as LibreOffice Calc reads it with its import's default separators.

LibreOffice's text import comes with the comma, the semicolon and the tab all ticked as field
separators, and the language of the user's locale. The program's CSV must come through that
whole: every number one cell holding the number (10,204 is 10.204, not 10 and 204), every
header one cell. For each locale the file is written by the program's own table code
(lesson_csv_writer), converted headless with those import settings into a flat OpenDocument
spreadsheet, and its cells are read back.

Usage: libreoffice_import_test.py LESSON_CSV_WRITER
Exits 77 (a skip for CTest) where LibreOffice is not installed.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

SKIP = 77
TABLE = "{urn:oasis:names:tc:opendocument:xmlns:table:1.0}"
OFFICE = "{urn:oasis:names:tc:opendocument:xmlns:office:1.0}"
TEXT = "{urn:oasis:names:tc:opendocument:xmlns:text:1.0}"

# The import's defaults: separators comma (44), semicolon (59) and tab (9); text delimiter the
# double quote (34); UTF-8 (76); from line 1; standard columns; then the locale's language.
IMPORT = "Text - txt - csv (StarCalc):44/59/9,34,76,1,,{language}"
LOCALES = {
    # name: (decimal form written by the program, LibreOffice's id of the locale's language)
    "Russian": ("comma", 1049),
    "English": ("point", 1033),
}
HEADER = ["№", "Цвет", "Скорость, м/с", "Угол, °", "Дальность, м", "Высота, м", "Время полёта, с"]
# Worked out from L = V²·sin 2α / g, H = V²·sin²α / (2g), T = 2·V·sin α / g with g = 9.8, each
# rounded to three decimals; the angle in whole degrees.
ROWS = [
    [1, "Бирюзовый", 10, 45, 10.204, 2.551, 1.443],
    [2, "Красный", 20, 30, 35.348, 5.102, 2.041],
    [3, "Синий", 8.61, 37, 7.3, 1.395, 1.067],
]


def cells(path):
    """The sheet's rows as lists of (type, value): ("float", number) or ("string", text)."""
    rows = []
    for row in ElementTree.parse(path).iter(TABLE + "table-row"):
        values = []
        for cell in row.iter(TABLE + "table-cell"):
            kind = cell.get(OFFICE + "value-type")
            if kind is None:
                continue
            repeat = int(cell.get(TABLE + "number-columns-repeated", "1"))
            if kind == "float":
                value = ("float", float(cell.get(OFFICE + "value")))
            else:
                value = ("string", "".join(p.text or "" for p in cell.iter(TEXT + "p")))
            values.extend([value] * repeat)
        if values:
            rows.append(values)
    return rows


def main():
    if len(sys.argv) != 2:
        print("usage: libreoffice_import_test.py LESSON_CSV_WRITER", file=sys.stderr)
        return 2
    soffice = shutil.which("soffice") or shutil.which("libreoffice")
    if soffice is None:
        print("SKIP: LibreOffice is not installed (Debian package libreoffice-calc-nogui)")
        return SKIP
    failures = 0
    work = tempfile.mkdtemp(prefix="csv-import-")
    try:
        for name, (form, language) in LOCALES.items():
            folder = os.path.join(work, name)
            os.mkdir(folder)
            csv = os.path.join(folder, "полёты.csv")
            subprocess.run([sys.argv[1], csv, form], check=True)
            # The language comes with the import's settings; the run's own locale stays neutral.
            env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8", HOME=folder)
            # A profile of its own, so that no setting of the machine's LibreOffice counts.
            profile = "file://" + os.path.join(folder, "profile")
            done = subprocess.run(
                [soffice, f"-env:UserInstallation={profile}", "--headless", "--norestore",
                 "--infilter=" + IMPORT.format(language=language), "--convert-to", "fods",
                 "--outdir", folder, csv],
                env=env, capture_output=True, text=True, timeout=240)
            sheet = os.path.join(folder, "полёты.fods")
            if done.returncode != 0 or not os.path.exists(sheet):
                print(f"FAIL: {name}: soffice did not convert: {done.stdout} {done.stderr}")
                failures += 1
                continue
            expected = [[("string", h) for h in HEADER]] + [
                [("float", float(v)) if not isinstance(v, str) else ("string", v) for v in row]
                for row in ROWS]
            found = cells(sheet)
            if found != expected:
                print(f"FAIL: {name}: the cells read\n  {found}\nexpected\n  {expected}")
                failures += 1
            else:
                print(f"{name}: {len(found)} rows of 7 cells, 10,204 read as {found[1][4][1]}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
