#!/usr/bin/python3
"""Writes workbooks with openpyxl, so that the engine's reader meets files of another writer.

Usage: xlsx_fixtures.py KIND PATH
  values  one sheet "Values": A1 the date 2024-03-04, A3:C4 merged holding "merged" in A3,
          A5 the formula =1+1 without a cached value, B1 the number 1.5, C1 the text "abc",
          D1 True; a second sheet "Second" with A1 = 7.
  styled  three sheets "Items", "Notes", "Extra": bold and filled headers, number formats,
          formulas, a defined name "Rate", a list validation and an autoFilter on "Items", a
          bordered cell D7, and, added by hand, a shared formula C2:C4 (master C2 = A2*2)
          and a calculation chain.
  bench   one sheet "Data" of 10,000 rows by 20 columns: reals, integers, 3,000 distinct
          shared strings, booleans and dates, four columns of each.
"""
import datetime
import sys
import zipfile

import openpyxl
import openpyxl.utils


def values(path):
    book = openpyxl.Workbook()
    ws = book.active
    ws.title = "Values"
    ws["A1"] = datetime.date(2024, 3, 4)
    ws["B1"] = 1.5
    ws["C1"] = "abc"
    ws["D1"] = True
    ws["A3"] = "merged"
    ws.merge_cells("A3:C4")
    ws["A5"] = "=1+1"
    second = book.create_sheet("Second")
    second["A1"] = 7
    book.save(path)


def styled(path):
    from openpyxl.styles import Border, Font, PatternFill, Side
    from openpyxl.workbook.defined_name import DefinedName
    from openpyxl.worksheet.datavalidation import DataValidation
    book = openpyxl.Workbook()
    ws = book.active
    ws.title = "Items"
    for col, title in enumerate(["Size", "Double", "Twice", "Kind"], start=1):
        cell = ws.cell(row=1, column=col, value=title)
        cell.font = Font(bold=True)
        cell.fill = PatternFill("solid", fgColor="FFFFCC00")
    for r in range(2, 7):
        ws.cell(row=r, column=1, value=r * 1.25).number_format = "0.00"
        ws.cell(row=r, column=2, value="=A%d+A%d" % (r, r))
        ws.cell(row=r, column=3, value=r * 2.5)
        ws.cell(row=r, column=4, value="round" if r % 2 else "square")
    thin = Side(style="thin")
    ws["D7"] = "boxed"
    ws["D7"].border = Border(left=thin, right=thin, top=thin, bottom=thin)
    ws["E2"] = 0.125
    ws["E2"].number_format = "0.0%"
    dv = DataValidation(type="list", formula1='"round,square"', allow_blank=True)
    ws.add_data_validation(dv)
    dv.add("D2:D6")
    ws.auto_filter.ref = "A1:D6"
    book.defined_names.append(DefinedName("Rate", attr_text="Items!$E$2"))
    notes = book.create_sheet("Notes")
    notes["A1"] = "note"
    notes["B1"] = "=Items!A2*3"
    extra = book.create_sheet("Extra")
    extra["A1"] = 42
    extra["A1"].font = Font(italic=True)
    book.save(path)

    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    with zipfile.ZipFile(path) as z:
        parts = {i.filename: z.read(i.filename) for i in z.infolist()}
    sheet = parts["xl/worksheets/sheet1.xml"].decode()
    for r, f in ((2, '<f t="shared" ref="C2:C4" si="0">A2*2</f>'), (3, '<f t="shared" si="0"/>'),
                 (4, '<f t="shared" si="0"/>')):
        plain = '<c r="C%d" t="n"><v>%s</v></c>' % (r, repr(r * 2.5) if r * 2.5 % 1 else str(int(r * 2.5)))
        assert plain in sheet, plain
        sheet = sheet.replace(plain, '<c r="C%d">%s<v>%s</v></c>' % (r, f, r * 2.5))
    parts["xl/worksheets/sheet1.xml"] = sheet.encode()
    parts["xl/calcChain.xml"] = ('<?xml version="1.0" encoding="UTF-8"?>\n<calcChain xmlns="%s">'
                                 '<c r="B2" i="1"/><c r="C2"/><c r="C3"/><c r="C4"/><c r="B1" i="2"/>'
                                 '</calcChain>' % main).encode()
    rels = parts["xl/_rels/workbook.xml.rels"].decode()
    rels = rels.replace("</Relationships>", '<Relationship Id="rIdCalc" Type="http://schemas.openxmlformats'
                        '.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/>'
                        '</Relationships>')
    parts["xl/_rels/workbook.xml.rels"] = rels.encode()
    types = parts["[Content_Types].xml"].decode()
    types = types.replace("</Types>", '<Override PartName="/xl/calcChain.xml" ContentType="application/'
                          'vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>')
    parts["[Content_Types].xml"] = types.encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            z.writestr(name, data)


def bench(path):
    # Written part by part, since this openpyxl writes strings inline and the benchmark wants a
    # shared-string table as office applications write it; openpyxl reads it back in the timing.
    main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    ct = "application/vnd.openxmlformats-officedocument.spreadsheetml."
    strings = ["text %d" % i for i in range(3000)]
    start = datetime.date(2020, 1, 1)
    epoch = datetime.date(1899, 12, 30)
    rows = []
    for r in range(10000):
        cells = []
        for c in range(20):
            ref = "%s%d" % (openpyxl.utils.get_column_letter(c + 1), r + 1)
            group = c // 4
            if group == 0:
                cells.append('<c r="%s"><v>%r</v></c>' % (ref, (r * 20 + c) / 7.0))
            elif group == 1:
                cells.append('<c r="%s"><v>%d</v></c>' % (ref, r * 7 + c))
            elif group == 2:
                cells.append('<c r="%s" t="s"><v>%d</v></c>' % (ref, (r * 4 + c) % 3000))
            elif group == 3:
                cells.append('<c r="%s" t="b"><v>%d</v></c>' % (ref, (r + c) % 2))
            else:
                day = start + datetime.timedelta(days=(r + c) % 2000)
                cells.append('<c r="%s" s="1"><v>%d</v></c>' % (ref, (day - epoch).days))
        rows.append('<row r="%d">%s</row>' % (r + 1, "".join(cells)))
    parts = {
        "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?>\n<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="%ssheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="%sworksheet+xml"/>'
        '<Override PartName="/xl/sharedStrings.xml" ContentType="%ssharedStrings+xml"/>'
        '<Override PartName="/xl/styles.xml" ContentType="%sstyles+xml"/></Types>' % (ct, ct, ct, ct),
        "_rels/.rels": '<?xml version="1.0" encoding="UTF-8"?>\n<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % rel,
        "xl/workbook.xml": '<?xml version="1.0" encoding="UTF-8"?>\n<workbook xmlns="%s" xmlns:r="%s">'
        '<sheets><sheet name="Data" sheetId="1" r:id="rId1"/></sheets></workbook>' % (main, rel),
        "xl/_rels/workbook.xml.rels": '<?xml version="1.0" encoding="UTF-8"?>\n<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/>'
        '<Relationship Id="rId2" Type="%s/sharedStrings" Target="sharedStrings.xml"/>'
        '<Relationship Id="rId3" Type="%s/styles" Target="styles.xml"/></Relationships>' % (rel, rel, rel),
        "xl/styles.xml": '<?xml version="1.0" encoding="UTF-8"?>\n<styleSheet xmlns="%s">'
        '<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>'
        '<fills count="1"><fill><patternFill patternType="none"/></fill></fills>'
        '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
        '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
        '<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
        '<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs>'
        '</styleSheet>' % main,
        "xl/sharedStrings.xml": '<?xml version="1.0" encoding="UTF-8"?>\n<sst xmlns="%s" count="%d" uniqueCount="%d">%s</sst>'
        % (main, len(strings), len(strings), "".join("<si><t>%s</t></si>" % t for t in strings)),
        "xl/worksheets/sheet1.xml": '<?xml version="1.0" encoding="UTF-8"?>\n<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>'
        % (main, "".join(rows)),
    }
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text)


def main():
    kinds = {"values": values, "styled": styled, "bench": bench}
    if len(sys.argv) != 3 or sys.argv[1] not in kinds:
        print("usage: xlsx_fixtures.py values|styled|bench PATH", file=sys.stderr)
        return 2
    kinds[sys.argv[1]](sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
