#!/usr/bin/python3
"""Independent check of an XLSX package that the engine wrote.

Usage: xlsx_check.py PACKAGE

Checks the package structure (ZIP CRCs, part names unique ignoring case, well-formed XML
parts with content types, relationship targets present, worksheet children in schema order,
rows and cells ascending, every cell within the sheet's dimension), then reads every sheet
through openpyxl, also in its read-only mode, which trusts the dimension and must read the same
cells (pandas reads workbooks so), and prints the values as
one JSON object: {"sheets": [{"name": ..., "cells": {"A1": value, ...}, "formulas": {"A5":
"=1+1", ...}, "styles": {"A1": [number format, bold, italic, size, fill, left, right, top,
bottom], ...}, "layout": {...}}]}, where "styles" holds every cell whose style is not the
default and "layout" the sheet's state, merged ranges, custom column widths, page setup, zoom,
print area and two-cell anchored pictures as openpyxl reads them. Dates are
written in ISO form. Any fault is printed to standard error and exits with status 1; so does a
missing openpyxl, so that a test can never pass without the independent reader.
"""
import datetime
import json
import posixpath
import sys
import zipfile
import xml.etree.ElementTree as ET

try:
    import openpyxl
    from openpyxl.utils.cell import coordinate_from_string, column_index_from_string
except ImportError as e:  # pragma: no cover - the failure itself is the point
    print("xlsx_check: openpyxl is not available: %s" % e, file=sys.stderr)
    sys.exit(1)

NS_MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
NS_CT = "http://schemas.openxmlformats.org/package/2006/content-types"
NS_REL = "http://schemas.openxmlformats.org/package/2006/relationships"
WORKSHEET_TYPE = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"
WORKSHEET_ORDER = [
    "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
    "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState",
    "dataConsolidate", "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting",
    "dataValidations", "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter",
    "rowBreaks", "colBreaks", "customProperties", "cellWatches", "ignoredErrors", "smartTags",
    "drawing", "legacyDrawing", "legacyDrawingHF", "drawingHF", "picture", "oleObjects",
    "controls", "webPublishItems", "tableParts", "extLst",
]


class Fault(Exception):
    pass


def local(tag):
    return tag.rsplit("}", 1)[-1]


def check_structure(path):
    try:
        z = zipfile.ZipFile(path)
    except zipfile.BadZipFile as e:
        raise Fault("not a ZIP package: %s" % e)
    bad = z.testzip()
    if bad is not None:
        raise Fault("bad CRC or data in %s" % bad)
    names = [i.filename for i in z.infolist() if not i.filename.endswith("/")]
    folded = {}
    for n in names:
        if n.lower() in folded:
            raise Fault("part names equal ignoring case: %s, %s" % (folded[n.lower()], n))
        folded[n.lower()] = n
    if "[content_types].xml" not in folded:
        raise Fault("no [Content_Types].xml")
    docs = {}
    for n in names:
        if n.lower().endswith((".xml", ".rels")):
            try:
                docs[n] = ET.fromstring(z.read(n))
            except ET.ParseError as e:
                raise Fault("part %s is not well-formed: %s" % (n, e))
    types = docs[folded["[content_types].xml"]]
    defaults = {d.get("Extension", "").lower(): d.get("ContentType") for d in types if local(d.tag) == "Default"}
    overrides = {o.get("PartName", "").lower(): o.get("ContentType") for o in types if local(o.tag) == "Override"}
    content = {}
    for n in names:
        if n == folded["[content_types].xml"]:
            continue
        ext = n.rsplit(".", 1)[-1].lower() if "." in n else ""
        ct = overrides.get("/" + n.lower(), defaults.get(ext))
        if ct is None:
            raise Fault("part %s has no content type" % n)
        content[n] = ct
    for n, doc in docs.items():
        if not n.lower().endswith(".rels"):
            continue
        folder = posixpath.dirname(posixpath.dirname(n))
        for rel in doc:
            if rel.get("TargetMode") == "External":
                continue
            target = rel.get("Target", "")
            full = target.lstrip("/") if target.startswith("/") else posixpath.normpath(posixpath.join(folder, target))
            if full.lower() not in folded:
                raise Fault("relationship %s of %s points at missing part %s" % (rel.get("Id"), n, full))
    for n, ct in content.items():
        if ct == WORKSHEET_TYPE:
            check_worksheet(n, docs[n])


def dimension_of(name, doc):
    """The first and last row and column (1-based) of the sheet's dimension, or None without one."""
    dimension = doc.find("{%s}dimension" % NS_MAIN)
    if dimension is None:
        return None
    ref = dimension.get("ref", "")
    try:
        ends = []
        for end in ref.split(":"):
            letters, row = coordinate_from_string(end)
            ends.append((row, column_index_from_string(letters)))
    except Exception:
        raise Fault("%s: dimension %r is no cell range" % (name, ref))
    if len(ends) == 1:
        ends.append(ends[0])
    if len(ends) != 2:
        raise Fault("%s: dimension %r is no cell range" % (name, ref))
    return ends[0][0], ends[1][0], ends[0][1], ends[1][1]


def check_worksheet(name, doc):
    last = -1
    for child in doc:
        tag = local(child.tag)
        if tag not in WORKSHEET_ORDER:
            raise Fault("%s: unknown worksheet child %s" % (name, tag))
        at = WORKSHEET_ORDER.index(tag)
        if at < last or (at == last and tag not in ("conditionalFormatting",)):
            raise Fault("%s: worksheet child %s out of schema order" % (name, tag))
        last = at
    data = doc.find("{%s}sheetData" % NS_MAIN)
    if data is None:
        raise Fault("%s: no sheetData" % name)
    bounds = dimension_of(name, doc)
    previous_row = 0
    for row in data:
        r = int(row.get("r", "0"))
        if r <= previous_row:
            raise Fault("%s: row %d does not ascend" % (name, r))
        previous_row = r
        previous_col = 0
        for c in row:
            ref = c.get("r")
            if ref is None:
                raise Fault("%s: a cell of row %d has no reference" % (name, r))
            letters, cell_row = coordinate_from_string(ref)
            col = column_index_from_string(letters)
            if cell_row != r or col <= previous_col:
                raise Fault("%s: cell %s out of order in row %d" % (name, ref, r))
            if bounds is not None and not (bounds[0] <= r <= bounds[1] and bounds[2] <= col <= bounds[3]):
                raise Fault("%s: cell %s lies outside the dimension" % (name, ref))
            previous_col = col


def value_of(v):
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        return v.isoformat()
    return v


def style_of(cell):
    fill = cell.fill.fgColor.rgb if cell.fill is not None and cell.fill.fgColor is not None else None
    b = cell.border
    return [cell.number_format, bool(cell.font.b), bool(cell.font.i), cell.font.sz,
            fill if isinstance(fill, str) else None,
            b.left.style, b.right.style, b.top.style, b.bottom.style]


def layout_of(ws):
    images = []
    for image in ws._images:
        a = image.anchor
        xfrm = a.pic.spPr.xfrm if a.pic is not None and a.pic.spPr is not None else None
        ext = xfrm.ext if xfrm is not None else None  # openpyxl itself writes pictures without one
        images.append([a._from.row, a._from.col, a.to.row, a.to.col,
                       ext.cx if ext is not None else None, image.width, image.height])
    widths = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
    ps = ws.page_setup
    return {"state": ws.sheet_state, "merged": sorted(str(r) for r in ws.merged_cells.ranges),
            "widths": widths, "orientation": ps.orientation, "paper": ps.paperSize,
            "fit": [ps.fitToWidth, ps.fitToHeight], "fitToPage": ws.sheet_properties.pageSetUpPr.fitToPage
            if ws.sheet_properties.pageSetUpPr is not None else None,
            "zoom": ws.sheet_view.zoomScale, "print_area": ws.print_area, "images": images}


def values_of(ws):
    """The cells of a sheet that hold a value, by their references."""
    cells = {}
    for row in ws.iter_rows():
        for cell in row:
            if cell.value is not None:
                cells[cell.coordinate] = value_of(cell.value)
    return cells


def main():
    if len(sys.argv) != 2:
        print("usage: xlsx_check.py PACKAGE", file=sys.stderr)
        return 2
    try:
        check_structure(sys.argv[1])
        book = openpyxl.load_workbook(sys.argv[1], data_only=True)
        formulas_book = openpyxl.load_workbook(sys.argv[1])
        streamed_book = openpyxl.load_workbook(sys.argv[1], read_only=True, data_only=True)
        streamed = [values_of(ws) for ws in streamed_book.worksheets]
        streamed_book.close()
    except Fault as e:
        print("xlsx_check: %s" % e, file=sys.stderr)
        return 1
    except Exception as e:  # openpyxl refusing the package is a fault of the package
        print("xlsx_check: openpyxl cannot read the package: %r" % e, file=sys.stderr)
        return 1
    out = {"sheets": []}
    for ws, fws, streamed_cells in zip(book.worksheets, formulas_book.worksheets, streamed):
        cells = values_of(ws)
        if streamed_cells != cells:
            missed = sorted(set(cells) - set(streamed_cells))
            print("xlsx_check: sheet %s reads otherwise in openpyxl's read-only mode; cells it does not read: %s"
                  % (ws.title, ", ".join(missed)), file=sys.stderr)
            return 1
        styles = {}
        for row in ws.iter_rows():
            for cell in row:
                if cell.has_style and cell.style_id != 0:
                    styles[cell.coordinate] = style_of(cell)
        formulas = {}
        for row in fws.iter_rows():
            for cell in row:
                if cell.data_type == "f":
                    formulas[cell.coordinate] = str(cell.value)
        out["sheets"].append({"name": ws.title, "cells": cells, "formulas": formulas, "styles": styles,
                              "layout": layout_of(ws)})
    json.dump(out, sys.stdout, sort_keys=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
