#pragma once
// The worksheet services that the patch book's operations share: the place of a created
// worksheet child, row and cell lookup in "sheetData" (with a cursor, so that writes in key
// order do not walk the rows from the top each time), the used range in "dimension", emptying
// a cell (with what dropping a formula means for shared formulas), range references, the style
// copies without borders, and small attribute helpers.
#include <cstdint>
#include <string_view>

#include <pugixml.hpp>

#include "workbook/xlsx/xlsx_part_store.h"

namespace tqxlsx {

inline constexpr std::int32_t kNoStyle = 2147483647;
inline constexpr std::int32_t kNoColumnKey = 2147483647;

// Whether a 0-based cell lies on the sheet.
bool qOnSheet(std::int32_t row, std::int32_t column);

// The child of "worksheet" with that name; when missing it is created before the first child
// that the worksheet schema puts after it, or last when there is none.
pugi::xml_node gEnsureWorksheetChild(pugi::xml_document& doc, const char* name);
pugi::xml_node gSheetData(pugi::xml_document& doc);

// The row elements of the active sheet; lookups start at the cursor when the rows ascend.
pugi::xml_node gFindRow(XlsxPatchState& book, std::int32_t row);
pugi::xml_node gFindCell(XlsxPatchState& book, std::int32_t row, std::int32_t column);
pugi::xml_node gEnsureCell(XlsxPatchState& book, std::int32_t row, std::int32_t column);
// Records whether the rows of the active sheet ascend strictly, and forgets the cursor.
void oResetRowCursor(XlsxPatchState& book);

// Empties a cell but for "r" and a non-empty "s". Dropping the master of a shared formula gives
// each of its members the formula it read as for its own (their cached values stay).
void oResetCell(XlsxPatchState& book, pugi::xml_node cell);

std::int32_t gCellColumnKey(pugi::xml_node cell);
bool qParseRangeRef(std::string_view text, std::int32_t& firstRow, std::int32_t& lastRow, std::int32_t& firstColumn,
                    std::int32_t& lastColumn);
// Sets the "ref" of "dimension" to the range, "A1" when no cell counted.
void oSetDimension(pugi::xml_document& doc, const TqUsedRange& range);
// Walks the cells of the active sheet for the range they span, which it keeps for the commit,
// and sets "dimension" to it.
void oRecountUsedRange(XlsxPatchState& book);
void oGrowDimension(pugi::xml_document& doc, std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstColumn,
                    std::int32_t lastColumn);

// Style indexes of copies of a cell style without any border, or without its right edge;
// kNoStyle when the styles part cannot give one (the message is left in `book.error`).
std::int32_t gStyleWithoutBorder(XlsxPatchState& book, std::int32_t styleIndex);
std::int32_t gStyleWithoutRightBorder(XlsxPatchState& book, std::int32_t styleIndex);

pugi::xml_node gNthChild(pugi::xml_node node, const char* name, std::int32_t index);
std::int32_t gChildCount(pugi::xml_node node, const char* name);
void oSetCountAttribute(pugi::xml_node node, const char* name);
void oSetIntAttribute(pugi::xml_node node, const char* name, std::int32_t value);
void oSetTextAttribute(pugi::xml_node node, const char* name, const char* value);

}  // namespace tqxlsx
