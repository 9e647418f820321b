#!/usr/bin/python3
"""Reads the resources of Project1.exe with a PE reader of its own, as Windows' Explorer reads
them: the icon (every size of the menu entry's PNG icons, byte for byte), the version
information (product, description, version, the maintainer and how to reach them, the source
address) and the manifest (run with the user's own rights, made for Windows 10 and 11).

Usage: exe_resources_test.py PROJECT1_EXE SOURCE_DIR
The expected version comes from SOURCE_DIR/CMakeLists.txt, the maintainer and the address from
SOURCE_DIR/debian/control, the icons from SOURCE_DIR/data/icons.
"""

import os
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
SIDES = (16, 32, 48, 64, 128, 256)  # [px]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAIL: {what}")
    return condition


def resources(exe):
    """{type: {name: {language: bytes}}} of the PE file's resource section."""
    (lfanew,) = struct.unpack_from("<I", exe, 0x3C)
    if exe[lfanew:lfanew + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    sections, optional_size = struct.unpack_from("<H12xH", exe, lfanew + 6)
    optional = lfanew + 24
    (magic,) = struct.unpack_from("<H", exe, optional)
    directories = optional + (112 if magic == 0x20B else 96)
    rsrc_rva, rsrc_size = struct.unpack_from("<II", exe, directories + 2 * 8)
    if rsrc_size == 0:
        return {}
    table = optional + optional_size
    spans = []
    for i in range(sections):
        virtual_size, rva, raw_size, raw = struct.unpack_from("<IIII", exe, table + 40 * i + 8)
        spans.append((rva, max(virtual_size, raw_size), raw))

    def offset(address):
        for rva, size, raw in spans:
            if rva <= address < rva + size:
                return raw + address - rva
        raise ValueError(f"address {address:#x} in no section")

    base = offset(rsrc_rva)

    def directory(at):
        named, numbered = struct.unpack_from("<12xHH", exe, base + at)
        entries = {}
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", exe, base + at + 16 + 8 * i)
            if target & 0x80000000:
                entries[name] = directory(target & 0x7FFFFFFF)
            else:
                data_rva, size = struct.unpack_from("<II", exe, base + target)
                start = offset(data_rva)
                entries[name] = exe[start:start + size]
        return entries

    return directory(0)


def version_blocks(data, at=0):
    """A VS_VERSIONINFO block: (key, value, children, end)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    key_end = at + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[at + 6:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    if kind == 1:  # text, counted in characters
        value = data[value_at:value_at + 2 * value_length].decode("utf-16-le").rstrip("\0")
        value_end = value_at + 2 * value_length
    else:
        value = data[value_at:value_at + value_length]
        value_end = value_at + value_length
    children, child = [], (value_end + 3) & ~3
    while child < at + length:
        block = version_blocks(data, child)
        children.append(block)
        child = (block[3] + 3) & ~3
    return key, value, children, at + length


def strings_of(version):
    """The StringFileInfo strings of every language: {(language block, name): text}."""
    found = {}
    for key, _, children, _ in version[2]:
        if key == "StringFileInfo":
            for table, _, entries, _ in children:
                for name, text, _, _ in entries:
                    found[(table, name)] = text
    return found


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    exe_path, source = sys.argv[1:]
    with open(exe_path, "rb") as exe_file:
        exe = exe_file.read()
    with open(os.path.join(source, "CMakeLists.txt"), encoding="utf-8") as lists:
        version = re.search(r"project\(Flight VERSION ([0-9.]+)", lists.read()).group(1)
    with open(os.path.join(source, "debian", "control"), encoding="utf-8") as control:
        text = control.read()
    maintainer, contact = re.search(r"^Maintainer: *(.*?) *<(.*)>", text, re.M).groups()
    homepage = re.search(r"^Homepage: *(\S+)", text, re.M).group(1)
    parts = [int(p) for p in version.split(".")] + [0, 0]  # major, minor, 0, 0

    found = resources(exe)
    check(all(kind in found for kind in (RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST)),
          f"icon, icon group, version and manifest resources (has types {sorted(found)})")

    # The icon: one group, one image for each size, each the PNG icon of that size.
    groups = list(found.get(RT_GROUP_ICON, {}).values())
    if check(len(groups) == 1, f"one icon group ({len(groups)})"):
        group = next(iter(groups[0].values()))
        reserved, kind, count = struct.unpack_from("<HHH", group, 0)
        check(kind == 1 and count == len(SIDES), f"the group holds {count} icons of kind {kind}")
        sides = []
        for i in range(count):
            width, height, _, _, planes, bits, size, image = struct.unpack_from(
                "<BBBBHHIH", group, 6 + 14 * i)
            side = width or 256
            sides.append(side)
            data = next(iter(found[RT_ICON][image].values()))
            png_path = os.path.join(source, "data", "icons", f"org.thrownbody.Project1-{side}.png")
            with open(png_path, "rb") as png:
                check(data == png.read(), f"the {side} px icon is the {side} px PNG icon")
            check(width == height and bits == 32 and size == len(data),
                  f"the {side} px icon's entry ({width}x{height}, {bits} bits, {size} bytes)")
        check(sorted(sides) == list(SIDES), f"the icon's sizes {sorted(sides)}")
        print(f"icon: {count} images, {sorted(sides)} px, each the PNG icon of its size")

    # The version information: the fixed part and the Russian strings.
    blocks = list(found.get(RT_VERSION, {}).values())
    if check(len(blocks) == 1, "one version resource"):
        info = version_blocks(next(iter(blocks[0].values())))
        check(info[0] == "VS_VERSION_INFO", f"the version block's key {info[0]!r}")
        signature, _, ms, ls, pms, pls = struct.unpack_from("<IIIIII", info[1], 0)
        expected = ((parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3])
        check(signature == 0xFEEF04BD, f"the fixed file information's signature {signature:#x}")
        check((ms, ls) == expected and (pms, pls) == expected,
              f"file and product version {ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}")
        strings = strings_of(info)
        table = "041904B0"  # Russian, UTF-16
        want = {
            "ProductName": "Полёт тела под углом к горизонту",
            "FileDescription": "Полёт тела, брошенного под углом к горизонту",
            "ProductVersion": version,
            "FileVersion": version,
            "CompanyName": maintainer,
            "OriginalFilename": "Project1.exe",
        }
        for name, text in want.items():
            got = strings.get((table, name))
            check(got == text, f"{name} reads {got!r}, expected {text!r}")
        comments = strings.get((table, "Comments"), "")
        check(contact in comments and homepage in comments,
              f"Comments give the address {contact} and the source {homepage}: {comments!r}")
        check(maintainer in strings.get((table, "LegalCopyright"), ""),
              f"LegalCopyright names {maintainer}")
        print(f"version: {strings.get((table, 'ProductName'))} {strings.get((table, 'ProductVersion'))},"
              f" {strings.get((table, 'CompanyName'))}, {comments}")

    # The manifest.
    manifests = list(found.get(RT_MANIFEST, {}).items())
    if check(len(manifests) == 1 and manifests[0][0] == 1, "one manifest, number 1"):
        xml = next(iter(manifests[0][1].values()))
        root = ElementTree.fromstring(xml)
        space = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
                 "c": "urn:schemas-microsoft-com:compatibility.v1"}
        level = root.find(".//v3:requestedExecutionLevel", space)
        check(level is not None and level.get("level") == "asInvoker",
              "the manifest asks for the user's own rights (asInvoker)")
        identity = root.find("v1:assemblyIdentity", space)
        check(identity is not None and identity.get("version") == ".".join(map(str, parts[:4])),
              f"the manifest's version {identity is not None and identity.get('version')}")
        windows10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
        check(any(entry.get("Id") == windows10
                  for entry in root.findall(".//c:supportedOS", space)),
              "the manifest names Windows 10 and 11")
        print(f"manifest: {len(xml)} bytes, asInvoker, Windows 10 and 11")

    print(f"{'FAILED' if failures else 'passed'}: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
