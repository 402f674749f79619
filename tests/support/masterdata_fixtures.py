#!/usr/bin/python3
"""Writes masterdata workbooks with openpyxl, so that the engine meets files of another writer.

Usage: masterdata_fixtures.py KIND PATH
  spec    the workbook that a JSON object on standard input describes:
          {"sheets": [{"name": "Products",
                       "rows": [["序号", "产品名称", ...], [1, "tank", ...], ...],
                       "merges": ["K3:L4"], "fills": {"K3": "FFFF0000"},
                       "formats": {"B2": "0.00"}, "bold": ["A1"]}, ...]}
          Row lists start at sheet row 1 (the header row); null leaves a cell empty and a text
          starting with "=" is a formula. A sheet's "shared" ranges (["F2:F9"]) turn the
          formulas of each into one shared formula, as spreadsheet programs store a filled-down
          one: the top-left cell keeps the text as the master, every other formula cell of the
          range refers to it; "cached" ({"F2": 15, "D2": "60*40*40"}) gives formula cells their
          cached values (a text one as a string result). "arrays" (["F2:F9"]) makes the formula
          of each range's top-left cell an array formula over the range. Elements may be spelled
          with a namespace prefix, as XML allows: "prefixed" ({"F2": namespace}) writes the
          formula element of each cell as "x:f", declaring x for that namespace on the element
          itself, and "every-prefixed" (true) writes every element of the sheet under the prefix
          x, which its root declares for the spreadsheet namespace. A sheet's "shared-strings"
          (true) moves its text cells into the shared-string table xl/sharedStrings.xml, as
          spreadsheet programs store them. The object's "prefixed-parts" (["xl/workbook.xml",
          "xl/sharedStrings.xml", ...]) writes every element of each of those parts under the
          prefix x, declared on its root for the namespace the part declared as its default.
  bench   the benchmark masterdata: a product sheet of 4,999 rows by 25 columns under the
          Chinese headers and an equipment sheet of 500 rows under the English ones.
  bench-sized  the benchmark masterdata of the size that a JSON object on standard input gives,
          {"products": 1250, "equipment": 125}; with "shared": {"columns": ["L", "W:Y"],
          "rows": 2} the cells of each column range become shared formulas of that many rows,
          the top-left cell of each block its master (weights "D2*2+E2", lengths "D2+30",
          moved from there) and every cell keeping its value as the cached one.
  padded  a masterdata of 50 product and 10 equipment rows with a picture of noise on the
          product sheet, about 5 MB packed.
  bench-assets  the benchmark masterdata whose product rows 1, 51, 101, ... (100 of them) name
          the geometry assets that a JSON list on standard input gives, in turn: each item is
          [GeometrySourceKind, ShapeDefinitionId, GeometryAssetId, GeometryAssetRevision,
          size in centimetres]; those molds are square and of that size.
"""
import json
import random
import re
import sys
import zipfile
from xml.sax.saxutils import escape as xml_escape

import openpyxl
from openpyxl.styles import Font, PatternFill
from openpyxl.utils import get_column_letter
from openpyxl.utils.cell import column_index_from_string, coordinate_from_string

PRODUCT_HEADERS = ["序号", "客户", "产品名称", "最低库存数量", "模具总数", "一模出件数", "底面形状",
                   "GeometrySourceKind", "ShapeDefinitionId", "GeometryAssetId", "GeometryAssetRevision",
                   "模具重量", "开模后最大尺寸", "模板片数", "实际设备", "换模频率", "原材料", "基础壁厚",
                   "最小使用设备", "参数匹配", "其他特性", "颜色", "长(cm)", "宽(cm)", "高(cm)"]
EQUIPMENT_HEADERS = ["Model", "StraightEnvelopeDiaMm", "StraightSpiderDiaMm", "StraightDeadHeightMm",
                     "OffsetArmVertDiaMm", "OffsetArmSpiderDiaMm", "OffsetArmSpiderYMm", "OffsetArmHorzDiaMm",
                     "OffsetArmRiserHeightMm", "MaxLoadWeightKg"]


def fill_sheet(ws, sheet):
    for r, row in enumerate(sheet.get("rows", []), start=1):
        for c, value in enumerate(row, start=1):
            if value is not None:
                ws.cell(row=r, column=c, value=value)
    for ref in sheet.get("merges", []):
        ws.merge_cells(ref)
    for ref, rgb in sheet.get("fills", {}).items():
        ws[ref].fill = PatternFill("solid", fgColor=rgb)
    for ref, fmt in sheet.get("formats", {}).items():
        ws[ref].number_format = fmt
    for ref in sheet.get("bold", []):
        ws[ref].font = Font(bold=True)


def cell_pattern(ref):
    return re.compile(r'<c r="%s"([^>]*)>(.*?)</c>' % ref)


def share_formulas(xml, ranges, cached):
    """The worksheet XML that openpyxl wrote with its formulas shared and cached as asked."""
    for si, ref in enumerate(ranges):
        (c0, r0), (c1, r1) = (coordinate_from_string(part) for part in ref.split(":"))
        for row in range(r0, r1 + 1):
            for col in range(column_index_from_string(c0), column_index_from_string(c1) + 1):
                at = "%s%d" % (get_column_letter(col), row)
                if at == "%s%d" % (c0, r0):
                    shared = '<f t="shared" ref="%s" si="%d">' % (ref, si)
                    xml = cell_pattern(at).sub(lambda m: '<c r="%s"%s>%s</c>' % (
                        at, m.group(1), m.group(2).replace("<f>", shared, 1)), xml)
                else:
                    xml = cell_pattern(at).sub(lambda m: '<c r="%s"%s>%s</c>' % (
                        at, m.group(1), re.sub(r"<f>.*?</f>", '<f t="shared" si="%d"/>' % si, m.group(2))), xml)
    for at, value in cached.items():
        text = xml_escape(value) if isinstance(value, str) else repr(value)
        kind = ' t="str"' if isinstance(value, str) else ""
        xml = cell_pattern(at).sub(lambda m: '<c r="%s"%s%s>%s</c>' % (
            at, m.group(1), kind, re.sub(r"<v>.*?</v>|<v/>", "<v>%s</v>" % text, m.group(2))), xml)
    return xml


NS_MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"


def respell(xml, sheet):
    """The worksheet XML with its array formulas and namespace prefixes as the sheet asks."""
    for ref in sheet.get("arrays", []):
        at = ref.split(":")[0]
        xml = cell_pattern(at).sub(lambda m: '<c r="%s"%s>%s</c>' % (
            at, m.group(1), m.group(2).replace("<f>", '<f t="array" ref="%s">' % ref, 1)), xml)
    for at, namespace in sheet.get("prefixed", {}).items():
        xml = cell_pattern(at).sub(lambda m: '<c r="%s"%s>%s</c>' % (
            at, m.group(1), re.sub(r"<f([ >/])", r'<x:f xmlns:x="%s"\1' % namespace,
                                   m.group(2).replace("</f>", "</x:f>"))), xml)
    if sheet.get("every-prefixed"):
        xml = prefix_every_element(xml)
    return xml


def prefix_every_element(xml):
    """The part's XML with every element under the prefix x, which the root declares for the
    namespace that the part declared first as its default."""
    xml = re.sub(r"<(/?)(?![?!])([A-Za-z_][\w.-]*)(?=[\s/>])", r"<\1x:\2", xml)
    return re.sub(r' xmlns="([^"]*)"', r' xmlns:x="\1"', xml, count=1)


def share_strings(xml, table):
    """The worksheet XML with its inline strings as indexes into `table`, which they join."""
    def shared(m):
        table.append("<si><t%s>%s</t></si>" % (m.group(3), m.group(4)))
        return '<c %st="s"%s><v>%d</v></c>' % (m.group(1), m.group(2), len(table) - 1)
    return re.sub(r'<c ([^>]*?)t="inlineStr"([^>]*)><is><t([^>]*)>(.*?)</t></is></c>', shared, xml)


def add_shared_strings(parts, table):
    """The package with the shared-string table, its relationship and its content type."""
    parts["xl/sharedStrings.xml"] = ('<sst xmlns="%s" count="%d" uniqueCount="%d">%s</sst>' % (
        NS_MAIN, len(table), len(table), "".join(table))).encode()
    relationship = ('<Relationship Id="rIdStrings" Target="sharedStrings.xml" Type="http://schemas.'
                    'openxmlformats.org/officeDocument/2006/relationships/sharedStrings"/>')
    rels = parts["xl/_rels/workbook.xml.rels"].decode()
    parts["xl/_rels/workbook.xml.rels"] = rels.replace("</Relationships>", relationship + "</Relationships>").encode()
    override = ('<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-'
                'officedocument.spreadsheetml.sharedStrings+xml"/>')
    types = parts["[Content_Types].xml"].decode()
    parts["[Content_Types].xml"] = types.replace("</Types>", override + "</Types>").encode()


def from_spec(path):
    spec = json.load(sys.stdin)
    book = openpyxl.Workbook()
    book.remove(book.active)
    for sheet in spec["sheets"]:
        fill_sheet(book.create_sheet(sheet["name"]), sheet)
    book.save(path)
    respelled = ("shared", "cached", "arrays", "prefixed", "every-prefixed", "shared-strings")
    if not spec.get("prefixed-parts") and not any(sheet.get(key) for sheet in spec["sheets"] for key in respelled):
        return
    with zipfile.ZipFile(path) as package:
        infos = package.infolist()
        parts = {info.filename: package.read(info) for info in infos}
    table = []
    for info in infos:
        name = info.filename
        if name.startswith("xl/worksheets/sheet") and name.endswith(".xml"):
            sheet = spec["sheets"][int(name[len("xl/worksheets/sheet"):-4]) - 1]
            data = share_formulas(parts[name].decode(), sheet.get("shared", []), sheet.get("cached", {}))
            if sheet.get("shared-strings"):
                data = share_strings(data, table)
            parts[name] = respell(data, sheet).encode()
    if table:
        add_shared_strings(parts, table)
    for name in spec.get("prefixed-parts", []):
        parts[name] = prefix_every_element(parts[name].decode()).encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for info in infos:
            package.writestr(info, parts.pop(info.filename))
        for name, data in parts.items():
            package.writestr(name, data)


def bench_book(product_rows=4999, equipment_rows=500):
    rng = random.Random(56)
    book = openpyxl.Workbook()
    products = book.active
    products.title = "产品"
    products.append(PRODUCT_HEADERS)
    for i in range(1, product_rows + 1):
        round_mold = i % 7 == 0
        l, w, h = rng.randint(30, 200), rng.randint(30, 200), rng.randint(20, 150)
        size = "Ø%d*%d" % (l, h) if round_mold else "%d*%d*%d" % (l, w, h)
        products.append([i, "客户%d" % (i % 40), "产品%05d" % i, rng.randint(0, 50), rng.randint(1, 4),
                         rng.randint(1, 3), "圆" if round_mold else "方", None, None, None, None,
                         round(rng.uniform(20, 400), 1), size, rng.randint(2, 8), "设备%d" % (i % 12),
                         "每周", "PE", round(rng.uniform(3, 9), 1), rng.randint(1, 6), "是", "无",
                         "#%06X" % rng.randint(0, 0xFFFFFF), l, None if round_mold else w, h])
    equipment = book.create_sheet("设备")
    equipment.append(EQUIPMENT_HEADERS)
    for i in range(1, equipment_rows + 1):
        offset = i % 3 == 0
        equipment.append(["M-%03d" % i, None if offset else 4000 + i, None if offset else 3000 + i,
                          None if offset else 300, 4200 + i if offset else None, 2800 + i if offset else None,
                          250 if offset else None, 3900 + i if offset else None, "300,450.5" if offset else None,
                          800 + i])
    return book


def bench(path):
    bench_book().save(path)


def shared_blocks(xml, columns, height, last_row):
    """The product sheet XML with the number cells of each column range in shared formulas of
    `height` rows, in one pass over the cells."""
    plan = {}
    si = 0
    for span in columns:
        first, last = (column_index_from_string(part) for part in (span.split(":") * 2)[:2])
        text = "D{0}*2+E{0}" if first == column_index_from_string("L") else "D{0}+30"
        for top in range(2, last_row + 1, height):
            bottom = min(last_row, top + height - 1)
            ref = "%s%d:%s%d" % (get_column_letter(first), top, get_column_letter(last), bottom)
            for row in range(top, bottom + 1):
                for col in range(first, last + 1):
                    master = row == top and col == first
                    plan["%s%d" % (get_column_letter(col), row)] = (
                        '<f t="shared" ref="%s" si="%d">%s</f>' % (ref, si, text.format(top)) if master
                        else '<f t="shared" si="%d"/>' % si)
            si += 1

    def formula(m):
        f = plan.get(m.group(1))
        return m.group(0) if f is None else '<c r="%s"%s>%s<v>%s</v></c>' % (m.group(1), m.group(2), f, m.group(3))
    return re.sub(r'<c r="([A-Z]+\d+)"([^>]*)><v>([^<]*)</v></c>', formula, xml)


def bench_sized(path):
    size = json.load(sys.stdin)
    book = bench_book(size["products"], size["equipment"])
    book.save(path)
    shared = size.get("shared")
    if not shared:
        return
    with zipfile.ZipFile(path) as package:
        infos = package.infolist()
        parts = {info.filename: package.read(info) for info in infos}
    sheet = "xl/worksheets/sheet1.xml"
    parts[sheet] = shared_blocks(parts[sheet].decode(), shared["columns"], shared["rows"],
                                 size["products"] + 1).encode()
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as package:
        for info in infos:
            package.writestr(info, parts[info.filename])


def bench_assets(path):
    assets = json.load(sys.stdin)
    book = bench_book()
    products = book.worksheets[0]
    for n, row in enumerate(range(2, 5001, 50)):
        kind, definition, asset_id, revision, size = assets[n % len(assets)]
        values = {7: "方", 8: kind, 9: definition, 10: asset_id, 11: revision, 13: "%s*%s*%s" % (size, size, size),
                  23: size, 24: size, 25: size}
        for column, value in values.items():
            products.cell(row=row, column=column, value=value)
    book.save(path)


def padded(path):
    # A product picture of noise, which no compression shrinks, carries the size.
    import io
    from openpyxl.drawing.image import Image as SheetImage
    from openpyxl.drawing.spreadsheet_drawing import AnchorMarker, TwoCellAnchor
    from PIL import Image
    book = bench_book(50, 10)
    rng = random.Random(5)
    picture = io.BytesIO()
    Image.frombytes("RGB", (1300, 1300), rng.randbytes(1300 * 1300 * 3)).save(picture, "PNG")
    picture.seek(0)
    image = SheetImage(picture)
    anchor = TwoCellAnchor()
    anchor._from = AnchorMarker(col=26, row=1)
    anchor.to = AnchorMarker(col=34, row=30)
    image.anchor = anchor
    book.worksheets[0].add_image(image)
    book.save(path)


def main():
    kinds = {"spec": from_spec, "bench": bench, "bench-sized": bench_sized, "padded": padded,
             "bench-assets": bench_assets}
    if len(sys.argv) != 3 or sys.argv[1] not in kinds:
        print("usage: masterdata_fixtures.py spec|bench|bench-sized|padded|bench-assets PATH", file=sys.stderr)
        return 2
    kinds[sys.argv[1]](sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
