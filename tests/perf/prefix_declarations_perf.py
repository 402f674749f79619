#!/usr/bin/python3
"""The timed gate of namespace declarations: a masterdata load and a mold save of a product sheet
whose weights are one shared formula spelled with a prefix, counted in instructions at 625, 1,250
and 2,500 rows, with 40 declarations a row on the worksheet element and with one on every cell,
each growing (c(4n) - c(2n)) / (c(2n) - c(n)) within 3 (growth_gate.py), so that a cost of the rows
times the declarations shows; and at 2,500 rows each within twice the instructions of the same
workbook without the declarations.

Usage: prefix_declarations_perf.py ZARNCLI FOLDER

Each workbook is loaded from a fresh copy and saved once in a `zarncli serve` of its own under
callgrind, which counts each request apart (engine_count.py).
"""
import json
import os
import re
import shutil
import sys
import zipfile

from engine_count import gGrowth, gRequestInstructions

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
CT = "application/vnd.openxmlformats-officedocument.spreadsheetml."
# The rows of the smallest workbooks of the growth check, and the root's declarations a row.
ROWS = 625
DECLARATIONS_A_ROW = 40
LIMIT = 2.0
GROWTH_LIMIT = 3.0

COLUMNS = ("Seq", "Client", "Name", "MinimumStock", "MoldCount", "PartsPerCycle", "Weight", "Size", "PanelCount",
           "ActualEquipment", "ChangeFrequency", "Material", "BaseWallThickness", "MinimumMachine", "ParamMatch",
           "OtherFeatures", "Color")
# The notes of a product, which make a row of about 1.6 KB: the declarations' own bytes then stay
# well below the sheet's, so that reading them, a cost of every byte, does not weigh as much.
NOTES = ("brass inserts on both sides; check every thread before the first cycle and after each change of the "
         "mold; ventilation pipe of 12 mm on the lid side, cleaned every shift; release agent of the second kind, "
         "sprayed thinly over the whole cavity, never on the inserts; cooling by air for 12 minutes and by water "
         "mist for 4 minutes after that, the mold opened only below 60 degrees; parts are stacked three high at "
         "most; the lid is checked for warp against gauge %d; a part with a wall below 4 mm at any of the eight "
         "points marked on the drawing goes back to the mill; the customer wants the batch number on the base")


def letter(column):
    return chr(ord("A") + column)


def inline(ref, text, declaration):
    return '<c r="%s"%s t="inlineStr"><is><t>%s</t></is></c>' % (ref, declaration, text)


def number(ref, value, declaration):
    return '<c r="%s"%s><v>%s</v></c>' % (ref, declaration, value)


def products(root, cell, last):
    """The product sheet of rows 2 to `last`: its worksheet element carries `root`, every cell
    `cell`; the weights are one shared formula spelled with the prefix x, which the worksheet
    element binds last."""
    rows = ['<row r="1">%s</row>' % "".join(inline("%s1" % letter(c), t, cell) for c, t in enumerate(COLUMNS))]
    for r in range(2, last + 1):
        values = {
            "Seq": number("A%d" % r, r - 1, cell),
            "Client": inline("B%d" % r, "Client %d, rotational moulding works of the eastern district" % (r % 97), cell),
            "Name": inline("C%d" % r, "Mold %d, a double-walled tank of the second line, 500 l" % r, cell),
            "Weight": '<c r="G%d"%s>%s<v>2</v></c>' % (
                r, cell, '<x:f t="shared" ref="G2:G%d" si="0">E2*2</x:f>' % last if r == 2 else '<x:f t="shared" si="0"/>'),
            "Size": inline("H%d" % r, "%d*80*60" % (100 + r % 50), cell),
            "ActualEquipment": inline("J%d" % r, "Straight 2600 of hall %d, left station" % (r % 3), cell),
            "Material": inline("L%d" % r, "LLDPE powder, natural white, 35 mesh, from the second silo", cell),
            "ParamMatch": inline("O%d" % r, "oven 280 degrees for %d minutes, then 12 minutes of air" % (20 + r % 9), cell),
            "OtherFeatures": inline("P%d" % r, NOTES % (r % 11), cell),
            "Color": inline("Q%d" % r, "natural white", cell),
        }
        cells = [values.get(t) or number("%s%d" % (letter(c), r), 1 + (r + c) % 7, cell) for c, t in enumerate(COLUMNS)]
        rows.append('<row r="%d">%s</row>' % (r, "".join(cells)))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<worksheet xmlns="%s"%s xmlns:x="%s"><sheetData>%s'
            '</sheetData></worksheet>' % (MAIN, root, MAIN, "".join(rows)))


EQUIPMENT = ('<?xml version="1.0" encoding="UTF-8"?>\n<worksheet xmlns="%s"><sheetData><row r="1">%s</row>'
             '<row r="2">%s</row></sheetData></worksheet>' % (
                 MAIN, "".join(inline("%s1" % c, t, "") for c, t in zip("ABCDE", (
                     "Model", "StraightEnvelopeDiaMm", "StraightSpiderDiaMm", "StraightDeadHeightMm", "MaxLoadWeightKg"))),
                 inline("A2", "Straight 2600", "") + "".join(
                     number("%s2" % c, v, "") for c, v in zip("BCDE", (2600, 2600, 420, 900)))))


def write_workbook(path, sheet):
    parts = {
        "[Content_Types].xml": (
            '<?xml version="1.0" encoding="UTF-8"?>\n<Types xmlns="http://schemas.openxmlformats.org/package/2006/'
            'content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.'
            'relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/'
            'workbook.xml" ContentType="%ssheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" '
            'ContentType="%sworksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" '
            'ContentType="%sworksheet+xml"/></Types>' % (CT, CT, CT)),
        "_rels/.rels": (
            '<?xml version="1.0" encoding="UTF-8"?>\n<Relationships xmlns="http://schemas.openxmlformats.org/package/'
            '2006/relationships"><Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/>'
            '</Relationships>' % REL),
        "xl/workbook.xml": (
            '<?xml version="1.0" encoding="UTF-8"?>\n<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="Products" '
            'sheetId="1" r:id="rId1"/><sheet name="Equipment" sheetId="2" r:id="rId2"/></sheets></workbook>'
            % (MAIN, REL)),
        "xl/_rels/workbook.xml.rels": (
            '<?xml version="1.0" encoding="UTF-8"?>\n<Relationships xmlns="http://schemas.openxmlformats.org/package/'
            '2006/relationships"><Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
            '<Relationship Id="rId2" Type="%s/worksheet" Target="worksheets/sheet2.xml"/></Relationships>'
            % (REL, REL)),
        "xl/worksheets/sheet1.xml": sheet,
        "xl/worksheets/sheet2.xml": EQUIPMENT,
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text)


def gCounts(cli, folder, book):
    """The instructions of a masterdata load of a fresh copy of the book and of a mold save of one
    weight after it, in a `zarncli serve` of its own."""
    os.makedirs(folder, exist_ok=True)
    target = os.path.join(folder, "md.xlsx")
    shutil.copyfile(book, target)

    def save(answers):
        # A snapshot of thousands of molds is large: only its fingerprint is wanted.
        fingerprint = re.search(rb'"fingerprint":"([0-9a-f]{64})"', answers[0])
        if b'"result":' not in answers[0][:40] or fingerprint is None:
            raise SystemExit("%s: the load answered %s" % (os.path.basename(book), answers[0][:2000]))
        return json.dumps({"id": 2, "method": "masterdata.saveMolds", "params": {
            "fingerprint": fingerprint.group(1).decode(), "edits": [{"rowExcel": 2, "weightKg": 25}]}})

    def check(index, answer):
        if index == 1 and not json.loads(answer)["result"].get("saved"):
            raise SystemExit("%s: the save answered %s" % (os.path.basename(book), answer[:2000]))

    return gRequestInstructions(cli, folder, [json.dumps({"id": 1, "method": "masterdata.load",
                                                          "params": {"path": target}}), save], check)


def main():
    cli, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    sizes = [ROWS << k for k in range(3)]
    books = {"plain": ("", "", sizes[-1])}
    for k, rows in enumerate(sizes):
        books["root-%d" % k] = ("".join(' xmlns:p%d="u"' % i for i in range(rows * DECLARATIONS_A_ROW)), "", rows)
        books["cells-%d" % k] = ("", ' xmlns:x="%s"' % MAIN, rows)
    figures = {}
    for name, (root, cell, rows) in books.items():
        path = os.path.join(folder, name + ".xlsx")
        write_workbook(path, products(root, cell, rows + 1))
        figures[name] = gCounts(cli, os.path.join(folder, name), path)
    status = 0
    base_load, base_save = figures["plain"]
    print("plain at %s rows: load %.1f M, mold save %.1f M instructions" % (
        format(sizes[-1], ","), base_load / 1e6, base_save / 1e6))
    for name in ("root", "cells"):
        load, save = figures[name + "-2"]
        ok = load <= LIMIT * base_load and save <= LIMIT * base_save
        print("%s at %s rows: load %.1f M (%.2f times), mold save %.1f M (%.2f times)%s" % (
            name, format(sizes[-1], ","), load / 1e6, load / base_load, save / 1e6, save / base_save,
            "" if ok else "  over %.0f times" % LIMIT))
        status |= 0 if ok else 1
        for request, index in (("load", 0), ("mold save", 1)):
            counts = [figures["%s-%d" % (name, k)][index] for k in range(3)]
            growth = gGrowth(counts)
            ok = growth <= GROWTH_LIMIT
            print("%s %s at %s rows: %s M instructions; growth %.2f%s" % (
                name, request, ", ".join(format(rows, ",") for rows in sizes),
                ", ".join("%.1f" % (c / 1e6) for c in counts), growth, "" if ok else "  over %.1f" % GROWTH_LIMIT))
            status |= 0 if ok else 1
    return status


if __name__ == "__main__":
    sys.exit(main())
