// Loading the masterdata workbook into a snapshot: molds from sheet index 0, arm specifications
// from sheet index 1, then one palette colour for every mold.
#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "foundation/ascii.h"
#include "foundation/length_text.h"
#include "foundation/sha256.h"
#include "foundation/utf8.h"
#include "geometry/asset_identity.h"
#include "workbook/masterdata_columns.h"
#include "workbook/masterdata_workbook.h"
#include "workbook/masterdata_workbook_support.h"
#include "workbook/workbook_lock.h"

namespace {

// A sheet is never scanned past this data row (sheet rows 1 to 4999).
constexpr std::int32_t kLastDataRow = 4999;
// This many empty rows in a row end a sheet.
constexpr std::int32_t kProductEmptyRun = 20;
constexpr std::int32_t kEquipmentEmptyRun = 10;

// Entries must stay distinct: oAssignMoldColours finds an entry's index by its value, so a colour
// listed twice would only ever be marked used at its first place, and the second would be handed
// out again and again.
constexpr std::array<std::int32_t, TqDataLoader::kMoldPaletteCount> kMoldPalette{
    0xADB4BE, 0xADBDB5, 0xB4AEBC, 0xBEB6AD, 0x989EAE, 0x99ADA5, 0xA69AAD, 0xAEA698,  //
    0xBEC6CB, 0xBECAC2, 0xC1BFCA, 0xCBC5BE, 0x8D91A5, 0x8EA49D, 0x9F8EA4, 0xA59C8D,  //
    0xB5C0C4, 0xB6C4BA, 0xB7B6C3, 0xC4BDB5, 0xA1A8B5, 0xA2B4AC, 0xACA2B3, 0xB5ADA1,  //
    0xC6CDD2, 0xC7D1CB, 0xCAC7D1, 0xD2CDC6, 0x9398AA, 0x94A9A0, 0xA294A8, 0xAAA193,  //
    0xAFBAC0, 0xB0BFB5, 0xB3B1BF, 0xC0B8AF, 0x9B9FB0, 0x9CAFA9, 0xAB9DAF, 0xB0A89B,  //
    0xC1C6CD, 0xC1CDC7, 0xC6C1CC, 0xCDC8C1, 0x8796A1, 0x88A091, 0x8E899F, 0xA19587,  //
    0xB8BCC6, 0xB9C6C0, 0xC0B9C6, 0xC6C1B8, 0xA4B2B7, 0xA5B6A9, 0xA6A5B6, 0xB7AEA4,  //
    0xAAAEBB, 0xAABBB4, 0xB5ABBA, 0xBBB5AA, 0x96A1AC, 0x97AB9F, 0x9D97AA, 0xACA296,
};

std::wstring gRowNumber(std::int32_t rowExcel) { return std::to_wstring(rowExcel); }

// Only ASCII digits and the point belong to a number. Everything else ends it, a comma included,
// so "12,5" is read as the two numbers 12 and 5.
bool qSizeTokenChar(wchar_t c) { return (c >= L'0' && c <= L'9') || c == L'.'; }

// substr cuts the count to what the text holds, so a text shorter than the prefix compares unequal
// instead of throwing.
bool qStartsWith(std::wstring_view text, std::wstring_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The length of the diameter mark that opens a size text, 0 for none.
std::size_t gRoundMarkLength(std::wstring_view text) {
    // The mark must be the very first character: a leading blank hides it, so callers pass trimmed
    // text.
    for (const std::wstring_view mark : {L"\u00D8", L"\u00F8", L"\u03A6", L"\u03C6", L"直径"}) {
        if (qStartsWith(text, mark)) return mark.size();
    }
    return 0;
}

// Whether a cell holds a formula, as the sheet was loaded: a cell written since holds what was
// written there.
bool qFormulaCell(const tqxlsx::Sheet& sheet, std::int32_t row, std::int32_t column) {
    if (column < 0 || sheet.gWrittenCell(row, column) != nullptr) return false;
    const auto& formulas = sheet.loaded.formulas;
    const std::int64_t key = tqxlsx::Sheet::gCellKey(row, column);
    // The binary search relies on the loaded formulas being in ascending key order.
    const auto found = std::lower_bound(formulas.begin(), formulas.end(), key,
                                        [](const auto& formula, std::int64_t k) { return formula.key < k; });
    return found != formulas.end() && found->key == key;
}

}  // namespace

bool qRoundSizeText(std::wstring_view text) { return gRoundMarkLength(text) > 0; }

// Adds or removes the diameter mark so that the text reads back as round or not round. With
// qRound, "30*20" becomes "Ø30*20", while a text that opens with any of the marks stays as it is,
// so marks never pile up. Without it, "Ø Ø30*20" becomes "30*20": trimming after each removal
// brings the next mark to the front, and each turn shortens the text, so the loop ends.
std::wstring gRoundMarkedSizeText(std::wstring_view text, bool qRound) {
    if (qRound) return qRoundSizeText(text) ? std::wstring(text) : L"\u00D8" + std::wstring(text);
    // Every mark goes, as the load reads a text round while one opens it.
    std::wstring rest(text);
    while (const std::size_t mark = gRoundMarkLength(rest)) rest = gTrimmedText(std::wstring_view(rest).substr(mark));
    return rest;
}

// Reads each run of digits and points as centimetres and gives micrometres in text order:
// "30*20.5*10" gives 300000, 205000, 100000. Whatever stands between the runs only separates them,
// and a run that does not parse adds nothing, so the list may be shorter than the number of runs.
std::vector<std::int64_t> gSizeValuesUm(std::wstring_view text) {
    std::vector<std::int64_t> values;
    std::wstring token;
    for (const wchar_t c : text) {
        if (qSizeTokenChar(c)) {
            token += c;
        } else {
            oAppendSizeToken(token, values);
        }
    }
    // The last number has no separator after it to end it; an empty token adds nothing.
    oAppendSizeToken(token, values);
    return values;
}

// Puts the wanted values in place of the numbers in the text, leaving separators and words as they
// are, and returns how many values the text holds. For "30 x 20 x 10" and 300000, 250000, 100000
// only the 20 is rewritten, and 3 is returned. The text changes only when the counts match, or
// when it holds more values than wanted and qLaterKept lets the later ones stand; callers must
// compare the returned count to know.
std::size_t gReplacedSizeValues(std::wstring& text, const std::vector<std::int64_t>& valuesUm, bool qLaterKept) {
    std::wstring replaced;
    replaced.reserve(text.size());
    std::size_t found = 0;
    std::vector<std::int64_t> read;
    std::wstring token;
    const auto oToken = [&] {
        const std::size_t start = replaced.size();
        // The token is copied out first because oAppendSizeToken empties it.
        replaced += token;
        read.clear();
        oAppendSizeToken(token, read);
        // A number that already has the wanted value keeps its own spelling, such as "30.0" for
        // 300000; numbers beyond the end of valuesUm are kept too.
        if (!read.empty() && found < valuesUm.size() && read[0] != valuesUm[found]) {
            replaced.replace(start, std::wstring::npos, gCentimetreText(valuesUm[found]));
        }
        // Counts parsed values, not tokens, so that positions in valuesUm stay in step with what
        // gSizeValuesUm reads from the same text.
        found += read.size();
    };
    for (const wchar_t c : text) {
        if (qSizeTokenChar(c)) {
            token += c;
            continue;
        }
        if (!token.empty()) oToken();
        replaced += c;
    }
    if (!token.empty()) oToken();
    if (found == valuesUm.size() || (qLaterKept && found > valuesUm.size())) text = std::move(replaced);
    return found;
}

// Gives the size text only where the cell holds plain text; a number, a formula result or a
// missing column gives empty text.
std::wstring gTypedSizeText(const tqxlsx::Sheet& sheet, std::int32_t row, std::int32_t column) {
    if (column < 0 || sheet.cellType(row, column) != tqxlsx::kCellText || qFormulaCell(sheet, row, column)) return {};
    return gCellText(sheet, row, column);
}

// Centimetres to micrometres by way of millimetres: 30.5 becomes 305000. Zero and negative lengths
// become 0, which stands for no length.
std::int64_t gLengthCellUm(double centimetres) { return centimetres > 0 ? gRoundedInt64(centimetres * 10 * 1000) : 0; }

// Decides whether the length cells replace the values of the size text. Three or more values in
// the text always win, and cells without a positive length never replace anything. For the rest
// one positive cell is enough, except for a round text with two values: "Ø30*20" gives way only
// when all three cells are positive.
bool qSizesFromLengthCells(std::size_t textValues, bool qCircle, const std::array<double, 3>& lengthsCm) {
    const auto above = [](double centimetres) { return centimetres > 0; };
    if (textValues >= 3 || std::none_of(lengthsCm.begin(), lengthsCm.end(), above)) return false;
    // A round mold's two numbers are its diameter and its height, which the cells of a sheet
    // without a height column, or with an empty one, cannot give in their place.
    return !qCircle || textValues != 2 || std::all_of(lengthsCm.begin(), lengthsCm.end(), above);
}

// Works out footprint and height from the size text or the length cells, and returns false when
// fewer than two values are known. In that case the stated values, the composed text and the round
// flag are still set, but footprint and height are left untouched.
bool qReadMoldSize(TqMold& mold, const std::array<double, 3>& lengthsCm, bool qRoundShapeCell) {
    std::vector<std::int64_t> values =
        mold.sizeText.empty() ? std::vector<std::int64_t>() : gSizeValuesUm(mold.sizeText);
    // A size text composed from the cells has no diameter mark, so the row's own text tells.
    const bool qCircle = qRoundShapeCell || qRoundSizeText(mold.sizeText);
    if (qSizesFromLengthCells(values.size(), qCircle, lengthsCm)) {
        values.clear();
        for (const double centimetres : lengthsCm) {
            if (centimetres > 0) {
                values.push_back(gLengthCellUm(centimetres));
            }
        }
    }
    // Must be set before gMoldSizeText runs, which composes the text from these values.
    mold.statedDimensionsUm = values;
    if (mold.sizeText.empty() && !values.empty()) {
        // The footprint is not known yet, and the round form of the text is built from it, so the
        // flag is held down while the text is composed and gets its real value just after.
        mold.qCircleFootprint = false;
        mold.sizeText = gMoldSizeText(mold);  // not round yet, so without the diameter mark
    }
    mold.qCircleFootprint = qCircle;
    if (values.size() < 2) {
        return false;
    }
    // A mold that carries a geometry asset id or revision keeps its two footprint values as
    // stated, even when it is round.
    const bool qNativeRound =
        mold.qCircleFootprint && mold.geometryAssetId.empty() && mold.geometryAssetRevision.empty();
    mold.footprintXUm = values[0];
    mold.footprintZUm = values[1];
    // With two values the second serves as depth and height alike: "30*20" gives X 300000, Z
    // 200000 and height 200000.
    mold.heightUm = values.size() >= 3 ? values[2] : values[1];
    if (qNativeRound) {
        // Two values of a round mold are diameter and height, so "Ø30*20" is 300000 across and
        // 200000 high. With three, the larger of the first two is the diameter: "Ø28*30*20" is
        // also 300000 across and 200000 high.
        const std::int64_t diameter = values.size() == 2 ? values[0] : std::max(values[0], values[1]);
        mold.footprintXUm = diameter;
        mold.footprintZUm = diameter;
    }
    return true;
}

// Turns one sheet row into a mold and always appends it: an invalid asset id or too few sizes only
// add a warning, so the caller must have sorted out the empty rows beforehand.
void oReadProductRow(const tqxlsx::Sheet& sheet, const TqMoldSheetColumns& c, std::int32_t r, TqWorkbookData& data) {
    TqMold mold;
    mold.rowExcel = r + 1;
    const std::int32_t seq = gRoundedInt32(gCellNumber(sheet, r, c.seq));
    // A row without a usable number takes its 0-based row index, so the first data row (row 2 in
    // the spreadsheet) becomes 1.
    mold.seq = seq == 0 ? r : seq;
    mold.client = gCellText(sheet, r, c.client);
    mold.name = gCellText(sheet, r, c.name);
    mold.minimumStock = gRoundedInt32(gCellNumber(sheet, r, c.minimumStock));
    mold.moldCount = gRoundedInt32(gCellNumber(sheet, r, c.moldCount));
    // Never below 1, whether the column is missing, the cell is empty or the number is zero or
    // negative.
    mold.partsPerCycle = c.partsPerCycle < 0 ? 1 : std::max(1, gRoundedInt32(gCellNumber(sheet, r, c.partsPerCycle)));
    mold.weightKg = gCellNumber(sheet, r, c.weight);
    mold.sizeText = gCellText(sheet, r, c.size);
    mold.colorHex = gCellText(sheet, r, c.colour);
    mold.panelCount = gRoundedInt32(gCellNumber(sheet, r, c.panelCount));
    mold.actualEquipment = gCellText(sheet, r, c.actualEquipment);
    mold.changeFrequency = gCellText(sheet, r, c.changeFrequency);
    mold.material = gCellText(sheet, r, c.material);
    mold.paramMatch = gCellText(sheet, r, c.paramMatch);
    mold.otherFeatures = gCellText(sheet, r, c.otherFeatures);
    mold.baseWallThicknessMm = gCellNumber(sheet, r, c.baseWallThickness);
    mold.minimumMachine = gRoundedInt32(gCellNumber(sheet, r, c.minimumMachine));
    const auto identity = [&](std::int32_t column) { return gUtf8FromWide(gTrimmedText(gCellText(sheet, r, column))); };
    mold.geometrySourceKind = identity(c.geometrySourceKind);
    mold.shapeDefinitionId = identity(c.shapeDefinitionId);
    mold.geometryAssetId = identity(c.geometryAssetId);
    mold.geometryAssetRevision = identity(c.geometryAssetRevision);

    // The id stays in the mold as written, so qReadMoldSize still treats the mold as one with an
    // asset.
    if (!mold.geometryAssetId.empty() && !zarncli::qTqGeometryAssetId(mold.geometryAssetId)) {
        data.warnings.push_back(L"Row " + gRowNumber(mold.rowExcel) + L" has an invalid GeometryAssetId.");
    }
    // The order matters: qReadMoldSize takes the values as X, Z and height in turn.
    const std::array<double, 3> lengthsCm{gCellNumber(sheet, r, c.length), gCellNumber(sheet, r, c.width),
                                          gCellNumber(sheet, r, c.height)};
    // Must be asked before qReadMoldSize, which may fill an empty size text from the cells;
    // afterwards a typed text and a composed one look alike.
    const bool qTextTyped = !mold.sizeText.empty();
    if (!qReadMoldSize(mold, lengthsCm, qRoundShapeText(gCellText(sheet, r, c.footprintShape)))) {
        data.warnings.push_back(L"第 " + gRowNumber(mold.rowExcel) + L" 行尺寸数据不足：" + mold.name);
        // Kept only for rows with too few sizes: it tells that the size text in the mold was
        // composed from the length cells or comes from a formula, and so was not typed into the
        // cell.
        const TqUntypedSizeText untyped{mold.rowExcel, !qTextTyped && !mold.sizeText.empty(),
                                        qFormulaCell(sheet, r, c.size)};
        if (untyped.qComposed || untyped.qFormula) data.untypedSizeTexts.push_back(untyped);
    }
    data.molds.push_back(std::move(mold));
}

namespace {

// The last row that holds a cell, read or written (0-based); -1 for none.
std::int32_t giLastRow(const tqxlsx::Sheet& sheet) {
    std::int64_t last = -1;
    if (!sheet.loaded.cells.empty()) {
        // Cells are ordered by key with the row in the upper 32 bits, so the last key belongs to
        // the last row. A written cell may lie below every loaded one, hence the larger of the
        // two.
        last = sheet.loaded.cells.back().key;
    }
    if (!sheet.written.empty()) {
        last = std::max(last, sheet.written.rbegin()->first);
    }
    return last < 0 ? -1 : static_cast<std::int32_t>(last >> 32);
}

// Said once where the molds of a sheet without a name column load without names.
constexpr const wchar_t* kNoNameColumnWarning = L"产品表缺少产品名称列（表头“产品名称”或“Name”），模具名称为空。";

// Finds the columns, reads rows until 20 empty ones follow each other or the row limit is reached,
// and then settles the warnings and the list's memory.
void oReadProductSheet(const tqxlsx::Sheet& sheet, TqWorkbookData& data) {
    const TqMoldSheetColumns c = gMoldSheetColumns(sheet);
    data.moldColumns = c;
    // Positions rather than iterators, since the lists may move while rows are read.
    const std::size_t firstWarning = data.warnings.size();
    const std::size_t firstMold = data.molds.size();
    // Room for a mold in every data row the sheet may have, taken at once: a list grown one mold
    // at a time would move every mold again and again and hold up to twice the room it needs.
    data.molds.reserve(data.molds.size() + static_cast<std::size_t>(std::clamp(giLastRow(sheet), 0, kLastDataRow)));
    std::int32_t empty = 0;
    std::int32_t r = 1;
    for (;; ++r) {
        // Only name, size, sequence number and the three lengths make a row count. One that holds
        // just a client or a weight, say, is empty here: it gives no mold and adds to the run that
        // ends the sheet.
        const bool qEmpty = gCellText(sheet, r, c.name).empty() && gCellText(sheet, r, c.size).empty() &&
                            gRoundedInt32(gCellNumber(sheet, r, c.seq)) == 0 && gCellNumber(sheet, r, c.length) <= 0 &&
                            gCellNumber(sheet, r, c.width) <= 0 && gCellNumber(sheet, r, c.height) <= 0;
        if (qEmpty) {
            ++empty;
        } else {
            oReadProductRow(sheet, c, r, data);
            empty = 0;
        }
        // Tested after the row is read, so row 4999 itself is still loaded.
        if (r >= kLastDataRow || empty >= kProductEmptyRun) {
            break;
        }
    }
    // When the run of empty rows is completed exactly on the last row, the sheet counts as ended
    // and no limit is reported.
    if (r >= kLastDataRow && empty < kProductEmptyRun) {
        data.warnings.push_back(L"产品表达到 4999 行安全上限，后续行未加载。");
    }
    // Before the rows' own warnings, which end with the names it explains are empty; a sheet
    // without molds loses no name and hears nothing of it.
    if (c.name < 0 && data.molds.size() > firstMold) {
        data.warnings.insert(data.warnings.begin() + static_cast<std::ptrdiff_t>(firstWarning), kNoNameColumnWarning);
    }
    // Gives the reserved room back only when it is far too large: with room for 4999 and 100 molds
    // (4999 > 264) the list shrinks, with 3000 molds (4999 < 6064) it stays, sparing another move
    // of all of them.
    if (data.molds.capacity() > 2 * data.molds.size() + 64) {
        data.molds.shrink_to_fit();  // the rows held cells but few molds
    }
}

// A row that repeats the header or carries a note word in one of the fixed columns.
bool qSkippedEquipmentRow(const tqxlsx::Sheet& sheet, std::int32_t r) {
    const std::wstring first = gCellText(sheet, r, 0);
    // The first column decides: when it is empty the row is not skipped, whatever the other
    // columns say.
    if (first.empty()) {
        return false;
    }
    // The normalised key lets "Model ID", "model_id" and "MODEL" all count as a repeated header.
    const std::wstring key = gHeaderKey(first);
    if (key == L"modelid" || key == L"model") {
        return true;
    }
    for (const std::int32_t column : {0, 1, 2, 4, 5, 6}) {
        if (qRowNoteWord(gCellText(sheet, r, column))) {
            return true;
        }
    }
    return false;
}

// Fills in the rest of the row's values and adds up to two arms, one for each arm type that the
// row gives a spider diameter for.
void oReadEquipmentRow(const tqxlsx::Sheet& sheet, const TqArmSheetColumns& c, std::int32_t r, TqArmRowValues row,
                       TqWorkbookData& data) {
    // Equipment lengths are millimetres, unlike the centimetres of the product sheet: 850 becomes
    // 850000.
    const auto micrometres = [&](std::int32_t column) { return gRoundedInt64(gCellNumber(sheet, r, column) * 1000); };
    row.straightEnvelopeDiaUm = micrometres(c.straightEnvelopeDia);
    row.straightSpiderDiaUm = micrometres(c.straightSpiderDia);
    row.straightDeadHeightUm = micrometres(c.straightDeadHeight);
    row.offsetArmVertDiaUm = micrometres(c.offsetArmVertDia);
    row.offsetArmSpiderDiaUm = micrometres(c.offsetArmSpiderDia);
    row.offsetArmSpiderYUm = micrometres(c.offsetArmSpiderY);
    row.offsetArmHorzDiaUm = micrometres(c.offsetArmHorzDia);
    row.maxLoadWeightKg = gCellNumber(sheet, r, c.maxLoadWeight);
    row.riserHeightsUm = gRiserHeightsUm(gCellText(sheet, r, c.offsetArmRiserHeight));

    // One positive measure is enough to say that the row means this arm type. The load weight is
    // left out, since it belongs to neither type in particular.
    const bool qStraight = row.straightEnvelopeDiaUm > 0 || row.straightSpiderDiaUm > 0 || row.straightDeadHeightUm > 0;
    const bool qOffsetArm = row.offsetArmVertDiaUm > 0 || row.offsetArmSpiderDiaUm > 0 || row.offsetArmSpiderYUm > 0 ||
                            row.offsetArmHorzDiaUm > 0 || !row.riserHeightsUm.empty();
    const std::wstring n = gRowNumber(row.rowExcel);
    if (!qStraight && !qOffsetArm) {
        data.warnings.push_back(L"设备表第 " + n + L" 行缺少模盘直径：" + row.model);
        return;
    }
    // Concerns this type alone: the row can still add an arm of the other type, or get the second
    // warning as well.
    if (qStraight && row.straightSpiderDiaUm < 1) {
        data.warnings.push_back(L"设备表第 " + n + L" 行 Straight 缺少模盘直径：" + row.model);
    }
    if (qOffsetArm && row.offsetArmSpiderDiaUm < 1) {
        data.warnings.push_back(L"设备表第 " + n + L" 行 Offset Arm 缺少模盘直径：" + row.model);
    }
    // A row with both diameters adds the straight arm first and then the offset one, both with the
    // same model and row number.
    if (qStraight && row.straightSpiderDiaUm > 0) {
        oAddArmFromRow(row, TqArmType::Straight, data.arms);
    }
    if (qOffsetArm && row.offsetArmSpiderDiaUm >= 1) {
        oAddArmFromRow(row, TqArmType::OffsetArm, data.arms);
    }
}

void oReadEquipmentSheet(const tqxlsx::Sheet& sheet, TqWorkbookData& data) {
    const TqArmSheetColumns c = gArmSheetColumns(sheet);
    data.armColumns = c;
    std::int32_t empty = 0;
    std::int32_t r = 1;
    for (;; ++r) {
        TqArmRowValues row;
        row.rowExcel = r + 1;
        row.model = gCellText(sheet, r, c.model);
        // A skipped note or header row neither adds to the run of empty rows nor resets it: five
        // empty rows, a note and five more empty rows end the sheet. A row that is read resets the
        // run even if it yields no arm.
        if (row.model.empty()) {
            ++empty;
        } else if (!qSkippedEquipmentRow(sheet, r)) {
            oReadEquipmentRow(sheet, c, r, std::move(row), data);
            empty = 0;
        }
        if (r >= kLastDataRow || empty >= kEquipmentEmptyRun) {
            break;
        }
    }
    if (r >= kLastDataRow && empty < kEquipmentEmptyRun) {
        data.warnings.push_back(L"设备表达到 4999 行安全上限，后续行未加载。");
    }
}

// The 0xRRGGBB of a colour text ("#RRGGBB", "0xRRGGBB", "AARRGGBB", ...), or -1.
std::int32_t gColourValue(const std::wstring& text) {
    // The prefix goes first because the number of digits left then tells whether an alpha pair
    // leads.
    std::wstring t = gTrimmedText(text);
    if (qStartsWith(t, L"#")) {
        t.erase(0, 1);
    } else if (qStartsWith(t, L"0x") || qStartsWith(t, L"0X")) {
        t.erase(0, 2);
    }
    // Eight digits carry alpha in front, which is dropped unread: "FFADB4BE" becomes "ADB4BE".
    if (t.size() == 8) {
        t.erase(0, 2);
    }
    if (t.size() != 6) {
        return -1;
    }
    // Six hex digits reach 0xFFFFFF at most, so a real colour is never negative and -1 stays free
    // for a text that is no colour.
    std::int32_t value = 0;
    for (const wchar_t c : t) {
        std::int32_t digit = 0;
        if (c >= L'0' && c <= L'9') {
            digit = c - L'0';
        } else if (c >= L'a' && c <= L'f') {
            digit = c - L'a' + 10;
        } else if (c >= L'A' && c <= L'F') {
            digit = c - L'A' + 10;
        } else {
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

// Every mold gets a palette colour: its own when that is a palette colour no earlier mold
// took, else the first one still free (entry 0 once all are taken).
void oAssignMoldColours(std::vector<TqMold>& molds) {
    std::array<bool, TqDataLoader::kMoldPaletteCount> used{};
    const auto paletteIndex = [](std::int32_t rgb) {
        const auto found = std::find(kMoldPalette.begin(), kMoldPalette.end(), rgb);
        return found == kMoldPalette.end() ? -1 : static_cast<std::int32_t>(found - kMoldPalette.begin());
    };
    // Two passes, so that molds with a palette colour of their own claim it before the others are
    // served. If the first mold has no colour and the second holds "#ADB4BE" (entry 0), the second
    // keeps it and the first gets entry 1. In a single pass the first mold would take entry 0
    // away.
    std::vector<std::int32_t> chosen(molds.size(), -1);
    for (std::size_t i = 0; i < molds.size(); ++i) {
        const std::int32_t k = paletteIndex(gColourValue(molds[i].colorHex));
        if (k >= 0 && !used[static_cast<std::size_t>(k)]) {
            chosen[i] = kMoldPalette[static_cast<std::size_t>(k)];
            used[static_cast<std::size_t>(k)] = true;
        }
    }
    static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
    for (std::size_t i = 0; i < molds.size(); ++i) {
        std::int32_t v = chosen[i];
        if (v < 0) {
            const auto free = std::find(used.begin(), used.end(), false);
            v = free == used.end() ? kMoldPalette[0] : kMoldPalette[static_cast<std::size_t>(free - used.begin())];
        }
        // The colour comes from the palette in every case, so the index is never -1 here.
        used[static_cast<std::size_t>(paletteIndex(v))] = true;
        molds[i].colorRgb = v;
        std::wstring hex = L"#";
        // Six digits from the highest down, so leading zeros are kept.
        for (int shift = 20; shift >= 0; shift -= 4) {
            hex += kHex[(v >> shift) & 0xF];
        }
        // Replaces the text read from the cell, so "0xadb4be" ends up as "#ADB4BE".
        molds[i].colorHex = hex;
    }
}

void oNotePrefixedParts(const tqxlsx::Book& book, TqWorkbookData& data) {
    for (const tqxlsx::XlsxPrefixedPart& part : book.prefixedParts) {
        data.prefixedParts.push_back({part.name, part.element});
    }
}

}  // namespace

std::int32_t TqDataLoader::gMoldPaletteCount() { return kMoldPaletteCount; }

// An index outside the palette gives -1, which is no colour.
std::int32_t TqDataLoader::gMoldPaletteRgb(std::int32_t index) {
    return index < 0 || index >= kMoldPaletteCount ? -1 : kMoldPalette[static_cast<std::size_t>(index)];
}

// Fills the data from an open book. A missing sheet gives a warning and the other one is still
// read, so a result may hold molds without arms or arms without molds.
void oReadMasterdataBook(tqxlsx::Book& book, TqWorkbookData& data) {
    oNotePrefixedParts(book, data);
    // Noted ahead of the reading and apart from it, so that a sheet which is then passed over as
    // unread is listed too.
    for (const std::int32_t index : {0, 1}) {
        const tqxlsx::Sheet* sheet = book.getSheet(index);
        if (sheet != nullptr && !sheet->loaded.prefixedWorksheet.empty()) {
            data.prefixedSheets.push_back({sheet->name, sheet->loaded.prefixedWorksheet});
        }
    }
    if (const tqxlsx::Sheet* products = book.getSheet(0)) {
        // An unread sheet is there but is passed over without a warning, unlike a missing one.
        if (!products->qUnread) {
            oReadProductSheet(*products, data);
        }
    } else {
        data.warnings.push_back(L"数据表缺少第 1 个工作表。");
    }
    if (const tqxlsx::Sheet* equipment = book.getSheet(1)) {
        if (!equipment->qUnread) {
            oReadEquipmentSheet(*equipment, data);
        }
    } else {
        data.warnings.push_back(L"数据表缺少第 2 个工作表。");
    }
    // Comes last because a colour can only be given out once all molds are known.
    oAssignMoldColours(data.molds);
}

// Loads the workbook at the path and reports each failure it meets as a warning in the returned
// data, so callers look there for the reason of an empty result. A fingerprint is written only
// from the bytes that the load hands over; when the path is empty, the lock fails or no book can
// be created, the string keeps its old content.
TqWorkbookData TqDataLoader::gLoadWorkbook(const std::wstring& path, std::string* fingerprint) {
    TqWorkbookData data;
    data.workbookPath = path;
    if (path.empty()) {
        data.warnings.push_back(L"从当前目录向上查找，未找到数据表。");
        return data;
    }
    // Declared before the book, so it is held through the whole reading and released only after
    // the book is gone.
    const TqPosixWorkbookLock lock(path);
    if (!lock.qLocked) {
        data.warnings.push_back(L"Masterdata workbook lock failed.");
        return data;
    }
    const TqOwnedBook book(tqxlsx::xlCreateXMLBook());
    if (book == nullptr) {
        data.warnings.push_back(L"XLSX 工作簿对象创建失败。");
        return data;
    }
    tqxlsx::XlsxLoadedPackage seen;
    if (fingerprint != nullptr) {
        // Hashes the very bytes being loaded instead of reading the file a second time, so
        // fingerprint and data belong to the same content.
        seen = [fingerprint](std::span<const std::uint8_t> bytes) { *fingerprint = zarncli::gSha256HexOf(bytes); };
    }
    if (!book->load(path.c_str(), {}, seen)) {
        // oReadMasterdataBook, which notes these parts otherwise, is not reached after a failed
        // load.
        oNotePrefixedParts(*book, data);
        data.warnings.push_back(L"数据表加载失败。");
        if (!book->error.empty()) {
            data.warnings.push_back(L"XLSX：" + book->error);
        }
        return data;
    }
    oReadMasterdataBook(*book, data);
    return data;
}

// Composes the centimetre text of a mold's size, with at most three values joined by '*'. The
// stated values are used as they are, while a native round mold gets the diameter mark, its larger
// footprint side and its height, so three stated values shrink to two there.
std::wstring gMoldSizeText(const TqMold& mold) {
    std::wstring text;
    std::vector<std::int64_t> values = mold.statedDimensionsUm;
    if (qNativeRoundMold(mold)) {
        text = L"\u00D8";
        values = {std::max(mold.footprintXUm, mold.footprintZUm), mold.heightUm};
    }
    for (std::size_t i = 0; i < values.size() && i < 3; ++i) {
        if (i > 0) {
            text += L'*';
        }
        text += gCentimetreText(values[i]);
    }
    return text;
}

// Reads one centimetre number and always leaves the token empty for the next one. Shifting the
// point in the text instead of multiplying a double keeps the decimals exact up to the parser.
void oAppendSizeToken(std::wstring& token, std::vector<std::int64_t>& values) {
    if (token.empty()) {
        return;
    }
    // Centimetres become millimetre text by moving the point one place to the right.
    std::wstring millimetres;
    const std::size_t point = token.find(L'.');
    if (point == std::wstring::npos) {
        // Without a point the shift is a zero at the end: "30" becomes "300".
        millimetres = token + L"0";
    } else {
        // "20.55" becomes "205.5" and so 205500 micrometres; ".5" becomes "05", and "12." becomes
        // "120".
        millimetres = point == 0 ? L"0" : token.substr(0, point);
        millimetres += point + 1 < token.size() ? token[point + 1] : L'0';
        if (point + 2 < token.size()) {
            millimetres += L"." + token.substr(point + 2);
        }
    }
    std::int64_t micrometres = 0;
    if (zarncli::qParseLengthUm(millimetres, TqLengthUnit::Millimetres, micrometres)) {
        values.push_back(micrometres);
    }
    token.clear();
}

// Builds one arm of the given type from the row. The general fields (envelope, spider diameter,
// dead height) take the values of that type, while the fields named after a type are copied from
// the row for both.
void oAddArmFromRow(const TqArmRowValues& row, TqArmType armType, std::vector<TqArmSpec>& arms) {
    TqArmSpec arm;
    const bool qStraight = armType == TqArmType::Straight;
    arm.rowExcel = row.rowExcel;
    arm.armType = armType;
    arm.model = row.model;
    // A missing or negative load becomes 0.
    arm.maxLoadWeightKg = row.maxLoadWeightKg > 0 ? row.maxLoadWeightKg : 0;
    arm.rotationEnvelopeDiameterUm = qStraight ? row.straightEnvelopeDiaUm : row.offsetArmVertDiaUm;
    arm.spiderDiameterUm = qStraight ? row.straightSpiderDiaUm : row.offsetArmSpiderDiaUm;
    arm.straightSpiderDiameterUm = row.straightSpiderDiaUm;
    // The dead height is a measure of straight arms only; an offset arm gets 0 even where the row
    // states one.
    arm.centerDeadHeightUm = qStraight ? row.straightDeadHeightUm : 0;
    arm.offsetArmSpiderDiameterUm = row.offsetArmSpiderDiaUm;
    arm.offsetArmVertDiameterUm = row.offsetArmVertDiaUm;
    arm.offsetArmSpiderYOffsetUm = row.offsetArmSpiderYUm;
    arm.offsetArmHorzDiameterUm = row.offsetArmHorzDiaUm;
    arm.offsetArmRiserHeightsUm = row.riserHeightsUm;
    // These two are worked out by the arm itself, so they come after its measures are filled in.
    arm.diameterUm = arm.gSpiderDiameterUm();
    arm.spiders = arm.gDefaultSpiders();
    arms.push_back(std::move(arm));
}

// The word may stand anywhere in the text, so "已停用" matches as well as "停用".
bool qRowNoteWord(std::wstring_view text) {
    for (const std::wstring_view word : {L"停用", L"未用", L"用于", L"说明", L"列"}) {
        if (text.find(word) != std::wstring_view::npos) {
            return true;
        }
    }
    return false;
}

// Reads the heights in millimetres, in text order and with duplicates kept: "300/450" gives 300000
// and 450000. What does not parse or comes to less than one micrometre is left out.
std::vector<std::int64_t> gRiserHeightsUm(std::wstring_view text) {
    std::vector<std::int64_t> heights;
    std::wstring token;
    const auto flush = [&] {
        std::int64_t micrometres = 0;
        if (!token.empty() && zarncli::qParseLengthUm(token, TqLengthUnit::Millimetres, micrometres) &&
            micrometres >= 1) {
            heights.push_back(micrometres);
        }
        token.clear();
    };
    for (const wchar_t c : text) {
        // A '-' counts as a sign only at the start of a token, so "-300" adds no height instead of
        // passing for 300, while in "300-450" it merely separates two heights.
        if (qSizeTokenChar(c) || (c == L'-' && token.empty())) {
            token += c;
        } else {
            flush();  // a '-' inside a token ends it and is used up
        }
    }
    flush();
    return heights;
}

// The Chinese word only has to open the text, so "圆形" is round. The English words must be the
// whole text, in any letter case: "Round" matches, "round mold" does not.
bool qRoundShapeText(std::wstring_view text) {
    const std::wstring shape = zarncli::gAsciiLowerText(gTrimmedText(text));
    return qStartsWith(shape, L"圆") || shape == L"round" || shape == L"circle" || shape == L"cylinder";
}
