/*
 * Runs the whole greedy packing core on small requests and checks the result code, texts, solver
 * tag, counts and positions it returns. Most tests go through one helper that fixes the order
 * mode, and another helper counts chooser calls to show which stages ran. A separate judge
 * recomputes envelopes, clearances, load and constraints from the request and the returned rects,
 * and gives back an empty string or the first fault it finds. Random requests are passed through
 * that judge and solved twice to compare the answer bytes. The last test damages a layout to show
 * that the judge can fail.
 */
#include "layout/core/greedy_core.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "factory/layout_geometry.h"
#include "layout/memo/layout_answer_bytes.h"
#include "layout/options/layout_options.h"
#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/pack_rects.h"
#include "support/pack_fixtures.h"
#include "support/random_pack_requests.h"

namespace greedy_core_test {
namespace {

using namespace tqlayout;
using zarntest::gBoxMold;
using zarntest::gRoundMold;

// Spider radius in micrometres, 1 m.
constexpr std::int64_t kSpiderUm = 1000000;

// The language flag selects Chinese or English result texts; the other options keep their
// defaults.
TqLayoutOptions gOptions(bool qCn = false) {
    TqLayoutOptions options;
    options.qCn = qCn;
    return options;
}

// Fixes the order mode to Tightness. The options come before the constraints here, while the core
// takes the constraints first.
TqLayoutResult gSolve(const std::vector<TqMold>& molds, const std::vector<int>& quantities, const TqArmSpec& arm,
                      const TqLayoutOptions& options = gOptions(),
                      const std::vector<TqPlacementConstraint>* constraints = nullptr,
                      const TqSearchDeadline* deadline = nullptr) {
    return gSolveGreedyRoundPackCore(molds, quantities, arm, constraints, TqPackOrderMode::Tightness, options,
                                     deadline);
}

// Every case must end before anything is placed. Some requests hold two faults at once, which pins
// the order of the checks as well as their answers.
TEST(GreedyCore, InputErrorsFirstFailureDecides) {
    const TqArmSpec arm = zarntest::gStraightArm(kSpiderUm);
    const TqMold good = gBoxMold(300000, 300000, 100000);
    TqPlacementConstraint missing;
    missing.moldIndex = 0;
    missing.mode = kTqPlacementExact;
    // 5 m from the centre of a spider with a 1 m radius, so an exact placement there must be
    // refused.
    missing.xUm = 5000000;  // far outside the spider
    const std::vector<TqPlacementConstraint> constraints{missing};
    struct TqCase {
        const char* name;
        std::vector<TqMold> molds;
        std::vector<int> quantities;
        TqArmSpec arm;
        const std::vector<TqPlacementConstraint>* constraints;
        TqLayoutResultCode code;
        std::vector<TqLayoutDiagnostic> diagnostics;
        const wchar_t* english;
        const wchar_t* chinese;
    };
    using C = TqLayoutResultCode;
    // The middle field is a mold index, and -1 stands for a fault that belongs to no single mold.
    // The per-mold cases below carry 1 because the second mold is the bad one, and the constraint
    // case carries 0.
    const TqLayoutDiagnostic input{TqLayoutDiagnosticCode::InvalidInput, -1, 1};
    // The first case has a zero spider and also one mold against no quantities; the spider is
    // reported. In the footprint case mold 1 has zero width and zero weight; the footprint is
    // reported. An absent list and a list of zero quantities both count as an empty request.
    const std::vector<TqCase> cases = {
        {"no spider, lists differ too",
         {good},
         {},
         zarntest::gStraightArm(0),
         nullptr,
         C::MissingArmGeometry,
         {input},
         L"The selected arm is missing spider diameter data.",
         L"所选模盘缺少直径数据。"},
        {"lists differ",
         {good},
         {1, 1},
         arm,
         nullptr,
         C::InvalidRequestQuantities,
         {input},
         L"The mold list and requested quantity list have different lengths.",
         L"模具列表与待装数量列表数量不一致。"},
        {"empty",
         {},
         {},
         arm,
         nullptr,
         C::EmptyRequest,
         {},
         L"The current arm is empty. Set product quantities.",
         L"当前模盘为空。请设置产品待装数量。"},
        {"all zero",
         {good, good},
         {0, 0},
         arm,
         nullptr,
         C::EmptyRequest,
         {},
         L"The current arm is empty. Set product quantities.",
         L"当前模盘为空。请设置产品待装数量。"},
        {"footprint before weight",
         {good, gBoxMold(0, 300000, 1, 0)},
         {1, 1},
         arm,
         nullptr,
         C::InvalidMoldFootprint,
         {{TqLayoutDiagnosticCode::InvalidInput, 1, 1}},
         L"One selected product has missing or invalid mold footprint dimensions.",
         L"所选产品中有模具占地尺寸缺失或无效。"},
        {"weight",
         {good, gBoxMold(300000, 300000, 1, -1)},
         {1, 1},
         arm,
         nullptr,
         C::MissingMoldWeight,
         {{TqLayoutDiagnosticCode::InvalidInput, 1, 1}},
         L"One selected product has missing or invalid mold weight.",
         L"所选产品中有模具重量缺失或无效。"},
        {"constraint",
         {good},
         {1},
         arm,
         &constraints,
         C::ManualConstraintsUnsatisfied,
         {{TqLayoutDiagnosticCode::ManualConstraint, 0, 1}},
         L"The moved upper-spider position is not available.",
         L"手动移动后的上盘位置不可用。"},
    };
    for (const TqCase& c : cases) {
        // The language may change only the reason text: code and diagnostics are compared with the
        // same expected values in both rounds.
        for (const bool qCn : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (qCn ? " zh" : " en"));
            const TqLayoutResult r = gSolve(c.molds, c.quantities, c.arm, gOptions(qCn), c.constraints);
            EXPECT_EQ(r.resultCode, c.code);
            EXPECT_EQ(r.diagnostics, c.diagnostics);
            EXPECT_EQ(r.reason, qCn ? c.chinese : c.english);
            // An empty request is the one case here that counts as feasible: nothing was asked
            // for, so nothing failed.
            EXPECT_EQ(r.feasible, c.code == C::EmptyRequest);
            EXPECT_TRUE(r.placedRects.empty());
            EXPECT_FALSE(r.algorithm.empty());
        }
    }
}

// The tag is built from the solver name, "Constrained" when constraints are given, the search
// mode, the order mode and "PolarRing" when that option is on. A change to any part changes the
// text that callers see.
TEST(GreedyCore, SolverTags) {
    const std::vector<TqMold> molds{gBoxMold(300000, 300000, 100000)};
    TqLayoutOptions polar = gOptions();
    polar.searchProfile.mode = TqSearchMode::balanced;
    polar.searchProfile.qUsePolarRings = true;
    TqPlacementConstraint free;
    free.moldIndex = 0;
    const std::vector<TqPlacementConstraint> constraints{free};
    const TqArmSpec offset = zarntest::gOffsetArm(kSpiderUm, 4000000, 500000);
    EXPECT_EQ(gSolve(molds, {1}, zarntest::gStraightArm(kSpiderUm)).algorithm, L"DualSphereGreedyV4/fast/Tightness");
    EXPECT_EQ(gSolveGreedyRoundPackCore(molds, {1}, zarntest::gStraightArm(kSpiderUm), nullptr,
                                        TqPackOrderMode::VnsWindow3, polar, nullptr)
                  .algorithm,
              L"DualSphereGreedyV4/balanced/VnsWindow3/PolarRing");
    const TqLayoutResult constrained = gSolve(molds, {1}, offset, gOptions(), &constraints);
    EXPECT_EQ(constrained.algorithm, L"SingleOffsetArmGreedyV1Constrained/fast/Tightness");
    EXPECT_EQ(constrained.resultCode, TqLayoutResultCode::Feasible);
    // Reads the last note, so the strategy note must stay at the end of the list.
    EXPECT_EQ(constrained.notes.back(),
              L"Manual edit strategy: keep the specified Offset Arm single-spider constraints, then repack the "
              L"remaining molds.");
    // The zero spider makes this request fail its input check, yet the tag is still complete. It
    // has to be set before the first early return.
    EXPECT_EQ(gSolve(molds, {1}, zarntest::gStraightArm(0), polar, &constraints).algorithm,
              L"DualSphereGreedyV4Constrained/balanced/Tightness/PolarRing");
}

TEST(GreedyCore, OversizedMoldIsReportedUnplaced) {
    // The second mold has a half diagonal of about 1061 mm against a radius of 1000 mm, so no
    // position or quarter turn can make it fit.
    const std::vector<TqMold> molds{gBoxMold(300000, 300000, 100000), gBoxMold(1500000, 1500000, 100000)};
    const TqLayoutResult r = gSolve(molds, {2, 1}, zarntest::gStraightArm(kSpiderUm, 4000000));
    EXPECT_EQ(r.requestedCount, 3);
    EXPECT_EQ(r.placedRects.size(), 2u);
    EXPECT_EQ(r.upperPlacedCount + r.lowerPlacedCount, 2);
    EXPECT_EQ(r.resultCode, TqLayoutResultCode::InsufficientSpiderSpace);
    // The two copies of mold 0 take ordinals 0 and 1, which leaves 2 for the oversized mold.
    EXPECT_EQ(r.unplacedRectIndexes, (std::vector<std::int32_t>{2}));  // ordinals follow the mold list
}

// Chooser calls of one run, counted through a profiled portfolio scope.
std::int32_t gChooserCalls(const std::vector<TqMold>& molds, const std::vector<int>& quantities, const TqArmSpec& arm,
                           const TqSearchDeadline* deadline, std::int32_t& placed) {
    TqLayoutOptions options = gOptions();
    // Profiling must be on before the scope below is opened with these options, and the scope must
    // be open while the solver runs, or the calls would not be counted in this profile.
    options.searchProfile.qProfile = true;
    TqLayoutProfile profile;
    const TqPortfolioScope scope(options, profile);
    placed = gSolve(molds, quantities, arm, options, nullptr, deadline).placedCount;
    return profile.candidateSearchCalls;
}

// An expired deadline does not cut the greedy pass short; it only prevents the work that follows.
// Placed counts show the first half, chooser call counts the second.
TEST(GreedyCore, ExpiredDeadlineRunsOnlyTheStagesBeforeTheDeferredLoop) {
    const std::vector<TqMold> molds{gBoxMold(300000, 200000, 100000), gRoundMold(250000, 100000)};
    const TqArmSpec arm = zarntest::gStraightArm(kSpiderUm);
    // Armed, with a time long past.
    const TqSearchDeadline expired{true, 1};
    std::int32_t placed = 0;
    // Everything fits: the expired deadline still lets the greedy pass place all of it.
    gChooserCalls(molds, {4, 3}, arm, &expired, placed);
    // All 4 + 3 copies.
    EXPECT_EQ(placed, 7);
    // Too many copies: without a deadline the leftovers are retried, with it they are not.
    std::int32_t placedExpired = 0;
    const std::vector<TqMold> large{gBoxMold(600000, 500000, 100000)};
    const std::int32_t callsExpired = gChooserCalls(large, {16}, arm, &expired, placedExpired);
    const std::int32_t callsFree = gChooserCalls(large, {16}, arm, nullptr, placed);
    EXPECT_LT(placedExpired, 16);
    // 16 copies times two spiders gives 32 calls. Any retry of a leftover would raise the count,
    // so equality shows that none took place.
    EXPECT_EQ(callsExpired, 2 * 16);  // the greedy pass asks both spiders once per copy
    EXPECT_GT(callsFree, callsExpired);
    // Retrying may fail to gain a place, but it must not lose one.
    EXPECT_GE(placed, placedExpired);
}

// With both spiders empty the single copy scores the same on either, so only the tie-break
// decides.
TEST(GreedyCore, EqualScoresGoToTheUpperSpider) {
    const TqLayoutResult r = gSolve({gBoxMold(300000, 200000, 100000)}, {1}, zarntest::gStraightArm(kSpiderUm));
    EXPECT_EQ(r.upperPlacedCount, 1);
    EXPECT_EQ(r.lowerPlacedCount, 0);
}

TEST(GreedyCore, LoadOnlyWithEverythingPlacedSkipsRefinement) {
    const std::vector<TqMold> molds{gBoxMold(300000, 200000, 100000)};
    TqLayoutOptions loadOnly = gOptions();
    // With this flag set, refinement is needed only while rects are left over. All five copies
    // fit, so the positions stay as the greedy pass chose them.
    loadOnly.searchProfile.qLoadOnly = true;
    const TqArmSpec arm = zarntest::gStraightArm(kSpiderUm);
    const TqLayoutResult r = gSolve(molds, {5}, arm, loadOnly);
    ASSERT_EQ(r.placedRects.size(), 5u);
    // Unrefined, the first copy stays where the chooser put it on the empty upper spider.
    EXPECT_EQ(r.upperPlacedRects.front().xUm, 0);
    EXPECT_EQ(r.upperPlacedRects.front().yUm, 0);
}

// ---- soundness over random native requests ------------------------------------------------

using zarntest::gRandomRequest;
using zarntest::TqRandomRequest;

// Returns an empty string for a sound layout, otherwise a text naming the first fault. The checks
// run in order: count, envelope and clearance per spider, total load, then constraints.
std::string gUnsound(const TqRandomRequest& q, const TqLayoutResult& r) {
    std::ostringstream out;
    int requested = 0;
    for (int n : q.quantities) requested += n;
    // Every requested copy must be either placed or listed as unplaced. This uses the combined
    // list, while the geometry below reads the separate upper and lower lists.
    if (static_cast<int>(r.placedRects.size() + r.unplacedRectIndexes.size()) != requested) {
        out << "placed + unplaced " << r.placedRects.size() << "+" << r.unplacedRectIndexes.size() << " of "
            << requested;
        return out.str();
    }
    double kg = 0;
    const std::int64_t clearance = q.options.ruleProfile.moldToMoldClearanceMinUm;
    // The height and envelope checks work in millimetres, the rects in micrometres.
    const double gapMm = static_cast<double>(r.centerGapUm) / 1000.0;
    for (const bool qUpper : {true, false}) {
        const auto& rects = qUpper ? r.upperPlacedRects : r.lowerPlacedRects;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const TqMold& mold = q.molds[static_cast<std::size_t>(rects[i].moldIndex)];
            // Summed over both spiders, because the arm's limit applies to the whole load.
            kg += mold.weightKg;
            // Derived again from the mold, so the judge does not depend on a radius stored with
            // the placed rect.
            const std::int64_t fit =
                gPackRectFromMold(rects[i].moldIndex, q.molds, q.arm, r.spiderRadiusUm).fitRadiusUm;
            double low = 0;
            double high = 0;
            oMoldHRangeMm(qUpper, q.arm, gapMm, static_cast<double>(mold.heightUm) / 1000.0, low, high);
            // A rect must pass both tests: the flat fit circle, and the space under the sphere
            // over the mold's own height range. That range depends on the spider's side and on the
            // centre gap.
            if (!qRectInsideCircle(rects[i], fit) ||
                !qRectWithinEnvelope3d(rects[i], qUpper, low, high, q.arm,
                                       static_cast<double>(r.sphereRadiusUm) / 1000.0)) {
                out << "rect " << i << (qUpper ? " upper" : " lower") << " leaves its envelope";
                return out.str();
            }
            // Starting at i + 1 visits each pair once. Rects on different spiders are not compared
            // with each other.
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                if (gPairClearanceUm(rects[i], rects[j]) < clearance) {
                    out << "rects " << i << " and " << j << " keep " << gPairClearanceUm(rects[i], rects[j]);
                    return out.str();
                }
            }
        }
    }
    // A limit of zero or less means no limit. The small allowance absorbs rounding in the sum:
    // with a limit of 100 kg, 100.00005 passes and 100.001 does not.
    if (q.arm.maxLoadWeightKg > 0 && kg > q.arm.maxLoadWeightKg + 0.0001) return "over the load limit";
    // A refused set of constraints has nothing to honour, so this result ends here. It has still
    // passed the count, geometry and load checks above.
    if (r.resultCode == TqLayoutResultCode::ManualConstraintsUnsatisfied) return {};
    for (const TqPlacementConstraint& c : q.constraints) {
        const auto& rects = c.upper ? r.upperPlacedRects : r.lowerPlacedRects;
        const bool qFound = std::any_of(rects.begin(), rects.end(), [&](const TqFootprintRect& rect) {
            if (rect.moldIndex != c.moldIndex) return false;
            // Outside the two exact modes, a rect of the right mold anywhere on the requested
            // spider is enough.
            if (c.mode != kTqPlacementExact && c.mode != kTqPlacementExactAuthorized) return true;
            // Exact modes allow no tolerance, not even one micrometre. The constraint's zUm
            // corresponds to the rect's yUm.
            return rect.xUm == c.xUm && rect.yUm == c.zUm && rect.angleMilliDeg == c.angleMilliDeg;
        });
        if (!qFound) return "constraint not honoured";
    }
    return {};
}

// Valid requests never reach the chooser's refusal of a non-quarter-turn angle: nothing here
// throws.
TEST(GreedyCore, RandomRequestsGiveSoundDeterministicLayouts) {
    std::mt19937_64 rng(20261213);
    // Counts the runs whose constraints were accepted. Without the check at the end, the test
    // could pass with the constraint branch of the judge never used.
    int seeded = 0;
    for (int trial = 0; trial < 25; ++trial) {
        const TqRandomRequest q = gRandomRequest(rng);
        const auto* constraints = q.constraints.empty() ? nullptr : &q.constraints;
        const TqLayoutResult r = gSolve(q.molds, q.quantities, q.arm, q.options, constraints);
        SCOPED_TRACE("trial " + std::to_string(trial));
        EXPECT_EQ(gUnsound(q, r), "");
        if (constraints != nullptr && r.resultCode != TqLayoutResultCode::ManualConstraintsUnsatisfied) ++seeded;
        // Solving the same request again must give identical bytes, so any state left over from
        // the first run that affects the answer shows up here.
        EXPECT_EQ(gLayoutAnswerBytes(gSolve(q.molds, q.quantities, q.arm, q.options, constraints)),
                  gLayoutAnswerBytes(r));
    }
    EXPECT_GT(seeded, 0);
}

TEST(GreedyCore, BrokenLayoutFailsTheSoundnessJudge) {
    std::mt19937_64 rng(7);
    TqRandomRequest q = gRandomRequest(rng);
    // Without constraints the run cannot end in a refusal with an empty layout, which would leave
    // no rect to move.
    q.constraints.clear();
    TqLayoutResult r = gSolve(q.molds, q.quantities, q.arm, q.options);
    // Must stop the test when it fails, because front() on an empty list is undefined.
    ASSERT_FALSE(r.upperPlacedRects.empty());
    // Ten radii put the rect outside its fit circle wherever it started. The combined list is
    // untouched, so the count check still passes and the geometry has to find the fault.
    r.upperPlacedRects.front().xUm += 10 * r.spiderRadiusUm;
    EXPECT_NE(gUnsound(q, r), "");
}

}  // namespace
}  // namespace greedy_core_test
