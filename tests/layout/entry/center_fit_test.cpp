/*
 * Checks the solver's answer for a single mold placed at the centre of the spider. A table runs
 * one mold and one arm per row through gSolveCenterFit and compares code, diagnostics, reason and
 * placement lists. A second test covers the reason language and the straight and offset arm
 * variants, and a third the helper that tells which turns swap a footprint's axes. Lengths are in
 * micrometres and angles in thousandths of a degree.
 */
#include "layout/entry/center_fit.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/pack_fixtures.h"

namespace center_fit_test {
namespace {

using zarntest::gBoxMold;
using zarntest::gStraightArm;

// Only the language flag departs from the defaults; with qCn set, the fit reason comes back in
// Chinese.
TqLayoutOptions gOptions(bool qCn) {
    TqLayoutOptions options;
    options.qCn = qCn;
    return options;
}

struct TqCenterFitCase {
    const char* name;
    TqMold mold;
    TqArmSpec arm;
    TqLayoutResultCode code;
    // The second value of a diagnostic is the mold index: 0 for the only mold, or -1 when the
    // fault lies in the arm and belongs to no mold.
    std::vector<TqLayoutDiagnostic> diagnostics;
    const wchar_t* reason;
};

TEST(CenterFit, CodesDiagnosticsAndReasons) {
    // Spider radius 1000 mm inside an envelope sphere of radius 2000 mm.
    const TqArmSpec arm = gStraightArm(1000000, 4000000, 0, 50);
    TqMold missingAsset = gBoxMold(500000, 500000, 100000);
    // An asset id and revision with no asset behind them must be reported as missing, not quietly
    // solved as the plain box.
    missingAsset.geometryAssetId = "sha256:" + std::string(64, 'a');
    missingAsset.geometryAssetRevision = "r1";
    TqMold invalidAsset = zarntest::gAssetMold(zarntest::gGeneratedAsset(zarncli::TqBoxDefinition{300, 200, 100}, {0}));
    // The mold keeps its generated asset and only the revision changes, so this row expects
    // invalid rather than missing.
    invalidAsset.geometryAssetRevision = "other";
    using C = TqLayoutResultCode;
    using D = TqLayoutDiagnosticCode;
    // The limits follow from the half diagonal. A 1000 mm square reaches about 707 mm and fits the
    // 1000 mm spider radius; a 2000 mm square reaches about 1414 mm and does not. The envelope row
    // is only 1999 mm high, yet its corners, about 354 mm out, lie about 2030 mm from the centre,
    // past 2000 mm. With a 50 load limit, 50.00005 is still accepted and 50.001 is refused.
    const std::vector<TqCenterFitCase> cases = {
        {"fits",
         gBoxMold(1000000, 1000000, 100000),
         arm,
         C::Feasible,
         {},
         L"The centered mold fits within the circular spider."},
        {"spider",
         gBoxMold(2000000, 2000000, 100000),
         arm,
         C::InsufficientSpiderSpace,
         {{D::InsufficientSpiderSpace, 0, 1}},
         L"The centered mold crosses the spider boundary."},
        {"envelope",
         gBoxMold(500000, 500000, 1999000),
         arm,
         C::ExceedsEnvelope,
         {{D::EnvelopeExceeded, 0, 1}},
         L"The centered mold exceeds the current rotation envelope."},
        {"no arm",
         gBoxMold(500000, 500000, 100000),
         gStraightArm(0),
         C::MissingArmGeometry,
         {{D::InvalidInput, -1, 1}},
         L"The selected arm is missing spider diameter data."},
        {"footprint",
         gBoxMold(0, 500000, 100000),
         arm,
         C::InvalidMoldFootprint,
         {{D::InvalidInput, 0, 1}},
         L"The mold footprint is missing or invalid."},
        {"weight",
         gBoxMold(500000, 500000, 100000, 0),
         arm,
         C::MissingMoldWeight,
         {{D::InvalidInput, 0, 1}},
         L"The mold weight is missing or invalid."},
        {"asset missing",
         missingAsset,
         arm,
         C::Infeasible,
         {{D::GeometryAssetMissing, 0, 1}},
         L"The mold's active shape asset is missing."},
        {"asset invalid",
         invalidAsset,
         arm,
         C::Infeasible,
         {{D::GeometryAssetInvalid, 0, 1}},
         L"The mold's active shape asset is invalid."},
        {"within load margin",
         gBoxMold(500000, 500000, 100000, 50.00005),
         arm,
         C::Feasible,
         {},
         L"The centered mold fits within the circular spider."},
        {"over load",
         gBoxMold(500000, 500000, 100000, 50.001),
         arm,
         C::ExceedsWeightCapacity,
         {{D::WeightCapacityExceeded, 0, 1}},
         L"The mold weight exceeds the arm maximum load weight."},
    };
    for (const TqCenterFitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TqLayoutResult result = TqSolver::gSolveCenterFit(c.mold, c.arm, gOptions(false));
        EXPECT_EQ(result.resultCode, c.code);
        EXPECT_EQ(result.diagnostics, c.diagnostics);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(result.algorithm, L"CenterFitStub");
        EXPECT_EQ(result.requestedCount, 1);
        EXPECT_EQ(result.feasible, c.code == C::Feasible);
        // A mold counts as unplaced only when its geometry was tested and refused. Bad input, a
        // faulty asset or too much weight leaves both the placed and unplaced lists empty.
        const bool qJudged =
            c.code == C::Feasible || c.code == C::ExceedsEnvelope || c.code == C::InsufficientSpiderSpace;
        EXPECT_EQ(result.unplacedRectIndexes.size(), qJudged && c.code != C::Feasible ? 1u : 0u);
        EXPECT_EQ(result.placedRects.size(), c.code == C::Feasible ? 1u : 0u);
    }
}

// One mold is solved on both arm kinds, because the algorithm name and the reason wording depend
// on the arm while the mold stays the same.
TEST(CenterFit, LanguageAndArmKind) {
    const TqMold mold = gBoxMold(600000, 400000, 100000);
    const TqLayoutResult straight = TqSolver::gSolveCenterFit(mold, gStraightArm(1000000), gOptions(true));
    EXPECT_EQ(straight.reason, L"模具居中后仍在圆形模盘范围内。");
    EXPECT_EQ(straight.searchMode, L"fast");
    // Stops the test here if the list is empty, since the next line indexes its first element.
    ASSERT_EQ(straight.upperPlacedRects.size(), 1u);
    // The footprint keeps its 600 by 400 mm size unturned, with its centre at the origin.
    EXPECT_EQ(straight.upperPlacedRects[0], (TqFootprintRect{0, 0, 0, 600000, 400000, 0, false}));
    EXPECT_EQ(straight.placedCount, 1);

    const TqLayoutResult offset =
        TqSolver::gSolveCenterFit(mold, zarntest::gOffsetArm(1000000, 4000000, 500000), gOptions(false));
    EXPECT_EQ(offset.algorithm, L"CenterFitOffsetArm");
    EXPECT_EQ(offset.reason, L"The centered mold fits within the Offset Arm single-spider envelope.");

    // The asset reasons stay English whatever the language.
    TqMold missing = mold;
    // A revision alone, without an asset id, is enough to make the mold count as one that refers
    // to an asset.
    missing.geometryAssetRevision = "r1";
    EXPECT_EQ(TqSolver::gSolveCenterFit(missing, gStraightArm(1000000), gOptions(true)).reason,
              L"The mold's active shape asset is missing.");
}

TEST(CenterFit, QuarterTurnSwapsAxes) {
    EXPECT_FALSE(qQuarterTurnSwapsAxes(0));
    EXPECT_TRUE(qQuarterTurnSwapsAxes(90000));
    EXPECT_FALSE(qQuarterTurnSwapsAxes(180000));
    EXPECT_TRUE(qQuarterTurnSwapsAxes(270000));
    // Negative turns need their own check because the C++ remainder keeps the sign of the
    // dividend.
    EXPECT_TRUE(qQuarterTurnSwapsAxes(-90000));
    // An angle that is no multiple of 90 degrees is rejected with an exception instead of being
    // rounded to a neighbour.
    EXPECT_THROW(qQuarterTurnSwapsAxes(45000), std::invalid_argument);
}

}  // namespace
}  // namespace center_fit_test
