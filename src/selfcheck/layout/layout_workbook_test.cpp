/*
 * Saves layout documents as workbooks, opens them again and adds a text to one shared result for
 * whatever did not come back. Three sections run one after another, on files of their own in a
 * common folder. Each takes its document from a fixture, derives the masterdata from that document
 * and hands both to the save; the opens then get the same masterdata or a changed copy. What comes
 * back under changed masterdata shows what the opener takes from the file and what from its
 * caller. A failed save or open ends its section's comparisons, since they would read an unfilled
 * document.
 */
#include "selfcheck/layout/layout_workbook_test.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "devtools/layout_cases.h"
#include "foundation/utf8.h"
#include "selfcheck/layout/layout_doc_codec_test.h"
#include "workbook/layout_file.h"

namespace zarncli {

namespace {

namespace fs = std::filesystem;

// The copied molds share their asset objects with the document, so the pointer comparison in
// qKeepsActiveShape can hold when the opener hands back the masterdata's asset.
TqWorkbookData gMasterdataOf(const TqLayoutDoc& doc) {
    TqWorkbookData data;
    data.molds = doc.molds;
    data.arms = doc.arms;
    return data;
}

// The error code overload is used so that a missing file or a failed removal neither throws nor
// counts against the test.
void oRemoveQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

std::wstring gWidePath(const fs::path& path) { return gWideFromUtf8(path.string()); }

// The asset lookup is default-constructed, so a shape expected back has to come in through the
// masterdata argument.
bool qOpenWorkbookCase(const fs::path& workbook, const TqWorkbookData& masterdata, TqLayoutDoc& doc, std::wstring& message) {
    return TqLayoutFile::gLoadWorkbook(gWidePath(workbook), masterdata, doc, message, TqLayoutAssetLookup{});
}

// Check A: the shaped mold reopens as saved, holding the masterdata's own asset object.
bool qKeepsActiveShape(const TqLayoutDoc& saved, const TqLayoutDoc& reopened) {
    // The sizes are checked first because the lines below index the first mold and the first
    // rectangle.
    if (reopened.molds.size() != 1 || reopened.layout.placedRects.empty()) return false;
    const TqMold& sent = saved.molds[0];
    const TqMold& back = reopened.molds[0];
    // Comparing the asset pointers is stricter than comparing ids: an equal copy of the asset
    // would pass the id and revision comparisons and still fail here.
    return back.geometryAssetId == sent.geometryAssetId && back.geometryAssetRevision == sent.geometryAssetRevision &&
           back.footprintXUm == sent.footprintXUm && back.footprintZUm == sent.footprintZUm &&
           back.heightUm == sent.heightUm && back.geometryAsset != nullptr &&
           back.geometryAsset.get() == sent.geometryAsset.get() && !reopened.layout.placedRects[0].qCircle &&
           back.geometrySourceKind.empty() && back.shapeDefinitionId.empty();
}

// Check B: the heading, the document's clearance rules recomputed on opening, the worker identity.
bool qKeepsHeadingRulesAndWorker(const TqLayoutDoc& reopened) {
    const TqClearanceMetrics& clearance = reopened.layout.clearanceMetrics;
    // Angles count thousandths of a degree, so 30000 is the 30 degrees named in the failure text.
    // The size comparison must stay in front of the indexing.
    return reopened.layout.placedRects.size() == 1 && reopened.layout.placedRects[0].angleMilliDeg == 30000 &&
           clearance.minAllowed == 120000 && clearance.target == 240000 && clearance.solveClearance == 240000 &&
           reopened.documentId == L"q32-worker-document" && reopened.documentRevision == L"7" &&
           reopened.operationSequence == L"11";
}

// One saved file serves three opens: with the masterdata it was saved with, with the asset taken
// away, and with an asset of another identity. The last two must be refused, so there a successful
// open is the error.
void oRunShapedSection(const fs::path& workbook, TqCliLayoutTestResult& result) {
    TqLayoutDoc doc = gShapedV4LayoutDoc();
    doc.documentId = L"q32-worker-document";
    doc.documentRevision = L"7";
    doc.operationSequence = L"11";
    const TqWorkbookData masterdata = gMasterdataOf(doc);
    std::wstring message;
    if (!TqLayoutFile::gSaveWorkbook(gWidePath(workbook), masterdata, doc, message)) {
        result.errors.push_back(L"workbook 17 save failed: " + message);
        return;
    }
    TqLayoutDoc reopened;
    const bool qOpened = qOpenWorkbookCase(workbook, masterdata, reopened, message);
    // The second check runs only when the first one passed, so a broken reopen adds one text
    // instead of two.
    if (!qOpened || !qKeepsActiveShape(doc, reopened)) {
        result.errors.push_back(L"workbook 17 lost runtime shape authority: " + message);
    } else if (!qKeepsHeadingRulesAndWorker(reopened)) {
        result.errors.push_back(L"workbook 17 lost 30 degrees, clearance rules, or worker identity");
    }

    // Only the pointer is cleared on this copy. The mold still names the saved asset, so the
    // refusal must come from the absent shape, not from differing ids.
    TqWorkbookData missing = masterdata;
    missing.molds[0].geometryAsset = nullptr;  // the id and revision stay
    TqLayoutDoc withoutShape;
    if (qOpenWorkbookCase(workbook, missing, withoutShape, message)) {
        result.errors.push_back(L"workbook 17 opened without its saved active shape");
    }

    TqWorkbookData other = masterdata;
    // The asset is shared with doc and masterdata, so a changed identity needs a new object;
    // writing into the old one would change those too. The mold's own id and revision fields keep
    // the saved values, and only the asset behind them differs.
    auto otherAsset = std::make_shared<TqGeometryAsset>(*masterdata.molds[0].geometryAsset);
    otherAsset->assetId = "sha256:" + std::string(64, '5');
    otherAsset->revision = "mismatched-revision";
    other.molds[0].geometryAsset = otherAsset;
    TqLayoutDoc withOtherShape;
    if (qOpenWorkbookCase(workbook, other, withOtherShape, message)) {
        result.errors.push_back(L"workbook 17 accepted a different active shape than the saved identity");
    }
}

// Both molds get seq 9 but the rows 10 and 13, so an opener telling molds apart by seq alone would
// merge them. The unequal quantities 1 and 2 would also expose swapped molds.
void oRunSharedSeqSection(const fs::path& workbook, TqCliLayoutTestResult& result) {
    TqLayoutDoc doc = gQ32LayoutDoc();
    doc.molds[0].rowExcel = 10;
    doc.molds[0].seq = 9;
    doc.molds[0].name = L"BC060";
    doc.molds[1].rowExcel = 13;
    doc.molds[1].seq = 9;
    doc.molds[1].name = L"EC057";
    doc.quantities = {1, 2};
    const TqWorkbookData masterdata = gMasterdataOf(doc);
    std::wstring message;
    oRemoveQuietly(workbook);
    TqLayoutDoc reopened;
    if (!TqLayoutFile::gSaveWorkbook(gWidePath(workbook), masterdata, doc, message) ||
        !qOpenWorkbookCase(workbook, masterdata, reopened, message)) {
        result.errors.push_back(L"the shared-seq workbook did not round-trip: " + message);
    } else {
        std::size_t secondMoldRects = 0;
        // With two rectangles in all, exactly one on mold index 1 leaves one for mold index 0.
        // Both on the same mold would count 0 or 2.
        for (const TqFootprintRect& rect : reopened.layout.placedRects) secondMoldRects += rect.moldIndex == 1 ? 1 : 0;
        if (reopened.molds.size() != 2 || reopened.molds[0].rowExcel != 10 || reopened.molds[1].rowExcel != 13 ||
            reopened.quantities != std::vector<std::int32_t>{1, 2} || reopened.layout.placedRects.size() != 2 ||
            secondMoldRects != 1) {
            result.errors.push_back(L"two workbook rows sharing one seq reopened as one mold");
        }
    }
    oRemoveQuietly(workbook);
}

void oRunOwnMoldsSection(const fs::path& workbook, TqCliLayoutTestResult& result) {
    const TqLayoutDoc doc = gQ32LayoutDoc();
    const TqWorkbookData own = gMasterdataOf(doc);
    TqWorkbookData beside = own;
    // The extra mold goes in front, so the document's molds sit one index later in this
    // masterdata. Taking molds by position would reach the 400 kg one first and move the load away
    // from the expected 80 kg.
    TqMold extra = doc.molds[0];
    extra.seq = 99;
    extra.name = L"Q32 Extra";
    extra.weightKg = 400.0;
    beside.molds.insert(beside.molds.begin(), extra);
    std::wstring message;
    oRemoveQuietly(workbook);
    TqLayoutDoc withOwn;
    TqLayoutDoc withBeside;
    // The file is saved with the larger masterdata and opened with both. The mold count of withOwn
    // shows whether the extra mold got into the file, the weights of withBeside whether it came in
    // on opening.
    if (!TqLayoutFile::gSaveWorkbook(gWidePath(workbook), beside, doc, message) ||
        !qOpenWorkbookCase(workbook, own, withOwn, message) || !qOpenWorkbookCase(workbook, beside, withBeside, message)) {
        result.errors.push_back(L"the own-molds workbook did not round-trip: " + message);
    } else if (withOwn.molds.size() != 2 || withOwn.molds[0].name != doc.molds[0].name ||
               withBeside.layout.upperWeightKg + withBeside.layout.lowerWeightKg != 80.0) {
        result.errors.push_back(L"a layout took its molds or weights from the workbook beside it");
    }
    oRemoveQuietly(workbook);
}

}  // namespace

TqCliLayoutTestResult gQ32WorkbookTest() {
    TqCliLayoutTestResult result;
    result.title = L"layout workbooks preserve headings and the current active-shape identity";
    const fs::path folder = fs::path(gUtf8FromWide(gDefaultLayoutCasesPath())).parent_path() / "out" / "q32-tests";
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    const fs::path shaped = folder / "shaped-v17.xlsx";
    // A workbook left by an interrupted run must not stand in for the one saved now.
    oRemoveQuietly(shaped);
    try {
        oRunShapedSection(shaped, result);
    } catch (const std::exception& error) {
        result.errors.push_back(L"workbook test threw: " + gWideFromUtf8(error.what()));
    }
    // This stands after the catch, so the file also goes when the section threw.
    oRemoveQuietly(shaped);
    oRunSharedSeqSection(folder / "shared-seq-v17.xlsx", result);
    oRunOwnMoldsSection(folder / "own-molds-v17.xlsx", result);
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
