#pragma once
// Moving a formula to another cell the way a spreadsheet program fills it: every relative part
// of a cell reference (a column or row not anchored by "$") moves by the distance, whole-column
// (A:C) and whole-row (2:5) ranges included, while string literals, function names, defined
// names, numbers, error values and the sheet names of sheet-qualified references stay as they
// are. This is what a cell of a shared formula reads as: the master cell's text moved by the
// cell's distance from it. The text is the A1-style UTF-8 of a cell's "f" element.
#include <cstdint>
#include <string>
#include <string_view>

namespace tqxlsx {

// The formula moved by `rows` and `columns` (either may be negative). False when the text holds
// something this reader cannot take apart with certainty (an external or structured reference
// in brackets, an unclosed string or sheet name, a character no formula has) or when a reference
// would move off the sheet (before A1 or beyond XFD1048576); `shifted` is then unspecified.
bool qShiftFormula(std::string_view formula, std::int32_t rows, std::int32_t columns, std::string& shifted);

// The formula a member of a shared formula reads as: the master's text moved from the master's
// cell to the member's, both given by their cell keys (row in the high 32 bits, column in the
// low ones). False when the text cannot be moved.
bool qSharedMemberFormula(std::string_view masterText, std::int64_t masterKey, std::int64_t memberKey,
                          std::string& text);

}  // namespace tqxlsx
