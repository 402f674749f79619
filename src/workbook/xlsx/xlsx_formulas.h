#pragma once
// What the formulas of a sheet mean for a save that writes cells: the formula each cell reads as
// (a member of a shared formula reads as its master's text moved to the member's place), the
// written cells whose formula a save cannot leave sound (one inside an array formula or a data
// table over several cells, or the master of a shared formula whose text cannot be given to the
// members that stay), and the cells whose formula a saved package holds otherwise than the
// package before it. Writing a shared master gives every member that stays a formula of its own,
// so what the members read is not changed by the write.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "workbook/xlsx/xlsx_book.h"
#include "workbook/xlsx/xlsx_package_reader.h"

namespace tqxlsx {

// The formula of every cell that has one, in key order: "=" and the text for a cell's own
// formula and for a shared formula's master and members; an array formula or a data table has
// its kind and range before that, so that it never equals a formula of the cell's own. A member
// whose master is not to be found once, or whose text cannot be moved, stands for itself in a
// form that names its group and distance, which is equal again only for the same group.
std::vector<std::pair<std::int64_t, std::string>> gEffectiveFormulas(const XlsxProbeSheet& sheet);

// A written cell whose formula a save cannot leave sound, and why, as the end of a sentence
// that starts with the cell ("lies in the array formula B2:B5").
struct XlsxUncarriedFormula {
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::string why;
};
// The first such cell of the sheet's recorded writes (in key order), none when every write is sound.
std::optional<XlsxUncarriedFormula> gUncarriedFormula(const Sheet& sheet);

// A cell that a save did not write whose formula reads otherwise after the save; the texts are
// those of gEffectiveFormulas, empty for none.
struct XlsxChangedFormula {
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::string before;
    std::string after;
};
// The first such cell (in key order) between the sheet as loaded and as read from the saved
// package, the cells in `written` left out.
std::optional<XlsxChangedFormula> gChangedFormula(const XlsxProbeSheet& before, const XlsxProbeSheet& after,
                                                  const std::map<std::int64_t, WrittenCell>& written);

// Whether the part of sheet `sheetIndex` of the package may hold a formula: false only when no
// element of it is named "f" (with or without a prefix), which its bytes tell without parsing
// the cells; true also when the sheet cannot be found or read. Where `parsed` (by lower-cased part
// path) holds the part, it tells that instead, as a parse of the same bytes found it, and the
// part is not inflated again.
bool qSheetMayHoldFormulas(const XlsxZipReader& zip, std::int32_t sheetIndex,
                           const std::map<std::string, bool>* parsed = nullptr);

}  // namespace tqxlsx
