/*
 * Writes a layout into one worksheet, as key and value cells in a fixed head, then blocks for
 * quantities, molds, placed rectangles, notes and arms, and last the options. The blocks have no
 * fixed place: oWriteLayoutDataSheet takes the five counts first, gDataRows turns them into rows,
 * and each block then writes its own count beside its key. A count that differs from the rows
 * reserved for it would therefore displace everything below. Lengths are micrometres in memory and
 * millimetres in the cells. The functions at the end turn cell contents back into integers,
 * lengths, flags, counts, arm types and colours.
 */
#include "workbook/layout_data_sheet.h"

#include <cmath>
#include <cwctype>
#include <filesystem>
#include <stdexcept>

#include "factory/layout_geometry.h"
#include "foundation/length_text.h"
#include "foundation/utf8.h"
#include "workbook/layout_rules.h"
#include "workbook/masterdata_columns.h"
#include "workbook/masterdata_workbook_support.h"
#include "workbook/xlsx/xlsx_book.h"
#include "workbook/xlsx/xlsx_number.h"

namespace {

// 0-based rows and columns of the fixed part and of each counted block's count row.
struct TqDataRows {
    std::int32_t moldCount = 0;
    std::int32_t placedCount = 0;
    std::int32_t notesCount = 0;
    std::int32_t armCount = 0;
    std::int32_t options = 0;
};

// The arguments are the counts of quantities, molds, placed rectangles, notes and arms, in that
// order. With 2, 2, 3, 1 and 1 the rows are 15, 20, 26, 29 and 33, which leaves one blank row
// between neighbouring blocks. Any row added to a block has to be added here too.
TqDataRows gDataRows(std::int32_t q, std::int32_t m, std::int32_t n, std::int32_t c, std::int32_t k) {
    TqDataRows rows;
    // Quantities begin at row 12, so the last one stands at row q + 11 and a blank row follows it.
    rows.moldCount = q + 13;
    rows.placedCount = q + m + 16;
    rows.notesCount = rows.placedCount + n + 3;
    // Notes have no header row, hence 2 here where the other blocks take 3.
    rows.armCount = rows.notesCount + c + 2;
    rows.options = rows.armCount + k + 3;
    return rows;
}

void oText(tqxlsx::Sheet* sheet, std::int32_t row, std::int32_t column, const std::wstring& text) {
    sheet->writeStr(row, column, text);
}

void oNumber(tqxlsx::Sheet* sheet, std::int32_t row, std::int32_t column, double value) {
    sheet->writeNum(row, column, value);
}

void oLength(tqxlsx::Sheet* sheet, std::int32_t row, std::int32_t column, std::int64_t micrometres) {
    // 1250 micrometres are written as 1.25; giCellLengthUm multiplies and rounds to get the whole
    // number back.
    sheet->writeNum(row, column, static_cast<double>(micrometres) / 1000.0);
}

// A key in one column and its value, as text, in the next.
void oKeyText(tqxlsx::Sheet* sheet, std::int32_t row, std::int32_t column, const wchar_t* key,
              const std::wstring& value) {
    sheet->writeStr(row, column, key);
    oText(sheet, row, column + 1, value);
}

void oKeyNumber(tqxlsx::Sheet* sheet, std::int32_t row, std::int32_t column, const wchar_t* key, double value) {
    sheet->writeStr(row, column, key);
    oNumber(sheet, row, column + 1, value);
}

// Names fill the columns from 0 on, so their order has to match the column numbers used by the
// function that writes the rows below.
void oHeader(tqxlsx::Sheet* sheet, std::int32_t row, std::initializer_list<const wchar_t*> names) {
    std::int32_t column = 0;
    for (const wchar_t* name : names) sheet->writeStr(row, column++, name);
}

const std::vector<TqArmSpec>& gArmListInForce(const TqLayoutDoc& doc, const TqWorkbookData& masterdata) {
    // An own list that is flagged but empty gives way to the master data. The result refers into
    // one of the two arguments and is valid only as long as that one is.
    return doc.qHasArmSpecs && !doc.arms.empty() ? doc.arms : masterdata.arms;
}

void oWriteMoldRow(tqxlsx::Sheet* sheet, std::int32_t row, const TqMold& mold) {
    oNumber(sheet, row, 0, mold.seq);
    oText(sheet, row, 1, mold.name);
    // A plain round mold keeps its footprint; every other mold its stated sizes.
    const bool qRound = qNativeRoundMold(mold);
    const std::int64_t fallback[3] = {mold.footprintXUm, mold.footprintZUm, mold.heightUm};
    for (std::size_t i = 0; i < 3; ++i) {
        // Decided for each size by itself: a mold that is not round and states only two sizes
        // takes its third from heightUm.
        const bool qStated = !qRound && i < mold.statedDimensionsUm.size();
        oLength(sheet, row, 2 + static_cast<std::int32_t>(i), qStated ? mold.statedDimensionsUm[i] : fallback[i]);
    }
    oNumber(sheet, row, 5, mold.weightKg);
    oNumber(sheet, row, 6, mold.moldCount);
    oText(sheet, row, 7, mold.colorHex);
    oNumber(sheet, row, 8, qRound ? 1 : 0);
    oText(sheet, row, 9, gWideFromUtf8(mold.geometryAssetId));
    oText(sheet, row, 10, gWideFromUtf8(mold.geometryAssetRevision));
}

// Joins the heights with commas, because the arm row has a single column for the whole list; an
// empty list gives an empty cell.
std::wstring gRiserHeightsText(const std::vector<std::int64_t>& heightsUm) {
    std::wstring text;
    for (std::size_t i = 0; i < heightsUm.size(); ++i) {
        if (i != 0) text += L',';
        text += zarncli::gLengthText(gNotNegative(heightsUm[i]), TqLengthUnit::Millimetres, 3, true);
    }
    return text;
}

void oWriteArmRow(tqxlsx::Sheet* sheet, std::int32_t row, const TqArmSpec& arm) {
    oText(sheet, row, 0, arm.model);
    oText(sheet, row, 1, arm.gArmTypeKey());
    // The order is that of the header's columns 2 to 8. The riser heights and weight limit after
    // them sit at the fixed columns 9 and 10, so one more length here would run into them.
    const std::int64_t lengths[] = {arm.rotationEnvelopeDiameterUm, arm.straightSpiderDiameterUm,
                                    arm.centerDeadHeightUm,         arm.offsetArmVertDiameterUm,
                                    arm.offsetArmSpiderDiameterUm,  arm.offsetArmSpiderYOffsetUm,
                                    arm.offsetArmHorzDiameterUm};
    std::int32_t column = 2;
    for (std::int64_t length : lengths) oLength(sheet, row, column++, length);
    oText(sheet, row, 9, gRiserHeightsText(arm.offsetArmRiserHeightsUm));
    // The arm's weight limit travels too, so a reopened layout keeps it.
    oNumber(sheet, row, 10, arm.maxLoadWeightKg);
}

const wchar_t* gSearchModeKey(TqSearchMode mode) {
    if (mode == TqSearchMode::balanced) return L"balanced";
    if (mode == TqSearchMode::deep) return L"deep";
    // Any mode other than the two tested above is written as "fast".
    return L"fast";
}

void oWriteOptionRows(tqxlsx::Sheet* sheet, std::int32_t row, const TqLayoutDoc& doc) {
    const TqLayoutRuleProfile& rules = doc.options.ruleProfile;
    const TqLayoutSearchProfile& search = doc.options.searchProfile;
    // The flag only records whether the document had options of its own; the rows below are
    // written either way.
    oKeyNumber(sheet, row, 0, L"LayoutOptions", doc.qHasLayoutOptions ? 1 : 0);
    const std::int64_t minimumUm = gNotNegative(rules.moldToMoldClearanceMinUm);
    // The target is raised to the minimum where it lies below it: a minimum of 5000 and a target
    // of 3000 micrometres are both written as 5.
    const std::int64_t targetUm = std::max(minimumUm, gNotNegative(rules.moldToMoldClearanceTargetUm));
    std::int32_t at = row + 1;
    // Shares `at` with the oKeyText calls in between, so the order of the statements is the order
    // of the rows, and a line put in the middle moves all later keys down.
    auto number = [&](const wchar_t* key, double value) { oKeyNumber(sheet, at++, 0, key, value); };
    number(L"qCn", doc.options.qCn ? 1 : 0);
    oKeyText(sheet, at++, 0, L"RuleProfileId", rules.id);
    // This key carries the target; the lower bound goes under the next one.
    number(L"MinimumMoldToMoldClearanceMm", static_cast<double>(targetUm) / 1000.0);
    number(L"MoldToMoldClearanceMinMm", static_cast<double>(minimumUm) / 1000.0);
    oKeyText(sheet, at++, 0, L"SearchMode", gSearchModeKey(search.mode));
    number(L"SearchTimeBudgetMs", search.timeBudgetMs);
    number(L"SearchMaxSequenceVariants", search.maxSequenceVariants);
    number(L"qRequireEnvelope", rules.qRequireEnvelope ? 1 : 0);
    number(L"qUseCenterDeadHeight", rules.qUseCenterDeadHeight ? 1 : 0);
    number(L"qAllowOverhangWithinEnvelope", rules.qAllowOverhangWithinEnvelope ? 1 : 0);
    number(L"qRespectPlacementConstraints", rules.qRespectPlacementConstraints ? 1 : 0);
    number(L"qUseOffsetArmRiser", rules.qUseOffsetArmRiser ? 1 : 0);
    number(L"qAllowInstalledMove", rules.qAllowInstalledMove ? 1 : 0);
    number(L"placedCountWeight", rules.placedCountWeight);
    number(L"spiderUtilizationWeight", rules.spiderUtilizationWeight);
    number(L"axisBalanceObjectiveWeight", rules.axisBalanceObjectiveWeight);
    number(L"balanceWeightPenaltyWeight", rules.balanceWeightPenaltyWeight);
    number(L"spacingWeight", rules.spacingWeight);
    number(L"SearchRandomSeed", search.randomSeed);
    number(L"SearchDeterministic", search.qDeterministic ? 1 : 0);
    number(L"SearchUseGreedy", search.qUseGreedy ? 1 : 0);
    number(L"SearchUseSequenceVns", search.qUseSequenceVns ? 1 : 0);
    number(L"SearchUseEvolutionaryDecoder", search.qUseEvolutionaryDecoder ? 1 : 0);
    number(L"SearchUsePolarRings", search.qUsePolarRings ? 1 : 0);
    oKeyText(sheet, at++, 0, L"GeometryOracleVersion", rules.geometryOracleVersion);
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. A value that is not finite or comes
// close to the 64-bit limit gives 0, since converting a double outside the integer's range is
// undefined.
std::int64_t giRoundHalfAway(double value) {
    const double rounded = std::round(value);
    if (!std::isfinite(rounded) || std::fabs(rounded) >= 9.2e18) return 0;
    return static_cast<std::int64_t>(rounded);
}

}  // namespace

// `counter` is the number of rectangles written so far and is raised by one per call, so several
// lists passed in turn form one unbroken run: with firstRow 22 and counter 3 the row is 25.
void oWritePlacedRectRow(std::int32_t& counter, std::int32_t firstRow, const std::vector<TqMold>& molds,
                         tqxlsx::Sheet* sheet, const TqFootprintRect& rect, std::int32_t pane) {
    const std::int32_t row = firstRow + counter;
    // A rectangle whose index fits no mold still gets its row, with sequence -1 and an empty name,
    // so that the number of rows agrees with PlacedCount.
    const bool qInside = rect.moldIndex >= 0 && static_cast<std::size_t>(rect.moldIndex) < molds.size();
    oNumber(sheet, row, 0, qInside ? molds[static_cast<std::size_t>(rect.moldIndex)].seq : -1);
    oText(sheet, row, 1, qInside ? molds[static_cast<std::size_t>(rect.moldIndex)].name : std::wstring());
    oLength(sheet, row, 2, rect.xUm);
    oLength(sheet, row, 3, rect.yUm);
    oLength(sheet, row, 4, rect.wUm);
    oLength(sheet, row, 5, rect.hUm);
    oNumber(sheet, row, 6, rect.angleMilliDeg);
    oNumber(sheet, row, 7, pane);
    ++counter;
}

void oWriteLayoutDataSheet(tqxlsx::Sheet* sheet, const TqWorkbookData& masterdata, const TqLayoutDoc& doc) {
    if (sheet == nullptr) throw std::logic_error("the layout data sheet needs a sheet");
    const TqLayoutResult& result = doc.layout;
    // The arms written to the block come from this list, while the head's ArmModel and ArmType
    // come from the single arm below, which may be absent and then leaves both texts empty.
    const std::vector<TqArmSpec>& arms = gArmListInForce(doc, masterdata);
    const std::optional<TqArmSpec> arm = gLayoutArmInForce(doc, masterdata);

    oText(sheet, 0, 0, std::wstring(kLayoutDataTitle));
    oNumber(sheet, 0, 1, kLayoutDataFormatVersion);
    oKeyText(sheet, 1, 0, L"LayoutName", doc.layoutName);
    const std::string pathUtf8 = gUtf8FromWide(doc.filePath);
    // Only the last part of the path is stored, not its folder. The path is built from char8_t
    // text, so its bytes are taken as UTF-8 whatever the locale.
    oKeyText(sheet, 1, 2, L"FileName",
             gWideFromUtf8(std::filesystem::path(std::u8string(pathUtf8.begin(), pathUtf8.end())).filename().string()));
    oKeyText(sheet, 1, 4, L"DocumentId", doc.documentId);
    oKeyText(sheet, 1, 6, L"DocumentRevision", doc.documentRevision);
    oKeyText(sheet, 1, 8, L"OperationSequence", doc.operationSequence);
    oKeyText(sheet, 2, 0, L"ArmModel", arm ? arm->gModelText() : std::wstring());
    oKeyNumber(sheet, 2, 2, L"ArmIndex", doc.armIndex);
    oKeyText(sheet, 2, 4, L"ArmType", arm ? arm->gArmTypeKey() : std::wstring());
    oKeyNumber(sheet, 3, 0, L"ViewAngleH", doc.viewAngleH);
    oKeyNumber(sheet, 3, 2, L"ViewAngleV", doc.viewAngleV);
    oKeyNumber(sheet, 4, 0, L"ViewZoom", doc.viewZoom);
    oKeyNumber(sheet, 4, 2, L"ActiveViewPane", doc.activeViewPane);
    oKeyNumber(sheet, 5, 0, L"ViewShownCount", doc.viewShownCount);
    oKeyNumber(sheet, 5, 2, L"SimMajorRpm", doc.simMajorRpm);
    oKeyNumber(sheet, 6, 0, L"Feasible", result.feasible ? 1 : 0);
    oKeyText(sheet, 6, 2, L"Reason", result.reason);
    oKeyText(sheet, 7, 0, L"Algorithm", result.algorithm);
    oKeyNumber(sheet, 7, 2, L"SimMinorRpm", doc.simMinorRpm);
    oKeyNumber(sheet, 8, 0, L"CenterOfGravityX", result.centerOfGravityXMm);
    oKeyText(sheet, 8, 2, L"StubNote", doc.stubNote);
    oKeyNumber(sheet, 9, 2, L"CenterOfGravityY", result.centerOfGravityYMm);
    oKeyNumber(sheet, 9, 4, L"OffsetArmRiserHeightMm", static_cast<double>(result.offsetArmRiserHeightUm) / 1000.0);

    const bool qDual = qHasDualPlacedRects(result);
    // Has to count the same lists that the branch further down writes, because this number fixes
    // where the notes, arms and options begin.
    const std::size_t placed =
        qDual ? result.upperPlacedRects.size() + result.lowerPlacedRects.size() : result.placedRects.size();
    const auto q = static_cast<std::int32_t>(doc.quantities.size());
    const auto m = static_cast<std::int32_t>(doc.molds.size());
    const auto n = static_cast<std::int32_t>(placed);
    const auto c = static_cast<std::int32_t>(result.notes.size());
    const auto k = static_cast<std::int32_t>(arms.size());
    const TqDataRows rows = gDataRows(q, m, n, c, k);

    // The header at row 11, the first quantity at row 12 and the offsets in gDataRows are plain
    // numbers, so changing this constant alone would not move them.
    oKeyNumber(sheet, kLayoutDataQuantityCountRow, 0, L"QuantitiesCount", q);
    oHeader(sheet, 11, {L"Seq", L"Name", L"Qty"});
    // Stops at the shorter of the two lists, but q rows stay reserved: with 4 quantities and 3
    // molds, row 15 is left empty and the mold count still stands at row 17.
    for (std::int32_t i = 0; i < q && i < m; ++i) {
        oNumber(sheet, 12 + i, 0, doc.molds[static_cast<std::size_t>(i)].seq);
        oText(sheet, 12 + i, 1, doc.molds[static_cast<std::size_t>(i)].name);
        oNumber(sheet, 12 + i, 2, doc.quantities[static_cast<std::size_t>(i)]);
    }

    oKeyNumber(sheet, rows.moldCount, 0, L"MoldSpecCount", m);
    oHeader(sheet, rows.moldCount + 1,
            {L"Seq", L"Name", L"Lmm", L"Wmm", L"Hmm", L"WeightKg", L"MoldCount", L"Color", L"Circle",
             L"GeometryAssetId", L"GeometryAssetRevision"});
    for (std::int32_t i = 0; i < m; ++i) oWriteMoldRow(sheet, rows.moldCount + 2 + i, doc.molds[static_cast<std::size_t>(i)]);

    oKeyNumber(sheet, rows.placedCount, 0, L"PlacedCount", n);
    oHeader(sheet, rows.placedCount + 1, {L"Seq", L"Name", L"X", L"Y", L"W", L"H", L"AngleMilliDeg", L"Pane"});
    std::int32_t counter = 0;
    const std::int32_t firstRectRow = rows.placedCount + 2;
    // The upper rectangles come first as pane 0 and the lower ones follow as pane 1. A single list
    // is also written as pane 0, so that number alone does not tell the two cases apart.
    if (qDual) {
        for (const TqFootprintRect& rect : result.upperPlacedRects)
            oWritePlacedRectRow(counter, firstRectRow, doc.molds, sheet, rect, 0);
        for (const TqFootprintRect& rect : result.lowerPlacedRects)
            oWritePlacedRectRow(counter, firstRectRow, doc.molds, sheet, rect, 1);
    } else {
        for (const TqFootprintRect& rect : result.placedRects)
            oWritePlacedRectRow(counter, firstRectRow, doc.molds, sheet, rect, 0);
    }

    oKeyNumber(sheet, rows.notesCount, 0, L"NotesCount", c);
    // The first note stands directly under the count, in the same column as the keys.
    for (std::int32_t i = 0; i < c; ++i) oText(sheet, rows.notesCount + 1 + i, 0, result.notes[static_cast<std::size_t>(i)]);

    oKeyNumber(sheet, rows.armCount, 0, L"ArmSpecCount", k);
    oHeader(sheet, rows.armCount + 1,
            {L"Model", L"ArmType", L"StraightEnvelopeDiaMm", L"StraightSpiderDiaMm", L"StraightDeadHeightMm",
             L"OffsetArmVertDiaMm", L"OffsetArmSpiderDiaMm", L"OffsetArmSpiderYMm", L"OffsetArmHorzDiaMm",
             L"OffsetArmRiserHeightMm", L"MaxLoadWeightKg"});
    for (std::int32_t i = 0; i < k; ++i) oWriteArmRow(sheet, rows.armCount + 2 + i, arms[static_cast<std::size_t>(i)]);

    oWriteOptionRows(sheet, rows.options, doc);
    sheet->setHidden(1);
}

std::int32_t giCellInteger(const tqxlsx::Sheet* sheet, std::int32_t row, std::int32_t column) {
    // Keeps the low 32 bits of the rounded value, so a larger number wraps instead of being
    // refused: 4294967297 gives 1. Counts go through qCountValue for that reason of range.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(giRoundHalfAway(gCellNumber(*sheet, row, column))));
}

std::int64_t giCellLengthUm(const tqxlsx::Sheet* sheet, std::int32_t row, std::int32_t column) {
    // Rounding absorbs the error of the binary fraction: 1.005 * 1000 comes out slightly below
    // 1005 and still gives 1005.
    return giRoundHalfAway(gCellNumber(*sheet, row, column) * 1000.0);
}

bool qCellTruth(const tqxlsx::Sheet* sheet, std::int32_t row, std::int32_t column) {
    // Flags are written as 1 or 0, and the halfway threshold tolerates a number that is slightly
    // off; the sign does not matter, and NaN counts as false.
    return std::fabs(gCellNumber(*sheet, row, column)) >= 0.5;
}

// Accepts whole numbers from 0 to kLayoutDataMaxCount and leaves `count` as it was otherwise. The
// range is tested before the conversion, so the cast cannot overflow.
bool qCountValue(double value, std::int32_t& count) {
    if (!std::isfinite(value) || value < 0 || value > static_cast<double>(kLayoutDataMaxCount)) return false;
    const double whole = std::round(value);
    // Allows for rounding noise only: 3.0000000001 passes as 3, while 3.5 is refused.
    if (std::fabs(value - whole) > 1e-9) return false;
    count = static_cast<std::int32_t>(whole);
    return true;
}

bool qReadCountCell(const tqxlsx::Sheet* sheet, std::int32_t row, std::int32_t& count) {
    // Rows of later blocks are sums of earlier counts, so large counts can lead past the last
    // permitted row. Only this upper end is tested; a -1 from giFindKeyRow has to be dealt with
    // before the call.
    if (row > kLayoutDataLastRow) return false;
    return qCountValue(gCellNumber(*sheet, row, 1), count);
}

// Returns the first exact match in column 0, with the last row included, or -1. Notes and arm
// models stand in that column as well, so the start row decides whether such a text can be taken
// for a key.
std::int32_t giFindKeyRow(const tqxlsx::Sheet* sheet, std::wstring_view key, std::int32_t startRow) {
    for (std::int32_t row = std::max(startRow, 0); row <= kLayoutDataLastRow; ++row)
        if (gCellText(*sheet, row, 0) == key) return row;
    return -1;
}

// Ignores case and white space, so "Offset Arm" reads as OffsetArm. Other separators are kept and
// make the text unknown, in which case `type` is not touched.
bool qParseArmTypeKey(std::wstring_view text, TqArmType& type) {
    std::wstring folded;
    for (wchar_t c : text)
        if (!std::iswspace(static_cast<wint_t>(c))) folded += static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    if (folded == L"straight") type = TqArmType::Straight;
    else if (folded == L"offsetarm") type = TqArmType::OffsetArm;
    else return false;
    return true;
}

void oReadMoldColour(std::wstring_view cellText, TqMold& mold) {
    const std::wstring trimmed = gTrimmedText(cellText);
    // `digits` is a view into this string, which therefore has to live until the end of the
    // function.
    std::wstring_view digits = trimmed;
    if (!digits.empty() && digits.front() == L'#') digits.remove_prefix(1);
    if (digits.size() != 6) return;
    std::int32_t value = 0;
    for (wchar_t c : digits) {
        std::int32_t digit = 0;
        if (c >= L'0' && c <= L'9') digit = c - L'0';
        else if (c >= L'a' && c <= L'f') digit = c - L'a' + 10;
        else if (c >= L'A' && c <= L'F') digit = c - L'A' + 10;
        else return;
        // Six digits give at most 0xFFFFFF, which fits the 32-bit value; "#1A2B3C" gives 0x1A2B3C.
        value = value * 16 + digit;
    }
    // Both fields are set together and only after every digit has passed, so refused text leaves
    // the former colour whole. The text keeps its "#" if it had one.
    mold.colorRgb = value;
    mold.colorHex = trimmed;
}

std::wstring gLayoutDataSizeText(const std::vector<std::int64_t>& dimensionsUm) {
    std::wstring text;
    for (std::size_t i = 0; i < dimensionsUm.size() && i < 3; ++i) {
        if (i != 0) text += L'*';
        // A size below 1 adds no text but keeps its "*", so the sizes after it stay in their
        // places: with the middle one at 0, two stars stand between the first and the third.
        if (dimensionsUm[i] >= 1) text += gCentimetreText(dimensionsUm[i]);
    }
    return text;
}
