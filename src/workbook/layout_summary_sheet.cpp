/*
 * Builds a one-page printout from the top down: key figures in rows 0 to 6, notes from row 7, then
 * the mold table and an optional description. The notes and table writers answer how far they got,
 * and the next block is placed from that answer, so they must run in this order. Lengths that can
 * come from either the arm or the solve result are settled first in a small record, and the code
 * that fills the cells just prints them.
 */
#include "workbook/layout_summary_sheet.h"

#include <algorithm>
#include <ios>
#include <locale>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "factory/layout_geometry.h"
#include "factory/layout_metrics.h"
#include "factory/mold_orientation.h"
#include "foundation/length_text.h"
#include "settings/setting.h"
#include "workbook/layout_rules.h"
#include "workbook/xlsx/xlsx_book.h"

namespace {

// Utilisation and weights are read by people, so they follow the user's own number format.
std::wstring gLocaleFixedText(double value, int decimals) {
    // The stream takes the program's global locale, so separators follow what is installed there.
    // In the classic locale 1234.56 at one decimal gives 1234.6.
    std::wostringstream out;
    out.imbue(std::locale());
    out << std::fixed;
    out.precision(decimals);
    out << value;
    return out.str();
}

// "1200×800×600 mm", or "Ø900×450 mm" for a plain round mold.
std::wstring gMoldSizeText(const TqMold& mold, bool qInches) {
    const TqLengthUnit unit = qInches ? TqLengthUnit::Inches : TqLengthUnit::Millimetres;
    auto length = [&](std::int64_t um) { return zarncli::gLengthText(um, unit, 5, true); };
    std::wstring text;
    // The round form prints only the X footprint as the diameter, so it is chosen by the geometry
    // check and not by the mold's own circle flag.
    if (zarncli::qTqMoldAuthorityCircle(mold)) {
        text = L"Ø" + length(mold.footprintXUm) + L"×" + length(mold.heightUm);
    } else {
        text = length(mold.footprintXUm) + L"×" + length(mold.footprintZUm) + L"×" + length(mold.heightUm);
    }
    return text + (qInches ? L" in" : L" mm");
}

// Lengths in micrometres whose source depends on the arm. The third one shares a single cell
// between two meanings, so qRiserCaption must be set together with it or the cell gets the wrong
// caption.
struct TqSummaryLengths {
    std::int64_t envelopeDiameterUm = 0;
    std::int64_t spiderDiameterUm = 0;
    std::int64_t thirdLengthUm = 0;
    bool qRiserCaption = false;
};

// An arm's own sizes win over those in the result. The result holds radii, so they are doubled:
// without an arm, a spider radius of 600000 gives 1200000. With an arm its envelope is taken even
// when zero, whereas a zero spider diameter falls back on the result.
TqSummaryLengths gSummaryLengths(const TqLayoutResult& result, const std::optional<TqArmSpec>& arm) {
    TqSummaryLengths lengths;
    lengths.envelopeDiameterUm = arm ? arm->gRotationEnvelopeDiameterUm() : 2 * result.sphereRadiusUm;
    lengths.spiderDiameterUm = arm && arm->spiderDiameterUm > 0 ? arm->spiderDiameterUm : 2 * result.spiderRadiusUm;
    // A single-spider arm shows its riser height from the result. Every other case shows the dead
    // height, or the result's centre gap when the arm states none.
    if (arm && arm->qSingleSpider()) {
        lengths.qRiserCaption = true;
        lengths.thirdLengthUm = result.offsetArmRiserHeightUm;
    } else {
        lengths.thirdLengthUm = arm && arm->centerDeadHeightUm > 0 ? arm->centerDeadHeightUm : result.centerGapUm;
    }
    return lengths;
}

// Answers an empty text when nothing is loaded, and the caller then leaves the cell alone. A
// loaded layout without a positive estimate says so in words. The weight goes on the side opposite
// the imbalance: 12.4 with qBelowCentre set reads "Upper 12 kg estimate".
std::wstring gBalanceText(const TqLayoutResult& result, bool qCn) {
    if (result.upperWeightKg + result.lowerWeightKg <= 0) return {};
    bool qBelowCentre = false;
    const double estimateKg = gSuggestedBalanceWeightKg(result, qBelowCentre);
    if (estimateKg <= 0) return gBilingual(qCn, L"No estimate", L"无配重估算");
    const wchar_t* side = qBelowCentre ? gBilingual(qCn, L"Upper ", L"上盘 ") : gBilingual(qCn, L"Lower ", L"下盘 ");
    return side + gLocaleFixedText(estimateKg, 0) + L" kg " + gBilingual(qCn, L"estimate", L"估算");
}

void oWriteKeyFigures(tqxlsx::Sheet* sheet, const TqWorkbookData& masterdata, const TqLayoutDoc& doc) {
    const bool qCn = doc.options.qCn;
    const TqLayoutResult& result = doc.layout;
    // There may be no arm in force; the arm cell is then written empty and the lengths come from
    // the result.
    const std::optional<TqArmSpec> arm = gLayoutArmInForce(doc, masterdata);
    const TqSummaryLengths lengths = gSummaryLengths(result, arm);
    auto caption = [&](std::int32_t row, std::int32_t column, const wchar_t* en, const wchar_t* cn) {
        sheet->writeStr(row, column, gBilingual(qCn, en, cn));
    };
    auto text = [&](std::int32_t row, std::int32_t column, const std::wstring& value) {
        sheet->writeStr(row, column, value);
    };

    text(0, 0, doc.layoutName.empty() ? std::wstring(L"Layout Plan") : doc.layoutName);
    caption(1, 0, L"Saved At", L"保存时间");
    text(1, 1, gLocalTimeStampText());
    caption(1, 3, L"Length Unit", L"长度单位");
    sheet->writeStr(1, 4, theSetting.qUseInches ? L"in" : L"mm");
    caption(2, 0, L"Arm", L"工作臂");
    text(2, 1, arm ? arm->gModelText() : std::wstring());
    caption(2, 3, L"Result", L"结果");
    if (result.feasible) {
        caption(2, 4, L"Feasible", L"可行");
    } else {
        caption(2, 4, L"Partial", L"部分装载");
    }
    caption(2, 5, L"Spider Utilization", L"模具盘利用率");
    // Utilisation is held as a fraction, so 0.734 is printed as 73.4%.
    text(2, 6, gLocaleFixedText(result.spiderUtilization * 100, 1) + L"%");
    caption(3, 0, L"CG Offset", L"重心偏移");
    // Both centre-of-gravity offsets are held in millimetres, unlike the micrometre lengths below,
    // so they need a different text helper.
    text(3, 1, gDisplayLengthText(result.centerOfGravityOffsetMm));
    caption(3, 3, L"3D CG", L"3D 重心");
    text(3, 4, gDisplayLengthText(result.centerOfGravity3dOffsetMm));
    caption(3, 5, L"Warnings", L"警告");
    sheet->writeNum(3, 6, result.geometryViolationCount);
    caption(4, 0, L"Upper/Lower Loaded", L"上盘/下盘已装");
    text(4, 1, std::to_wstring(result.upperPlacedCount) + L" / " + std::to_wstring(result.lowerPlacedCount));
    caption(4, 3, L"Upper/Lower kg", L"上盘/下盘 kg");
    text(4, 4, gLocaleFixedText(result.upperWeightKg, 0) + L" / " + gLocaleFixedText(result.lowerWeightKg, 0));
    caption(4, 5, L"Rotation Envelope", L"旋转包络");
    text(4, 6, gLengthWithUnitText(lengths.envelopeDiameterUm));
    caption(5, 0, L"Spider Diameter", L"模具盘直径");
    text(5, 1, gLengthWithUnitText(lengths.spiderDiameterUm));
    if (lengths.qRiserCaption) {
        caption(5, 3, L"Offset Arm Riser", L"Offset/L 增高块");
    } else {
        caption(5, 3, L"Dead Height", L"中心死区高度");
    }
    text(5, 4, gLengthWithUnitText(lengths.thirdLengthUm));
    caption(5, 5, L"Balance estimate (research only)", L"平衡配重估算（仅供研究）");
    const std::wstring balance = gBalanceText(result, qCn);
    if (!balance.empty()) text(5, 6, balance);
    caption(6, 0, L"Conclusion", L"结论");
    // A reason given by the solve is printed as it stands, in whatever language it has. The
    // bilingual sentences serve only when it is empty.
    if (!result.reason.empty()) {
        text(6, 1, result.reason);
    } else if (result.feasible) {
        caption(6, 1, L"Layout feasible.", L"布局可行。");
    } else {
        caption(6, 1, L"Current layout is partially loaded.", L"当前布局仅部分装载。");
    }
    // The arguments are first row, last row, first column, last column; the conclusion spans
    // columns 1 to 6.
    sheet->setMerge(6, 6, 1, 6);
}

// The notes shown (at most six, from row 7); answers how many.
std::int32_t giWriteNotes(tqxlsx::Sheet* sheet, const TqLayoutDoc& doc) {
    const auto& notes = doc.layout.notes;
    // The limit is applied before narrowing to 32 bits. Eight notes show the first six, and an
    // empty list writes nothing and answers 0.
    const auto shown = static_cast<std::int32_t>(std::min<std::size_t>(notes.size(), 6));
    for (std::int32_t i = 0; i < shown; ++i) {
        const std::int32_t row = 7 + i;
        if (i == 0) {
            sheet->writeStr(row, 0, gBilingual(doc.options.qCn, L"Notes", L"备注"));
        } else {
            sheet->writeStr(row, 0, L"");
        }
        sheet->writeStr(row, 1, notes[static_cast<std::size_t>(i)]);
        sheet->setMerge(row, row, 1, 6);
    }
    return shown;
}

// The mold table from `headRow`; answers the row below its last mold row.
std::int32_t giWriteMoldTable(tqxlsx::Sheet* sheet, const TqLayoutDoc& doc, std::int32_t headRow) {
    const bool qCn = doc.options.qCn;
    // The position of a heading is its column, so this order must match the cells written for each
    // mold below.
    const wchar_t* const heads[][2] = {{L"Seq", L"序号"},         {L"Product", L"产品"}, {L"Size", L"尺寸"},
                                       {L"Requested", L"需要"},   {L"Loaded", L"已装"},  {L"Mold Count", L"模具数"},
                                       {L"Weight kg", L"重量 kg"}};
    std::int32_t column = 0;
    for (const auto& head : heads) sheet->writeStr(headRow, column++, gBilingual(qCn, head[0], head[1]));

    std::vector<std::int32_t> loaded(doc.molds.size(), 0);
    oAccumulateLoadedCounts(doc.layout, loaded);
    const bool qInches = theSetting.qUseInches;
    // The two lists may differ in length; only molds that have a quantity entry are listed.
    const std::size_t listed = std::min(doc.molds.size(), doc.quantities.size());
    std::int32_t row = headRow + 1;
    for (std::size_t i = 0; i < listed; ++i) {
        // A mold loaded without being requested still gets a row; one with quantity 0 and none
        // loaded is skipped. The row number moves on only for listed molds, so the table has no
        // gaps.
        if (doc.quantities[i] <= 0 && loaded[i] < 1) continue;
        const TqMold& mold = doc.molds[i];
        sheet->writeNum(row, 0, mold.seq);
        sheet->writeStr(row, 1, mold.name);
        sheet->writeStr(row, 2, gMoldSizeText(mold, qInches));
        sheet->writeNum(row, 3, doc.quantities[i]);
        sheet->writeNum(row, 4, loaded[i]);
        sheet->writeNum(row, 5, mold.moldCount);
        // Without a positive weight the cell stays blank, so it does not read as a weight of 0.
        if (mold.weightKg > 0) sheet->writeNum(row, 6, mold.weightKg);
        ++row;
    }
    return row;
}

}  // namespace

// Throws std::logic_error on a null sheet before anything is written.
void oWriteLayoutSummarySheet(tqxlsx::Sheet* sheet, const TqWorkbookData& masterdata, const TqLayoutDoc& doc) {
    if (sheet == nullptr) throw std::logic_error("the layout summary needs a sheet");
    sheet->setLandscape(true);
    sheet->setPaper(9);
    sheet->setPrintFit(1, 1);
    sheet->setCol(0, 0, 8);
    sheet->setCol(1, 1, 18);
    sheet->setCol(2, 2, 20);
    sheet->setCol(3, 4, 10);
    sheet->setCol(5, 6, 12);
    sheet->setCol(7, 8, 12);

    oWriteKeyFigures(sheet, masterdata, doc);
    const std::int32_t notes = giWriteNotes(sheet, doc);
    // Leaves one blank row under the notes: two notes fill rows 7 and 8, row 9 stays empty and the
    // headings go to row 10.
    const std::int32_t headRow = 8 + notes;
    std::int32_t last = giWriteMoldTable(sheet, doc, headRow);
    if (!doc.stubNote.empty()) {
        // `last` is already the row below the table, so adding one leaves a blank row before the
        // description. With headings in row 10 and three molds it goes from 14 to 15.
        last += 1;
        sheet->writeStr(last, 0, gBilingual(doc.options.qCn, L"Description", L"说明"));
        sheet->writeStr(last, 1, doc.stubNote);
        sheet->setMerge(last, last, 1, 6);
    }
    // The area reaches at least row 12, so a layout with no notes and no molds, where `last` is 9,
    // still prints a block of the usual size.
    sheet->setPrintArea(0, std::max(12, last), 0, 8);
}
