#!/usr/bin/python3
"""Writes the hostile XLSX packages of bench_xlsx_hostile into a folder.

Usage: xlsx_hostile_packages.py FOLDER

Each package passes the per-part caps (no part over 256 MiB, no part with more than ten million
cells) and is small on disk, yet would cost gigabytes to read without a budget per package, or,
the last one, the square of its declarations to read without resolving prefixes in one lookup:
  rows.xlsx      one worksheet of 256 MiB of "<row/>"
  elements.xlsx  one worksheet of 256 MiB of "<a/>"
  utf16.xlsx     one worksheet of "<c/>" in UTF-16, 256 MiB
  three.xlsx     three worksheets, each of 9,999,999 "<c/>" in one row
  spread.xlsx    three worksheets, each of 9,999,999 "<c/>" in rows of 16,000
  directory.xlsx two million entries in the central directory
  overlap.xlsx   a workbook whose 1000 media members are one member of 1 MiB under other names
  declarations.xlsx  one worksheet of ten rows whose worksheet element declares 200,000 prefixes
Text is written in chunks, so that writing a package takes little memory.
"""
import os
import struct
import sys
import zipfile
import zlib

PART_CAP = 256 << 20
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
CT = "application/vnd.openxmlformats-officedocument.spreadsheetml."


def frame_parts(sheets):
    types = ('<?xml version="1.0" encoding="UTF-8"?>\n<Types xmlns="http://schemas.openxmlformats.org/package/2006/'
             'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
             'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/'
             'workbook.xml" ContentType="%ssheet.main+xml"/>' % CT)
    workbook = '<?xml version="1.0" encoding="UTF-8"?>\n<workbook xmlns="%s" xmlns:r="%s"><sheets>' % (MAIN, REL)
    rels = ('<?xml version="1.0" encoding="UTF-8"?>\n<Relationships xmlns="http://schemas.openxmlformats.org/'
            'package/2006/relationships">')
    for n in range(1, sheets + 1):
        types += '<Override PartName="/xl/worksheets/sheet%d.xml" ContentType="%sworksheet+xml"/>' % (n, CT)
        workbook += '<sheet name="S%d" sheetId="%d" r:id="rId%d"/>' % (n, n, n)
        rels += ('<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet%d.xml"/>' % (n, REL, n))
    return {
        "[Content_Types].xml": types + "</Types>",
        "_rels/.rels": ('<?xml version="1.0" encoding="UTF-8"?>\n<Relationships xmlns="http://schemas.openxmlformats.'
                        'org/package/2006/relationships"><Relationship Id="rId1" Type="%s/officeDocument" '
                        'Target="xl/workbook.xml"/></Relationships>' % REL),
        "xl/workbook.xml": workbook + "</sheets></workbook>",
        "xl/_rels/workbook.xml.rels": rels + "</Relationships>",
    }


def write_repeated(member, head, unit, count, tail, encoding="utf-8"):
    member.write(head.encode(encoding))
    chunk = (unit * 65536).encode(encoding)
    full, rest = divmod(count, 65536)
    for _ in range(full):
        member.write(chunk)
    member.write((unit * rest).encode(encoding))
    member.write(tail.encode(encoding))


def package(path, sheets, write_sheet):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name, text in frame_parts(sheets).items():
            z.writestr(name, text)
        for n in range(1, sheets + 1):
            with z.open("xl/worksheets/sheet%d.xml" % n, "w", force_zip64=True) as member:
                write_sheet(member)


def filling(head, unit, tail, unit_bytes=None):
    unit_bytes = unit_bytes or len(unit)
    return (PART_CAP - len(head) - len(tail)) // unit_bytes


def rows(folder):
    head, tail = '<worksheet xmlns="%s"><sheetData>' % MAIN, "</sheetData></worksheet>"
    package(os.path.join(folder, "rows.xlsx"), 1,
            lambda m: write_repeated(m, head, "<row/>", filling(head, "<row/>", tail), tail))


def elements(folder):
    head, tail = '<worksheet xmlns="%s">' % MAIN, "<sheetData/></worksheet>"
    package(os.path.join(folder, "elements.xlsx"), 1,
            lambda m: write_repeated(m, head, "<a/>", filling(head, "<a/>", tail), tail))


def utf16(folder):
    head, tail = '<worksheet xmlns="%s"><sheetData><row>' % MAIN, "</row></sheetData></worksheet>"
    count = (PART_CAP - 2 - 2 * (len(head) + len(tail))) // 8

    def write(member):
        member.write(b"\xff\xfe")
        write_repeated(member, head, "<c/>", count, tail, "utf-16-le")

    package(os.path.join(folder, "utf16.xlsx"), 1, write)


def three(folder):
    head, tail = '<worksheet xmlns="%s"><sheetData><row>' % MAIN, "</row></sheetData></worksheet>"
    package(os.path.join(folder, "three.xlsx"), 3, lambda m: write_repeated(m, head, "<c/>", 9999999, tail))


def spread(folder):
    def write(member):
        member.write(('<worksheet xmlns="%s"><sheetData>' % MAIN).encode())
        row = ("<row>" + "<c/>" * 16000 + "</row>").encode()
        full, rest = divmod(9999999, 16000)
        for _ in range(full):
            member.write(row)
        member.write(("<row>" + "<c/>" * rest + "</row></sheetData></worksheet>").encode())

    package(os.path.join(folder, "spread.xlsx"), 3, write)


def directory(folder):
    entries = 2000000
    with open(os.path.join(folder, "directory.xlsx"), "wb") as out:
        crc = zlib.crc32(b"")
        offsets = []
        for i in range(entries):
            offsets.append(out.tell())
            name = b"p%07d" % i
            out.write(struct.pack("<IHHHHHIIIHH", 0x04034b50, 20, 0, 0, 0, 0x21, crc, 0, 0, len(name), 0) + name)
        at = out.tell()
        for i in range(entries):
            name = b"p%07d" % i
            out.write(struct.pack("<IHHHHHHIIIHHHHHII", 0x02014b50, 0x314, 20, 0, 0, 0, 0x21, crc, 0, 0, len(name),
                                  0, 0, 0, 0, 0o100644 << 16, offsets[i]) + name)
        size = out.tell() - at
        zip64 = out.tell()
        out.write(struct.pack("<IQHHIIQQQQ", 0x06064b50, 44, 45, 45, 0, 0, entries, entries, size, at))
        out.write(struct.pack("<IIQI", 0x07064b50, 0, zip64, 1))
        out.write(struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0))


def overlap(folder):
    data = bytes(1 << 20)
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    stream = compressor.compress(data) + compressor.flush()
    crc = zlib.crc32(data)
    path = os.path.join(folder, "overlap.xlsx")
    parts = frame_parts(1)
    parts["xl/worksheets/sheet1.xml"] = '<worksheet xmlns="%s"><sheetData/></worksheet>' % MAIN
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text)
    with open(path, "rb") as f:
        raw = f.read()
    end = raw.rfind(b"PK\x05\x06")
    count = struct.unpack("<H", raw[end + 10:end + 12])[0]
    size, at = struct.unpack("<II", raw[end + 12:end + 20])
    head, central = raw[:at], raw[at:at + size]
    shared = len(head)
    name0 = b"xl/media/image0.bin"
    head += struct.pack("<IHHHHHIIIHH", 0x04034b50, 20, 0, 8, 0, 0x21, crc, len(stream), len(data), len(name0), 0)
    head += name0 + stream
    at = len(head)
    for i in range(1000):
        name = b"xl/media/image%d.bin" % i
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014b50, 0x314, 20, 0, 8, 0, 0x21, crc, len(stream),
                               len(data), len(name), 0, 0, 0, 0, 0o100644 << 16, shared) + name
    count += 1000
    with open(path, "wb") as f:
        f.write(head + central + struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, count, count, len(central), at, 0))


def declarations(folder):
    head = '<worksheet xmlns="%s"%s><sheetData>' % (MAIN, "".join(' xmlns:p%d="urn:p%d"' % (i, i) for i in range(200000)))
    rows = "".join('<row r="%d"><c r="A%d"><v>%d</v></c><c r="B%d" t="inlineStr"><is><t>Mold %d</t></is></c></row>'
                   % (r, r, r, r, r) for r in range(1, 11))
    package(os.path.join(folder, "declarations.xlsx"), 1,
            lambda m: m.write((head + rows + "</sheetData></worksheet>").encode()))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for make in (rows, elements, utf16, three, spread, directory, overlap, declarations):
        make(folder)


if __name__ == "__main__":
    main()
