// Merges, column widths, page breaks and page settings of the patch book's active sheet.
#include <cmath>
#include <string>

#include "foundation/utf8.h"
#include "workbook/xlsx/xlsx_number.h"
#include "workbook/xlsx/xlsx_patch_book.h"
#include "workbook/xlsx/xlsx_patch_sheet.h"

namespace tqxlsx {

namespace {

// A merged range shows one value across its columns; the right borders of the cells inside it
// would draw lines through that value.
void oStripMergeRightBorders(XlsxPatchState& book, std::int32_t firstRow, std::int32_t lastRow,
                             std::int32_t firstColumn, std::int32_t lastColumn) {
    if (lastColumn <= firstColumn || firstRow > lastRow) {
        return;
    }
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
            pugi::xml_node cell = gFindCell(book, row, column);
            pugi::xml_attribute style = cell.attribute("s");
            if (!style) {
                continue;
            }
            const std::int32_t plain = gStyleWithoutRightBorder(book, style.as_int());
            if (plain != kNoStyle) {
                style.set_value(plain);
            }
        }
    }
}

}  // namespace

void XlsxPatchBook::merge(std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstColumn,
                          std::int32_t lastColumn) {
    XlsxPatchState& book = *state_;
    if (!qOnSheet(firstRow, firstColumn) || !qOnSheet(lastRow, lastColumn)) {
        return;
    }
    gSheetData(book.activeSheet);
    pugi::xml_node mergeCells = gEnsureWorksheetChild(book.activeSheet, "mergeCells");
    const std::string ref = gCellRef(firstRow, firstColumn) + ":" + gCellRef(lastRow, lastColumn);
    book.mergeRefs.insert(book.activePartPath + "\n" + ref);
    for (pugi::xml_node existing : mergeCells.children("mergeCell")) {
        if (ref == existing.attribute("ref").as_string()) {
            oStripMergeRightBorders(book, firstRow, lastRow, firstColumn, lastColumn);
            return;
        }
    }
    mergeCells.append_child("mergeCell").append_attribute("ref") = ref.c_str();
    oStripMergeRightBorders(book, firstRow, lastRow, firstColumn, lastColumn);
    oSetCountAttribute(mergeCells, "mergeCell");
    oGrowDimension(book.activeSheet, firstRow, lastRow, firstColumn, lastColumn);
}

void XlsxPatchBook::useColWidth(std::int32_t column, double width) {
    // A width that is not a number cannot be written as one.
    if (!qOnSheet(0, column) || !std::isfinite(width)) {
        return;
    }
    pugi::xml_node cols = gEnsureWorksheetChild(state_->activeSheet, "cols");
    const std::int32_t n = column + 1;
    const std::string widthText = gUtf8FromWide(gNumberText(width));
    for (pugi::xml_node col : cols.children("col")) {
        if (col.attribute("min").as_int() == n && col.attribute("max").as_int() == n) {
            oSetTextAttribute(col, "width", widthText.c_str());
            oSetIntAttribute(col, "customWidth", 1);
            return;
        }
    }
    pugi::xml_node col = cols.append_child("col");
    col.append_attribute("min") = n;
    col.append_attribute("max") = n;
    col.append_attribute("width") = widthText.c_str();
    col.append_attribute("customWidth") = 1;
}

void XlsxPatchBook::useHorizontalPageBreak(std::int32_t row) {
    if (!qOnSheet(row, 0)) {
        return;
    }
    pugi::xml_node rowBreaks = gEnsureWorksheetChild(state_->activeSheet, "rowBreaks");
    for (pugi::xml_node brk : rowBreaks.children("brk")) {
        if (brk.attribute("id").as_int() == row + 1) {
            return;
        }
    }
    pugi::xml_node brk = rowBreaks.append_child("brk");
    brk.append_attribute("id") = row + 1;
    brk.append_attribute("max") = 16383;
    brk.append_attribute("man") = 1;
    oSetCountAttribute(rowBreaks, "brk");
    oSetIntAttribute(rowBreaks, "manualBreakCount", gChildCount(rowBreaks, "brk"));
}

void XlsxPatchBook::useLandscape(bool landscape) {
    oSetTextAttribute(gEnsureWorksheetChild(state_->activeSheet, "pageSetup"), "orientation",
                      landscape ? "landscape" : "portrait");
}

void XlsxPatchBook::usePaper(std::int32_t paperSize) {
    if (paperSize < 1) {
        return;
    }
    oSetIntAttribute(gEnsureWorksheetChild(state_->activeSheet, "pageSetup"), "paperSize", paperSize);
}

void XlsxPatchBook::usePrintFit(std::int32_t pagesWide, std::int32_t pagesTall) {
    pugi::xml_node pageSetup = gEnsureWorksheetChild(state_->activeSheet, "pageSetup");
    oSetIntAttribute(pageSetup, "fitToWidth", pagesWide < 0 ? 0 : pagesWide);
    oSetIntAttribute(pageSetup, "fitToHeight", pagesTall < 0 ? 0 : pagesTall);
    pugi::xml_node sheetPr = gEnsureWorksheetChild(state_->activeSheet, "sheetPr");
    pugi::xml_node pageSetUpPr = sheetPr.child("pageSetUpPr");
    if (!pageSetUpPr) {
        pageSetUpPr = sheetPr.append_child("pageSetUpPr");
    }
    oSetIntAttribute(pageSetUpPr, "fitToPage", 1);
}

void XlsxPatchBook::useZoom(std::int32_t percent) {
    if (percent < 1) {
        return;
    }
    pugi::xml_node sheetViews = gEnsureWorksheetChild(state_->activeSheet, "sheetViews");
    pugi::xml_node view = sheetViews.child("sheetView");
    if (!view) {
        view = sheetViews.append_child("sheetView");
        view.append_attribute("workbookViewId") = 0;
    }
    oSetIntAttribute(view, "zoomScale", percent);
    oSetIntAttribute(view, "zoomScaleNormal", percent);
}

}  // namespace tqxlsx
