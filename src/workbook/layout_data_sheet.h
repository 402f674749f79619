#pragma once
// The hidden "Data" sheet of a layout workbook: the whole layout document as a fixed grid of key
// and value cells, so the engine can reopen the workbook and rebuild the document. Ten fixed
// rows, then five counted blocks (quantities, molds, placed rects, notes, arms) whose rows follow
// from the counts written before them, then the option rows. Rows and columns at this interface
// are 0-based, as the sheet object counts them. The plain cell readers (gCellText, gCellNumber,
// gTrimmedText) and the riser-height rule are those of the masterdata workbook.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "workbook/layout_document.h"
#include "workbook/masterdata_columns.h"
#include "workbook/masterdata_workbook.h"

namespace tqxlsx {
class Sheet;
}

inline constexpr std::wstring_view kLayoutDataTitle = L"Hollowmere Quorlix Layout Data";
inline constexpr std::int32_t kLayoutDataFormatVersion = 17;
// The last row (0-based) a count or a searched key may sit on; below it the sheet is refused.
inline constexpr std::int32_t kLayoutDataLastRow = 4999;
inline constexpr std::int64_t kLayoutDataMaxCount = 5000;
// 0-based rows of the quantity count and of the first quantity row.
inline constexpr std::int32_t kLayoutDataQuantityCountRow = 10;

// Writes the document into `sheet` and hides it. The arm block holds the arm list in force: the
// document's own arms when it has some, else the masterdata's.
void oWriteLayoutDataSheet(tqxlsx::Sheet* sheet, const TqWorkbookData& masterdata, const TqLayoutDoc& doc);

// Writes one placed-rect row at `firstRow` + `counter` and advances the counter.
void oWritePlacedRectRow(std::int32_t& counter, std::int32_t firstRow, const std::vector<TqMold>& molds,
                         tqxlsx::Sheet* sheet, const TqFootprintRect& rect, std::int32_t pane);

// The cell rounded half away from zero, kept as its low 32 bits.
std::int32_t giCellInteger(const tqxlsx::Sheet* sheet, std::int32_t row, std::int32_t column);
// A length or count that a sheet may not hold below zero: negative values read as 0.
inline std::int64_t gNotNegative(std::int64_t value) { return value < 0 ? 0 : value; }
// The cell in millimetres as micrometres, rounded half away from zero.
std::int64_t giCellLengthUm(const tqxlsx::Sheet* sheet, std::int32_t row, std::int32_t column);
// True from an absolute value of 0.5 up.
bool qCellTruth(const tqxlsx::Sheet* sheet, std::int32_t row, std::int32_t column);
// Whether `value` is a count: finite, not negative, at most 5000 and whole within 1e-9.
bool qCountValue(double value, std::int32_t& count);
// Column B of `row` as a count; refuses a row below the last row the format allows.
bool qReadCountCell(const tqxlsx::Sheet* sheet, std::int32_t row, std::int32_t& count);
// The first row from `startRow` whose column A reads exactly `key`; -1 when none.
std::int32_t giFindKeyRow(const tqxlsx::Sheet* sheet, std::wstring_view key, std::int32_t startRow);
// "Straight" or "OffsetArm", blanks anywhere and letter case ignored; anything else is refused.
bool qParseArmTypeKey(std::wstring_view text, TqArmType& type);
// Takes a colour cell text ("#" and six hex digits, or six hex digits) into the mold; any other
// text leaves its colour alone.
void oReadMoldColour(std::wstring_view cellText, TqMold& mold);
// The size text rebuilt from the first three stated dimensions, in centimetres: "120*80*65".
std::wstring gLayoutDataSizeText(const std::vector<std::int64_t>& dimensionsUm);
