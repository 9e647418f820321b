#!/usr/bin/env python3
"""The web page's fonts keep every character the program's texts can show: each character of
the sources of the window and its libraries (captions, boxes, menus, help, tooltips, results,
and the comments beside them) and of Qt's Russian translation built into the page is in the set
the fonts are cut down to (cmake/WebFontCharacters.txt). A character left out would be drawn by
a fallback face in the page only, where the Linux program draws it in its own.
Usage: web_font_characters_test.py SOURCE_DIR QTBASE_RU_QM"""

import os
import struct
import sys

SOURCE_FOLDERS = ('app', 'model', 'plot', 'platform', 'web')
SOURCE_ENDINGS = ('.cpp', '.h')


def the_set(path):
    characters = set()
    with open(path, encoding='utf-8') as f:
        for line in f:
            text = line.split('#', 1)[0].split()
            if text:
                first, _, last = text[0].partition('-')
                characters.update(range(int(first, 16), int(last or first, 16) + 1))
    return characters


def translations(path):
    """The translated texts of a Qt .qm file (its messages block: tagged fields, the
    translation in UTF-16 big-endian)."""
    with open(path, 'rb') as f:
        data = f.read()
    texts, at = [], 16  # after the file's magic number
    while at < len(data):
        tag, length = data[at], struct.unpack_from('>I', data, at + 1)[0]
        block, at = data[at + 5:at + 5 + length], at + 5 + length
        if tag != 0x69:  # the messages
            continue
        i = 0
        while i < len(block):
            field, i = block[i], i + 1
            if field == 1:  # the end of a message
                continue
            if field == 5:  # a hash, four bytes
                i += 4
                continue
            size, i = struct.unpack_from('>I', block, i)[0], i + 4
            if size == 0xFFFFFFFF:
                continue
            if field == 3:  # a translation
                texts.append(block[i:i + size].decode('utf-16-be'))
            i += size
    return texts


def main():
    source, qm = sys.argv[1:3]
    kept = the_set(os.path.join(source, 'cmake', 'WebFontCharacters.txt'))
    missing = {}
    for folder in SOURCE_FOLDERS:
        for parent, _, files in os.walk(os.path.join(source, folder)):
            for name in files:
                if name.endswith(SOURCE_ENDINGS):
                    path = os.path.join(parent, name)
                    with open(path, encoding='utf-8') as f:
                        for character in f.read():
                            if ord(character) >= 0x20 and ord(character) not in kept:
                                missing.setdefault(character, os.path.relpath(path, source))
    texts = translations(qm)
    for text in texts:
        for character in text:
            if ord(character) >= 0x20 and ord(character) not in kept:
                missing.setdefault(character, os.path.basename(qm))
    ok = len(texts) > 1000 and not missing
    print('ok    ' if ok else 'FAIL  ', end='')
    print('%d translated texts read; characters outside the set: %s' % (
        len(texts), ', '.join('U+%04X in %s' % (ord(c), where) for c, where in
                              sorted(missing.items())) or 'none'))
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
