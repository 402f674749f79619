/*
 * Builds a grid of placed molds plus one new mold, then searches a place for the new one three
 * times: once per packing order, and once in a shared call that returns both winners. The shared
 * call must agree with the separate ones in outcome and, when something was chosen, in both
 * candidates. Counters kept along the loops then prove that the combinations really included
 * searches without a fitting place and searches with tied winners, since agreement alone would say
 * little if those cases vanished.
 */
#include "selfcheck/layout/balance_candidate_pair_test.h"

#include <vector>

#include "layout/options/layout_thread_scopes.h"
#include "layout/packing/candidate_choice.h"
#include "layout/packing/pack_rects.h"
#include "selfcheck/layout/suite_fixtures.h"

namespace zarncli {
namespace {

using tqlayout::TqPlacedCand;

// Half of the 4000000 diameter given to gSuiteStraightArm below; the two must change together.
constexpr std::int64_t kSpiderRadiusUm = 2000000;

// Molds 0 to n-1 are placed, mold n is the new one.
std::vector<TqMold> gPairMolds(int placedCount, bool qNewRound) {
    std::vector<TqMold> molds;
    for (int j = 0; j <= placedCount; ++j) {
        const bool qRound = j == placedCount ? qNewRound : j % 3 == 0;
        // The width runs from 200000 to 240000 and starts again every five molds: j = 7 gives
        // 200000 + 70000 - 50000 = 220000. Round molds use it for both sides.
        const std::int64_t xUm = 200000 + 10000 * j - 50000 * (j / 5);
        molds.push_back(gSuiteMold(xUm, qRound ? xUm : 180000, 100000, 10.0, qRound));
    }
    return molds;
}

std::vector<TqFootprintRect> gPairFootprints(int placedCount, const std::vector<TqMold>& molds) {
    std::vector<TqFootprintRect> placed;
    // Four columns start at -1100000 and rows at -1200000, so j = 6 lands at x = 0, y = -600000.
    // With sides of at most 240000 the gaps are at least 310000, above the largest clearance
    // tried. A single mold sits on the centre instead, which makes the scene symmetric for the tie
    // check.
    for (int j = 0; j < placedCount; ++j) {
        const std::int64_t xUm = placedCount == 1 ? 0 : 550000 * (j % 4) - 1100000;
        const std::int64_t yUm = placedCount == 1 ? 0 : 600000 * (j / 4) - 1200000;
        placed.push_back(
            gSuiteFootprint(j, xUm, yUm, molds[j].footprintXUm, molds[j].footprintZUm, molds[j].qCircleFootprint));
    }
    return placed;
}

// A winner keeps its tie when its mirror image through the spider centre is another position
// with the same score.
bool qKeepsReflectedTie(const TqPlacedCand& winner, const std::vector<TqFootprintRect>& placed,
                        tqlayout::TqPlacementScoreMode mode) {
    // Only the position is negated; the rest of the candidate is kept. A winner on the centre is
    // its own mirror image and would match trivially, so it does not count as a tie.
    TqPlacedCand mirror = winner;
    mirror.xUm = -winner.xUm;
    mirror.yUm = -winner.yUm;
    const bool qAtCentre = winner.xUm == 0 && winner.yUm == 0;
    return !qAtCentre && tqlayout::gPlacementScore(mirror, placed, kSpiderRadiusUm, mode) ==
                             tqlayout::gPlacementScore(winner, placed, kSpiderRadiusUm, mode);
}

}  // namespace

TqCliLayoutTestResult gNativeBalanceCandidatePairTest() {
    TqCliLayoutTestResult result;
    result.title = L"shared native balance candidates retain both independent stable winners";
    const TqArmSpec arm = gSuiteStraightArm(4000000, 0, false);
    int agreeing = 0;
    int withoutCandidate = 0;
    int ties = 0;
    for (const std::int64_t clearanceUm : {0, 120000, 300000}) {
        for (const bool qNewRound : {false, true}) {
            for (const int placedCount : {0, 1, 2, 6, 10, 16}) {
                for (const std::int64_t fitRadiusUm : {150000, 900000, 2000000}) {
                    // The searches take no clearance or overhang argument, so both values must be
                    // in place on the thread before the first call and stay until the end of this
                    // pass.
                    const tqlayout::TqThreadValueScope<std::int64_t> clearance(tqlayout::gMinimumMoldToMoldClearanceUm,
                                                                               clearanceUm < 0 ? 0 : clearanceUm);
                    const tqlayout::TqThreadValueScope<bool> overhang(tqlayout::gAllowOverhangWithinEnvelope, false);
                    const std::vector<TqMold> molds = gPairMolds(placedCount, qNewRound);
                    const std::vector<TqFootprintRect> placed = gPairFootprints(placedCount, molds);
                    const tqlayout::TqPackRect rect =
                        tqlayout::gPackRectFromMold(placedCount, molds, arm, kSpiderRadiusUm);

                    TqPlacedCand a, b, c, d;
                    const std::int32_t outcomeA =
                        tqlayout::qChooseBestCand(a, rect, placed, molds, fitRadiusUm, arm, kSpiderRadiusUm,
                                                  tqlayout::TqPackOrderMode::CompactTightness, true, nullptr);
                    const std::int32_t outcomeB =
                        tqlayout::qChooseBestCand(b, rect, placed, molds, fitRadiusUm, arm, kSpiderRadiusUm,
                                                  tqlayout::TqPackOrderMode::GridContact, true, nullptr);
                    const std::int32_t outcomeC = tqlayout::qChooseNativeBalanceCands(
                        c, d, rect, placed, molds, fitRadiusUm, arm, kSpiderRadiusUm, true);
                    // The candidates are compared only when a place was chosen, because otherwise
                    // the outcome alone is the answer. c belongs to the compact order of a, d to
                    // the grid-contact order of b.
                    if (outcomeA != outcomeB || outcomeB != outcomeC ||
                        (outcomeA == tqlayout::kChooseChosen && (!(c == a) || !(d == b)))) {
                        result.errors.push_back(L"shared native winner differs at clearance/count/radius " +
                                                std::to_wstring(clearanceUm) + L"/" + std::to_wstring(placedCount) +
                                                L"/" + std::to_wstring(fitRadiusUm));
                        // Leaving here also skips the coverage counts below, which would be short
                        // after an early end and add a misleading second message.
                        oFinishLayoutTestResult(result);
                        return result;
                    }
                    ++agreeing;
                    if (outcomeA == tqlayout::kChooseNoneFits) ++withoutCandidate;
                    if (outcomeA == tqlayout::kChooseChosen && placedCount == 1 && fitRadiusUm == kSpiderRadiusUm) {
                        for (const auto& [winner, mode] :
                             {std::pair{a, tqlayout::TqPlacementScoreMode::kCompact},
                              std::pair{b, tqlayout::TqPlacementScoreMode::kEdgeContact}}) {
                            if (!qKeepsReflectedTie(winner, placed, mode)) {
                                result.errors.push_back(L"native candidate fixture lost its reflected equal-score tie");
                            }
                        }
                        // Added whether or not the mirror check passed, so the total tells how
                        // often a place was chosen, not how many ties held.
                        ties += 2;
                    }
                }
            }
        }
    }
    // 3 clearances, 2 shapes, 6 counts and 3 radii make 108 passes. One placed mold at the full
    // radius occurs in 3 x 2 = 6 of them, with two winners each, which makes 12.
    if (agreeing != 108 || withoutCandidate < 1 || ties != 12) {
        result.errors.push_back(L"native paired-candidate fixture lost empty, blocked, or tied coverage");
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
