#pragma once
// Sheets of the layout workbook written into an in-memory book, and the cells read back as the
// sheet recorded them: the display unit held for a scope, a sheet written by one of the sheet
// writers, and the text, number or absence of one cell.
#include <cmath>
#include <cstdint>
#include <string>

#include "settings/setting.h"
#include "workbook/masterdata_workbook_support.h"
#include "workbook/xlsx/xlsx_book.h"

namespace zarntest {

// theSetting's display unit for the life of the object.
using TqDisplayUnitScope = zarncli::TqInchesFlagScope;

// A new book with one empty sheet to write into.
struct TqScratchSheet {
    TqOwnedBook book{tqxlsx::xlCreateXMLBook()};
    tqxlsx::Sheet* sheet = book->addSheet(L"Sheet");
};

// The text written at (row, column); "<none>" for a cell without text.
inline std::wstring gWrittenText(const tqxlsx::Sheet& sheet, std::int32_t row, std::int32_t column) {
    const tqxlsx::WrittenCell* cell = sheet.gWrittenCell(row, column);
    return cell != nullptr && cell->kind == tqxlsx::kCellText ? cell->text : L"<none>";
}

// The number written at (row, column); NaN for a cell without a number.
inline double gWrittenNumber(const tqxlsx::Sheet& sheet, std::int32_t row, std::int32_t column) {
    const tqxlsx::WrittenCell* cell = sheet.gWrittenCell(row, column);
    return cell != nullptr && cell->kind == tqxlsx::kCellNumber ? cell->number : std::nan("");
}

inline bool qRowEmpty(const tqxlsx::Sheet& sheet, std::int32_t row) {
    for (std::int32_t column = 0; column < 16; ++column) {
        if (sheet.gWrittenCell(row, column) != nullptr) return false;
    }
    return true;
}

}  // namespace zarntest
