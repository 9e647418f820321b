#!/usr/bin/python3
"""Writes the Windows icon of the program, an .ico holding the menu entry's PNG icons of
data/icons at 16, 32, 48, 64, 128 and 256 px as they are (Windows reads PNG images in an icon
since Vista). Usage: make_icon.py ICONS_FOLDER OUTPUT.ico
"""

import os
import struct
import sys

SIDES = (16, 32, 48, 64, 128, 256)  # [px]


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    folder, output = sys.argv[1:]
    images = []
    for side in SIDES:
        with open(os.path.join(folder, f"org.thrownbody.Project1-{side}.png"), "rb") as png:
            images.append((side, png.read()))
    # The icon's header, one 16-byte entry for each image, then the images.
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for side, png in images:
        # A side of 256 is written as 0; no palette; one plane; 32 bits a pixel.
        data += struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, 1, 32, len(png), offset)
        offset += len(png)
    data += b"".join(png for _, png in images)
    with open(output, "wb") as icon:
        icon.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
