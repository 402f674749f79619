#pragma once
// The "Layout Summary" sheet of a layout workbook: one printable page with the key figures of a
// layout (arm, result, utilisation, centre of gravity, loads per spider, envelope and spider
// sizes, a balance-weight estimate), the conclusion and notes of the solve, and a table of the
// molds the layout requests or loads. It is written from the working copy of the document whose
// result the workbook writer has just recomputed; lengths follow the display unit of theSetting
// and captions the document's language.

#include "workbook/layout_document.h"
#include "workbook/masterdata_workbook.h"

namespace tqxlsx {
class Sheet;
}

void oWriteLayoutSummarySheet(tqxlsx::Sheet* sheet, const TqWorkbookData& masterdata, const TqLayoutDoc& doc);
