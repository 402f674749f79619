/*
 * Builds three layout documents, each made from the one before: two molds, then one mold at 30
 * degrees, then that mold turned into a round shape. The test writes the last two as JSON text,
 * reads the text into an empty document and checks both the values read and the text itself. The
 * builders return fresh documents, so a check may alter its copy freely. Because the documents are
 * layered, a change to the first reaches the other two.
 */
#include "selfcheck/layout/layout_doc_codec_test.h"

#include <cstdint>
#include <string>

#include "factory/layout_geometry.h"
#include "foundation/utf8.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/layout/suite_fixtures.h"
#include "service/files/layout_file_doc_json.h"

namespace zarncli {

namespace {

// Shared by the mold and its placed rectangles, so the two cannot drift apart.
constexpr std::int64_t kQ32MoldXUm = 500000;
constexpr std::int64_t kQ32MoldZUm = 400000;
constexpr std::int64_t kQ32MoldHeightUm = 300000;

// A solver trace as long as real imported-radial ones get: a slash-separated lane path, two
// digests and the transform and kernel names, 419 characters in all.
constexpr const wchar_t* kImportedRadialAlgorithm =
    L"DualSphereGreedyV4/balanced/Tightness/ShapeAware/ImportedRadialV1/imported-radial-fan-5-base-30000-asset-"
    L"sha256:0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef-angle-102000-transform-"
    L"zarn.imported-angle-cell-transform.v1-kernel-zarn.geometry.certified-angle-kernel.v1-search-derived-search-"
    L"member-refine-derived-refine-member-auth-sha256:"
    L"abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789";

// The number becomes the sequence and the name and counts from 1, while placements refer to molds
// by index from 0: mold 1 is index 0.
TqMold gQ32Mold(std::int32_t n) {
    TqMold mold = gSuiteMold(kQ32MoldXUm, kQ32MoldZUm, kQ32MoldHeightUm, 40.0, false);
    mold.seq = n;
    mold.name = L"Q32 Mold " + std::to_wstring(n);
    // The order is x, z, height, which gShapedV4LayoutDoc relies on when it copies these entries
    // into the footprint fields.
    mold.statedDimensionsUm = {kQ32MoldXUm, kQ32MoldZUm, kQ32MoldHeightUm};
    mold.moldCount = 1;
    mold.colorRgb = 0xADB4BE;
    mold.colorHex = L"#ADB4BE";
    return mold;
}

TqArmSpec gQ32Arm() {
    TqArmSpec arm = gSuiteStraightArm(2600000, 420000, true);
    arm.model = L"Q32-2600";
    return arm;
}

bool qContains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::wstring gReadFault(const std::string& path, const std::string& rule, const std::string& message) {
    return gWideFromUtf8(path) + L" " + gWideFromUtf8(rule) + L" " + gWideFromUtf8(message);
}

void oCheckThirtyDegreeDocument(TqCliLayoutTestResult& result, std::string& path, std::string& rule,
                                std::string& message) {
    // The builder leaves the search switch and the long algorithm text alone, so both are set here
    // before writing; otherwise their survival would not be tested.
    TqLayoutDoc written = gD2V3LayoutDoc();
    written.options.searchProfile.qUseImportedRadialAngles = true;
    written.layout.algorithm = kImportedRadialAlgorithm;
    const std::string text = gServeLayoutFileDocJson(written, TqLengthUnit::Millimetres);
    // A new document, so that nothing of the written one can be mistaken for a value that was
    // read.
    TqLayoutDoc read;
    const bool qRead = qServeLayoutFileDoc(text, read, path, rule, message);
    // The number of rectangles is tested before the first one is read. The text is searched as
    // well as the values, since a writer and reader sharing the same mistake could still agree
    // with each other. The heading search expects no space after the colon.
    const bool ok = qRead && read.layout.placedRects.size() == 1 && read.layout.placedRects[0].angleMilliDeg == 30000 &&
                    read.options.searchProfile.qUseImportedRadialAngles &&
                    read.layout.algorithm == written.layout.algorithm &&
                    qContains(text, "zarn.desktop.layoutfile.doc.v4") && qContains(text, R"("angleMilliDeg":30000)") &&
                    qContains(text, "zarn.imported-angle-cell-transform.v1");
    if (!ok) {
        result.errors.push_back(L"the 30-degree document did not preserve 30 degrees: " +
                                gReadFault(path, rule, message));
    }
}

void oCheckShapedDocument(TqCliLayoutTestResult& result, std::string& path, std::string& rule, std::string& message) {
    const TqLayoutDoc written = gShapedV4LayoutDoc();
    const std::string text = gServeLayoutFileDocJson(written, TqLengthUnit::Millimetres);
    TqLayoutDoc read;
    const bool qRead = qServeLayoutFileDoc(text, read, path, rule, message);
    // The first mold may be touched only when the read succeeded and gave exactly one, hence the
    // comparison in a second step.
    bool ok = qRead && read.molds.size() == 1;
    if (ok) {
        const TqMold& back = read.molds[0];
        const TqMold& sent = written.molds[0];
        // The asset identity must come back equal, but the source kind and definition id must come
        // back empty although the sent mold has both.
        ok = back.qCircleFootprint && back.footprintXUm == sent.footprintXUm &&
             back.footprintZUm == sent.footprintZUm && back.heightUm == sent.heightUm &&
             back.geometryAssetId == sent.geometryAssetId && back.geometryAssetRevision == sent.geometryAssetRevision &&
             back.geometrySourceKind.empty() && back.shapeDefinitionId.empty();
    }
    // The missing keys are looked for in the text too: a reader that ignores them would leave the
    // fields empty even if they had been written.
    ok = ok && qContains(text, "zarn.desktop.layoutfile.doc.v4") && !qContains(text, "geometryAssetRequired") &&
         !qContains(text, "geometrySourceKind") && !qContains(text, "shapeDefinitionId");
    if (!ok) {
        result.errors.push_back(L"the v4 document did not preserve runtime shape authority: " +
                                gReadFault(path, rule, message));
    }
}

}  // namespace

TqLayoutDoc gQ32LayoutDoc() {
    TqLayoutDoc doc;
    doc.layoutName = L"Q32";
    doc.armIndex = 0;
    doc.molds = {gQ32Mold(1), gQ32Mold(2)};
    doc.quantities = {1, 1};
    doc.arms = {gQ32Arm()};
    // 120 mm at least and 240 mm as the target, in micrometres.
    doc.options.ruleProfile.moldToMoldClearanceMinUm = 120000;
    doc.options.ruleProfile.moldToMoldClearanceTargetUm = 240000;

    TqLayoutResult& layout = doc.layout;
    layout.feasible = true;
    layout.resultCode = TqLayoutResultCode::Feasible;
    layout.requestedCount = 2;
    layout.placedCount = 2;
    layout.upperPlacedCount = 2;
    layout.lowerPlacedCount = 0;
    for (std::int32_t i = 0; i < 2; ++i) {
        // For i = 0 this gives x -750000, heading 0 and a 500000 by 400000 rectangle; for i = 1 it
        // gives x -250000, heading 90000 and 400000 by 500000, as a quarter turn swaps the sides.
        const std::int64_t x = i * 500000 - 750000;
        const TqMoldOrient angle = i * 90000;
        const bool qCrosswise = i == 1;
        layout.upperPlacedRects.push_back(TqFootprintRect{i, x, 0, qCrosswise ? kQ32MoldZUm : kQ32MoldXUm,
                                                          qCrosswise ? kQ32MoldXUm : kQ32MoldZUm, angle, false});
        // Repeats the index, heading and x of the rectangle just added; the two lists describe the
        // same placements and have to agree.
        layout.endPlacements.push_back(TqMoldPlacement{i, angle, TqArmPosition{true, x, 0}});
    }
    // Comes after the spider lists are filled. gD2V3LayoutDoc calls it again once it has shortened
    // and changed them.
    oSyncDualPlacedRects(layout);
    doc.qHasArmSpecs = true;
    doc.qHasLayoutOptions = true;
    return doc;
}

TqLayoutDoc gD2V3LayoutDoc() {
    TqLayoutDoc doc = gQ32LayoutDoc();
    doc.layoutName = L"D2 30 degree";
    TqLayoutResult& layout = doc.layout;
    // Rectangles, end placements, the three counts, quantities and molds all shrink to one
    // together; a leftover second entry would refer to a mold that is gone. The lower count is
    // already 0.
    layout.upperPlacedRects.resize(1);
    layout.upperPlacedRects[0].angleMilliDeg = 30000;
    layout.upperPlacedRects[0].wUm = 620000;
    layout.upperPlacedRects[0].hUm = 540000;
    layout.endPlacements.resize(1);
    // The heading is held in the rectangle and in the end placement, so both are set.
    layout.endPlacements[0].angleMilliDeg = 30000;
    layout.requestedCount = 1;
    layout.placedCount = 1;
    layout.upperPlacedCount = 1;
    doc.quantities.resize(1);  // an empty list would get the one entry 0
    doc.molds.resize(1);
    oSyncDualPlacedRects(layout);
    return doc;
}

TqLayoutDoc gShapedV4LayoutDoc() {
    TqLayoutDoc doc = gD2V3LayoutDoc();
    doc.layoutName = L"Shaped v17 required asset";
    TqMold& mold = doc.molds[0];
    mold.qCircleFootprint = true;
    mold.statedDimensionsUm = {600000, 400000, 300000};
    // The footprint and height are taken from the stated sizes, so the three numbers are written
    // once.
    mold.footprintXUm = mold.statedDimensionsUm[0];
    mold.footprintZUm = mold.statedDimensionsUm[1];
    mold.heightUm = mold.statedDimensionsUm[2];
    // This and the definition id are filled so that the codec has something to drop; with empty
    // fields the shaped check would prove nothing.
    mold.geometrySourceKind = "generatedDefinition";
    // The prefix and 64 hexadecimal digits have the form of a SHA-256 digest, but the digits are a
    // filler and not the hash of any content.
    mold.shapeDefinitionId = "sha256:" + std::string(64, '3');
    // The fixture takes millimetres while the mold holds micrometres: 600, 400 and 300 here stand
    // for 600000, 400000 and 300000 above.
    oBindGeometryAssetFixture(mold, gGeometryAssetFixture(600, 400, 300));
    return doc;
}

TqCliLayoutTestResult gQ32LayoutDocCodecTest() {
    TqCliLayoutTestResult result;
    // The three fault strings are shared by both checks, which pass them to the reader and put
    // them into their error text.
    result.title = L"D2 layout-file documents answer and read back at v4";
    std::string path;
    std::string rule;
    std::string message;
    oCheckThirtyDegreeDocument(result, path, rule, message);
    oCheckShapedDocument(result, path, rule, message);
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
