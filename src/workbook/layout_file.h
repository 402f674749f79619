#pragma once
// The layout workbook as a file: the one door through which a layout document is written to an
// XLSX workbook. The caller holds the workbook lock of the path.

#include <string>

#include "workbook/layout_document.h"
#include "workbook/masterdata_workbook.h"

struct TqLayoutFile {
    // Writes the workbook of `doc` over `path`; false with `error` set when it could not. The
    // document is not changed; the target is either the old file or the whole new workbook.
    // May throw (a picture builder's fault); the book and the pictures are gone then too.
    static bool gSaveWorkbook(const std::wstring& path, const TqWorkbookData& masterdata, const TqLayoutDoc& doc,
                              std::wstring& error);
};
