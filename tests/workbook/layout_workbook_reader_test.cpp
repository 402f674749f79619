/*
 * Checks that a layout document written to an xlsx workbook comes back with the same content, and
 * that damaged or outdated workbooks are refused or repaired in a defined way. Builder functions
 * produce documents, a saver writes them to a temporary folder, gLoad reopens them through
 * TqLayoutFile, and oExpectCarried compares the two field by field. The same comparison runs over
 * two savers: one writes just the sheets the reader needs, the other goes through the full
 * workbook writer. For damage, a valid base workbook is saved first, and a Python script then
 * writes edited copies with single cells changed. The cell addresses in those edits hold only for
 * the row layout that the base document produces, so changing a builder can move them.
 */
#include "workbook/layout_workbook_reader.h"

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "factory/layout_geometry.h"
#include "factory/mold_orientation.h"
#include "foundation/utf8.h"
#include "geometry/archive_reader.h"
#include "support/archive_builder.h"
#include "support/process_runner.h"
#include "support/temp_folder.h"
#include "workbook/layout_data_sheet.h"
#include "workbook/layout_file.h"
#include "workbook/layout_shapes_sheet.h"
#include "workbook/masterdata_workbook_support.h"
#include "workbook/xlsx/xlsx_book.h"

namespace layout_workbook_reader_test {
namespace {

namespace fs = std::filesystem;
using zarntest::TqTempFolder;

// ---------------------------------------------------------------- documents

TqMold gBoxMold(std::int32_t seq, const wchar_t* name, std::int64_t x, std::int64_t z, std::int64_t h) {
    TqMold mold;
    mold.seq = seq;
    mold.name = name;
    mold.footprintXUm = x;
    mold.footprintZUm = z;
    mold.heightUm = h;
    // The order is x, z, height. The size text is made from these three values, so they must be
    // set first; oExpectCarried compares both the numbers and the text after a load.
    mold.statedDimensionsUm = {x, z, h};
    mold.sizeText = gLayoutDataSizeText(mold.statedDimensionsUm);
    return mold;
}

// Both footprint sides get the diameter, so a drum of 800000 by 600000 has the stated dimensions
// 800000, 800000, 600000. The circle flag alone tells it from a square box.
TqMold gRoundMold(std::int32_t seq, const wchar_t* name, std::int64_t diameter, std::int64_t h) {
    TqMold mold = gBoxMold(seq, name, diameter, diameter, h);
    mold.qCircleFootprint = true;
    return mold;
}

// The size is fixed at 600000 by 400000 and does not follow the footprint of the mold: a Tank of
// 900000 by 700000 still gets this rect. moldIndex is a position in the document's mold list, not
// the mold's seq. The angle counts thousandths of a degree, so 90000 is a quarter turn.
TqFootprintRect gRect(std::int32_t moldIndex, std::int64_t x, std::int64_t y, std::int32_t angle, bool qCircle = false) {
    TqFootprintRect rect;
    rect.moldIndex = moldIndex;
    rect.xUm = x;
    rect.yUm = y;
    rect.wUm = 600000;
    rect.hUm = 400000;
    rect.angleMilliDeg = angle;
    rect.qCircle = qCircle;
    return rect;
}

// An arm as a reopened layout holds it: the derived diameters and spiders filled in.
TqArmSpec gArm(const wchar_t* model, TqArmType type, std::vector<std::int64_t> risers = {}) {
    // Values for both arm types are filled in whatever the type is, and oNormalizeArmSpec then
    // settles the ones that depend on it. For an offset arm the envelope of 3200000 becomes the
    // vertical diameter 3100000 and the center dead height becomes 0, so a document must hold the
    // normalized arm to compare equal after a load.
    TqArmSpec arm;
    arm.model = model;
    arm.armType = type;
    arm.rotationEnvelopeDiameterUm = 3200000;
    arm.straightSpiderDiameterUm = 2400000;
    arm.centerDeadHeightUm = 900000;
    arm.offsetArmVertDiameterUm = 3100000;
    arm.offsetArmSpiderDiameterUm = 2200000;
    arm.offsetArmSpiderYOffsetUm = 450000;
    arm.offsetArmHorzDiameterUm = 2800000;
    arm.offsetArmRiserHeightsUm = std::move(risers);
    arm.maxLoadWeightKg = 750.5;
    oNormalizeArmSpec(arm);
    return arm;
}

// One quantity, one mold, one placed rect, no notes, one arm of its own and options: the data
// sheet's key rows are 11, 15, 19, 23, 25 and 29 and the oracle sits in B54.
TqLayoutDoc gOneMoldDoc() {
    // Two molds are requested but one is placed, so a reload has to report a requested count of 2
    // and a placed count of 1. The refusal tests address cells by this row layout; adding a
    // quantity, mold, rect, note or arm here shifts the rows below it.
    TqLayoutDoc doc;
    doc.layoutName = L"Line 1";
    doc.molds = {gBoxMold(7, L"Tank", 900000, 700000, 500000)};
    doc.molds[0].weightKg = 42.5;
    doc.molds[0].moldCount = 2;
    doc.quantities = {2};
    doc.layout.placedRects = {gRect(0, -150000, 250000, 90000)};
    doc.layout.feasible = true;
    doc.arms = {gArm(L"R-3000", TqArmType::Straight)};
    doc.qHasArmSpecs = true;
    doc.armIndex = 0;
    doc.qHasLayoutOptions = true;
    return doc;
}

TqLayoutDoc gDualDoc() {
    // Covers what the one-mold document leaves at its defaults: separate upper and lower lists, a
    // round mold, non-ASCII text, an id that contains quote characters, a mixed-case color and
    // view settings. The third mold has quantity 0 and no rect, and must still come back.
    TqLayoutDoc doc;
    doc.layoutName = L"双层 布局";
    doc.documentId = L"\"doc-7\"";
    doc.documentRevision = L"12";
    doc.operationSequence = L"3";
    doc.stubNote = L"check the vents";
    doc.molds = {gBoxMold(1, L"Tank", 900000, 700000, 500000), gRoundMold(2, L"Drum", 800000, 600000),
                 gBoxMold(3, L"Lid", 400000, 300000, 100000)};
    doc.molds[0].colorHex = L"#1a2B3c";
    doc.molds[0].colorRgb = 0x1a2b3c;
    doc.quantities = {2, 1, 0};
    doc.layout.upperPlacedRects = {gRect(0, 500000, 0, 0), gRect(1, -500000, 0, 0, true)};
    doc.layout.lowerPlacedRects = {gRect(0, 0, 600000, 270000)};
    // The combined list is the upper rects followed by the lower ones, the order in which
    // oExpectCarried joins the two lists of the reopened document.
    doc.layout.placedRects = doc.layout.upperPlacedRects;
    doc.layout.placedRects.push_back(doc.layout.lowerPlacedRects[0]);
    doc.layout.notes = {L"first note", L"第二条"};
    doc.layout.reason = L"hand placed";
    doc.layout.algorithm = L"greedy";
    // These view and simulation values are exact in binary floating point, so the comparison after
    // the load needs no tolerance.
    doc.viewAngleH = 30.5f;
    doc.viewAngleV = -12.25f;
    doc.viewZoom = 2.5f;
    doc.activeViewPane = 2;
    doc.viewShownCount = 9;
    doc.simMajorRpm = 6.5f;
    doc.simMinorRpm = 0.75f;
    return doc;
}

TqLayoutDoc gOffsetArmDoc() {
    // The second arm is the chosen one, so an index that falls back to 0 is noticed. The chosen
    // riser height, 150000, is one of the two heights that arm lists.
    TqLayoutDoc doc = gOneMoldDoc();
    doc.arms = {gArm(L"S-1", TqArmType::Straight), gArm(L"OA-9", TqArmType::OffsetArm, {150000, 300500})};
    doc.armIndex = 1;
    doc.layout.offsetArmRiserHeightUm = 150000;
    TqLayoutOptions& options = doc.options;
    options.qCn = false;
    options.ruleProfile.id = L"tight_v2";
    options.ruleProfile.moldToMoldClearanceMinUm = 20000;
    options.ruleProfile.moldToMoldClearanceTargetUm = 35500;
    options.ruleProfile.qAllowInstalledMove = true;
    options.ruleProfile.spacingWeight = -7;
    // Deep mode raises a low variant count to 16. The 20 stated here lies above that and has to
    // come back unchanged, as does the stated time budget of 90.
    options.searchProfile.mode = TqSearchMode::deep;
    options.searchProfile.timeBudgetMs = 90;
    options.searchProfile.maxSequenceVariants = 20;
    options.searchProfile.randomSeed = -5;
    options.searchProfile.qUsePolarRings = true;
    options.searchProfile.qUseSequenceVns = true;
    options.searchProfile.qUseEvolutionaryDecoder = true;
    return doc;
}

// A generated-shape mold whose archive travels in the document.
TqLayoutDoc gCustomShapeDoc() {
    TqLayoutDoc doc = gOneMoldDoc();
    const std::vector<std::uint8_t> bytes =
        zarntest::gGeometryArchiveBytes(zarntest::gGeneratedArchiveParts());
    const auto asset = zarncli::gLoadGeometryPackageBytes(bytes);
    TqMold custom = gBoxMold(8, L"Shaped", 500000, 500000, 400000);
    // Id and revision are taken from the asset loaded out of the same bytes, so the mold's
    // identity agrees with the archive stored below. The archive map is keyed by that id as well.
    custom.geometryAssetId = asset->assetId;
    custom.geometryAssetRevision = asset->revision;
    custom.geometryAsset = asset;
    doc.molds.push_back(custom);
    doc.quantities.push_back(1);
    // Index 1 is the custom mold just appended. With quantity 1 and this rect the mold counts as
    // used, which makes its shape required when the workbook is opened.
    doc.layout.placedRects.push_back(gRect(1, 600000, 0, 180000));
    doc.shapeArchives[asset->assetId] = bytes;
    return doc;
}

// The lookup of the file service without the geometry library: the archive the workbook carries.
std::shared_ptr<const zarncli::TqGeometryAsset> gArchiveAsset(const std::string& id,
                                                              const std::vector<std::uint8_t>* bytes) {
    // A null pointer means there is no archive for the id. Bytes that load to an asset with a
    // different id give null too, so an archive filed under the wrong id is not taken for the
    // shape. The revision is not compared here.
    if (bytes == nullptr) return nullptr;
    auto asset = zarncli::gLoadGeometryPackageBytes(*bytes);
    return asset != nullptr && asset->assetId == id ? asset : nullptr;
}

// ---------------------------------------------------------------- workbooks

// A book as the workbook writer lays it out, as far as the reader looks: a visible first
// sheet, the data sheet and, when archives travel, the shapes sheet.
void oSaveLayoutBook(const TqLayoutDoc& doc, const TqWorkbookData& masterdata, const fs::path& path) {
    // The shapes sheet is added only when the document has archives, so most books here hold two
    // sheets. The masterdata matters when the document has no arms of its own, since the data
    // sheet then carries the masterdata's arms.
    TqOwnedBook book{tqxlsx::xlCreateXMLBook()};
    book->addSheet(L"Layout Summary")->writeStr(0, 0, doc.layoutName.c_str());
    oWriteLayoutDataSheet(book->addSheet(L"Data"), masterdata, doc);
    if (!doc.shapeArchives.empty()) oWriteLayoutShapesSheet(book->addSheet(L"Shapes"), doc.shapeArchives);
    // A failed ASSERT leaves only this function, not the test that called it. Callers that reuse a
    // path have to check for a fatal failure before they load.
    ASSERT_TRUE(book->save(path.wstring().c_str())) << fs::path(path).string();
}

// Copies of `source` edited by openpyxl, one per edit ({"path", "sheet", "cells", "rename"}).
void oEditWithOpenpyxl(const fs::path& source, const nlohmann::json& edits) {
    // One Python run handles the whole array of edits, which reaches the script as JSON on
    // standard input. The results go to the path named in each edit, so the source workbook stays
    // usable as the unedited reference. A nonzero exit shows the script's error output in the
    // failure.
    zarntest::TqProcessRequest request;
    request.args = {std::string(ZARN_TEST_SUPPORT_DIR) + "/layout_workbook_edits.py", source.string()};
    request.stdinBytes = edits.dump();
    const zarntest::TqProcessResult result = zarntest::gRunProcess("/usr/bin/python3", request);
    ASSERT_EQ(result.exitStatus, 0) << result.stderrText;
}

// Result of one load. The document is kept on failure too, because some tests look at what a
// refused load left in it.
struct TqLoaded {
    bool qOk = false;
    std::wstring error;
    TqLayoutDoc doc;
};

// By default the masterdata is empty, so whatever the loaded document holds must come from the
// workbook itself, and custom shapes are resolved from the archives it carries.
TqLoaded gLoad(const fs::path& path, const TqWorkbookData& masterdata = {},
               const TqLayoutAssetLookup& lookup = gArchiveAsset) {
    TqLoaded loaded;
    loaded.qOk = TqLayoutFile::gLoadWorkbook(path.wstring(), masterdata, loaded.doc, loaded.error, lookup);
    return loaded;
}

// ---------------------------------------------------------------- what the data sheet carries

void oExpectArmsEqual(const std::vector<TqArmSpec>& read, const std::vector<TqArmSpec>& written) {
    // The sizes must agree before the loop, which indexes both lists by the same position.
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        const TqArmSpec& r = read[i];
        const TqArmSpec& w = written[i];
        EXPECT_EQ(r.model, w.model);
        EXPECT_EQ(r.armType, w.armType);
        const std::int64_t readLengths[] = {r.rotationEnvelopeDiameterUm, r.straightSpiderDiameterUm,
                                            r.centerDeadHeightUm,         r.offsetArmVertDiameterUm,
                                            r.offsetArmSpiderDiameterUm,  r.offsetArmSpiderYOffsetUm,
                                            r.offsetArmHorzDiameterUm,    r.spiderDiameterUm,
                                            r.diameterUm};
        const std::int64_t writtenLengths[] = {w.rotationEnvelopeDiameterUm, w.straightSpiderDiameterUm,
                                               w.centerDeadHeightUm,         w.offsetArmVertDiameterUm,
                                               w.offsetArmSpiderDiameterUm,  w.offsetArmSpiderYOffsetUm,
                                               w.offsetArmHorzDiameterUm,    w.spiderDiameterUm,
                                               w.diameterUm};
        // The lengths are compared by position, so both arrays must list the fields in the same
        // order. The position j is printed to show which length differs.
        for (std::size_t j = 0; j < std::size(readLengths); ++j) EXPECT_EQ(readLengths[j], writtenLengths[j]) << j;
        EXPECT_EQ(r.offsetArmRiserHeightsUm, w.offsetArmRiserHeightsUm);
        EXPECT_EQ(r.maxLoadWeightKg, w.maxLoadWeightKg);
        EXPECT_EQ(r.spiders, w.spiders);
    }
}

// Every field the data sheet (and the shapes sheet) carries comes back. The written document
// holds what a reopened one would: consistent sizes, positive risers, quantities per mold.
void oExpectCarried(const TqLayoutDoc& read, const TqLayoutDoc& written) {
    EXPECT_EQ(read.layoutName, written.layoutName);
    EXPECT_EQ(read.documentId, written.documentId);
    EXPECT_EQ(read.documentRevision, written.documentRevision);
    EXPECT_EQ(read.operationSequence, written.operationSequence);
    EXPECT_EQ(read.stubNote, written.stubNote);
    EXPECT_EQ(read.armIndex, written.armIndex);
    EXPECT_EQ(read.quantities, written.quantities);
    ASSERT_EQ(read.molds.size(), written.molds.size());
    for (std::size_t i = 0; i < read.molds.size(); ++i) {
        const TqMold& r = read.molds[i];
        const TqMold& w = written.molds[i];
        EXPECT_EQ(r.seq, w.seq);
        EXPECT_EQ(r.name, w.name);
        EXPECT_EQ(r.statedDimensionsUm, w.statedDimensionsUm);
        EXPECT_EQ(r.footprintXUm, w.footprintXUm);
        EXPECT_EQ(r.footprintZUm, w.footprintZUm);
        EXPECT_EQ(r.heightUm, w.heightUm);
        EXPECT_EQ(r.qCircleFootprint, w.qCircleFootprint);
        EXPECT_EQ(r.weightKg, w.weightKg);
        EXPECT_EQ(r.moldCount, w.moldCount);
        EXPECT_EQ(r.colorHex, w.colorHex);
        EXPECT_EQ(r.colorRgb, w.colorRgb);
        EXPECT_EQ(r.sizeText, w.sizeText);
        EXPECT_EQ(r.geometryAssetId, w.geometryAssetId);
        EXPECT_EQ(r.geometryAssetRevision, w.geometryAssetRevision);
        // Loading builds a new asset object, so the pointers themselves differ; only whether one
        // is present is compared. The identity is covered by the id and revision above.
        EXPECT_EQ(r.geometryAsset != nullptr, w.geometryAsset != nullptr);
        if (r.geometryAsset != nullptr) {
            EXPECT_TRUE(zarncli::qTqMoldHasUsableGeometryAsset(r));
        }
    }
    // A document that claims arms but has an empty list comes back without the claim. This
    // expectation relies on the empty masterdata the savers use, since masterdata arms would
    // otherwise be written in their place.
    EXPECT_EQ(read.qHasArmSpecs, written.qHasArmSpecs && !written.arms.empty());
    if (read.qHasArmSpecs) oExpectArmsEqual(read.arms, written.arms);
    EXPECT_EQ(read.qHasLayoutOptions, written.qHasLayoutOptions);
    if (written.qHasLayoutOptions) {
        // The reader adjusts options while loading, so the expected values go through the same
        // steps. The minimum clearance is raised to at least 0 first, then the target to at least
        // that minimum: 40000 with a target of 10000 is expected back as 40000 and 40000. The
        // order matters because the target is measured against the corrected minimum.
        TqLayoutOptions expected = written.options;
        TqLayoutRuleProfile& rules = expected.ruleProfile;
        rules.moldToMoldClearanceMinUm = std::max<std::int64_t>(rules.moldToMoldClearanceMinUm, 0);
        rules.moldToMoldClearanceTargetUm = std::max(rules.moldToMoldClearanceTargetUm, rules.moldToMoldClearanceMinUm);
        // A budget read from the sheet counts as stated, and the mode minimums leave a stated
        // budget alone. The flag has to be set before they are applied, or the expected budget
        // could be changed while the loaded one is not.
        expected.searchProfile.qTimeBudgetStated = true;
        oApplySearchModeMinimums(expected.searchProfile);
        EXPECT_EQ(read.options, expected);
    } else {
        EXPECT_EQ(read.options, TqLayoutOptions{});
    }
    const TqLayoutResult& r = read.layout;
    const TqLayoutResult& w = written.layout;
    EXPECT_EQ(r.feasible, w.feasible);
    EXPECT_EQ(r.algorithm, w.algorithm);
    EXPECT_EQ(r.offsetArmRiserHeightUm, w.offsetArmRiserHeightUm);
    EXPECT_EQ(r.notes, w.notes);
    // An empty reason is replaced on loading by a text that depends on the feasible flag, so it
    // cannot be compared here. A separate test checks those two texts.
    if (!w.reason.empty()) {
        EXPECT_EQ(r.reason, w.reason);
    }
    // A document with a single list is reopened with its rects in the upper list and an empty
    // lower one. Only a document that already has upper or lower rects is compared list by list.
    const bool qDual = !w.upperPlacedRects.empty() || !w.lowerPlacedRects.empty();
    EXPECT_EQ(r.upperPlacedRects, qDual ? w.upperPlacedRects : w.placedRects);
    EXPECT_EQ(r.lowerPlacedRects, w.lowerPlacedRects);
    std::vector<TqFootprintRect> combined = r.upperPlacedRects;
    combined.insert(combined.end(), r.lowerPlacedRects.begin(), r.lowerPlacedRects.end());
    EXPECT_EQ(r.placedRects, combined);
    std::int32_t requested = 0;
    // Negative quantities count as none. A plain sum is enough because the documents compared here
    // hold small quantities.
    for (std::int32_t quantity : written.quantities) requested += std::max(quantity, 0);
    EXPECT_EQ(r.requestedCount, requested);
    EXPECT_EQ(r.placedCount, static_cast<std::int32_t>(combined.size()));
    // Exact comparison is meant: a float must come back from the sheet as the same float.
    EXPECT_EQ(read.viewAngleH, written.viewAngleH);
    EXPECT_EQ(read.viewAngleV, written.viewAngleV);
    EXPECT_EQ(read.viewZoom, written.viewZoom);
    EXPECT_EQ(read.activeViewPane, written.activeViewPane);
    EXPECT_EQ(read.viewShownCount, written.viewShownCount);
    EXPECT_EQ(read.simMajorRpm, written.simMajorRpm);
    EXPECT_EQ(read.simMinorRpm, written.simMinorRpm);
    EXPECT_EQ(read.shapeArchives, written.shapeArchives);
}

// Writes `doc` as a workbook at `path` against an empty masterdata.
using TqLayoutSaver = void (*)(const TqLayoutDoc& doc, const fs::path& path);

// Skips the summary and pictures, which makes it fast enough for many rounds. The writer variant
// below has the same signature, so either can be passed as a TqLayoutSaver.
void oSaveDataSheetsOnly(const TqLayoutDoc& doc, const fs::path& path) { oSaveLayoutBook(doc, {}, path); }

// The whole workbook as the engine saves it: summary, pictures, data and shapes sheets.
void oSaveWithWriter(const TqLayoutDoc& doc, const fs::path& path) {
    std::wstring error;
    // The error is a wide string, which a narrow stream cannot print as text; going through
    // fs::path converts it.
    ASSERT_TRUE(TqLayoutFile::gSaveWorkbook(path.wstring(), {}, doc, error)) << fs::path(error).string();
}

// Runs the same documents through whichever saver is passed in, so both tests expect identical
// results from the two ways of writing.
void oExpectCasesComeBack(TqLayoutSaver save) {
    TqLayoutDoc empty;
    empty.layoutName = L"Empty";
    const std::pair<const char*, TqLayoutDoc> cases[] = {
        {"empty", empty},
        {"one mold", gOneMoldDoc()},
        {"dual lists", gDualDoc()},
        {"offset arm with risers", gOffsetArmDoc()},
        {"custom shapes", gCustomShapeDoc()},
    };
    TqTempFolder folder;
    for (const auto& [name, doc] : cases) {
        SCOPED_TRACE(name);
        // Each case overwrites the same file.
        const fs::path path = folder / "layout.xlsx";
        save(doc, path);
        // A failed save has only left the saver. Without this return the load would read the
        // workbook of the previous case and report misleading differences.
        if (::testing::Test::HasFatalFailure()) return;
        const TqLoaded loaded = gLoad(path);
        ASSERT_TRUE(loaded.qOk) << fs::path(loaded.error).string();
        EXPECT_EQ(loaded.error, L"");
        EXPECT_EQ(loaded.doc.filePath, path.wstring());
        oExpectCarried(loaded.doc, doc);
    }
}

TEST(LayoutWorkbookReader, AnEmptyNameTakesTheFileStemAndAnEmptyReasonTheFeasibleFlag) {
    TqTempFolder folder;
    for (const bool qFeasible : {true, false}) {
        TqLayoutDoc doc;
        doc.layout.feasible = qFeasible;
        const fs::path path = folder / "Line 3: A.b.xlsx";
        oSaveLayoutBook(doc, {}, path);
        const TqLoaded loaded = gLoad(path);
        ASSERT_TRUE(loaded.qOk);
        EXPECT_EQ(loaded.doc.layoutName, L"Line 3_ A.b");
        EXPECT_EQ(loaded.doc.layout.reason, qFeasible ? L"Layout feasible." : L"Current layout is partially loaded.");
    }
}

TEST(LayoutWorkbookReader, RoundTripKeepsWhatTheDataSheetCarries) { oExpectCasesComeBack(oSaveDataSheetsOnly); }

// The real pair: what the writer saves, the reader opens whole.
TEST(LayoutWorkbookRoundTrip, SavedAndReopenedDocumentsKeepWhatTheDataSheetCarries) {
    oExpectCasesComeBack(oSaveWithWriter);
}

// Random documents of molds, quantities, rects with angles, notes, arms and options.
void oExpectRandomDocumentsComeBack(TqLayoutSaver save, int rounds, std::uint32_t seed) {
    // The seed is fixed, so a failing round can be repeated with the same build; SCOPED_TRACE
    // prints the number of the round.
    std::mt19937 random(seed);
    // Both ends are included, and low must not exceed high.
    auto pick = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    TqTempFolder folder;
    const fs::path path = folder / "random.xlsx";
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        TqLayoutDoc doc;
        doc.layoutName = L"Random " + std::to_wstring(round);
        const auto molds = static_cast<std::int32_t>(pick(0, 6));
        for (std::int32_t i = 0; i < molds; ++i) {
            const std::wstring name = L"M" + std::to_wstring(i);
            TqMold mold = pick(0, 3) == 0 ? gRoundMold(i + 1, name.c_str(), pick(1, 2000000), pick(1, 900000))
                                          : gBoxMold(i + 1, name.c_str(), pick(1, 2000000), pick(1, 2000000),
                                                     pick(1, 900000));
            // Division by 8 gives an exact binary fraction, as does the division by 4 for the arm
            // load below, so the weights can be compared without a tolerance.
            mold.weightKg = static_cast<double>(pick(0, 100000)) / 8;
            mold.moldCount = static_cast<std::int32_t>(pick(0, 9));
            if (pick(0, 1) == 1) {
                mold.colorRgb = static_cast<std::int32_t>(pick(0, 0xffffff));
                // One '#', six digits and the terminating zero fill the eight bytes exactly; the
                // drawn color never exceeds 0xffffff, so six digits are enough. The wide copy
                // takes the first seven characters and leaves the zero out.
                char hex[8];
                std::snprintf(hex, sizeof hex, "#%06x", static_cast<unsigned>(mold.colorRgb));
                mold.colorHex = std::wstring(hex, hex + 7);
            }
            doc.molds.push_back(mold);
            doc.quantities.push_back(static_cast<std::int32_t>(pick(0, 5)));
        }
        const bool qDual = pick(0, 1) == 1;
        // Without molds no rect is drawn. A rect needs a valid mold index, and pick(0, molds - 1)
        // would be called with the range 0 to -1.
        for (std::int64_t k = molds == 0 ? 0 : pick(0, 8); k > 0; --k) {
            const auto index = static_cast<std::int32_t>(pick(0, molds - 1));
            // 359999 is the largest angle the reader accepts. The circle flag is copied from the
            // mold so that rect and mold agree.
            TqFootprintRect rect = gRect(index, pick(-2000000, 2000000), pick(-2000000, 2000000),
                                         static_cast<std::int32_t>(pick(0, 359999)),
                                         doc.molds[static_cast<std::size_t>(index)].qCircleFootprint);
            rect.wUm = pick(1, 2000000);
            rect.hUm = pick(1, 2000000);
            auto& list = !qDual ? doc.layout.placedRects
                                : (pick(0, 1) == 0 ? doc.layout.upperPlacedRects : doc.layout.lowerPlacedRects);
            list.push_back(rect);
        }
        // In the dual case the loop filled only the upper and lower lists, so the combined list is
        // brought in line with them before saving.
        if (qDual) oSyncDualPlacedRects(doc.layout);
        for (std::int64_t c = pick(0, 3); c > 0; --c) doc.layout.notes.push_back(L"note " + std::to_wstring(pick(0, 99)));
        doc.layout.feasible = pick(0, 1) == 1;
        // A non-empty reason keeps the reason comparison in oExpectCarried active for every round.
        doc.layout.reason = L"reason";
        if (pick(0, 1) == 1) {
            for (std::int64_t k = pick(1, 3); k > 0; --k) {
                std::vector<std::int64_t> risers;
                for (std::int64_t r = pick(0, 3); r > 0; --r) risers.push_back(pick(1, 500000));
                doc.arms.push_back(gArm(pick(0, 1) == 0 ? L"A" : L"B",
                                        pick(0, 1) == 0 ? TqArmType::Straight : TqArmType::OffsetArm, risers));
                // gArm has already normalized the arm with its fixed diameter. Changing that
                // diameter makes the derived values stale, hence the second oNormalizeArmSpec
                // below.
                doc.arms.back().straightSpiderDiameterUm = pick(1, 4000000);
                doc.arms.back().maxLoadWeightKg = static_cast<double>(pick(0, 4000)) / 4;
                oNormalizeArmSpec(doc.arms.back());
            }
            doc.qHasArmSpecs = true;
            // A stored index is kept while it names its arm; with repeated models the first
            // arm of that model and type answers instead.
            const auto at = static_cast<std::int32_t>(pick(0, static_cast<std::int64_t>(doc.arms.size()) - 1));
            doc.armIndex = giFindArmSpec(TqWorkbookData{{}, {}, doc.arms, {}}, doc.arms[static_cast<std::size_t>(at)].gModelText(),
                                         doc.arms[static_cast<std::size_t>(at)].gArmTypeKey());
        }
        if (pick(0, 1) == 1) {
            doc.qHasLayoutOptions = true;
            TqLayoutOptions& options = doc.options;
            options.qCn = pick(0, 1) == 1;
            // The two clearances are drawn independently, so the target can be smaller than the
            // minimum. That is intended: oExpectCarried expects the target to be raised in that
            // case.
            options.ruleProfile.moldToMoldClearanceMinUm = pick(0, 50000);
            options.ruleProfile.moldToMoldClearanceTargetUm = pick(0, 50000);
            options.ruleProfile.placedCountWeight = static_cast<std::int32_t>(pick(-1000, 2000000));
            options.ruleProfile.qRequireEnvelope = pick(0, 1) == 1;
            options.searchProfile.mode = static_cast<TqSearchMode>(pick(0, 2));
            options.searchProfile.timeBudgetMs = static_cast<std::int32_t>(pick(0, 5000));
            options.searchProfile.maxSequenceVariants = static_cast<std::int32_t>(pick(0, 40));
            options.searchProfile.randomSeed = static_cast<std::int32_t>(pick(INT32_MIN, INT32_MAX));
            options.searchProfile.qDeterministic = pick(0, 1) == 1;
        }
        // These ranges stay within what the reader keeps. A zoom of 0 would be repaired to 1, so
        // the smallest one drawn is 0.01, and the pane stays between 0 and 2.
        doc.viewAngleH = static_cast<float>(pick(-3600, 3600)) / 10;
        doc.viewZoom = static_cast<float>(pick(1, 400)) / 100;
        doc.activeViewPane = static_cast<std::int32_t>(pick(0, 2));
        save(doc, path);
        if (::testing::Test::HasFatalFailure()) return;
        const TqLoaded loaded = gLoad(path);
        ASSERT_TRUE(loaded.qOk) << fs::path(loaded.error).string();
        oExpectCarried(loaded.doc, doc);
    }
}

TEST(LayoutWorkbookReader, RandomDocumentsComeBackWhole) {
    oExpectRandomDocumentsComeBack(oSaveDataSheetsOnly, 12, 20261214);
}

// Each save draws both pictures (about 0.7 s a round under sanitizers), so two rounds here; the
// data-sheet-only run above covers the wider spread of documents.
TEST(LayoutWorkbookRoundTrip, RandomSavedDocumentsComeBackWhole) {
    oExpectRandomDocumentsComeBack(oSaveWithWriter, 2, 20261215);
}

// ---------------------------------------------------------------- refusals

TEST(LayoutWorkbookEditedByOpenpyxl, EachRefusalOfAnEditedWorkbook) {
    TqTempFolder folder;
    const fs::path base = folder / "base.xlsx";
    oSaveLayoutBook(gOneMoldDoc(), {}, base);
    // The id has the right form but names no archive in the workbook, so the cases that use it get
    // past the form of the id and fail for the reason under test.
    const std::string validId = "sha256:" + std::string(64, 'a');
    struct Case {
        // The name is shown in failures. Cells maps an address on the data sheet to its new value,
        // where null empties the cell, and rename gives the sheet a new name when set.
        const char* name;
        nlohmann::json cells;
        std::wstring error;  // empty: accepted
        const char* rename = nullptr;
    };
    const std::wstring newer = L"This layout workbook was saved by a newer Quorlix; open it with that version.";
    const std::wstring older = L"This layout workbook was saved by an older Quorlix; open it with that version.";
    const std::wstring count = L"保存文件中的数据数量无效，文件可能已损坏。";
    const std::wstring angle = L"Saved layout contains an invalid mold angle.";
    // Many cases come in pairs around a limit: version 17.4 is accepted and 17.5 refused as newer;
    // angle 359999 is accepted and 360000 refused. For the size guard, one quantity puts the mold
    // count on row 15, so a quantity count of 4990 moves it to row 5004, past the guard, while
    // 4975 moves it to 4989. An options key on row 5000 is still found, and the refusal then comes
    // from its missing oracle version; on row 5001 it is not seen and the workbook opens without
    // options.
    const std::vector<Case> cases = {
        {"version 18", {{"B1", 18}}, newer},
        {"version 17.5", {{"B1", 17.5}}, newer},
        {"empty version", {{"B1", nullptr}}, older},
        {"version 17.4", {{"B1", 17.4}}, L""},
        {"version as text", {{"B1", "17"}}, L""},
        {"title in lower case", {{"A1", "hollowmere quorlix layout data"}}, L"这不是 Quorlix 保存文件。"},
        {"title with blanks", {{"A1", "  Hollowmere Quorlix Layout Data "}}, L""},
        {"data sheet renamed", nlohmann::json::object(), L"未找到隐藏数据工作表。", "data"},
        {"quantity count 5001", {{"B11", 5001}}, count},
        {"mold count 2.5", {{"B15", 2.5}}, count},
        {"angle 360000", {{"G21", 360000}}, angle},
        {"angle -1", {{"G21", -1}}, angle},
        {"angle 12.5", {{"G21", 12.5}}, angle},
        {"angle 359999", {{"G21", 359999}}, L""},
        {"empty angle", {{"G21", nullptr}}, L""},
        {"id without revision", {{"J17", validId}}, L"Saved layout contains an incomplete custom geometry identity."},
        {"revision without id", {{"K17", "r1"}}, L"Saved layout contains an incomplete custom geometry identity."},
        {"empty oracle", {{"B54", nullptr}}, L"Saved layout contains an unsupported custom geometry oracle version."},
        {"used custom mold without asset",
         {{"J17", validId}, {"K17", "r1"}},
         L"Saved layout requires a custom shape that is missing, invalid, or does not match its saved revision."},
        // The size guard: counts and keys are not looked for past row 5000.
        {"count row past 5000", {{"B11", 4990}}, count},
        {"options key on row 5000", {{"B11", 4975}, {"A5000", "LayoutOptions"}, {"B5000", 1}},
         L"Saved layout contains an unsupported custom geometry oracle version."},
        {"options key past row 5000", {{"B11", 4975}, {"A5001", "LayoutOptions"}, {"B5001", 1}}, L""},
    };
    nlohmann::json edits = nlohmann::json::array();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The position in the list becomes part of the file name, which ties each copy to its case
        // in the second loop.
        nlohmann::json edit = {{"path", (folder / ("case" + std::to_string(i) + ".xlsx")).string()},
                               {"cells", cases[i].cells}};
        if (cases[i].rename != nullptr) edit["rename"] = cases[i].rename;
        edits.push_back(edit);
    }
    oEditWithOpenpyxl(base, edits);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const TqLoaded loaded = gLoad(folder / ("case" + std::to_string(i) + ".xlsx"));
        // An empty expected text means the workbook is accepted, so the flag and the message are
        // both checked for every case, including that success leaves no message.
        EXPECT_EQ(loaded.qOk, cases[i].error.empty());
        EXPECT_EQ(loaded.error, cases[i].error);
    }
}

TEST(LayoutWorkbookReader, AFileThatDoesNotOpenNamesItsPath) {
    TqTempFolder folder;
    const std::wstring missing = gWideFromUtf8(folder.path().string()) + L"/工厂 布局.xlsx";
    TqLayoutDoc doc;
    std::wstring error;
    // The document keeps the path even though the load fails, and the message ends with the same
    // path, non-ASCII characters included. A null lookup is enough because there is no workbook to
    // take shapes from.
    EXPECT_FALSE(TqLayoutFile::gLoadWorkbook(missing, {}, doc, error, nullptr));
    EXPECT_EQ(error, L"打开 Excel 文件失败。 XLSX: cannot open file: " + missing);
    EXPECT_EQ(doc.filePath, missing);
}

TEST(LayoutWorkbookEditedByOpenpyxl, AShapesSheetPieceThatIsNotHexLosesItsArchive) {
    TqTempFolder folder;
    const fs::path base = folder / "base.xlsx";
    oSaveLayoutBook(gCustomShapeDoc(), {}, base);
    // The two pieces break different rules: "zz" has an even length but no hex digits, while "0"
    // is a hex digit without its partner.
    const std::vector<std::pair<std::string, nlohmann::json>> cells = {
        {"not hex", {{"C1", "zz"}}},
        {"odd length", {{"C1", "0"}}},
    };
    nlohmann::json edits = nlohmann::json::array();
    for (std::size_t i = 0; i < cells.size(); ++i)
        edits.push_back({{"path", (folder / ("case" + std::to_string(i) + ".xlsx")).string()},
                         {"sheet", "Shapes"},
                         {"cells", cells[i].second}});
    oEditWithOpenpyxl(base, edits);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(cells[i].first);
        const TqLoaded loaded = gLoad(folder / ("case" + std::to_string(i) + ".xlsx"));
        // The bad piece alone is not what the message reports. It costs the workbook its archive,
        // and since the custom mold has a quantity and a placed rect, the missing shape then
        // refuses the whole load.
        EXPECT_FALSE(loaded.qOk);
        EXPECT_EQ(loaded.error,
                  L"Saved layout requires a custom shape that is missing, invalid, or does not match its saved revision.");
        EXPECT_TRUE(loaded.doc.shapeArchives.empty());
    }
}

// ---------------------------------------------------------------- repairs

TEST(LayoutWorkbookReader, AnUnusedCustomMoldWithoutItsShapeIsDropped) {
    TqLayoutDoc doc = gCustomShapeDoc();  // Tank (used), Shaped (used)
    // Shaped becomes unused, and a third mold placed after it shows the renumbering.
    doc.quantities[1] = 0;
    // With the quantity at 0 and its rect removed, nothing in the document uses Shaped any more.
    // If either remained, the missing shape would be one the layout needs.
    doc.layout.placedRects.pop_back();
    doc.molds.push_back(gBoxMold(9, L"Cap", 300000, 300000, 200000));
    doc.quantities.push_back(4);
    doc.layout.placedRects.push_back(gRect(2, 0, -700000, 0));
    // The mold keeps its id and revision but the archive is gone, so no shapes sheet is written
    // and the lookup has nothing to load.
    doc.shapeArchives.clear();
    TqTempFolder folder;
    const fs::path path = folder / "drop.xlsx";
    oSaveLayoutBook(doc, {}, path);
    const TqLoaded loaded = gLoad(path);
    ASSERT_TRUE(loaded.qOk) << fs::path(loaded.error).string();
    ASSERT_EQ(loaded.doc.molds.size(), 2u);
    EXPECT_EQ(loaded.doc.molds[1].name, L"Cap");
    // Quantities 2, 0, 4 lose the middle entry together with its mold. Cap moves from index 2 to
    // 1, its rect has to follow in both the combined and the upper list, and the requested count
    // is 2 + 4 = 6.
    EXPECT_EQ(loaded.doc.quantities, (std::vector<std::int32_t>{2, 4}));
    ASSERT_EQ(loaded.doc.layout.placedRects.size(), 2u);
    EXPECT_EQ(loaded.doc.layout.placedRects[1].moldIndex, 1);
    EXPECT_EQ(loaded.doc.layout.upperPlacedRects[1].moldIndex, 1);
    EXPECT_EQ(loaded.doc.layout.requestedCount, 6);
}

TEST(LayoutWorkbookEditedByOpenpyxl, ViewValuesOutsideTheirRangeAreRepaired) {
    TqTempFolder folder;
    const fs::path base = folder / "base.xlsx";
    oSaveLayoutBook(gDualDoc(), {}, base);
    // The saved values were zoom 2.5, pane 2 and angle 30.5, so the expected 1, 0 and 0 can only
    // come from the repair. The outer braces make an array holding a single edit.
    oEditWithOpenpyxl(base, {{{"path", (folder / "view.xlsx").string()},
                              {"cells", {{"B5", 0}, {"D5", 7}, {"B4", "x"}}}}});
    const TqLoaded loaded = gLoad(folder / "view.xlsx");
    ASSERT_TRUE(loaded.qOk);
    EXPECT_EQ(loaded.doc.viewZoom, 1.0f);
    EXPECT_EQ(loaded.doc.activeViewPane, 0);
    EXPECT_EQ(loaded.doc.viewAngleH, 0.0f);  // text that is no number reads 0
}

TEST(LayoutWorkbookEditedByOpenpyxl, AStoredArmIndexIsFoundAgainByModelAndType) {
    TqWorkbookData masterdata;
    // Two arms share the model Y and differ in type. A search by model alone would stop at index
    // 1, while the arm that was saved is at index 2.
    masterdata.arms = {gArm(L"X", TqArmType::Straight), gArm(L"Y", TqArmType::OffsetArm),
                       gArm(L"Y", TqArmType::Straight)};
    TqLayoutDoc doc = gOneMoldDoc();
    doc.arms.clear();
    doc.qHasArmSpecs = false;
    doc.armIndex = 2;  // Y, Straight: the data sheet carries the masterdata's arms
    TqTempFolder folder;
    const fs::path base = folder / "base.xlsx";
    oSaveLayoutBook(doc, masterdata, base);
    // D3 now points at X; without the arm block the masterdata answers, with it the carried arms.
    oEditWithOpenpyxl(base, {{{"path", (folder / "carried.xlsx").string()}, {"cells", {{"D3", 0}}}},
                             {{"path", (folder / "masterdata.xlsx").string()},
                              {"cells", {{"D3", 0}, {"A25", "Arms"}}}}});
    // The masterdata at loading time has another order and one arm fewer than at saving time, so
    // an index into it cannot be confused with one into the three carried arms.
    TqWorkbookData reordered;
    reordered.arms = {masterdata.arms[2], masterdata.arms[0]};
    const TqLoaded carried = gLoad(folder / "carried.xlsx", reordered);
    ASSERT_TRUE(carried.qOk);
    EXPECT_TRUE(carried.doc.qHasArmSpecs);
    // Index 2 refers to the carried list, where Y, Straight is still third, although D3 says 0.
    // The model and type stored in the sheet decide.
    EXPECT_EQ(carried.doc.armIndex, 2);
    const TqLoaded fromMasterdata = gLoad(folder / "masterdata.xlsx", reordered);
    ASSERT_TRUE(fromMasterdata.qOk);
    EXPECT_FALSE(fromMasterdata.doc.qHasArmSpecs);
    EXPECT_EQ(fromMasterdata.doc.armIndex, 0);
    EXPECT_EQ(fromMasterdata.doc.arms.size(), 2u);
    // No arm of that model: none.
    TqWorkbookData other;
    other.arms = {gArm(L"Z", TqArmType::Straight)};
    // Index 0 exists in this masterdata but names Z, so being in range is not enough to keep it.
    EXPECT_EQ(gLoad(folder / "masterdata.xlsx", other).doc.armIndex, -1);
}

TEST(LayoutWorkbookEditedByOpenpyxl, TheArmWeightLimitIsReadOnlyUnderItsHeader) {
    TqTempFolder folder;
    const fs::path base = folder / "base.xlsx";
    oSaveLayoutBook(gOneMoldDoc(), {}, base);
    // Only the header cell is emptied; the number under it stays in the sheet. The limit must then
    // read as 0, because a column without its header is not trusted to hold weights.
    oEditWithOpenpyxl(base, {{{"path", (folder / "older.xlsx").string()}, {"cells", {{"K26", nullptr}}}}});
    const TqLoaded current = gLoad(base);
    const TqLoaded older = gLoad(folder / "older.xlsx");
    ASSERT_TRUE(current.qOk && older.qOk);
    EXPECT_EQ(current.doc.arms.at(0).maxLoadWeightKg, 750.5);
    EXPECT_EQ(older.doc.arms.at(0).maxLoadWeightKg, 0);
}

TEST(LayoutWorkbookReader, MasterdataMoldsLendWhatTheSheetDoesNotCarry) {
    TqWorkbookData masterdata;
    // Tank has the same seq and name as the mold in the saved document, but sizes of 1, so it is
    // clear which side each loaded value came from. Spare has no counterpart in the sheet.
    masterdata.molds = {gBoxMold(7, L"Tank", 1, 1, 1), gBoxMold(5, L"Spare", 1, 1, 1)};
    masterdata.molds[0].client = L"ACME";
    masterdata.molds[0].geometrySourceKind = "generated";
    TqTempFolder folder;
    const fs::path withMolds = folder / "molds.xlsx";
    oSaveLayoutBook(gOneMoldDoc(), {}, withMolds);
    const TqLoaded loaded = gLoad(withMolds, masterdata);
    ASSERT_TRUE(loaded.qOk);
    // The sheet decides which molds exist, so Spare is not added. The client is filled in from the
    // masterdata and the footprint stays that of the sheet, while the source kind "generated" is
    // not taken over.
    ASSERT_EQ(loaded.doc.molds.size(), 1u);
    EXPECT_EQ(loaded.doc.molds[0].client, L"ACME");
    EXPECT_EQ(loaded.doc.molds[0].geometrySourceKind, "");
    EXPECT_EQ(loaded.doc.molds[0].footprintXUm, 900000);
    // Without mold rows the masterdata's molds stay, with the quantities that name them.
    TqLayoutDoc noMolds = gOneMoldDoc();
    noMolds.molds.clear();
    noMolds.quantities.clear();
    noMolds.layout.placedRects.clear();
    const fs::path withoutMolds = folder / "none.xlsx";
    oSaveLayoutBook(noMolds, {}, withoutMolds);
    const TqLoaded kept = gLoad(withoutMolds, masterdata);
    ASSERT_TRUE(kept.qOk);
    EXPECT_EQ(kept.doc.molds.size(), 2u);
    // The sheet has no quantities for the two kept molds, so each gets 0 and the list stays as
    // long as the mold list.
    EXPECT_EQ(kept.doc.quantities, (std::vector<std::int32_t>{0, 0}));
}

TEST(LayoutWorkbookReader, ReaderStepsOnTheirOwn) {
    // These values explain why the builders normalize their arms: an offset arm takes its envelope
    // and spider from the offset fields, drops the center dead height and has one spider where a
    // straight arm has two.
    TqArmSpec offset = gArm(L"OA", TqArmType::OffsetArm);
    EXPECT_EQ(offset.rotationEnvelopeDiameterUm, 3100000);
    EXPECT_EQ(offset.spiderDiameterUm, 2200000);
    EXPECT_EQ(offset.centerDeadHeightUm, 0);
    EXPECT_EQ(offset.spiders.size(), 1u);
    EXPECT_EQ(gArm(L"S", TqArmType::Straight).spiders.size(), 2u);

    TqLayoutSearchProfile search;
    search.mode = TqSearchMode::balanced;
    oApplySearchModeMinimums(search);
    EXPECT_EQ(search.timeBudgetMs, 60);
    EXPECT_EQ(search.maxSequenceVariants, 11);
    search.mode = TqSearchMode::deep;
    search.qTimeBudgetStated = true;
    oApplySearchModeMinimums(search);
    // Deep mode leaves the budget at 60 because it is now marked as stated, yet it raises the
    // variants from 11 to 16, as the flag protects only the budget.
    EXPECT_EQ(search.timeBudgetMs, 60);
    EXPECT_EQ(search.maxSequenceVariants, 16);
    EXPECT_TRUE(search.qUseEvolutionaryDecoder);

    EXPECT_THROW(gCheckedMoldAngle(360000), std::invalid_argument);
    EXPECT_EQ(gCheckedMoldAngle(359999), 359999);
    EXPECT_EQ(gFileStemText("/a/b/工厂.v2.xlsx"), "工厂.v2");

    TqLayoutDoc doc;
    // The sum stops at the largest 32-bit value instead of wrapping: 2147483647 is already the
    // limit, the 5 cannot be added, and the -3 counts as nothing.
    doc.quantities = {2147483647, 5, -3};
    oRebuildLayoutDocMetrics({}, doc);
    EXPECT_EQ(doc.layout.requestedCount, 2147483647);
}

}  // namespace
}  // namespace layout_workbook_reader_test
