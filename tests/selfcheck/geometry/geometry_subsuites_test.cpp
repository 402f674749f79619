// The geometry sub-suites as the contract suite runs them: every section passes on the landed
// geometry with no text, the stand-in entry returns their records in run order, and the two
// checks that the suite hands a section's error list append nothing on the suite's inputs.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "geometry/analytic_builder.h"
#include "geometry/archive_reader.h"
#include "geometry/shape_definition.h"
#include "selfcheck/geometry/analytic_primitive_check.h"
#include "selfcheck/geometry/arbitrary_exact_geometry.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/boundary_suites.h"
#include "selfcheck/geometry/geometry_contract.h"
#include "selfcheck/geometry/native_noop_section.h"
#include "selfcheck/geometry/synthetic_archives.h"
#include "selfcheck/geometry/voxel_span_parity.h"

namespace zarncli {
namespace {

struct TqSubSuite {
    const char* name;
    std::function<TqCliLayoutTestResult()> run;
    const wchar_t* title;
};

void PrintTo(const TqSubSuite& suite, std::ostream* os) { *os << suite.name; }

const wchar_t* const kNoOpTitle =
    L"native geometry no-op preserves manual-angle checks and asset availability diagnostics";
const wchar_t* const kSpanParityTitle = L"voxel row spans match exhaustive cells and abandon bounded work safely";
const wchar_t* const kDilationTitle = L"voxel clearance decides exactly at the required dilation boundary";
const wchar_t* const kEnvelopeTitle =
    L"Offset Arm envelope enforces bottom trim and radial limit apart from the sphere";

const TqSubSuite kSubSuites[] = {
    {"NativeNoOp", [] { return gNativeGeometryNoOpTest(); }, kNoOpTitle},
    {"VoxelSpanParity", [] { return gVoxelSpanParityTest(); }, kSpanParityTitle},
    {"VoxelDilationBoundary", gVoxelDilationBoundaryTest, kDilationTitle},
    {"OffsetArmEnvelope", gOffsetArmEnvelopeConservatismTest, kEnvelopeTitle},
};

void oExpectNoText(const std::vector<std::wstring>& errors) {
    for (const std::wstring& error : errors) ADD_FAILURE() << gUtf8FromWide(error);
}

class GeometrySubSuite : public ::testing::TestWithParam<TqSubSuite> {};

TEST_P(GeometrySubSuite, PassesWithNoText) {
    const TqCliLayoutTestResult result = GetParam().run();
    EXPECT_EQ(result.title, GetParam().title);
    EXPECT_TRUE(result.qPassed);
    oExpectNoText(result.errors);
}

INSTANTIATE_TEST_SUITE_P(Sections, GeometrySubSuite, ::testing::ValuesIn(kSubSuites),
                         [](const ::testing::TestParamInfo<TqSubSuite>& info) { return info.param.name; });

TEST(GeometryContractStandIn, ReturnsTheStandingSubSuitesInRunOrder) {
    const std::vector<TqCliLayoutTestResult> results = gGeometryContractTests();
    ASSERT_EQ(results.size(), 4u);
    const wchar_t* const titles[] = {kNoOpTitle, kSpanParityTitle, kDilationTitle, kEnvelopeTitle};
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].title, titles[i]);
        EXPECT_TRUE(results[i].qPassed);
        oExpectNoText(results[i].errors);
    }
}

TEST(VoxelSpanParitySection, ComparesAllSixteenModePairsOfEveryPass) {
    TqVoxelSpanParityRunCounts counts;
    const TqCliLayoutTestResult result = gVoxelSpanParityTest(counts);
    EXPECT_TRUE(result.qPassed);
    EXPECT_EQ(counts.randomPasses, 32u);
    EXPECT_EQ(counts.randomComparisons, 32u * 16u);
}

TEST(ArbitraryAnalyticPrimitive, AppendsNothingOnTheLandedKernel) {
    std::vector<std::wstring> errors{L"kept"};
    oCheckArbitraryAnalyticPrimitive(errors);
    EXPECT_EQ(errors, std::vector<std::wstring>{L"kept"});
}

// The inputs the contract suite hands the exact geometry check.
struct TqExactGeometryInputs {
    TqMold generated;
    TqFootprintRect rect{.moldIndex = 0, .xUm = 0, .yUm = 0, .wUm = 100000, .hUm = 100000};
    TqLayoutResult result;
    TqArmSpec arm;
    TqLayoutRuleProfile rules;
    TqMold native;
    std::shared_ptr<const TqGeometryAsset> imported;
};

TqMold gBoxMold() {
    TqMold mold;
    mold.footprintXUm = 100000;
    mold.footprintZUm = 100000;
    mold.heightUm = 100000;
    return mold;
}

std::shared_ptr<const TqGeometryAsset> gLoadedV3(const std::string& sources) {
    return gLoadGeometryPackageBytes(gGeometryPackageV3Fixture(
        "", false, false, false, false, sources, kTqIdentitySourceToMount, TqV3AnalyticFixtureMutation::None, false));
}

// The generated archive's asset rebound to a 100 mm box definition and its analytic shape, as
// the suite's version 3 section builds it.
std::shared_ptr<const TqGeometryAsset> gGeneratedBoxAsset() {
    auto asset = std::make_shared<TqGeometryAsset>(*gLoadedV3(gGeneratedCylinderFixtureSources()));
    const TqShapeDefinition box = TqBoxDefinition{.heightUm = 100000, .xSpanUm = 100000, .zSpanUm = 100000};
    asset->shapeDefinitionId = gTqGeneratedShapeDefinitionId(box);
    asset->shapeDefinitionSha256 = gTqGeneratedShapeDefinitionSha256(box);
    asset->analytic = gBuildTqAnalyticShapeDescriptor(box, asset->shapeDefinitionId, asset->shapeDefinitionSha256,
                                                      {0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330});
    return asset;
}

TqExactGeometryInputs gSuiteInputs() {
    TqExactGeometryInputs in;
    in.generated = gBoxMold();
    oBindGeometryAssetFixture(in.generated, gGeneratedBoxAsset());
    in.result.feasible = true;
    in.result.resultCode = TqLayoutResultCode::Feasible;
    in.result.spiderRadiusUm = 5000000;
    in.result.sphereRadiusUm = 5000000;
    TqFootprintRect second = in.rect;
    second.moldIndex = 1;
    second.xUm = 100000;
    in.result.upperPlacedRects = {in.rect, second};
    in.arm.armType = TqArmType::Straight;
    in.arm.rotationEnvelopeDiameterUm = 10000000;
    in.arm.spiderDiameterUm = 10000000;
    in.native = gBoxMold();
    in.imported = gLoadedV3(kTqShadowGeometrySources);
    return in;
}

void oCheck(std::vector<std::wstring>& errors, const TqExactGeometryInputs& in) {
    oCheckArbitraryExactGeometry(errors, in.generated, in.rect, in.result, in.arm, in.rules, in.native, in.imported);
}

TEST(ArbitraryExactGeometry, AppendsNothingOnTheSuiteInputsCallAfterCall) {
    const TqExactGeometryInputs in = gSuiteInputs();
    std::vector<std::wstring> errors{L"kept"};
    oCheck(errors, in);
    oCheck(errors, in);
    EXPECT_EQ(errors, std::vector<std::wstring>{L"kept"});
}

TEST(ArbitraryExactGeometry, TheHalfTurnTextComesBeforeTheSummary) {
    TqExactGeometryInputs in = gSuiteInputs();
    // The generated box standing in for the native one, with a footprint its shape does not
    // have: its half-turn extents are the shape's, and its round probe is no native circle.
    in.native = in.generated;
    in.native.footprintXUm = 120000;
    std::vector<std::wstring> errors;
    oCheck(errors, in);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], L"native analytic 180-degree extents changed by conservative rounding");
    EXPECT_EQ(errors[1],
              L"arbitrary exact pairs were extents=1/141422/141422/100000, generated=1/1/0, overlap=0/1, "
              L"native=1/1/0, circle=1/141422/141422/100000, capability=AnalyticMilliDegree/AnalyticMilliDegree/"
              L"AnalyticMilliDegree/ImportedAnglePreparation, mixed=1/1/1/1");
}

TEST(ArbitraryExactGeometry, TheSummaryCarriesEveryValueInTableOrder) {
    using Kind = TqMoldManualAngleCapabilityKind;
    TqArbitraryExactGeometryValues v;
    v.qExtentsAvailable = true;
    v.extentsXUm = 141420;
    v.extentsZUm = -3;
    v.extentsHeightUm = 100000;
    v.qGeneratedFeasible = true;
    v.generatedAnalyticClear = 2;
    v.qOverlapFeasible = true;
    v.nativeAnalyticClear = 1;
    v.nativeMask50Checks = 4;
    v.circleHeightUm = 7;
    v.capabilityKinds[0] = Kind::CatalogueOnly;
    v.capabilityKinds[1] = Kind::AnalyticMilliDegree;
    v.capabilityKinds[2] = static_cast<Kind>(9);
    v.capabilityKinds[3] = Kind::ImportedAnglePreparation;
    v.qMixedFeasible = true;
    v.mixedGeneratedImportedPairs = 1;
    EXPECT_EQ(gArbitraryExactGeometrySummary(v),
              L"arbitrary exact pairs were extents=1/141420/-3/100000, generated=1/2/0, overlap=1/0, "
              L"native=0/1/4, circle=0/0/0/7, capability=CatalogueOnly/AnalyticMilliDegree/Unknown/"
              L"ImportedAnglePreparation, mixed=0/1/1/0");
}

}  // namespace
}  // namespace zarncli
