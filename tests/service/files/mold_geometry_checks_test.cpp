// The three checks of a mold's shape source: the source-kind rules on the four identity
// fields, the provenance of a generated shape and the usability and size of the attached
// asset, against assets of the archive builder.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "geometry/archive_reader.h"
#include "service/files/mold_geometry_checks.h"
#include "support/archive_builder.h"

namespace mold_geometry_checks_test {
namespace {

using zarncli::TqGeometryAsset;

// A canonical ID here is "sha256:" followed by 64 lowercase hex digits. The two IDs differ in
// their digit, so a mold can carry both and still show which one a check looked at.
const std::string kAssetId = "sha256:" + std::string(64, 'a');
const std::string kDefinitionId = "sha256:" + std::string(64, 'b');
// The location that the checks are given for the mold. A failing check reports this text plus the
// suffix of a field, so the tables below hold suffixes only.
const std::string kBase = "$.molds[3]";

// One row of the source table: the four identity fields as stored, then the expected refusal.
// `path` is the suffix after kBase, and `message` counts only when `path` is not empty.
struct SourceCase {
    const char* name;
    std::string kind;
    std::string definitionId;
    std::string assetId;
    std::string revision;
    std::string path;  // empty: passes
    std::string message;
};

// Rows with two faults pin the order of the rules: an upper-case ID with an empty revision is
// reported at the ID. A revision without a kind is reported at `.geometryAssetId`, although that
// field is empty. No asset is attached to these molds, so the rules must be decided from the four
// strings alone.
TEST(MoldGeometrySourceState, FollowsTheSourceKindRulesInOrder) {
    const std::string upper = "sha256:" + std::string(64, 'A');
    const SourceCase cases[] = {
        {"native", "", "", "", "", "", ""},
        {"imported", "importedStep", "", kAssetId, "r1", "", ""},
        {"published", "publishedAsset", "", kAssetId, "r1", "", ""},
        {"generated", "generatedDefinition", kDefinitionId, kAssetId, "r1", "", ""},
        {"kind in other case", "ImportedStep", "", kAssetId, "r1", ".geometrySourceKind",
         "geometrySourceKind is not supported"},
        {"upper-case id before an empty revision", "publishedAsset", "", upper, "", ".geometryAssetId",
         "an explicit geometry source requires a canonical asset ID"},
        {"no id", "importedStep", "", "", "r1", ".geometryAssetId",
         "an explicit geometry source requires a canonical asset ID"},
        {"no revision", "importedStep", "", kAssetId, "", ".geometryAssetRevision",
         "an explicit geometry source requires a nonempty asset revision"},
        {"generated without definition", "generatedDefinition", "", kAssetId, "r1", ".shapeDefinitionId",
         "generatedDefinition requires a canonical definition ID"},
        {"generated with a loose definition", "generatedDefinition", "box", kAssetId, "r1", ".shapeDefinitionId",
         "generatedDefinition requires a canonical definition ID"},
        {"imported with definition", "importedStep", kDefinitionId, kAssetId, "r1", ".shapeDefinitionId",
         "shapeDefinitionId is only valid for generatedDefinition"},
        {"definition without kind", "", kDefinitionId, "", "", ".shapeDefinitionId",
         "shapeDefinitionId requires generatedDefinition source kind"},
        {"revision without kind", "", "", "", "r1", ".geometryAssetId",
         "geometry assets require an explicit shape source"},
        {"id without kind", "", "", kAssetId, "", ".geometryAssetId", "geometry assets require an explicit shape source"},
    };
    for (const SourceCase& c : cases) {
        TqMold mold;
        mold.geometrySourceKind = c.kind;
        mold.shapeDefinitionId = c.definitionId;
        mold.geometryAssetId = c.assetId;
        mold.geometryAssetRevision = c.revision;
        // Sentinels that no check writes. A passing check has to leave both outputs alone, and an
        // empty starting value could not tell that apart from a check that cleared them.
        std::string path = "untouched";
        std::string message = "untouched";
        const bool ok = zarncli::qValidateMoldGeometrySourceState(mold, kBase, path, message);
        EXPECT_EQ(ok, c.path.empty()) << c.name;
        EXPECT_EQ(path, c.path.empty() ? "untouched" : kBase + c.path) << c.name;
        EXPECT_EQ(message, c.path.empty() ? "untouched" : c.message) << c.name;
    }
}

// A mold bound to a real generated archive, at the mesh's size.
class BoundMold : public ::testing::Test {
protected:
    // The identity fields are copied from the loaded asset, so mold and asset agree by
    // construction and each test can break one thing at a time.
    void SetUp() override {
        asset = zarncli::gLoadGeometryPackageBytes(zarntest::gGeometryArchiveBytes(zarntest::gGeneratedArchiveParts()));
        mold.geometrySourceKind = "generatedDefinition";
        mold.shapeDefinitionId = asset->shapeDefinitionId;
        mold.geometryAssetId = asset->assetId;
        mold.geometryAssetRevision = asset->revision;
        mold.geometryAsset = asset;
        // 100000 micrometres is 100 mm on each axis. The size rows of the table are offsets from
        // this value, so it has to follow the mesh of the generated archive parts.
        mold.footprintXUm = mold.footprintZUm = mold.heightUm = 100000;
    }
    // Path suffix and message of the first failing check of binding then envelope; "" passes.
    std::pair<std::string, std::string> gCheck(const TqMold& m) const {
        // The envelope check runs only after the binding check has passed, so a mold that fails
        // both reports the binding. The source-state check is not part of this, which lets rows
        // use field combinations that it would refuse.
        std::string path;
        std::string message;
        if (zarncli::qValidateGeneratedShapeBinding(m, kBase, path, message) &&
            zarncli::qValidateMoldGeometryEnvelope(m, kBase, path, message)) {
            return {"", ""};
        }
        // Relies on a failing check having written a path that starts with kBase; a shorter path
        // would make substr throw. A size failure reports kBase itself, which gives an empty
        // suffix, so only the message tells it from a pass.
        return {path.substr(kBase.size()), message};
    }

    // The asset is const and shared with the mold, so a test that needs a different asset has to
    // make its own copy.
    std::shared_ptr<const TqGeometryAsset> asset;
    TqMold mold;
};

TEST_F(BoundMold, ProvenanceAndEnvelopeDecideWhetherTheAssetMayStandForTheMold) {
    const std::string provenance = "generatedDefinition does not match the version 3 geometry archive provenance";
    const std::string unusable = "the active shape is missing, invalid, or does not match its saved identity";
    const std::string size = "shape dimensions do not match the verified geometry archive bounds";
    // Both variants are copies of the good asset with one property spoiled. The table's lambdas
    // capture them by reference, so they must be declared before the table and outlive the loop.
    auto withoutSource = std::make_shared<TqGeometryAsset>(*asset);
    withoutSource->shapeDefinitionSha256.clear();
    auto unvalidated = std::make_shared<TqGeometryAsset>(*asset);
    // The binding check still accepts this asset; it is the envelope check that refuses it, as the
    // last row expects.
    unvalidated->qConservativeSolid = false;
    struct Case {
        const char* name;
        std::function<void(TqMold&)> change;
        std::string suffix;
        std::string message;
    };
    // The size may be off by 1 um but not by 2: 100001 passes and 100002 fails, and the smaller
    // side behaves alike. A missing asset is reported by whichever check meets it first: at the
    // definition for a generated mold, at the asset ID for an imported one.
    const Case cases[] = {
        {"as built", [](TqMold&) {}, "", ""},
        {"footprint X 1 um larger", [](TqMold& m) { m.footprintXUm += 1; }, "", ""},
        {"height 1 um smaller", [](TqMold& m) { m.heightUm -= 1; }, "", ""},
        {"footprint X 2 um larger", [](TqMold& m) { m.footprintXUm += 2; }, "", size},
        {"footprint Z 2 um smaller", [](TqMold& m) { m.footprintZUm -= 2; }, "", size},
        {"native mold, whatever it holds",
         [](TqMold& m) {
             // The asset stays attached and the footprint is far from its bounds, yet the row
             // passes: without a source kind neither check compares anything with the asset.
             m.geometrySourceKind = m.shapeDefinitionId = m.geometryAssetId = m.geometryAssetRevision = "";
             m.footprintXUm = 1;
         },
         "", ""},
        {"generated without an asset", [](TqMold& m) { m.geometryAsset.reset(); }, ".shapeDefinitionId", provenance},
        {"another definition",
         [](TqMold& m) { m.shapeDefinitionId = "sha256:" + std::string(64, 'f'); }, ".shapeDefinitionId", provenance},
        {"source without its hash", [&](TqMold& m) { m.geometryAsset = withoutSource; }, ".shapeDefinitionId",
         provenance},
        {"imported kind needs no provenance, only a usable asset",
         [](TqMold& m) {
             m.geometrySourceKind = "importedStep";
             m.shapeDefinitionId.clear();
         },
         "", ""},
        {"imported without an asset",
         [](TqMold& m) {
             // The definition ID stays set here, which neither of the two checks objects to for an
             // imported mold.
             m.geometrySourceKind = "importedStep";
             m.geometryAsset.reset();
         },
         ".geometryAssetId", unusable},
        {"revision of another asset", [](TqMold& m) { m.geometryAssetRevision = "r2"; }, ".geometryAssetId", unusable},
        {"asset not solid", [&](TqMold& m) { m.geometryAsset = unvalidated; }, ".geometryAssetId", unusable},
    };
    for (const Case& c : cases) {
        // Each row changes a fresh copy. Resetting the asset pointer in it drops only that copy's
        // reference, and the fixture's mold stays as built.
        TqMold m = mold;
        c.change(m);
        EXPECT_EQ(gCheck(m), std::make_pair(c.suffix, c.message)) << c.name;
    }
}

// Calls the checks directly, since gCheck hides what they do to the outputs when they pass.
TEST_F(BoundMold, AFailedCheckLeavesNothingButItsOwnPathAndMessage) {
    std::string path = "kept";
    std::string message = "kept";
    EXPECT_TRUE(zarncli::qValidateMoldGeometryEnvelope(mold, kBase, path, message));
    EXPECT_TRUE(zarncli::qValidateGeneratedShapeBinding(mold, kBase, path, message));
    EXPECT_EQ(path, "kept");
    EXPECT_EQ(message, "kept");
    // Past the 1 um allowance, so the envelope check has to fail and to replace the kept path.
    mold.heightUm += 5;
    EXPECT_FALSE(zarncli::qValidateMoldGeometryEnvelope(mold, kBase, path, message));
    EXPECT_EQ(path, kBase);  // the size as a whole, no field
}

}  // namespace
}  // namespace mold_geometry_checks_test
