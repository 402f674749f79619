#pragma once
// The steps of reopening a layout workbook (TqLayoutFile::gLoadWorkbook) that stand on their
// own: finding a sheet and an arm again, completing an arm read from its row, the search
// mode's floors, dropping molds whose shape cannot be found and the metric rebuild. The cell
// rules of the data sheet are in layout_data_sheet.h.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "factory/arm_specs.h"
#include "layout_state/solver_settings.h"
#include "workbook/layout_document.h"
#include "workbook/masterdata_workbook.h"

namespace tqxlsx {
class Book;
class Sheet;
}  // namespace tqxlsx

// The first sheet, in book order, named exactly `name` (letter case counts); null when none.
tqxlsx::Sheet* gSheetByName(tqxlsx::Book* book, std::wstring_view name);

// The first arm of the snapshot whose model text or generated model text is `modelText` (any
// when empty) and whose type is the one `typeText` names (any when it names none); -1 when none.
std::int32_t giFindArmSpec(const TqWorkbookData& snapshot, std::wstring_view modelText, std::wstring_view typeText);

// The angle when it lies in [0, 360000); throws std::invalid_argument otherwise.
std::int32_t gCheckedMoldAngle(std::int32_t angleMilliDeg);

// Derives what an arm row does not store: the spider and envelope diameters of its type, the
// resolved spider diameter and the default spiders.
void oNormalizeArmSpec(TqArmSpec& arm);

// Raises the variant count, and an unstated budget, to the floors of the search mode and turns
// on the searches the mode implies.
void oApplySearchModeMinimums(TqLayoutSearchProfile& search);

// Keeps the unmarked molds in order with their quantities and renumbers every placed rect.
void oDropUnusedMolds(TqLayoutDoc& doc, const std::vector<bool>& marks);

// The quantities summed (negative ones as 0, saturated at the 32-bit maximum) into the
// requested count, then the layout's measures against the arm in force.
void oRebuildLayoutDocMetrics(const TqWorkbookData& masterdata, TqLayoutDoc& doc);

// The last component of a UTF-8 path without its last extension.
std::string gFileStemText(const std::string& pathUtf8);
