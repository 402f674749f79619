// The version 3 archive: three bases baked 30 degrees apart serve twelve headings by quarter
// turns; a generated archive stays bound to the definition it declares, and full-base generated
// pairs are decided by certified analytic authority; and the reader refuses each of twelve
// single faults for its own cause. The loading stage is guarded against standard exceptions;
// the refusals run after it whatever happened there.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "foundation/utf8.h"
#include "geometry/archive_reader.h"
#include "geometry/geometry_validation.h"
#include "geometry/shape_definition.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "selfcheck/geometry/arbitrary_exact_geometry.h"
#include "selfcheck/geometry/archive_expectations.h"
#include "selfcheck/geometry/asset_archive_sections.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/gap_evaluation.h"
#include "selfcheck/geometry/pair_evaluations.h"
#include "selfcheck/geometry/synthetic_archives.h"

namespace zarncli {

namespace {

using Code = TqGeometryDiagnosticCode;
using Mutation = TqV3AnalyticFixtureMutation;
using TqBytes = std::vector<std::uint8_t>;

TqBytes gV3Archive(const std::string& orientations, bool qMisname, bool qExtraVoxel, const std::string& sources,
                   const std::string& sourceToMount, Mutation mutation) {
    return gGeometryPackageV3Fixture(orientations, qMisname, qExtraVoxel, false, false, sources, sourceToMount,
                                     mutation, false);
}

TqBytes gImportedV3Archive() {
    return gV3Archive("", false, false, kTqShadowGeometrySources, kTqIdentitySourceToMount, Mutation::None);
}

TqBytes gGeneratedV3Archive(Mutation mutation) {
    return gV3Archive("", false, false, gGeneratedCylinderFixtureSources(), kTqIdentitySourceToMount, mutation);
}

bool qValidationCode(const TqGeometryAsset& asset, Code code) {
    return gValidateGeometryAsset(asset, TqGeometryLimits{}).code == code;
}

// The loaded asset is the one of the table: twelve headings over six grids, validated and solid.
bool qThreeBaseAssetLoaded(const std::shared_ptr<const TqGeometryAsset>& asset) {
    return asset != nullptr && asset->schema == kTqGeometryAssetSchema && asset->orientations.size() == 12 &&
           asset->voxelGrids.size() == 6 && asset->qValidated && asset->qConservativeSolid &&
           qValidationCode(*asset, Code::Ok);
}

bool qOrientationTableKept(const TqGeometryAsset& asset) {
    for (std::size_t i = 0; i < asset.orientations.size(); ++i) {
        const TqGeometryOrientation& record = asset.orientations[i];
        const std::int32_t heading = 30000 * static_cast<std::int32_t>(i);
        if (record.angleMilliDeg != heading || record.gridAngleMilliDeg != heading % 90000 ||
            gTqGeometryVoxelGrid(asset, record.searchMember) == nullptr ||
            gTqGeometryVoxelGrid(asset, record.refineMember) == nullptr) {
            return false;
        }
    }
    return true;
}

bool qQuarterTurnAliasesKept(const TqGeometryAsset& asset, const TqGeometryOrientation& base) {
    for (const std::int32_t turn : {90000, 180000, 270000}) {
        const TqGeometryOrientation* alias = gTqGeometryOrientation(asset, base.angleMilliDeg + turn);
        if (alias == nullptr || alias->gridAngleMilliDeg != base.angleMilliDeg ||
            alias->searchMember != base.searchMember || alias->refineMember != base.refineMember) {
            return false;
        }
    }
    return true;
}

// Steps A and B: false when the archive did not load as the table says, which ends the stage.
bool qCheckBakedBases(const std::shared_ptr<const TqGeometryAsset>& asset, std::vector<std::wstring>& errors) {
    if (!qThreeBaseAssetLoaded(asset)) {
        errors.push_back(L"the valid three-base version 3 archive did not load and validate");
        return false;
    }
    if (!qOrientationTableKept(*asset)) errors.push_back(L"the version 3 orientation table lost a base grid or heading");
    for (const std::int32_t base : {0, 30000, 60000}) {
        const TqGeometryOrientation* record = gTqGeometryOrientation(*asset, base);
        if (record != nullptr && !qQuarterTurnAliasesKept(*asset, *record)) {
            errors.push_back(L"a version 3 base grid did not retain all four quarter-turn aliases");
        }
    }

    TqGeometryAsset offGrid = *asset;
    offGrid.orientations[1].gridAngleMilliDeg = 1000;
    if (!qValidationCode(offGrid, Code::InvalidOrientation)) {
        errors.push_back(L"version 3 accepted a heading whose grid differs by a non-quarter turn");
    }
    TqGeometryAsset incomplete = *asset;
    incomplete.orientations.pop_back();
    if (!qValidationCode(incomplete, Code::InvalidOrientation)) {
        errors.push_back(L"version 3 accepted an incomplete baked-angle family");
    }
    TqGeometryAsset wrongAlias = *asset;
    wrongAlias.orientations[4].searchMember = wrongAlias.orientations[0].searchMember;
    if (!qValidationCode(wrongAlias, Code::InvalidOrientation)) {
        errors.push_back(L"version 3 accepted a quarter-turn alias to the wrong baked grid");
    }

    const TqGeometryEvaluation asBaked = gHeadingPairGeometryEvaluation(asset, 30000);
    const TqGeometryEvaluation turned = gHeadingPairGeometryEvaluation(asset, 120000);
    if (asBaked.qCustomFeasible || !turned.qCustomFeasible) {
        errors.push_back(L"version 3 collision did not apply the grid-relative quarter-turn transform");
    }
    return true;
}

// The value of a string member in a compact JSON text, or empty.
std::string gStringMember(std::string_view json, std::string_view key) {
    const std::string lead = "\"" + std::string(key) + "\":\"";
    const std::size_t start = json.find(lead);
    if (start == std::string_view::npos) return {};
    const std::size_t from = start + lead.size();
    const std::size_t end = json.find('"', from);
    return end == std::string_view::npos ? std::string() : std::string(json.substr(from, end - from));
}

TqMold gCubeMold() {
    TqMold mold;
    mold.footprintXUm = 100000;
    mold.footprintZUm = 100000;
    mold.heightUm = 100000;
    return mold;
}

TqGeometryEvaluation gEvaluate(const TqLayoutResult& result, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                               const TqLayoutRuleProfile& rules) {
    return gEvaluateLayoutGeometry(result, molds, arm, rules, nullptr, nullptr, nullptr, false, false);
}

bool qFullBasePairsAnalytic(const TqGeometryEvaluation& e1, const TqGeometryEvaluation& e2,
                            const TqGeometryEvaluation& e3, const TqGeometryEvaluation& e4) {
    return e1.qCustomFeasible && e1.geometryAnalyticQueries == 1 && e1.geometryAnalyticClear == 1 &&
           e1.geometryMask50Checks == 0 &&  //
           !e2.qCustomFeasible && e2.geometryAnalyticQueries == 1 && e2.geometryAnalyticNotClear == 1 &&
           e2.geometryMask50Checks == 0 &&  //
           e3.qCustomFeasible && e3.geometryAnalyticQueries == 1 && e3.geometryAnalyticClear == 1 &&
           e3.geometryNativeGeneratedPairs == 1 && e3.geometryMask50Checks == 0 &&  //
           e4.geometryAnalyticQueries == 1 && e4.geometryAnalyticInconclusive == 1 &&
           e4.geometryAnalyticFallbackQueries == 1 && e4.geometryMask50Checks >= 1;
}

void oCheckGeneratedProvenance(const std::shared_ptr<const TqGeometryAsset>& threeBase,
                               std::vector<std::wstring>& errors) {
    const std::string& sources = gGeneratedCylinderFixtureSources();
    const std::shared_ptr<const TqGeometryAsset> generated =
        gLoadGeometryPackageBytes(gGeneratedV3Archive(Mutation::None));
    if (generated->shapeDefinitionId != gStringMember(sources, "shapeDefinitionId") ||
        generated->shapeDefinitionSha256 != gStringMember(sources, "sha256") || !generated->analytic.has_value()) {
        errors.push_back(L"version 3 lost the generated definition provenance binding");
    }

    const TqShapeDefinition box = TqBoxDefinition{.heightUm = 100000, .xSpanUm = 100000, .zSpanUm = 100000};
    auto cube = std::make_shared<TqGeometryAsset>(*generated);
    cube->shapeDefinitionId = gTqGeneratedShapeDefinitionId(box);
    cube->shapeDefinitionSha256 = gTqGeneratedShapeDefinitionSha256(box);
    cube->analytic = gTwelveHeadingAnalyticDescriptor(box);
    TqMold generatedCube = gCubeMold();
    oBindGeometryAssetFixture(generatedCube, cube);

    // Two touching cubes, molds 0 and 1.
    TqLayoutResult layout = gGeometryGapLayout(0);
    const TqFootprintRect first = layout.upperPlacedRects.at(0);
    const TqArmSpec arm = gWideStraightArm();
    const TqLayoutRuleProfile rules;

    const TqGeometryEvaluation touching = gEvaluate(layout, {generatedCube, generatedCube}, arm, rules);
    layout.upperPlacedRects[1].xUm = 99000;
    const TqGeometryEvaluation overlapping = gEvaluate(layout, {generatedCube, generatedCube}, arm, rules);
    layout.upperPlacedRects[1].xUm = 100000;
    const TqMold nativeCube = gCubeMold();
    const TqGeometryEvaluation mixed = gEvaluate(layout, {generatedCube, nativeCube}, arm, rules);

    // One micrometre of doubt on one vertex of heading 0 leaves the outline uncertified.
    auto widened = std::make_shared<TqGeometryAsset>(*cube);
    TqAnalyticVertexBoxUm2& vertex = widened->analytic->headingTable.at(0).vertices.at(0);
    vertex.minX -= 1;
    vertex.maxX += 1;
    TqMold widenedCube = generatedCube;
    oBindGeometryAssetFixture(widenedCube, widened);
    const TqGeometryEvaluation fallback = gEvaluate(layout, {generatedCube, widenedCube}, arm, rules);

    oCheckArbitraryExactGeometry(errors, generatedCube, first, layout, arm, rules, nativeCube, threeBase);
    if (!qFullBasePairsAnalytic(touching, overlapping, mixed, fallback)) {
        errors.push_back(L"full-base generated pairs did not use certified analytic authority");
    }
}

// An embedded generated definition: "included" true, a made-up digest and the id of the box
// that the foreign-definition mutation builds.
std::string gEmbeddedDefinitionSources() {
    const TqShapeDefinition foreign = TqBoxDefinition{.heightUm = 300000, .xSpanUm = 500000, .zSpanUm = 400000};
    return R"([{"format":"zarn.shape.definition.v1","generatorProfile":"zarn.shape.generator.v1","included":true,)"
           R"("name":"shape-definition.json","role":"mold_shell","sha256":"sha256:)" +
           std::string(64, '1') + R"(","shapeDefinitionId":")" + gTqGeneratedShapeDefinitionId(foreign) + "\"}]";
}

void oCheckRefusals(TqCliLayoutTestResult& record) {
    const std::string& generated = gGeneratedCylinderFixtureSources();
    const std::string shadow = kTqShadowGeometrySources;
    const std::string identity = kTqIdentitySourceToMount;
    const auto expect = [&record](const TqBytes& bytes, const char* fragment, const wchar_t* failure) {
        oExpectGeometryPackageLoadError(record, bytes, fragment, failure);
    };
    expect(gV3Archive("", true, false, shadow, identity, Mutation::None), "invalid or misnamed",
           L"version 3 accepted a voxel member whose name did not match its bytes");
    expect(gV3Archive("", false, true, shadow, identity, Mutation::None), "contract validation failed",
           L"version 3 accepted an unreferenced voxel member");
    expect(gV3Archive(R"([{"angleMilliDeg":0,"gridAngleMilliDeg":0,"refine":"missing_refine.zvox","search":"missing_search.zvox"}])",
                      false, false, shadow, identity, Mutation::None),
           "missing member", L"version 3 accepted orientation references to absent members");
    expect(gV3Archive("", false, false, gEmbeddedDefinitionSources(), identity, Mutation::None), "external source",
           L"version 3 accepted an embedded generated shape definition claim");
    expect(gV3Archive("", false, false, generated, "[1,0,0,10,0,1,0,0,0,0,1,0,0,0,0,1]", Mutation::None),
           "identity matrix", L"version 3 accepted translated generated-definition provenance");
    expect(gGeneratedV3Archive(Mutation::OmitAnalyticMember), "missing its analytic member binding",
           L"generated version 3 accepted a missing analytic member");
    expect(gGeneratedV3Archive(Mutation::FlipAnalyticByte), "does not match source provenance",
           L"generated version 3 accepted corrupted analytic bytes");
    expect(gGeneratedV3Archive(Mutation::OtherDefinition), "does not match source provenance",
           L"generated version 3 bound another definition's analytic member");
    expect(gGeneratedV3Archive(Mutation::QuarterTurnHeadings), "contract validation failed",
           L"generated version 3 accepted a manifest heading table that differs from its analytic member");
    expect(gV3Archive("", false, false, shadow, identity, Mutation::AnalyticForAnySources),
           "cannot carry generated analytic authority", L"imported version 3 accepted a generated analytic member");
    expect(gV3Archive("", false, false, shadow, identity, Mutation::DanglingAnalyticState),
           "cannot carry generated analytic authority",
           L"imported version 3 accepted a dangling analytic authority declaration");
    expect(gGeometryPackageFixture(false, kTqSyntheticBoxValidation, true, true, "zarn.geometry.asset.v4"),
           "geometry manifest schema is unsupported", L"the loader accepted an unknown geometry asset schema");
}

}  // namespace

TqCliLayoutTestResult gVersion3ArchiveSection() {
    TqCliLayoutTestResult result;
    result.title = L"D3 geometry asset v3 loads three baked bases and twelve headings";
    try {
        const std::shared_ptr<const TqGeometryAsset> threeBase = gLoadGeometryPackageBytes(gImportedV3Archive());
        if (qCheckBakedBases(threeBase, result.errors)) oCheckGeneratedProvenance(threeBase, result.errors);
    } catch (const std::exception& error) {
        result.errors.push_back(L"a valid version 3 archive failed: " + gWideFromUtf8(error.what()));
    }
    oCheckRefusals(result);
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
