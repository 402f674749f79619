/*
 * Opens a saved layout workbook and rebuilds the document from its "Data" sheet, or answers with
 * the message that explains the refusal. The load resets the document, then hands book and
 * document to a reader that is used once. The reader goes down the sheet in order, because the
 * place of each block follows from the counts above it and because quantities and placed rects
 * name molds that must already be read. Only then are custom shapes matched, unneeded molds
 * dropped and metrics recomputed. After a refusal the document keeps whatever had been filled in
 * so far.
 */
#include "workbook/layout_workbook_reader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

#include "factory/layout_geometry.h"
#include "factory/layout_metrics.h"
#include "factory/mold_orientation.h"
#include "foundation/utf8.h"
#include "geometry/asset_identity.h"
#include "layout_state/search_mode.h"
#include "workbook/layout_data_sheet.h"
#include "workbook/layout_file.h"
#include "workbook/layout_rules.h"
#include "workbook/layout_shapes_sheet.h"
#include "workbook/masterdata_columns.h"
#include "workbook/masterdata_workbook_support.h"
#include "workbook/xlsx/xlsx_book.h"

namespace {

constexpr wchar_t kNoReaderMessage[] = L"创建 Excel 读取器失败。";
constexpr wchar_t kOpenFailedMessage[] = L"打开 Excel 文件失败。";
constexpr wchar_t kNoDataSheetMessage[] = L"未找到隐藏数据工作表。";
constexpr wchar_t kNotLayoutMessage[] = L"这不是 Quorlix 保存文件。";
constexpr wchar_t kNewerMessage[] =
    L"This layout workbook was saved by a newer Quorlix; open it with that version.";
constexpr wchar_t kOlderMessage[] =
    L"This layout workbook was saved by an older Quorlix; open it with that version.";
constexpr wchar_t kCountMessage[] = L"保存文件中的数据数量无效，文件可能已损坏。";
constexpr wchar_t kIdentityMessage[] = L"Saved layout contains an incomplete custom geometry identity.";
constexpr wchar_t kAngleMessage[] = L"Saved layout contains an invalid mold angle.";
constexpr wchar_t kOracleMessage[] = L"Saved layout contains an unsupported custom geometry oracle version.";
constexpr wchar_t kShapeMessage[] =
    L"Saved layout requires a custom shape that is missing, invalid, or does not match its saved revision.";
// Compared letter for letter with the stored text; a file whose layout options name anything else
// is refused.
constexpr wchar_t kOracleVersion[] = L"zarn.geometry.oracle.v1";
// The heading that tells whether the arm table has a weight limit in column K.
constexpr wchar_t kMaxLoadHeader[] = L"MaxLoadWeightKg";

// 0-based rows and columns of the data sheet.
constexpr std::int32_t kColA = 0, kColB = 1, kColC = 2, kColD = 3, kColE = 4, kColF = 5, kColG = 6, kColH = 7,
                       kColI = 8, kColJ = 9, kColK = 10;
// Distance from the "LayoutOptions" row to the last option row, which holds the oracle version.
// The options between them sit at fixed distances 1 to 24.
constexpr std::int32_t kOptionRowCount = 25;

// Only a positive weight counts; negative values, negative zero (and a NaN) read as 0.
double gPositiveOrZero(double value) { return value > 0 ? value : 0; }

// The index of the first mold with this seq number and exactly this name, -1 when none. Mold,
// quantity and rect rows all look molds up this way, so the first index of every pair is kept once.
class TqMoldFinder {
public:
    // try_emplace leaves an existing entry alone, so when indexes 2 and 5 share seq and name the
    // answer is 2. The names are copied, but the indexes go stale as soon as the list is reordered
    // or shortened.
    explicit TqMoldFinder(const std::vector<TqMold>& molds) {
        for (std::size_t i = 0; i < molds.size(); ++i)
            first_.try_emplace({molds[i].seq, molds[i].name}, static_cast<std::int32_t>(i));
    }
    std::int32_t giFind(std::int32_t seq, const std::wstring& name) const {
        const auto found = first_.find({seq, name});
        return found == first_.end() ? -1 : found->second;
    }

private:
    std::map<std::pair<std::int32_t, std::wstring>, std::int32_t> first_;
};

// The stored arm (index, model text, type text) still names arm `index` of `arms`.
bool qStoredArmAgrees(const std::vector<TqArmSpec>& arms, std::int32_t index, const std::wstring& model,
                      const std::wstring& type) {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (index < 0 || static_cast<std::size_t>(index) >= arms.size()) return false;
    const TqArmSpec& arm = arms[static_cast<std::size_t>(index)];
    // An empty stored text agrees with every arm, so with both texts empty the index alone
    // decides.
    return (model.empty() || model == arm.model) && (type.empty() || type == arm.gArmTypeKey());
}

// The index is tried first because several arms may share model and type, and a search would
// always answer the first of them. The search takes over when the list has changed, and may answer
// -1.
std::int32_t giArmAgain(const TqWorkbookData& snapshot, std::int32_t index, const std::wstring& model,
                        const std::wstring& type) {
    return qStoredArmAgrees(snapshot.arms, index, model, type) ? index : giFindArmSpec(snapshot, model, type);
}

// One reading of the data sheet; every step either fills the document or names the refusal.
class TqLayoutDataReader {
public:
    // Holds references to the masterdata, the document and the lookup, so all three must outlive
    // the reader.
    TqLayoutDataReader(tqxlsx::Book* book, const tqxlsx::Sheet* sheet, const TqWorkbookData& masterdata,
                       TqLayoutDoc& doc, const TqLayoutAssetLookup& lookup)
        : book_(book), sheet_(sheet), masterdata_(masterdata), doc_(doc), lookup_(lookup),
          masterdataMolds_(masterdata.molds) {}

    // Empty on success, else the refusal.
    std::wstring gRead() {
        // The title is tested before all else, since the fixed cell positions mean nothing on
        // another kind of sheet.
        if (gCellText(*sheet_, 0, kColA) != kLayoutDataTitle) return kNotLayoutMessage;
        const std::int32_t version = giCellInteger(sheet_, 0, kColB);
        // Once higher versions are turned away, a mismatch can only be a lower one. Only the exact
        // format version is read; nothing is converted.
        if (version >= kLayoutDataFormatVersion + 1) return kNewerMessage;
        if (version != kLayoutDataFormatVersion) return kOlderMessage;
        // The fixed rows come first because they hold the arm's stored index and texts, which the
        // arm block needs later.
        oReadFixedRows();
        std::wstring refusal = gReadBlocks();
        if (!refusal.empty()) return refusal;
        oRepairNameAndView();
        // The archives must be in the document before the shapes are searched, as the lookup is
        // handed them. The sheet may be absent.
        if (tqxlsx::Sheet* shapes = gSheetByName(book_, L"Shapes")) doc_.shapeArchives = gShapesSheetArchives(shapes);
        if (!qFindCustomShapes()) return kShapeMessage;
        // Runs after molds have been dropped, so the requested count and the metrics cover only
        // the molds that remain.
        oRebuildLayoutDocMetrics(masterdata_, doc_);
        TqLayoutResult& result = doc_.layout;
        // The clearance limits come from the rule profile, so without stored options this step is
        // left out. The last argument is the largest of minimum, target and zero: 5000 and 8000
        // give 8000.
        if (doc_.qHasLayoutOptions) {
            const TqLayoutRuleProfile& rules = doc_.options.ruleProfile;
            const TqClearanceConstraint constraint{rules.moldToMoldClearanceMinUm, rules.moldToMoldClearanceTargetUm};
            oUpdateClearanceMetrics(result, constraint,
                                    std::max({rules.moldToMoldClearanceMinUm, rules.moldToMoldClearanceTargetUm,
                                              std::int64_t{0}}));
        }
        // Filled in last, so the sentence follows the feasible flag as it stands after the metrics
        // are rebuilt.
        if (result.reason.empty())
            result.reason = result.feasible ? L"Layout feasible." : L"Current layout is partially loaded.";
        return {};
    }

private:
    std::wstring gText(std::int32_t row, std::int32_t column) const { return gCellText(*sheet_, row, column); }

    void oReadFixedRows() {
        doc_.layoutName = gText(1, kColB);
        doc_.documentId = gText(1, kColF);
        doc_.documentRevision = gText(1, kColH);
        doc_.operationSequence = gText(1, kColJ);
        armModel_ = gText(2, kColB);
        armType_ = gText(2, kColF);
        armStored_ = giCellInteger(sheet_, 2, kColD);
        // A first answer against the masterdata's arms. It stands unless the file brings its own
        // arm list, which makes qReadArmBlock resolve the arm again.
        doc_.armIndex = giArmAgain(masterdata_, armStored_, armModel_, armType_);
        doc_.viewAngleH = static_cast<float>(gCellNumber(*sheet_, 3, kColB));
        doc_.viewAngleV = static_cast<float>(gCellNumber(*sheet_, 3, kColD));
        doc_.viewZoom = static_cast<float>(gCellNumber(*sheet_, 4, kColB));
        doc_.activeViewPane = giCellInteger(sheet_, 4, kColD);
        doc_.viewShownCount = giCellInteger(sheet_, 5, kColB);
        doc_.simMajorRpm = static_cast<float>(gCellNumber(*sheet_, 5, kColD));
        TqLayoutResult& result = doc_.layout;
        result.feasible = qCellTruth(sheet_, 6, kColB);
        result.reason = gText(6, kColD);
        result.algorithm = gText(7, kColB);
        doc_.simMinorRpm = static_cast<float>(gCellNumber(*sheet_, 7, kColD));
        doc_.stubNote = gText(8, kColD);
        result.offsetArmRiserHeightUm = gNotNegative(giCellLengthUm(sheet_, 9, kColF));
    }

    std::wstring gReadBlocks() {
        // The masterdata's molds and arms are the starting point and stay in force when the file
        // lists none of its own.
        doc_.molds = masterdata_.molds;
        for (TqMold& mold : doc_.molds) oClearShapeSource(mold);
        doc_.arms = masterdata_.arms;

        // Each position below builds on the counts before it. With 2 quantities, 3 molds, 4 rects
        // and 1 note, the mold count is in row 15 and the molds in 17 to 19, the rect count in row
        // 21 and the rects in 23 to 26, the note count in row 28 and the note in 29. A wrong count
        // would shift everything after it, so a refused count ends the reading.
        std::int32_t q = 0;
        if (!qCountValue(gCellNumber(*sheet_, kLayoutDataQuantityCountRow, kColB), q)) return kCountMessage;
        std::int32_t m = 0;
        if (!qReadCountCell(sheet_, q + 13, m)) return kCountMessage;
        std::vector<TqMold> read;
        read.reserve(static_cast<std::size_t>(m));
        for (std::int32_t j = 0; j < m; ++j) {
            std::wstring refusal = gReadMoldRow(q + 15 + j, read);
            if (!refusal.empty()) return refusal;
        }
        if (!read.empty()) doc_.molds = std::move(read);
        // A working copy for finding the arm again; its arms are replaced once the file's own have
        // been read.
        working_ = masterdata_;
        working_.molds = doc_.molds;
        // Every mold starts at zero, so one without a quantity row counts as not requested.
        doc_.quantities.assign(doc_.molds.size(), 0);

        // Built only now that the mold list is settled, because its answers are indexes into that
        // list.
        const TqMoldFinder finder(doc_.molds);
        for (std::int32_t i = 0; i < q; ++i) {
            const std::int32_t row = kLayoutDataQuantityCountRow + 2 + i;
            // A row naming no known mold is ignored. If a mold is named twice the later row wins,
            // and a negative quantity becomes 0.
            const std::int32_t index = finder.giFind(giCellInteger(sheet_, row, kColA), gText(row, kColB));
            if (index >= 0)
                doc_.quantities[static_cast<std::size_t>(index)] = std::max(giCellInteger(sheet_, row, kColC), 0);
        }

        const std::int32_t placedRow = q + m + 16;
        std::int32_t n = 0;
        if (!qReadCountCell(sheet_, placedRow, n)) return kCountMessage;
        TqLayoutResult& result = doc_.layout;
        result.placedRects.clear();
        result.upperPlacedRects.clear();
        result.lowerPlacedRects.clear();
        for (std::int32_t k = 0; k < n; ++k)
            if (!qReadPlacedRow(placedRow + 2 + k, finder)) return kAngleMessage;
        // Waits until all rows are read: they fill only the upper and lower lists, while
        // placedRects was just cleared.
        oSyncDualPlacedRects(result);

        const std::int32_t notesRow = placedRow + n + 3;
        std::int32_t c = 0;
        if (!qReadCountCell(sheet_, notesRow, c)) return kCountMessage;
        result.notes.clear();
        // Notes start right below their count, with no heading row between as in the other blocks.
        // Empty notes are dropped but still take up their row.
        for (std::int32_t i = 1; i <= c; ++i) {
            std::wstring note = gText(notesRow + i, kColA);
            if (!note.empty()) result.notes.push_back(std::move(note));
        }

        // From here on blocks are found by their key text instead of by position, and both
        // searches start at this row, so a file may lack either block.
        const std::int32_t afterNotes = notesRow + c + 1;
        if (!qReadArmBlock(afterNotes)) return kCountMessage;
        return gReadOptions(afterNotes);
    }

    // Clears the source of the shape but not the asset id and revision, which qFindCustomShapes
    // goes by.
    static void oClearShapeSource(TqMold& mold) {
        mold.geometrySourceKind.clear();
        mold.shapeDefinitionId.clear();
    }

    std::wstring gReadMoldRow(std::int32_t row, std::vector<TqMold>& read) {
        const std::int32_t seq = giCellInteger(sheet_, row, kColA);
        const std::wstring name = gText(row, kColB);
        // A masterdata mold with the same seq and name supplies the fields the sheet does not
        // carry; an unknown mold starts from defaults. The cells read below overwrite what they
        // cover.
        const std::int32_t base = masterdataMolds_.giFind(seq, name);
        TqMold mold = base >= 0 ? masterdata_.molds[static_cast<std::size_t>(base)] : TqMold{};
        oClearShapeSource(mold);
        mold.seq = seq;
        mold.name = name;
        // The stated sizes are kept as read and also make the size text; the footprint and height
        // taken from them are kept from going below zero.
        mold.statedDimensionsUm = {giCellLengthUm(sheet_, row, kColC), giCellLengthUm(sheet_, row, kColD),
                                   giCellLengthUm(sheet_, row, kColE)};
        mold.footprintXUm = gNotNegative(mold.statedDimensionsUm[0]);
        mold.footprintZUm = gNotNegative(mold.statedDimensionsUm[1]);
        mold.heightUm = gNotNegative(mold.statedDimensionsUm[2]);
        mold.qCircleFootprint = qCellTruth(sheet_, row, kColI);
        mold.geometryAssetId = gUtf8FromWide(gText(row, kColJ));
        mold.geometryAssetRevision = gUtf8FromWide(gText(row, kColK));
        // Both cells empty means a plain mold. An id without a revision, or one that fails the id
        // check, refuses the whole file.
        const bool qIdentity = !mold.geometryAssetId.empty() || !mold.geometryAssetRevision.empty();
        if (qIdentity &&
            (!zarncli::qTqGeometryAssetId(mold.geometryAssetId) || mold.geometryAssetRevision.empty()))
            return kIdentityMessage;
        // A plain round mold gets the larger side for both: 900000 and 880000 become 900000 twice.
        // A mold with a custom shape keeps its two sides.
        if (mold.qCircleFootprint && !qIdentity)
            mold.footprintXUm = mold.footprintZUm = std::max(mold.footprintXUm, mold.footprintZUm);
        mold.weightKg = gPositiveOrZero(gCellNumber(*sheet_, row, kColF));
        mold.moldCount = std::max(giCellInteger(sheet_, row, kColG), 0);
        mold.sizeText = gLayoutDataSizeText(mold.statedDimensionsUm);
        oReadMoldColour(gText(row, kColH), mold);
        read.push_back(std::move(mold));
        return {};
    }

    // False when the angle is refused; a row naming no mold is passed over.
    bool qReadPlacedRow(std::int32_t row, const TqMoldFinder& finder) {
        const std::int32_t index = finder.giFind(giCellInteger(sheet_, row, kColA), gText(row, kColB));
        if (index < 0) return true;
        TqFootprintRect rect;
        rect.moldIndex = index;
        rect.xUm = giCellLengthUm(sheet_, row, kColC);
        rect.yUm = giCellLengthUm(sheet_, row, kColD);
        rect.wUm = giCellLengthUm(sheet_, row, kColE);
        rect.hUm = giCellLengthUm(sheet_, row, kColF);
        const double angle = gCellNumber(*sheet_, row, kColG);
        // The order matters: infinities and NaN go first, then the range test makes the cast to 32
        // bits well defined. Only whole values from 0 to 359999 pass, so 90000 is accepted while
        // 360000 and 90000.5 refuse the file.
        if (!std::isfinite(angle)) return false;
        const double whole = std::round(angle);
        if (whole < 0 || whole >= 360000 || whole != angle) return false;
        rect.angleMilliDeg = gCheckedMoldAngle(static_cast<std::int32_t>(whole));
        // The circle mark is not stored with the rect; it is worked out from the mold, so the
        // molds must be in the document by now.
        rect.qCircle = zarncli::qTqMoldAuthorityCircle(doc_.molds[static_cast<std::size_t>(index)]);
        // Only the value 1 in column H means the lower spider; anything else counts as upper.
        TqLayoutResult& result = doc_.layout;
        (giCellInteger(sheet_, row, kColH) == 1 ? result.lowerPlacedRects : result.upperPlacedRects).push_back(rect);
        return true;
    }

    // False when the arm count is refused. Without the block, or with no arm in it, the
    // masterdata's arms stay in force.
    bool qReadArmBlock(std::int32_t fromRow) {
        const std::int32_t countRow = giFindKeyRow(sheet_, L"ArmSpecCount", fromRow);
        if (countRow < 0) return true;
        std::int32_t k = 0;
        if (!qReadCountCell(sheet_, countRow, k)) return false;
        // Files from before the weight limit travelled have no such column and read 0.
        const bool qMaxLoad = gText(countRow + 1, kColK) == kMaxLoadHeader;
        std::vector<TqArmSpec> arms;
        arms.reserve(static_cast<std::size_t>(k));
        for (std::int32_t i = 0; i < k; ++i) {
            const std::int32_t row = countRow + 2 + i;
            TqArmSpec arm;
            arm.model = gText(row, kColA);
            // An unknown type text reads as a straight arm and does not refuse the file.
            if (!qParseArmTypeKey(gText(row, kColB), arm.armType)) arm.armType = TqArmType::Straight;
            auto length = [&](std::int32_t column) { return gNotNegative(giCellLengthUm(sheet_, row, column)); };
            arm.rotationEnvelopeDiameterUm = length(kColC);
            arm.straightSpiderDiameterUm = length(kColD);
            arm.centerDeadHeightUm = length(kColE);
            arm.offsetArmVertDiameterUm = length(kColF);
            arm.offsetArmSpiderDiameterUm = length(kColG);
            arm.offsetArmSpiderYOffsetUm = length(kColH);
            arm.offsetArmHorzDiameterUm = length(kColI);
            arm.offsetArmRiserHeightsUm = gRiserHeightsUm(gText(row, kColJ));
            if (qMaxLoad) arm.maxLoadWeightKg = gPositiveOrZero(gCellNumber(*sheet_, row, kColK));
            // The sheet holds only the basic sizes. This works out the spider size, diameter and
            // spider count from them, so it must follow the reads above.
            oNormalizeArmSpec(arm);
            arms.push_back(std::move(arm));
        }
        // The index found earlier points into the masterdata's list, so it is worked out again
        // from the stored values. If the stored index is 4 and the file brings just that one arm,
        // 4 is out of range and the search by model and type answers 0.
        if (!arms.empty()) {
            doc_.arms = std::move(arms);
            doc_.qHasArmSpecs = true;
            working_.arms = doc_.arms;
            doc_.armIndex = giArmAgain(working_, armStored_, armModel_, armType_);
        }
        return true;
    }

    std::wstring gReadOptions(std::int32_t fromRow) {
        const std::int32_t at = giFindKeyRow(sheet_, L"LayoutOptions", fromRow);
        // Without the block, or with its flag off, the default options stay and the oracle version
        // is not looked at.
        if (at < 0 || !qCellTruth(sheet_, at, kColB)) return {};
        TqLayoutOptions& options = doc_.options;
        TqLayoutRuleProfile& rules = options.ruleProfile;
        TqLayoutSearchProfile& search = options.searchProfile;
        auto truth = [&](std::int32_t i) { return qCellTruth(sheet_, at + i, kColB); };
        auto integer = [&](std::int32_t i) { return giCellInteger(sheet_, at + i, kColB); };
        options.qCn = truth(1);
        if (std::wstring id = gText(at + 2, kColB); !id.empty()) rules.id = std::move(id);
        // The minimum is read before the target, though it sits one row lower, because the target
        // may not fall below it: minimum 5000 with target 3000 gives a target of 5000.
        rules.moldToMoldClearanceMinUm = gNotNegative(giCellLengthUm(sheet_, at + 4, kColB));
        rules.moldToMoldClearanceTargetUm =
            std::max(gNotNegative(giCellLengthUm(sheet_, at + 3, kColB)), rules.moldToMoldClearanceMinUm);
        search.mode = zarncli::gSearchModeFromText(gText(at + 5, kColB));
        search.timeBudgetMs = std::max(integer(6), 0);
        // Marks the stored budget as deliberate, so oApplySearchModeMinimums leaves even a 0
        // alone. It has to be set before that call.
        search.qTimeBudgetStated = true;
        search.maxSequenceVariants = std::max(integer(7), 0);
        // The order of this list is the order of rows 8 to 13 below the key. Swapping entries
        // would change what existing files mean; the same goes for the two lists that follow.
        bool* const ruleSwitches[] = {&rules.qRequireEnvelope,           &rules.qUseCenterDeadHeight,
                                      &rules.qAllowOverhangWithinEnvelope, &rules.qRespectPlacementConstraints,
                                      &rules.qUseOffsetArmRiser,          &rules.qAllowInstalledMove};
        for (std::int32_t i = 0; i < 6; ++i) *ruleSwitches[i] = truth(8 + i);
        std::int32_t* const weights[] = {&rules.placedCountWeight, &rules.spiderUtilizationWeight,
                                         &rules.axisBalanceObjectiveWeight, &rules.balanceWeightPenaltyWeight,
                                         &rules.spacingWeight};
        for (std::int32_t i = 0; i < 5; ++i) *weights[i] = integer(14 + i);
        search.randomSeed = integer(19);
        bool* const searchSwitches[] = {&search.qDeterministic, &search.qUseGreedy, &search.qUseSequenceVns,
                                        &search.qUseEvolutionaryDecoder, &search.qUsePolarRings};
        for (std::int32_t i = 0; i < 5; ++i) *searchSwitches[i] = truth(20 + i);
        const std::wstring oracle = gText(at + kOptionRowCount, kColB);
        // A refusal here comes before qHasLayoutOptions is set, so the document never claims
        // options whose oracle version was turned down.
        if (oracle != kOracleVersion) return kOracleMessage;
        rules.geometryOracleVersion = oracle;
        // Runs after the switches are read because it may turn some on: in deep mode the sequence
        // and evolutionary searches are used even where the file has them off.
        oApplySearchModeMinimums(search);
        doc_.qHasLayoutOptions = true;
        return {};
    }

    // Replaces values the program could not use with plain defaults. An unnamed layout takes its
    // name from the file: for "Plan A.xlsx" the stem "Plan A" goes to gTqLayoutSafeName.
    void oRepairNameAndView() {
        if (doc_.layoutName.empty())
            doc_.layoutName = gTqLayoutSafeName(gWideTextFromUtf8(gFileStemText(gUtf8FromWide(doc_.filePath))));
        if (doc_.viewZoom <= 0) doc_.viewZoom = 1.0f;
        if (!std::isfinite(doc_.viewAngleH)) doc_.viewAngleH = 45.0f;
        if (!std::isfinite(doc_.viewAngleV)) doc_.viewAngleV = 25.0f;
        if (doc_.activeViewPane < 0 || doc_.activeViewPane > 2) doc_.activeViewPane = 0;
    }

    // False when a mold the layout uses, or any mold whose asset was found, is not usable.
    // A mold whose shape is nowhere to be had and that the layout does not use is dropped.
    bool qFindCustomShapes() {
        // Molds are only marked in the loop and removed after it, because quantities and rects
        // refer to them by index.
        std::vector<bool> marks(doc_.molds.size(), false);
        for (std::size_t j = 0; j < doc_.molds.size(); ++j) {
            TqMold& mold = doc_.molds[j];
            // A mold copied from the masterdata may bring an asset along. It is let go so that the
            // id and revision in the file decide which one is bound.
            mold.geometryAsset.reset();
            if (mold.geometryAssetId.empty() && mold.geometryAssetRevision.empty()) continue;
            // The masterdata's asset is preferred, but only if both id and revision match; the
            // same id in another revision does not count.
            const auto lender = std::find_if(masterdata_.molds.begin(), masterdata_.molds.end(), [&](const TqMold& m) {
                return m.geometryAsset != nullptr && m.geometryAssetId == mold.geometryAssetId &&
                       m.geometryAssetRevision == mold.geometryAssetRevision;
            });
            if (lender != masterdata_.molds.end()) {
                mold.geometryAsset = lender->geometryAsset;
            } else if (lookup_) {
                // The lookup may be empty and is then skipped. It gets a null archive when the
                // workbook carries none for this id.
                const auto archive = doc_.shapeArchives.find(mold.geometryAssetId);
                mold.geometryAsset =
                    lookup_(mold.geometryAssetId, archive == doc_.shapeArchives.end() ? nullptr : &archive->second);
            }
            if (mold.geometryAsset == nullptr && !qTqLayoutDocUsesMold(doc_, static_cast<std::int32_t>(j))) {
                marks[j] = true;
                continue;
            }
            if (!zarncli::qTqMoldHasUsableGeometryAsset(mold)) return false;
        }
        // No mold that a rect uses was marked, so no rect loses its mold here.
        oDropUnusedMolds(doc_, marks);
        return true;
    }

    tqxlsx::Book* book_;
    const tqxlsx::Sheet* sheet_;
    const TqWorkbookData& masterdata_;
    TqLayoutDoc& doc_;
    const TqLayoutAssetLookup& lookup_;
    const TqMoldFinder masterdataMolds_;
    TqWorkbookData working_;  // the masterdata with the document's molds and arms
    // The arm as the file names it, kept because it is resolved a second time once the file's own
    // arms are known.
    std::wstring armModel_;
    std::wstring armType_;
    std::int32_t armStored_ = -1;
};

}  // namespace

// The match is exact, including upper and lower case, and the first sheet of that name wins.
// Answers null for a null book or an unknown name. The sheet belongs to the book and must not be
// used after it.
tqxlsx::Sheet* gSheetByName(tqxlsx::Book* book, std::wstring_view name) {
    if (book == nullptr) return nullptr;
    for (std::int32_t i = 0; i < book->sheetCount(); ++i)
        if (name == book->getSheetName(i)) return book->getSheet(i);
    return nullptr;
}

// Each text narrows the search only if it says something: an empty model fits every arm, and a
// type that cannot be parsed drops the type test. With neither, the first arm is the answer. The
// model may be the plain name or the text shown to the user. Answers -1 when nothing fits.
std::int32_t giFindArmSpec(const TqWorkbookData& snapshot, std::wstring_view modelText, std::wstring_view typeText) {
    TqArmType type = TqArmType::Straight;
    const bool qType = qParseArmTypeKey(typeText, type);
    for (std::size_t i = 0; i < snapshot.arms.size(); ++i) {
        const TqArmSpec& arm = snapshot.arms[i];
        const bool qModel = modelText.empty() || modelText == arm.model || modelText == arm.gModelText();
        if (qModel && (!qType || arm.armType == type)) return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::int32_t gCheckedMoldAngle(std::int32_t angleMilliDeg) {
    return zarncli::gTqCheckedMoldOrient(angleMilliDeg);
}

// Brings the general size fields in line with those of the arm's type. An offset arm with vertical
// diameter 1500000, spider 1200000 and dead height 50000 ends with envelope 1500000, spider
// 1200000 and dead height 0. For other types the envelope stays as it was.
void oNormalizeArmSpec(TqArmSpec& arm) {
    if (arm.armType == TqArmType::OffsetArm) {
        arm.rotationEnvelopeDiameterUm = gNotNegative(arm.offsetArmVertDiameterUm);
        arm.spiderDiameterUm = gNotNegative(arm.offsetArmSpiderDiameterUm);
        arm.centerDeadHeightUm = 0;
    } else {
        arm.spiderDiameterUm = gNotNegative(arm.straightSpiderDiameterUm);
        arm.centerDeadHeightUm = gNotNegative(arm.centerDeadHeightUm);
    }
    // Asked of the arm last, once the fields above have their final values.
    arm.diameterUm = arm.gSpiderDiameterUm();
    arm.spiders = arm.gDefaultSpiders();
}

// Only ever raises a value or turns a switch on. In balanced mode 4 sequence variants become 11
// while 20 stay 20. The time budget is raised only if it was not stated.
void oApplySearchModeMinimums(TqLayoutSearchProfile& search) {
    auto raise = [](std::int32_t& value, std::int32_t floor) { value = std::max(value, floor); };
    if (search.mode == TqSearchMode::balanced) {
        if (!search.qTimeBudgetStated) raise(search.timeBudgetMs, 60);
        raise(search.maxSequenceVariants, 11);
        search.qUseSequenceVns = true;
    } else if (search.mode == TqSearchMode::deep) {
        if (!search.qTimeBudgetStated) raise(search.timeBudgetMs, 250);
        raise(search.maxSequenceVariants, 16);
        search.qUseSequenceVns = true;
        search.qUseEvolutionaryDecoder = true;
    } else {
        raise(search.maxSequenceVariants, 6);
    }
}

// Closes the gaps in place and keeps the order. With three molds and the middle one marked,
// newIndex is 0, -1, 1: the third mold moves to slot 1 and rects naming index 2 now name 1. Molds
// beyond the end of `marks` are kept.
void oDropUnusedMolds(TqLayoutDoc& doc, const std::vector<bool>& marks) {
    std::vector<std::int32_t> newIndex(doc.molds.size(), -1);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < doc.molds.size(); ++i) {
        if (i < marks.size() && marks[i]) continue;
        // Skipped while nothing has been dropped yet, as a mold must not be moved onto itself.
        if (kept != i) {
            doc.molds[kept] = std::move(doc.molds[i]);
            if (i < doc.quantities.size()) doc.quantities[kept] = doc.quantities[i];
        }
        newIndex[i] = static_cast<std::int32_t>(kept++);
    }
    if (kept == doc.molds.size()) return;
    doc.molds.resize(kept);
    if (doc.quantities.size() > kept) doc.quantities.resize(kept);
    for (std::vector<TqFootprintRect>* rects :
         {&doc.layout.placedRects, &doc.layout.upperPlacedRects, &doc.layout.lowerPlacedRects}) {
        for (TqFootprintRect& rect : *rects) {
            // A rect on a dropped mold would end up with index -1, so callers should mark only
            // molds that no rect uses.
            if (rect.moldIndex >= 0 && static_cast<std::size_t>(rect.moldIndex) < newIndex.size())
                rect.moldIndex = newIndex[static_cast<std::size_t>(rect.moldIndex)];
        }
    }
}

void oRebuildLayoutDocMetrics(const TqWorkbookData& masterdata, TqLayoutDoc& doc) {
    // Summed in 64 bits and then capped: two quantities of 2000000000 give 2147483647 instead of
    // overflowing. Negative quantities count as 0.
    std::int64_t requested = 0;
    for (std::int32_t quantity : doc.quantities) requested += std::max(quantity, 0);
    doc.layout.requestedCount =
        static_cast<std::int32_t>(std::min<std::int64_t>(requested, std::numeric_limits<std::int32_t>::max()));
    const std::optional<TqArmSpec> arm = gLayoutArmInForce(doc, masterdata);
    // The pointer refers to the local arm and is good only for this call; it is null when no arm
    // is in force.
    oRecomputeLayoutMetrics(doc.layout, doc.molds, arm ? &*arm : nullptr);
}

// Goes through std::u8string so the bytes are taken as UTF-8 and not in the system's narrow
// encoding. Only the last extension is cut: "Plan.v2.xlsx" gives "Plan.v2".
std::string gFileStemText(const std::string& pathUtf8) {
    const std::u8string stem = std::filesystem::path(std::u8string(pathUtf8.begin(), pathUtf8.end())).stem().u8string();
    return {stem.begin(), stem.end()};
}

bool TqLayoutFile::gLoadWorkbook(const std::wstring& path, const TqWorkbookData& masterdata, TqLayoutDoc& doc,
                                 std::wstring& error, const TqLayoutAssetLookup& assetLookup) {
    error.clear();
    doc = TqLayoutDoc{};
    // Set before reading, because an unnamed layout is named after this path.
    doc.filePath = path;
    // The book is released on every way out. The sheet pointers used below belong to it, so none
    // of them may be kept.
    TqOwnedBook book{tqxlsx::xlCreateXMLBook()};
    if (book == nullptr) {
        error = kNoReaderMessage;
        return false;
    }
    if (!book->load(path.c_str())) {
        error = gTqWorkbookErrorText(book.get(), kOpenFailedMessage);
        return false;
    }
    const tqxlsx::Sheet* sheet = gSheetByName(book.get(), L"Data");
    if (sheet == nullptr) {
        error = kNoDataSheetMessage;
        return false;
    }
    // The reader lives until the end of this statement, which is as long as its references are
    // needed. An empty text means success.
    error = TqLayoutDataReader(book.get(), sheet, masterdata, doc, assetLookup).gRead();
    return error.empty();
}
