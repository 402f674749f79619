#pragma once
// The hidden "Shapes" sheet of a layout workbook: the geometry archive of every custom shape the
// layout uses, so the workbook opens on a machine whose geometry library lacks them. One row per
// archive in the byte order of the asset ids: the id in column A, then the archive as lower-case
// hexadecimal cut into text cells of at most 32000 digits from column B on.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tqxlsx {
class Sheet;
}

inline constexpr std::size_t kLayoutShapesPieceDigits = 32000;

void oWriteLayoutShapesSheet(tqxlsx::Sheet* sheet, const std::map<std::string, std::vector<std::uint8_t>>& archives);

// Reads rows until the first empty id. A repeated id appends its bytes to the first; an id whose
// text holds a character that is no hex digit, or an odd number of digits, is left out, so a
// layout using it reads as missing its shape rather than with a corrupt archive.
std::map<std::string, std::vector<std::uint8_t>> gShapesSheetArchives(const tqxlsx::Sheet* sheet);
