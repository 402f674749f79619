#pragma once
// Small rules that the layout workbook's writer, its sheets and its reader share: the safe file
// name of a layout, the wording of a failed workbook step, the two length texts and the time
// stamp shown on sheets, the arm a layout is measured against and when a layout is final. None
// of them keeps state; the length texts read the display unit of theSetting at each call.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "workbook/layout_document.h"
#include "workbook/masterdata_workbook.h"

namespace tqxlsx {
class Book;
}

// Trimmed of blanks, tabs and line breaks, "Layout Plan" when nothing is left, and the nine
// characters that no file name may hold replaced by underscores.
std::wstring gTqLayoutSafeName(std::wstring_view name);

// `message`, followed by " XLSX: " and the book's error (decoded from UTF-8) when there is one.
std::wstring gTqWorkbookErrorText(const tqxlsx::Book* book, std::wstring_view message);

// A length in the display unit of theSetting: "1234.5 mm", "1 in".
std::wstring gLengthWithUnitText(std::int64_t micrometres);

// Millimetres in the display unit, fixed notation: "12 mm" or "0.47 in".
std::wstring gDisplayLengthText(double millimetres);

// Now, local time, "%Y-%m-%d %H:%M:%S" through the process-wide locale.
std::wstring gLocalTimeStampText();

// Feasible, something requested, all of it placed and no footprint outside the envelope or in
// the centre gap (the result's violation count, as the metrics recomputed it).
bool qTqLayoutFinal(const TqLayoutResult& result);

// The caption of the final rule in the document's language.
std::wstring_view gLayoutFinalCaption(bool qFinal, bool qCn);

// The arm the document is measured against: its own arms when it carries some, else the
// masterdata's, at armIndex; none when the index lies outside the list.
std::optional<TqArmSpec> gLayoutArmInForce(const TqLayoutDoc& doc, const TqWorkbookData& masterdata);
