#!/usr/bin/env python3
"""The web build's font subsetter (cmake/subset-font.py) on a tiny case: DejaVu Sans cut down to
four characters. A kept character's glyph, and the glyphs it is made of, keep their bytes; a
dropped one is gone from the character map (as fontconfig, through FreeType, reads the file) and
its outline is empty; the file parses and its checksums hold (the sum of a font file with its
checkSumAdjustment is 0xB1B0AFBA, by the OpenType format). Usage: subset_font_test.py SUBSETTER"""

import os
import struct
import subprocess
import sys
import tempfile

FONT = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf'

# name: (character, whether it is kept)
CASES = {
    'a Latin capital': ('A', True),
    'a composite letter (e with acute)': ('\u00e9', True),
    'a Cyrillic capital': ('\u042f', True),
    'the numero sign': ('\u2116', True),
    'a Latin capital not in the set': ('B', False),
    'a Cyrillic small letter not in the set': ('\u0436', False),
    'the euro sign, not in the set': ('\u20ac', False),
}


def tables(font):
    found = {}
    for index in range(struct.unpack_from('>H', font, 4)[0]):
        tag, total, offset, length = struct.unpack_from('>4sIII', font, 12 + 16 * index)
        found[tag.decode()] = (total, offset, length)
    return found


def table(font, tag):
    _, offset, length = tables(font)[tag]
    return font[offset:offset + length]


def glyph_of(font, character):
    """The glyph of a character by the Windows Unicode map (a format 4 search, segment by
    segment)."""
    cmap = table(font, 'cmap')
    code = ord(character)
    for index in range(struct.unpack_from('>H', cmap, 2)[0]):
        platform, encoding, offset = struct.unpack_from('>HHI', cmap, 4 + 8 * index)
        if (platform, encoding) != (3, 1):
            continue
        segments = struct.unpack_from('>H', cmap, offset + 6)[0] // 2
        ends = offset + 14
        for s in range(segments):
            end = struct.unpack_from('>H', cmap, ends + 2 * s)[0]
            if end < code:
                continue
            start, delta, rangeat = (struct.unpack_from('>H', cmap, ends + 2 + 2 * (k * segments + s))[0]
                                     for k in (1, 2, 3))
            if start > code:
                return 0
            if rangeat == 0:
                return (code + delta) % 65536
            where = ends + 2 + 6 * segments + 2 * s + rangeat + 2 * (code - start)
            glyph = struct.unpack_from('>H', cmap, where)[0]
            return (glyph + delta) % 65536 if glyph else 0
    return 0


def outline(font, glyph):
    """The glyf bytes of a glyph."""
    long_offsets = struct.unpack_from('>h', table(font, 'head'), 50)[0] == 1
    loca = table(font, 'loca')
    if long_offsets:
        start, end = struct.unpack_from('>II', loca, 4 * glyph)
    else:
        start, end = (2 * x for x in struct.unpack_from('>HH', loca, 2 * glyph))
    return table(font, 'glyf')[start:end]


def metrics(font, glyph):
    """The advance and left side bearing of a glyph (hmtx; the last advance repeats)."""
    count = struct.unpack_from('>H', table(font, 'hhea'), 34)[0]
    hmtx = table(font, 'hmtx')
    if glyph < count:
        return struct.unpack_from('>Hh', hmtx, 4 * glyph)
    return (struct.unpack_from('>H', hmtx, 4 * (count - 1))[0],
            struct.unpack_from('>h', hmtx, 4 * count + 2 * (glyph - count))[0])


def parts_of(data):
    """The glyphs a composite glyph names (the first component's index follows the header's
    ten bytes and the component's flags)."""
    if len(data) < 10 or struct.unpack_from('>h', data, 0)[0] >= 0:
        return []
    parts, at = [], 10
    while True:
        flags, glyph = struct.unpack_from('>HH', data, at)
        parts.append(glyph)
        at += 4 + (4 if flags & 1 else 2) + (2 if flags & 8 else 4 if flags & 0x40 else
                                             8 if flags & 0x80 else 0)
        if not flags & 0x20:
            return parts


def file_sum(font):
    padded = font + b'\0' * (-len(font) % 4)
    return sum(struct.unpack('>%dI' % (len(padded) // 4), padded)) % 2**32


def main():
    subsetter = sys.argv[1]
    failures = []

    def check(condition, text):
        print(('ok    ' if condition else 'FAIL  ') + text, flush=True)
        if not condition:
            failures.append(text)

    with tempfile.TemporaryDirectory() as work:
        characters = os.path.join(work, 'characters.txt')
        with open(characters, 'w') as f:
            f.write('# the tiny set\n')
            for character, kept in CASES.values():
                if kept:
                    f.write('%04X  # %s\n' % (ord(character), character))
        cut = os.path.join(work, 'cut.ttf')
        subprocess.run([sys.executable, subsetter, characters, FONT, cut], check=True)
        with open(FONT, 'rb') as f:
            original = f.read()
        with open(cut, 'rb') as f:
            result = f.read()
        scanned = subprocess.run(['fc-scan', '--format', '%{family}|%{charset}', cut],
                                 capture_output=True, text=True)
        family, _, charset = scanned.stdout.partition('|')
        covered = set()
        for run in charset.split():
            first, _, last = run.partition('-')
            covered.update(range(int(first, 16), int(last or first, 16) + 1))

        for name, (character, kept) in CASES.items():
            glyph = glyph_of(original, character)
            check(glyph != 0 and outline(original, glyph) != b'', '%s: the original draws it'
                  % name)
            if kept:
                same = [g for g in [glyph] + parts_of(outline(original, glyph))
                        if outline(result, g) == outline(original, g) != b'' and
                        metrics(result, g) == metrics(original, g)]
                check(len(same) == 1 + len(parts_of(outline(original, glyph))),
                      '%s: its glyph and its parts keep their bytes and metrics' % name)
                check(glyph_of(result, character) == glyph and ord(character) in covered,
                      '%s: still mapped to its glyph' % name)
            else:
                check(glyph_of(result, character) == 0 and ord(character) not in covered,
                      '%s: mapped to nothing' % name)
                check(outline(result, glyph) == b'', '%s: its outline is empty' % name)

        check(scanned.returncode == 0 and family == 'DejaVu Sans',
              'fontconfig reads the result as DejaVu Sans (%r)' % scanned.stdout[:80])
        check(covered == {ord(c) for c, kept in CASES.values() if kept},
              'fontconfig finds exactly the kept characters (%s)' % charset)
        check(file_sum(result) == 0xB1B0AFBA, 'the whole file sums to 0xB1B0AFBA')
        bad = [tag for tag, (total, offset, length) in tables(result).items() if tag != 'head'
               and file_sum(result[offset:offset + length]) != total]
        check(not bad, 'every table but head has its checksum (%s)' % bad)
        check(struct.unpack_from('>H', table(result, 'maxp'), 4) ==
              struct.unpack_from('>H', table(original, 'maxp'), 4),
              'the glyph count is unchanged')
        check(len(result) < len(original) * 0.3, 'the result is under 30 %% of the font (%d of %d'
              ' bytes)' % (len(result), len(original)))
    print('%d checks failed' % len(failures) if failures else 'all checks passed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
