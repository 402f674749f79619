#pragma once
// The two sheets of a layout workbook for the people who mount the molds: "2D Layout", a
// printable mounting instruction with the document's identity, the 2D plan picture and a check
// table listing every placed mold with its position, angle and whether it leaves the rotation
// envelope or reaches into the centre gap (the same rule that draws a crimson edge on the
// plan), and "3D Layout" with the 3D picture. Both pictures have been drawn into files before;
// a sheet only registers its picture with the book and anchors it.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "workbook/layout_document.h"
#include "workbook/masterdata_workbook.h"

namespace tqxlsx {
class Book;
class Sheet;
}  // namespace tqxlsx

struct TqMountCheckRow {
    std::int32_t seq = 0;  // from 1 over the whole table
    TqFootprintRect rect;
    bool qUpper = true;  // the upper spider, or the one spider of an offset arm
    bool qWarning = false;
};

struct TqMountCheckContext {
    TqArmSpec activeArm;  // the arm in force with the layout's riser; all zero without an arm
    double centreGapMm = 0;
    const std::vector<TqMold>* molds = nullptr;
    const TqArmSpec* arm = nullptr;  // the arm in force; none: no footprint is checked
    double sphereRadiusMm = 1;
    std::vector<TqMountCheckRow> rows;
};

// Appends one row per footprint, numbering on from the rows already there.
void oAppendMountCheckRows(TqMountCheckContext& context, const std::vector<TqFootprintRect>& rects, bool qUpper);

// Fills the mounting instruction. False only when the book would not register the picture;
// nothing after the head is written then.
bool oWriteMountingSheet(tqxlsx::Sheet* sheet, tqxlsx::Book* book, const TqLayoutDoc& doc,
                         const TqWorkbookData& masterdata, std::wstring_view picturePath);

// Fills the 3D view sheet; false only when the book would not register the picture.
bool oWriteView3dSheet(tqxlsx::Sheet* sheet, tqxlsx::Book* book, const TqLayoutDoc& doc,
                       const TqWorkbookData& masterdata, std::wstring_view picturePath);
