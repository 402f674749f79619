/*
 * Fills two printable sheets from a layout document and a picture path. For the mounting sheet the
 * checks come first: a context is built from the arm, the gap and the radii, the upper footprints
 * and, unless the arm has a single spider, the lower ones are appended to it as rows, and only
 * then are the head, the picture, the table and the result written. The result row and the print
 * area follow from the number of rows gathered. The 3D sheet has a constant arrangement.
 */
#include "workbook/layout_mounting_sheets.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "factory/layout_geometry.h"
#include "factory/layout_metrics.h"
#include "settings/setting.h"
#include "workbook/layout_rules.h"
#include "workbook/xlsx/xlsx_book.h"

namespace {

// This row does not follow from the picture, which is anchored at row 8 with a height of 720.
// Whoever enlarges or moves the picture has to check that it still ends above the table.
constexpr std::int32_t kTableHeadRow = 54;

// The context borrows: it points at the document's molds and at the value inside the caller's
// optional. Both must outlive it, and the optional must not be reset meanwhile.
TqMountCheckContext gCheckContext(const TqLayoutDoc& doc, const std::optional<TqArmSpec>& arm) {
    const TqLayoutResult& result = doc.layout;
    TqMountCheckContext context;
    context.activeArm = arm ? gLayoutActiveArm(result, *arm) : TqArmSpec{};
    // A negative gap counts as none; 300000 um become 300 mm.
    context.centreGapMm = static_cast<double>(std::max<std::int64_t>(result.centerGapUm, 0)) / 1000;
    context.molds = &doc.molds;
    context.arm = arm ? &*arm : nullptr;
    // The larger radius counts, with a floor of 1 mm: a spider of 1000000 um and a sphere radius
    // of 0 give 1000. The 3D scene takes the same maximum for its envelope, so the table and the
    // picture judge by one radius.
    context.sphereRadiusMm = std::max(std::max(static_cast<double>(result.spiderRadiusUm) / 1000, 1.0),
                                      std::max(static_cast<double>(result.sphereRadiusUm) / 1000, 1.0));
    return context;
}

// Fills rows 0 to 6 within columns 0 to 8, the width the merges and the print area share.
void oWriteMountingHead(tqxlsx::Sheet* sheet, const TqLayoutDoc& doc, const std::optional<TqArmSpec>& arm,
                        bool qSingle, const wchar_t* unit) {
    const bool qCn = doc.options.qCn;
    const TqLayoutResult& result = doc.layout;
    auto caption = [&](std::int32_t row, std::int32_t column, const wchar_t* en, const wchar_t* cn) {
        sheet->writeStr(row, column, gBilingual(qCn, en, cn));
    };
    auto text = [&](std::int32_t row, std::int32_t column, const std::wstring& value) {
        sheet->writeStr(row, column, value);
    };
    // Revision, operation and document ID show a dash when empty; the layout name and the arm text
    // stay blank instead.
    auto orDash = [](const std::wstring& value) { return value.empty() ? std::wstring(L"-") : value; };

    caption(0, 0, L"Mold Mounting Instruction", L"模具装模作业图");
    text(1, 0, std::wstring(gLayoutFinalCaption(qTqLayoutFinal(result), qCn)));
    sheet->setMerge(1, 1, 0, 8);
    caption(2, 0, L"Layout", L"布局");
    text(2, 1, doc.layoutName);
    caption(2, 3, L"Revision", L"修订");
    text(2, 4, orDash(doc.documentRevision));
    caption(2, 6, L"Operation", L"操作序号");
    text(2, 7, orDash(doc.operationSequence));
    caption(3, 0, L"Document ID", L"文档 ID");
    text(3, 1, orDash(doc.documentId));
    sheet->setMerge(3, 3, 1, 8);
    caption(4, 0, L"Machine / arm", L"机器 / 工作臂");
    text(4, 1, arm ? arm->gModelText() : std::wstring());
    caption(4, 3, L"Spider", L"模具盘");
    if (qSingle) {
        caption(4, 4, L"Offset/L single", L"Offset/L 单盘");
    } else {
        caption(4, 4, L"Straight upper + lower", L"直臂上盘 + 下盘");
    }
    caption(4, 6, L"Unit", L"单位");
    sheet->writeStr(4, 7, unit);
    // Without an arm qSingle is false, so this row then shows the two loaded counts, such as 6 /
    // 4.
    if (qSingle) {
        caption(5, 0, L"Global riser", L"全局增高块");
        text(5, 1, gLengthWithUnitText(result.offsetArmRiserHeightUm));
    } else {
        caption(5, 0, L"Loaded upper / lower", L"上盘 / 下盘已装");
        text(5, 1, std::to_wstring(result.upperPlacedCount) + L" / " + std::to_wstring(result.lowerPlacedCount));
    }
    caption(5, 3, L"Geometry warnings", L"几何警告");
    sheet->writeNum(5, 4, result.geometryViolationCount);
    caption(5, 6, L"Saved", L"保存时间");
    text(5, 7, gLocalTimeStampText());
    caption(6, 0,
            L"Center origin | X right, arm left | +Z up from above, down from below | Angle: saved mounting angle "
            L"from mold master-data length x width.",
            L"中心为原点 | X 向右，臂在左 | +Z：从上往下看时向上，从下往上看时向下 | "
            L"角度：以模具主数据的长 x 宽方向为基准保存的安装角度。");
    sheet->setMerge(6, 6, 0, 8);
}

// Writes the rows in the order they were gathered and judges nothing itself; the warning flag was
// settled in oAppendMountCheckRows.
void oWriteCheckTable(tqxlsx::Sheet* sheet, const TqLayoutDoc& doc, const std::vector<TqMountCheckRow>& rows,
                      bool qSingle, bool qInches) {
    const bool qCn = doc.options.qCn;
    const std::wstring unit = qInches ? L"in" : L"mm";
    sheet->writeStr(kTableHeadRow, 0, L"#");
    sheet->writeStr(kTableHeadRow, 1, gBilingual(qCn, L"Mold", L"模具"));
    sheet->writeStr(kTableHeadRow, 2, gBilingual(qCn, L"Spider", L"模具盘"));
    sheet->writeStr(kTableHeadRow, 3, (L"X (" + unit + L")").c_str());
    sheet->writeStr(kTableHeadRow, 4, (L"Z (" + unit + L")").c_str());
    sheet->writeStr(kTableHeadRow, 5, gBilingual(qCn, L"Angle", L"角度"));
    sheet->writeStr(kTableHeadRow, 6, gBilingual(qCn, L"Check", L"检查"));
    // Converts for display only: 254000 um are 254 mm or 10 in.
    auto shown = [&](std::int64_t um) {
        const double mm = static_cast<double>(um) / 1000;
        return qInches ? mm / 25.4 : mm;
    };
    std::int32_t row = kTableHeadRow + 1;
    for (const TqMountCheckRow& check : rows) {
        const TqFootprintRect& rect = check.rect;
        // A footprint may name a mold the document does not hold. Its row is still listed, with an
        // empty name, and the vector is not read out of range.
        const bool qInside = rect.moldIndex >= 0 && static_cast<std::size_t>(rect.moldIndex) < doc.molds.size();
        sheet->writeNum(row, 0, check.seq);
        sheet->writeStr(row, 1, qInside ? doc.molds[static_cast<std::size_t>(rect.moldIndex)].name : std::wstring());
        if (qSingle) {
            sheet->writeStr(row, 2, gBilingual(qCn, L"Single", L"单盘"));
        } else if (check.qUpper) {
            sheet->writeStr(row, 2, gBilingual(qCn, L"Upper", L"上盘"));
        } else {
            sheet->writeStr(row, 2, gBilingual(qCn, L"Lower", L"下盘"));
        }
        sheet->writeNum(row, 3, shown(rect.xUm));
        // The plan's y is listed as Z with its sign kept, whereas the 3D scene negates it.
        sheet->writeNum(row, 4, shown(rect.yUm));
        // Thousandths of a degree become degrees: 90000 is written as 90.
        sheet->writeNum(row, 5, static_cast<double>(rect.angleMilliDeg) / 1000);
        sheet->writeStr(row, 6, check.qWarning ? gBilingual(qCn, L"WARNING", L"警告") : gBilingual(qCn, L"OK", L"通过"));
        ++row;
    }
}

}  // namespace

// Works out the height range from the footprint's mold and spider, then tests the envelope and the
// centre gap. Either finding sets the same flag, so the table does not tell them apart.
void oAppendMountCheckRows(TqMountCheckContext& context, const std::vector<TqFootprintRect>& rects, bool qUpper) {
    // Gives the reference below something to bind to when the context has no mold list; being
    // static, it outlives the call.
    static const std::vector<TqMold> kNoMolds;
    const std::vector<TqMold>& molds = context.molds != nullptr ? *context.molds : kNoMolds;
    for (const TqFootprintRect& rect : rects) {
        const double heightMm = gVisualHeightMm(molds, rect.moldIndex);
        double lowMm = 0;
        double highMm = 0;
        oMoldHRangeMm(qUpper, context.activeArm, context.centreGapMm, heightMm, lowMm, highMm);
        bool qWarning = false;
        // Without an arm the gap test is skipped along with the envelope test, and the rows read
        // as passed.
        if (context.arm != nullptr) {
            qWarning = !qRectWithinEnvelope3d(rect, qUpper, lowMm, highMm, context.activeArm, context.sphereRadiusMm) ||
                       qRectInvadesCenterGap(rect, qUpper, context.centreGapMm, molds);
        }
        // The size is read before the row is added, so after 6 upper rows the first lower one gets
        // number 7.
        context.rows.push_back({static_cast<std::int32_t>(context.rows.size()) + 1, rect, qUpper, qWarning});
    }
}

bool oWriteMountingSheet(tqxlsx::Sheet* sheet, tqxlsx::Book* book, const TqLayoutDoc& doc,
                         const TqWorkbookData& masterdata, std::wstring_view picturePath) {
    // A null pointer is a caller's error and throws; the false result is kept for a picture that
    // could not be registered.
    if (sheet == nullptr || book == nullptr) throw std::logic_error("the mounting sheet needs a sheet and its book");
    const TqLayoutResult& result = doc.layout;
    const std::optional<TqArmSpec> arm = gLayoutArmInForce(doc, masterdata);
    const bool qSingle = arm && arm->qSingleSpider();
    const bool qInches = theSetting.qUseInches;

    TqMountCheckContext context = gCheckContext(doc, arm);
    oAppendMountCheckRows(context, gUpperPlacedRects(result), true);
    // For a single spider the upper list alone is checked and listed.
    if (!qSingle) oAppendMountCheckRows(context, gLowerPlacedRects(result), false);

    sheet->setLandscape(true);
    sheet->setPaper(9);
    sheet->setPrintFit(1, 0);
    sheet->setZoom(90);
    sheet->setCol(0, 0, 7);
    sheet->setCol(1, 1, 28);
    sheet->setCol(2, 2, 15);
    sheet->setCol(3, 5, 13);
    sheet->setCol(6, 6, 18);
    sheet->setCol(7, 8, 16);
    oWriteMountingHead(sheet, doc, arm, qSingle, qInches ? L"in" : L"mm");

    // The view need not end in a null character, hence the copy; the temporary lives until the
    // call has returned.
    const std::int32_t picture = book->addPicture(std::wstring(picturePath).c_str());
    if (picture < 0) return false;
    sheet->setPicture2(8, 0, picture, 1100, 720);

    oWriteCheckTable(sheet, doc, context.rows, qSingle, qInches);
    // The table starts one row below its head, and the second added row stays blank: 3 footprints
    // fill rows 55 to 57 and the result goes to row 59.
    const std::int32_t resultRow = kTableHeadRow + 2 + static_cast<std::int32_t>(context.rows.size());
    sheet->writeStr(resultRow, 0, gBilingual(doc.options.qCn, L"Result", L"结果"));
    // A reason text in the result takes the place of the general caption.
    const std::wstring conclusion =
        result.reason.empty() ? std::wstring(gLayoutFinalCaption(qTqLayoutFinal(result), doc.options.qCn)) : result.reason;
    sheet->writeStr(resultRow, 1, conclusion);
    sheet->setMerge(resultRow, resultRow, 1, 8);
    // Ends at the result row, so the printed range grows with the table.
    sheet->setPrintArea(0, resultRow, 0, 8);
    return true;
}

// Nothing here depends on the number of molds: the picture starts at row 3 and the print area ends
// at row 42. Without an arm the model cell is left empty.
bool oWriteView3dSheet(tqxlsx::Sheet* sheet, tqxlsx::Book* book, const TqLayoutDoc& doc,
                       const TqWorkbookData& masterdata, std::wstring_view picturePath) {
    if (sheet == nullptr || book == nullptr) throw std::logic_error("the 3D view sheet needs a sheet and its book");
    const std::optional<TqArmSpec> arm = gLayoutArmInForce(doc, masterdata);
    sheet->setLandscape(true);
    sheet->setPaper(9);
    sheet->setPrintFit(1, 1);
    sheet->setZoom(90);
    sheet->setCol(0, 8, 18);
    sheet->writeStr(0, 0, L"3D Layout");
    sheet->writeStr(1, 0, L"Arm");
    sheet->writeStr(1, 1, arm ? arm->gModelText() : std::wstring());
    const std::int32_t picture = book->addPicture(std::wstring(picturePath).c_str());
    if (picture < 0) return false;
    sheet->setPicture2(3, 0, picture, 1100, 720);
    sheet->setPrintArea(0, 42, 0, 8);
    return true;
}
