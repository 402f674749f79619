// The geometry sub-suites as the contract suite runs them: every section passes on the landed
// geometry with no text, and the two checks that the suite hands a section's error list append
// nothing on the suite's inputs. The whole run is its adapter's, geometry_contract_suite_test.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "selfcheck/geometry/analytic_primitive_check.h"
#include "selfcheck/geometry/arbitrary_exact_geometry.h"
#include "selfcheck/geometry/boundary_suites.h"
#include "selfcheck/geometry/imported_angle_contract.h"
#include "selfcheck/geometry/native_noop_section.h"
#include "selfcheck/geometry/stage1_exact_shape_test.h"
#include "selfcheck/geometry/voxel_span_parity.h"
#include "support/exact_geometry_inputs.h"

namespace zarncli {
namespace geometry_subsuites_test {
namespace {

// Two styles of test share these helpers. A table drives one parameterized test, in which a row
// pairs a runner with the title its result must carry, and the result's error texts are turned
// into test failures. The other tests call a check or a formatter directly and compare the full
// error list or text, so an extra, lost or reordered entry shows. The exact-geometry tests go
// through one wrapper that spreads an inputs struct over the check's arguments; they alter a copy
// of the suite's inputs when they need a failure.
struct TqSubSuite {
    const char* name;
    // Holds both plain functions and lambdas. The voxel span section needs a lambda because the
    // same name is also called with a counts argument, so its bare name would not serve as a
    // function without arguments.
    std::function<TqCliLayoutTestResult()> run;
    const wchar_t* title;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const TqSubSuite& suite, std::ostream* os) { *os << suite.name; }

// The titles are compared in full with what the sections report, so rewording a section's title
// means changing it here too.
const wchar_t* const kNoOpTitle =
    L"native geometry no-op preserves manual-angle checks and asset availability diagnostics";
const wchar_t* const kStage1Title =
    L"Stage 1 free-angle exact shapes cover both spiders, arm types, riser, and mount";
const wchar_t* const kImportedAngleTitle = L"imported arbitrary-angle preparation keeps paired conservative authority";
const wchar_t* const kSpanParityTitle = L"voxel row spans match exhaustive cells and abandon bounded work safely";
const wchar_t* const kDilationTitle = L"voxel clearance decides exactly at the required dilation boundary";
const wchar_t* const kEnvelopeTitle =
    L"Offset Arm envelope enforces bottom trim and radial limit apart from the sphere";

// The name column becomes part of the GoogleTest test name, so it must be unique in the table and
// hold only letters, digits and underscores.
const TqSubSuite kSubSuites[] = {
    {"NativeNoOp", [] { return gNativeGeometryNoOpTest(); }, kNoOpTitle},
    {"Stage1ExactShapeArmMatrix", gStage1ExactShapeArmMatrixTest, kStage1Title},
    {"ImportedAnglePreparationContract", gImportedAnglePreparationContractTest, kImportedAngleTitle},
    {"VoxelSpanParity", [] { return gVoxelSpanParityTest(); }, kSpanParityTitle},
    {"VoxelDilationBoundary", gVoxelDilationBoundaryTest, kDilationTitle},
    {"OffsetArmEnvelope", gOffsetArmEnvelopeConservatismTest, kEnvelopeTitle},
};

// ADD_FAILURE does not stop the test, so a section with several errors reports all of them in one
// run.
void oExpectNoText(const std::vector<std::wstring>& errors) {
    for (const std::wstring& error : errors) ADD_FAILURE() << gUtf8FromWide(error);
}

class GeometrySubSuite : public ::testing::TestWithParam<TqSubSuite> {};

TEST_P(GeometrySubSuite, PassesWithNoText) {
    // The expectations below are non-fatal on purpose of reporting: a wrong title or a false pass
    // flag still lets the error texts through.
    const TqCliLayoutTestResult result = GetParam().run();
    EXPECT_EQ(result.title, GetParam().title);
    EXPECT_TRUE(result.qPassed);
    oExpectNoText(result.errors);
}

INSTANTIATE_TEST_SUITE_P(Sections, GeometrySubSuite, ::testing::ValuesIn(kSubSuites),
                         [](const ::testing::TestParamInfo<TqSubSuite>& info) { return info.param.name; });

TEST(VoxelSpanParitySection, ComparesAllSixteenModePairsOfEveryPass) {
    TqVoxelSpanParityRunCounts counts;
    const TqCliLayoutTestResult result = gVoxelSpanParityTest(counts);
    EXPECT_TRUE(result.qPassed);
    // Checking the counts guards against a section that passes because it compared nothing: 32
    // passes with 16 mode pairs each make 512 comparisons.
    EXPECT_EQ(counts.randomPasses, 32u);
    EXPECT_EQ(counts.randomComparisons, 32u * 16u);
}

TEST(ArbitraryAnalyticPrimitive, AppendsNothingOnTheLandedKernel) {
    // The seeded entry makes the test notice a check that clears or replaces the list, which an
    // empty list could not show.
    std::vector<std::wstring> errors{L"kept"};
    oCheckArbitraryAnalyticPrimitive(errors);
    EXPECT_EQ(errors, std::vector<std::wstring>{L"kept"});
}

// Keeps the long argument order in one place. The list is passed by reference and is not cleared
// here, so entries from successive calls add up.
void oCheck(std::vector<std::wstring>& errors, const zarntest::TqExactGeometryInputs& in) {
    oCheckArbitraryExactGeometry(errors, in.generated, in.rect, in.result, in.arm, in.rules, in.native, in.imported);
}

TEST(ArbitraryExactGeometry, AppendsNothingOnTheSuiteInputsCallAfterCall) {
    const zarntest::TqExactGeometryInputs in = zarntest::gExactGeometrySuiteInputs();
    std::vector<std::wstring> errors{L"kept"};
    oCheck(errors, in);
    // The second call repeats the first with the same inputs and list, so state left behind by the
    // first call would show up as an added text.
    oCheck(errors, in);
    EXPECT_EQ(errors, std::vector<std::wstring>{L"kept"});
}

TEST(ArbitraryExactGeometry, TheHalfTurnTextComesBeforeTheSummary) {
    zarntest::TqExactGeometryInputs in = zarntest::gExactGeometrySuiteInputs();
    // The generated box standing in for the native one, with a footprint its shape does not
    // have: its half-turn extents are the shape's, and its round probe is no native circle.
    in.native = in.generated;
    // Must follow the assignment above, which would overwrite it. Only the stated footprint
    // changes; the shape that came with the copy stays as it was.
    in.native.footprintXUm = 120000;
    std::vector<std::wstring> errors;
    oCheck(errors, in);
    // Fatal, because the lines below index the list.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], L"native analytic 180-degree extents changed by conservative rounding");
    // In the expected text, 141422 is 100000 times the square root of two, 141421.36, rounded up
    // to a whole number.
    EXPECT_EQ(errors[1],
              L"arbitrary exact pairs were extents=1/141422/141422/100000, generated=1/1/0, overlap=0/1, "
              L"native=1/1/0, circle=1/141422/141422/100000, capability=AnalyticMilliDegree/AnalyticMilliDegree/"
              L"AnalyticMilliDegree/ImportedAnglePreparation, mixed=1/1/1/1");
}

TEST(ArbitraryExactGeometry, TheSummaryCarriesEveryValueInTableOrder) {
    using Kind = TqMoldManualAngleCapabilityKind;
    // Fields not set below keep their defaults and are expected to print as 0, for example the
    // first three circle values.
    TqArbitraryExactGeometryValues v;
    v.qExtentsAvailable = true;
    // The three extents differ from one another, so a swapped pair would change the text; the
    // negative one shows that the sign is kept.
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
    // A kind without a name of its own: the formatter is expected to write Unknown for it and
    // carry on with the next kind.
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
}  // namespace geometry_subsuites_test
}  // namespace zarncli
