#!/usr/bin/python3
"""The timed gate of namespace declarations: a masterdata load and a mold save of a product sheet
of 4,999 rows whose weights are one shared formula spelled with a prefix, each held within twice
the time of the same workbook without the declarations, with 200,000 declarations on the
worksheet element and with one on every cell; and each of those two at 4,999 rows within 6 times
the same of 1,250 rows, with 50,000 declarations on the worksheet element and one on every cell,
so that a cost of the rows times the declarations shows.

Usage: prefix_declarations_perf.py ZARNCLI FOLDER

Each workbook is loaded and saved in a `zarncli serve` of its own a few times, the workbooks taking
turns and the file put back before each load outside the timing; each request is timed by the
processor time the engine spent on it, from writing its line to reading its answer, and the
figures are the shortest of the runs.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import zipfile

from engine_cpu import gCpuSeconds

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
CT = "application/vnd.openxmlformats-officedocument.spreadsheetml."
ROWS = 4999
ROOT_DECLARATIONS = 200000
RUNS = 3
LIMIT = 2.0
# The smaller workbooks of the growth check: a quarter of the rows and of the root's declarations.
QUARTER_ROWS = 1250
GROWTH_LIMIT = 6.0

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


def products(root, cell, last=ROWS):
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


class Serve:
    """One `zarncli serve` in a folder of its own, loading and saving copies of one workbook."""

    def __init__(self, cli, folder, book):
        self.book = book
        self.target = os.path.join(folder, "md.xlsx")
        os.makedirs(folder, exist_ok=True)
        self.serve = subprocess.Popen([cli, "serve"], cwd=folder, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      text=True)
        self.serve.stdout.readline()  # the ready event
        self.load = self.save = float("inf")

    def ask(self, request):
        cpu = gCpuSeconds(self.serve.pid)
        self.serve.stdin.write(json.dumps(request) + "\n")
        self.serve.stdin.flush()
        line = self.serve.stdout.readline()
        seconds = gCpuSeconds(self.serve.pid) - cpu
        # A snapshot of 4,998 molds is large: only its fingerprint is wanted.
        fingerprint = re.search(r'"fingerprint":"([0-9a-f]{64})"', line)
        if '"result":' not in line[:40] or fingerprint is None:
            raise SystemExit("%s: %s answered %s" % (os.path.basename(self.book), request["method"], line[:2000]))
        return seconds, line, fingerprint.group(1)

    def run(self):
        """Loads a fresh copy and saves a mold edit of it, keeping the shortest times."""
        shutil.copyfile(self.book, self.target)
        seconds, _, fingerprint = self.ask({"id": 1, "method": "masterdata.load", "params": {"path": self.target}})
        self.load = min(self.load, seconds)
        seconds, saved, _ = self.ask({"id": 2, "method": "masterdata.saveMolds",
                                      "params": {"fingerprint": fingerprint, "edits": [{"rowExcel": 2, "weightKg": 25}]}})
        if not json.loads(saved)["result"].get("saved"):
            raise SystemExit("%s: the save answered %s" % (os.path.basename(self.book), saved))
        self.save = min(self.save, seconds)

    def close(self):
        self.serve.stdin.close()
        self.serve.wait()


def main():
    cli, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    books = {
        "plain": products("", ""),
        "root": products("".join(' xmlns:p%d="u"' % i for i in range(ROOT_DECLARATIONS)), ""),
        "cells": products("", ' xmlns:x="%s"' % MAIN),
        "root-quarter": products("".join(' xmlns:p%d="u"' % i for i in range(ROOT_DECLARATIONS // 4)), "",
                                 QUARTER_ROWS),
        "cells-quarter": products("", ' xmlns:x="%s"' % MAIN, QUARTER_ROWS),
    }
    serves = {}
    for name, sheet in books.items():
        path = os.path.join(folder, name + ".xlsx")
        write_workbook(path, sheet)
        serves[name] = Serve(cli, os.path.join(folder, name), path)
    # The workbooks take turns, so that what else the machine does weighs on each alike.
    for _ in range(RUNS):
        for serve in serves.values():
            serve.run()
    for serve in serves.values():
        serve.close()
    figures = {name: (serve.load, serve.save) for name, serve in serves.items()}
    status = 0
    base_load, base_save = figures["plain"]
    print("plain: load %.1f ms, mold save %.1f ms" % (base_load * 1e3, base_save * 1e3))
    for name in ("root", "cells"):
        load, save = figures[name]
        ok = load <= LIMIT * base_load and save <= LIMIT * base_save
        print("%s: load %.1f ms (%.2f times), mold save %.1f ms (%.2f times)%s" % (
            name, load * 1e3, load / base_load, save * 1e3, save / base_save, "" if ok else "  over %.0f times" % LIMIT))
        status |= 0 if ok else 1
    for name in ("root", "cells"):
        (small_load, small_save), (load, save) = figures[name + "-quarter"], figures[name]
        ok = load <= GROWTH_LIMIT * small_load and save <= GROWTH_LIMIT * small_save
        print("%s at a quarter: load %.1f ms, mold save %.1f ms; at the whole, %.2f and %.2f times%s" % (
            name, small_load * 1e3, small_save * 1e3, load / small_load, save / small_save,
            "" if ok else "  over %.0f times" % GROWTH_LIMIT))
        status |= 0 if ok else 1
    return status


if __name__ == "__main__":
    sys.exit(main())
