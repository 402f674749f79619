#pragma once
// The exact-angle geometry self-test: the layout geometry at a free angle (45.123 degrees, which
// no catalogue heading holds), asked on eleven shape fixtures built in memory. Four stages run
// in order, each whatever the earlier ones found: the shape fixtures, the arm-kind matrix (every
// fixture on four arm kinds), nine threshold cases one micrometre either side of a clearance,
// spider or envelope limit, and the mixed-authority comparison of every fixture beside an
// imported voxel neighbour. Each stage only adds to the counters of one record and appends one
// UTF-8 text per failed check; the caller judges the counters.
//
// Every stage is a function of the fixture list and the record, over the production calls it
// is handed, so that a unit test can feed hand-made fixtures and evaluations.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "factory/mold.h"
#include "geometry/analytic_builder.h"
#include "geometry/geometry_asset.h"
#include "layout/evaluation/placed_geometry.h"
#include "selfcheck/geometry/layout_geometry_evaluator.h"

namespace zarncli {

struct TqExactAngleGeometrySelfTestResult {
    std::int32_t shapeCount = 0;
    std::int32_t placementCount = 0;
    std::int32_t conclusiveCount = 0;
    std::int32_t thresholdCaseCount = 0;
    std::int32_t thresholdPassCount = 0;
    std::int32_t mixedCaseCount = 0;
    std::int32_t mixedPassCount = 0;
    std::vector<std::string> failures;  // UTF-8, in the order found
};

struct TqExactAngleShapeFixture {
    std::string label;  // plain ASCII; begins every text about the fixture
    TqMold mold;
};

// One generated fixture row before it is built.
struct TqExactAngleGeneratedShape {
    std::string label;
    TqShapeDefinition definition;
};

using TqAnalyticDescriptorBuilder = TqAnalyticShapeDescriptor (*)(const TqShapeDefinition&, const std::string&,
                                                                  const std::string&, const std::vector<std::int32_t>&);
using TqNativeVoxelGridBuilder = bool (*)(TqGeometryVoxelGrid&, const TqMold&, std::uint32_t);

// The free test angle of every stage.
inline constexpr TqMoldOrient kExactAngleTestOrientation = 45123;
// The revision every generated fixture's asset and mold carry.
inline constexpr const char* kExactAngleFixtureRevision = "exact-angle-geometry-selftest";

// The straight test arm of the matrix and the mixed stage: 8000 mm envelope, 6000 mm spiders
// 1000 mm apart.
TqArmSpec gExactAngleStraightTestArm();
// The default rule profile on the second geometry oracle, with the mold-to-mold clearance.
TqLayoutRuleProfile gExactAngleRuleProfile(std::int64_t clearanceUm);

// The nine generated rows, "generated Box" to "generated drawn polygon", in fixture order.
const std::vector<TqExactAngleGeneratedShape>& gExactAngleGeneratedShapes();

// The fixture stage: "native Box" and "native Cylinder", then one fixture per row that builds a
// valid analytic descriptor; a row that does not, or throws a standard exception, costs only
// itself and one text. Sets shapeCount.
std::vector<TqExactAngleShapeFixture> gExactAngleShapeFixtures(
    TqExactAngleGeometrySelfTestResult& result, const std::vector<TqExactAngleGeneratedShape>& rows,
    TqAnalyticDescriptorBuilder buildDescriptor = gBuildTqAnalyticShapeDescriptor);

// The arm-kind matrix: every fixture with exact authority at 45.123 degrees on the straight
// arm's upper and lower spider, the offset arm and the offset arm on a 250 mm riser.
void oRunExactAngleArmMatrix(const std::vector<TqExactAngleShapeFixture>& fixtures,
                             TqExactAngleGeometrySelfTestResult& result,
                             TqLayoutGeometryEvaluator evaluate = gEvaluateLayoutGeometry);

// Counts one threshold case and, when it failed, appends "<label> was not conclusive: feasible=f,
// pair=q/c/n/i, boundary=q/w/o/i, fallback=a/b, mask=m50/m30".
void oRecordExactAngleThresholdCase(TqExactAngleGeometrySelfTestResult& result, const char* label,
                                    const TqGeometryEvaluation& evaluation, bool qPassed);

// The nine threshold cases: circle clearance, circle spider, circle envelope, turned boxes.
void oRunExactAngleThresholdCases(TqExactAngleGeometrySelfTestResult& result,
                                  TqLayoutGeometryEvaluator evaluate = gEvaluateLayoutGeometry);

// Every fixture beside the imported neighbour, "certified clear" and "fail closed".
void oRunExactAngleMixedAuthority(const std::vector<TqExactAngleShapeFixture>& fixtures,
                                  TqExactAngleGeometrySelfTestResult& result,
                                  TqLayoutGeometryEvaluator evaluate = gEvaluateLayoutGeometry,
                                  TqNativeVoxelGridBuilder nativeVoxelGrid = qTqMoldNativeVoxelGrid);

// The four stages over the production calls. Keeps nothing between calls and prints nothing.
TqExactAngleGeometrySelfTestResult gTqExactAngleGeometrySelfTest();

// Numbers in plain decimal joined by "/", the form of every counter group in the texts.
std::string gExactAngleCountText(std::initializer_list<std::int64_t> values);

}  // namespace zarncli
