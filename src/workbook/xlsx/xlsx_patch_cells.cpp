// Cell writes and clears of the patch book's active sheet.
#include <cmath>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "workbook/xlsx/xlsx_number.h"
#include "workbook/xlsx/xlsx_patch_book.h"
#include "workbook/xlsx/xlsx_patch_sheet.h"
#include "workbook/xlsx/xlsx_xml.h"

namespace tqxlsx {

namespace {

bool qHexDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f'); }

// Excel reads "_xHHHH_" in a string as the character HHHH: controls are written that way, and
// so are U+FFFE and U+FFFF, which XML cannot hold as characters but the escape gives back; a
// literal pattern gets its underscore escaped so that it reads back as written. A carriage
// return is escaped too: written as it is, every XML reader takes it for a line end and gives a
// line feed back. What no escape can carry (a surrogate, a value beyond U+10FFFF) becomes U+FFFD.
std::wstring gEscapedCellText(const std::wstring& text) {
    static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring out;
    out.reserve(text.size());
    const std::size_t length = text.size();
    for (std::size_t i = 0; i < length; ++i) {
        const wchar_t c = text[i];
        if (c == L'_' && i + 6 < length && text[i + 1] == L'x' && qHexDigit(text[i + 2]) && qHexDigit(text[i + 3]) &&
            qHexDigit(text[i + 4]) && qHexDigit(text[i + 5]) && text[i + 6] == L'_') {
            out += L"_x005F_";
            continue;
        }
        const bool qNonCharacter = c == 0xFFFE || c == 0xFFFF;
        if ((static_cast<std::int32_t>(c) > 31 && !qNonCharacter) || c == L'\t' || c == L'\n') {
            out += gXmlCarriableChar(c);
            continue;
        }
        const auto bits = static_cast<std::uint32_t>(c);
        out += L"_x";
        for (int shift = 12; shift >= 0; shift -= 4) {
            out += kHex[(bits >> shift) & 0xF];
        }
        out += L'_';
    }
    return out;
}

// The cell at (row, column), emptied, or null when the edit is off the sheet.
pugi::xml_node gFreshCell(XlsxPatchState& book, std::int32_t row, std::int32_t column) {
    if (!qOnSheet(row, column)) {
        return {};
    }
    pugi::xml_node cell = gEnsureCell(book, row, column);
    oResetCell(book, cell);
    book.qCellsEdited = true;
    return cell;
}

void oRemoveMergesAt(XlsxPatchState& book, std::int32_t row, std::int32_t column) {
    pugi::xml_node worksheet = book.activeSheet.child("worksheet");
    pugi::xml_node mergeCells = worksheet.child("mergeCells");
    if (!mergeCells) {
        return;
    }
    std::vector<pugi::xml_node> merges(mergeCells.children("mergeCell").begin(),
                                       mergeCells.children("mergeCell").end());
    for (pugi::xml_node merge : merges) {
        const std::string ref = merge.attribute("ref").as_string();
        if (book.mergeRefs.count(book.activePartPath + "\n" + ref) != 0) {
            continue;
        }
        std::int32_t r0 = 0, r1 = 0, c0 = 0, c1 = 0;
        if (qParseRangeRef(ref, r0, r1, c0, c1) && r0 <= row && row <= r1 && c0 <= column && column <= c1) {
            mergeCells.remove_child(merge);
        }
    }
    if (mergeCells.child("mergeCell")) {
        oSetCountAttribute(mergeCells, "mergeCell");
    } else {
        worksheet.remove_child(mergeCells);
    }
}

}  // namespace

void XlsxPatchBook::saveText(std::int32_t row, std::int32_t column, const std::wstring& text) {
    XlsxPatchState& book = *state_;
    pugi::xml_node cell = gFreshCell(book, row, column);
    if (!cell) {
        return;
    }
    cell.append_attribute("t") = "inlineStr";
    cell.append_child("is").append_child("t").text().set(gUtf8FromWide(gEscapedCellText(text)).c_str());
    oGrowDimension(book.activeSheet, row, row, column, column);
}

void XlsxPatchBook::saveNumber(std::int32_t row, std::int32_t column, double value) {
    XlsxPatchState& book = *state_;
    pugi::xml_node cell = gFreshCell(book, row, column);
    if (!cell) {
        return;
    }
    // "inf" or "nan" as a number is refused by Excel; an error value is what a formula would show.
    if (!std::isfinite(value)) {
        cell.append_attribute("t") = "e";
        cell.append_child("v").text().set("#NUM!");
    } else {
        cell.append_child("v").text().set(gUtf8FromWide(gNumberText(value)).c_str());
    }
    oGrowDimension(book.activeSheet, row, row, column, column);
}

void XlsxPatchBook::saveBool(std::int32_t row, std::int32_t column, bool value) {
    XlsxPatchState& book = *state_;
    pugi::xml_node cell = gFreshCell(book, row, column);
    if (!cell) {
        return;
    }
    cell.append_attribute("t") = "b";
    cell.append_child("v").text().set(value ? "1" : "0");
    oGrowDimension(book.activeSheet, row, row, column, column);
}

void XlsxPatchBook::clearCell(std::int32_t row, std::int32_t column) {
    XlsxPatchState& book = *state_;
    if (!qOnSheet(row, column)) {
        return;
    }
    book.qCellsEdited = true;
    oRemoveMergesAt(book, row, column);
    pugi::xml_node cell = gFindCell(book, row, column);
    if (!cell) {
        return;
    }
    if (pugi::xml_attribute style = cell.attribute("s")) {
        const std::int32_t plain = gStyleWithoutBorder(book, style.as_int());
        if (plain != kNoStyle) {
            oResetCell(book, cell);
            oSetIntAttribute(cell, "s", plain);
            return;
        }
    }
    oResetCell(book, cell);  // a dropped formula must still be noticed
    pugi::xml_node rowNode = cell.parent();
    rowNode.remove_child(cell);
    const bool qOnlyR = !rowNode.first_attribute() || (std::string_view(rowNode.first_attribute().name()) == "r" &&
                                                       !rowNode.first_attribute().next_attribute());
    if (!rowNode.first_child() && qOnlyR) {
        book.rowCursor = {};
        std::erase(book.disorderedRows, rowNode);
        gSheetData(book.activeSheet).remove_child(rowNode);
    }
    oRecountUsedRange(book);
}

}  // namespace tqxlsx
