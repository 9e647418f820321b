#!/usr/bin/env python3
"""Cuts a TrueType font down to the characters the page can show, for the web program's build.

Usage: subset-font.py CHARACTERS INPUT OUTPUT

CHARACTERS lists the characters to keep (cmake/WebFontCharacters.txt). Every glyph keeps its
index, so the font's layout tables (GSUB, GPOS, kern, hdmx, VDMX, LTSH) stay valid as they are
and each kept glyph keeps its outline, hinting, metrics and name byte for byte: what the font
draws for a kept character does not change by a pixel. The glyphs no kept character can reach
(through the character map, the glyph substitutions or as a component of a kept composite
glyph) lose their outlines, metrics and names, and the character map loses the characters
outside the set, so that such a character falls back to another face like any character the
font lacks. Every other table is kept as it is; the checksums are computed anew.
"""

import struct
import sys

MISSING_GLYPH = 0


def read_characters(path):
    """The set of code points a CHARACTERS file lists."""
    characters = set()
    with open(path, encoding="utf-8") as file:
        for line in file:
            text = line.split("#", 1)[0].strip()
            if not text:
                continue
            first, _, last = text.partition("-")
            characters.update(range(int(first, 16), int(last or first, 16) + 1))
    return characters


def u16(data, offset):
    return struct.unpack_from(">H", data, offset)[0]


def u32(data, offset):
    return struct.unpack_from(">I", data, offset)[0]


def read_tables(font):
    """The font's tables by tag, in the order of the table directory."""
    version = u32(font, 0)
    if version not in (0x00010000, 0x74727565):  # TrueType outlines only
        raise ValueError("not a TrueType font with glyf outlines")
    tables = {}
    for index in range(u16(font, 4)):
        tag, _, offset, length = struct.unpack_from(">4sIII", font, 12 + 16 * index)
        tables[tag.decode("latin-1")] = font[offset:offset + length]
    return version, tables


# The character map.

def cmap_subtables(cmap):
    """(platform, encoding, offset) of each subtable, in the order of the map's records."""
    return [struct.unpack_from(">HHI", cmap, 4 + 8 * index) for index in range(u16(cmap, 2))]


def read_format4(table):
    count = u16(table, 6) // 2
    ends, starts = 14, 16 + 2 * count
    deltas, ranges = starts + 2 * count, starts + 4 * count
    mapping = {}
    for segment in range(count):
        end, start = u16(table, ends + 2 * segment), u16(table, starts + 2 * segment)
        delta, range_offset = u16(table, deltas + 2 * segment), u16(table, ranges + 2 * segment)
        for code in range(start, end + 1):
            if code == 0xFFFF:
                continue
            if range_offset == 0:
                glyph = (code + delta) & 0xFFFF
            else:
                glyph = u16(table, ranges + 2 * segment + range_offset + 2 * (code - start))
                if glyph:
                    glyph = (glyph + delta) & 0xFFFF
            if glyph:
                mapping[code] = glyph
    return mapping


def read_format12(table):
    mapping = {}
    for group in range(u32(table, 12)):
        start, end, glyph = struct.unpack_from(">III", table, 16 + 12 * group)
        for code in range(start, end + 1):
            mapping[code] = glyph + code - start
    return mapping


def runs(mapping):
    """(first code, last code, glyph of the first) of each run of consecutive codes whose
    glyphs are consecutive too."""
    result = []
    for code in sorted(mapping):
        glyph = mapping[code]
        if result and result[-1][1] == code - 1 and result[-1][2] + code - result[-1][0] == glyph:
            result[-1] = (result[-1][0], code, result[-1][2])
        else:
            result.append((code, code, glyph))
    return result


def write_format4(mapping, language):
    segments = [(first, last, (glyph - first) & 0xFFFF)
                for first, last, glyph in runs({c: g for c, g in mapping.items() if c < 0xFFFF})]
    segments.append((0xFFFF, 0xFFFF, 1))  # the closing segment, mapping 0xFFFF to glyph 0
    count = len(segments)
    search = 1
    while search * 2 <= count:
        search *= 2
    selector = search.bit_length() - 1
    body = struct.pack(">HHHH", 2 * count, 2 * search, selector, 2 * count - 2 * search)
    body += b"".join(struct.pack(">H", last) for _, last, _ in segments) + b"\0\0"
    body += b"".join(struct.pack(">H", first) for first, _, _ in segments)
    body += b"".join(struct.pack(">H", delta) for _, _, delta in segments)
    body += b"\0\0" * count  # no glyph index arrays: every segment maps by its delta
    return struct.pack(">HHH", 4, 6 + len(body), language) + body


def write_format12(mapping, language):
    groups = runs(mapping)
    body = b"".join(struct.pack(">III", first, last, glyph) for first, last, glyph in groups)
    return struct.pack(">HHIII", 12, 0, 16 + len(body), language, len(groups)) + body


def filter_byte_map(table, header, width, kept_glyphs):
    """Formats 0 and 6 (the old Macintosh maps): entries of dropped glyphs point to glyph 0."""
    out = bytearray(table)
    count = (len(table) - header) // width
    for index in range(count):
        offset = header + width * index
        glyph = table[offset] if width == 1 else u16(table, offset)
        if glyph not in kept_glyphs:
            struct.pack_into(">B" if width == 1 else ">H", out, offset, MISSING_GLYPH)
    return bytes(out)


def unicode_map(cmap):
    """Every character the font maps, from its Unicode subtables (the widest wins)."""
    mapping = {}
    for _, _, offset in cmap_subtables(cmap):
        table = cmap[offset:]
        form = u16(table, 0)
        if form == 4:
            for code, glyph in read_format4(table[:u16(table, 2)]).items():
                mapping.setdefault(code, glyph)
        elif form == 12:
            for code, glyph in read_format12(table).items():
                mapping.setdefault(code, glyph)
    return mapping


def rebuild_cmap(cmap, characters, kept_glyphs):
    records = cmap_subtables(cmap)
    built = {}  # subtables shared by several records stay shared
    for _, _, offset in records:
        if offset in built:
            continue
        table = cmap[offset:]
        form = u16(table, 0)
        if form == 4:
            length, language = u16(table, 2), u16(table, 4)
            mapping = read_format4(table[:length])
            built[offset] = write_format4({c: g for c, g in mapping.items() if c in characters},
                                          language)
        elif form == 12:
            mapping = read_format12(table)
            built[offset] = write_format12({c: g for c, g in mapping.items() if c in characters},
                                           u32(table, 8))
        elif form == 0:
            built[offset] = filter_byte_map(table[:262], 6, 1, kept_glyphs)
        elif form == 6:
            length, count = u16(table, 2), u16(table, 8)
            built[offset] = filter_byte_map(table[:10 + 2 * count], 10, 2, kept_glyphs)
            del length
        else:
            raise ValueError("character map format %d not handled" % form)
    head = struct.pack(">HH", 0, len(records))
    place, position = {}, 4 + 8 * len(records)
    body = b""
    for offset in sorted(built):
        place[offset] = position
        body += built[offset]
        position += len(built[offset])
    directory = b"".join(struct.pack(">HHI", platform, encoding, place[offset])
                         for platform, encoding, offset in records)
    return head + directory + body


# The glyph substitutions: every glyph a lookup can put in place of kept ones, whatever the
# script, language, feature or context, so that the kept set holds all a shaping can reach.

def coverage(table, offset):
    form = u16(table, offset)
    if form == 1:
        return [u16(table, offset + 4 + 2 * i) for i in range(u16(table, offset + 2))]
    glyphs = []
    for i in range(u16(table, offset + 2)):
        start, end, _ = struct.unpack_from(">HHH", table, offset + 4 + 6 * i)
        glyphs.extend(range(start, end + 1))
    return glyphs


def substitutions(gsub, kind, sub):
    """(inputs, outputs) pairs of one substitution subtable: outputs become reachable once all
    inputs are kept."""
    if kind not in (1, 2, 3, 4, 8):
        return []  # contexts (5, 6) only call other lookups, which are all followed anyway
    form = u16(gsub, sub)
    covered = coverage(gsub, sub + u16(gsub, sub + 2))
    if kind == 1:
        if form == 1:
            delta = u16(gsub, sub + 4)
            return [([g], [(g + delta) & 0xFFFF]) for g in covered]
        return [([g], [u16(gsub, sub + 6 + 2 * i)]) for i, g in enumerate(covered)]
    if kind in (2, 3):  # a sequence, or a set of alternates
        pairs = []
        for i, g in enumerate(covered):
            seq = sub + u16(gsub, sub + 6 + 2 * i)
            pairs.append(([g], [u16(gsub, seq + 2 + 2 * j) for j in range(u16(gsub, seq))]))
        return pairs
    if kind == 4:
        pairs = []
        for i, g in enumerate(covered):
            ligatures = sub + u16(gsub, sub + 6 + 2 * i)
            for j in range(u16(gsub, ligatures)):
                ligature = ligatures + u16(gsub, ligatures + 2 + 2 * j)
                count = u16(gsub, ligature + 2)
                parts = [u16(gsub, ligature + 4 + 2 * k) for k in range(count - 1)]
                pairs.append(([g] + parts, [u16(gsub, ligature)]))
        return pairs
    if kind == 8:
        backtrack = u16(gsub, sub + 4)
        lookahead = u16(gsub, sub + 6 + 2 * backtrack)
        substitutes = sub + 8 + 2 * backtrack + 2 * lookahead
    return [([g], [u16(gsub, substitutes + 2 + 2 * i)]) for i, g in enumerate(covered)]


def gsub_pairs(gsub):
    pairs = []
    lookups = u16(gsub, 8)
    for index in range(u16(gsub, lookups)):
        lookup = lookups + u16(gsub, lookups + 2 + 2 * index)
        kind = u16(gsub, lookup)
        for s in range(u16(gsub, lookup + 4)):
            sub = lookup + u16(gsub, lookup + 6 + 2 * s)
            sub_kind = kind
            if kind == 7:  # an extension: the real subtable further on
                sub_kind = u16(gsub, sub + 2)
                sub += u32(gsub, sub + 4)
            pairs.extend(substitutions(gsub, sub_kind, sub))
    return pairs


# The outlines.

def glyph_offsets(tables):
    count = u16(tables["maxp"], 4)
    long_offsets = struct.unpack_from(">h", tables["head"], 50)[0] == 1
    loca = tables["loca"]
    if long_offsets:
        return [u32(loca, 4 * i) for i in range(count + 1)], True
    return [2 * u16(loca, 2 * i) for i in range(count + 1)], False


def components(glyph):
    """The glyph indices a composite glyph is made of (none for a simple glyph)."""
    if len(glyph) < 10 or struct.unpack_from(">h", glyph, 0)[0] >= 0:
        return []
    result, offset = [], 10
    while True:
        flags, index = struct.unpack_from(">HH", glyph, offset)
        result.append(index)
        offset += 4 + (4 if flags & 0x0001 else 2)
        if flags & 0x0008:
            offset += 2
        elif flags & 0x0040:
            offset += 4
        elif flags & 0x0080:
            offset += 8
        if not flags & 0x0020:
            return result


def kept_glyphs(tables, characters):
    offsets, _ = glyph_offsets(tables)
    glyf = tables["glyf"]
    keep = {MISSING_GLYPH}
    keep.update(g for c, g in unicode_map(tables["cmap"]).items() if c in characters)
    pairs = gsub_pairs(tables["GSUB"]) if "GSUB" in tables else []
    while True:
        size = len(keep)
        for inputs, outputs in pairs:
            if all(g in keep for g in inputs):
                keep.update(outputs)
        for g in list(keep):
            if g + 1 < len(offsets):
                keep.update(components(glyf[offsets[g]:offsets[g + 1]]))
        if len(keep) == size:
            return keep


def rebuild_outlines(tables, keep):
    offsets, long_offsets = glyph_offsets(tables)
    glyf = tables["glyf"]
    pieces, new_offsets, position = [], [], 0
    for g in range(len(offsets) - 1):
        new_offsets.append(position)
        if g in keep:
            piece = glyf[offsets[g]:offsets[g + 1]]
            pieces.append(piece)
            position += len(piece)
    new_offsets.append(position)
    if long_offsets:
        loca = b"".join(struct.pack(">I", o) for o in new_offsets)
    else:
        loca = b"".join(struct.pack(">H", o // 2) for o in new_offsets)
    return b"".join(pieces), loca


# The horizontal metrics: a dropped glyph is never laid out, so its advance and side bearing
# are zero (which compresses to nothing).

def rebuild_metrics(hmtx, hhea, keep):
    metrics = u16(hhea, 34)  # numberOfHMetrics: full records, then side bearings alone
    out = bytearray(hmtx)
    for g in range(metrics):
        if g not in keep:
            out[4 * g:4 * g + 4] = b"\0\0\0\0"
    for g in range(metrics, metrics + (len(hmtx) - 4 * metrics) // 2):
        if g not in keep:
            at = 4 * metrics + 2 * (g - metrics)
            out[at:at + 2] = b"\0\0"
    return bytes(out)


# The glyph names (only tools read them; no text is drawn by name).

def rebuild_names(post, keep):
    """A version 2 table names the dropped glyphs .notdef and keeps only the kept ones' names."""
    if u32(post, 0) != 0x00020000:
        return post
    count = u16(post, 32)
    indices = [u16(post, 34 + 2 * g) for g in range(count)]
    names, offset = [], 34 + 2 * count
    while offset < len(post):
        length = post[offset]
        names.append(post[offset:offset + 1 + length])
        offset += 1 + length
    standard = 258  # the Macintosh names every version 2 table knows by number
    kept_names, renumbered, new_indices = [], {}, []
    for g, index in enumerate(indices):
        if g not in keep:
            index = 0
        elif index >= standard:
            if index not in renumbered:
                renumbered[index] = standard + len(kept_names)
                kept_names.append(names[index - standard])
            index = renumbered[index]
        new_indices.append(index)
    return (post[:34] + b"".join(struct.pack(">H", i) for i in new_indices) +
            b"".join(kept_names))


# The file.

def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def write_font(version, tables, order):
    count = len(tables)
    search = 1
    while search * 2 <= count:
        search *= 2
    selector = search.bit_length() - 1
    header = struct.pack(">IHHHH", version, count, 16 * search, selector, 16 * count - 16 * search)
    tables = dict(tables)
    head = bytearray(tables["head"])
    struct.pack_into(">I", head, 8, 0)  # checkSumAdjustment, computed over the whole file below
    tables["head"] = bytes(head)
    position = 12 + 16 * count
    directory, body, head_at = [], b"", 0
    for tag in order:  # the tables in their original order in the file
        data = tables[tag]
        if tag == "head":
            head_at = position
        directory.append((tag, checksum(data), position, len(data)))
        padded = data + b"\0" * (-len(data) % 4)
        body += padded
        position += len(padded)
    records = b"".join(struct.pack(">4sIII", tag.encode("latin-1"), total, offset, length)
                       for tag, total, offset, length in sorted(directory))
    font = bytearray(header + records + body)
    struct.pack_into(">I", font, head_at + 8, (0xB1B0AFBA - checksum(bytes(font))) & 0xFFFFFFFF)
    return bytes(font)


def subset(font, characters):
    version, tables = read_tables(font)
    keep = kept_glyphs(tables, characters)
    glyf, loca = rebuild_outlines(tables, keep)
    cmap = rebuild_cmap(tables["cmap"], characters, keep)
    new_tables = dict(tables, glyf=glyf, loca=loca, cmap=cmap)
    new_tables["hmtx"] = rebuild_metrics(tables["hmtx"], tables["hhea"], keep)
    if "post" in tables:
        new_tables["post"] = rebuild_names(tables["post"], keep)
    offsets = {tag: struct.unpack_from(">4sIII", font, 12 + 16 * i)[2]
               for i, tag in enumerate(tables)}
    return write_font(version, new_tables, sorted(tables, key=offsets.get))


def main(arguments):
    if len(arguments) != 3:
        sys.stderr.write("usage: subset-font.py CHARACTERS INPUT OUTPUT\n")
        return 2
    characters = read_characters(arguments[0])
    with open(arguments[1], "rb") as file:
        font = file.read()
    result = subset(font, characters)
    with open(arguments[2], "wb") as file:
        file.write(result)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
