/*
 * Solves a 24-heading mold on a tight arm and reads from the candidate batch which lanes ran and
 * which of them filled the request. The same mold is solved for one copy and for three, then a
 * second mold that fits on its 30-degree headings serves as the counter-case. Where the final
 * choice matters, the batch is paired with a plain solve of the same input, since the batch shows
 * the lanes and the plain solve shows the layout chosen. Failed checks add an error and the run
 * goes on, so one run can report several.
 */
#include "selfcheck/layout/fifteen_degree_refinement_test.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "geometry/archive_reader.h"
#include "geometry/geometry_asset.h"
#include "layout/entry/tq_solver.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/synthetic_archives.h"
#include "selfcheck/layout/suite_fixtures.h"

namespace zarncli {

namespace {

using tqlayout::TqShapeProposalKind;

constexpr const wchar_t* kRefinementBasePrefix = L"fifteen-refinement-base-";

bool qFull(const TqLayoutResult& result) { return result.feasible && result.placedCount == result.requestedCount; }

// 45000 leaves 15000 and is an offset; 60000 leaves 0 and is not. A negative heading such as
// -15000 leaves -15000 and would not match, so headings are expected from zero upwards.
bool qOffsetHeading(TqMoldOrient angle) { return angle % 30000 == 15000; }

bool qThirtyHeading(TqMoldOrient angle) { return angle % 30000 == 0; }

bool qRefinementBaseTag(const std::wstring& tag) { return tag.starts_with(kRefinementBasePrefix); }

// What a candidate batch tells about its fifteen-degree base lane.
struct TqRefinementFacts {
    bool qBaseLane = false;      // the profile lists a base lane
    bool qBaseFull = false;      // a candidate of a base lane is full
    // Starts true and is cleared by the first full candidate of another lane, so with no
    // candidates it would stay true; gRefinementFacts resets it for that case.
    bool qOthersNotFull = true;  // no candidate of any other lane is full
    bool qAnyBaseCandidate = false;
};

TqRefinementFacts gRefinementFacts(const TqLayoutCandidateBatch& batch) {
    TqRefinementFacts facts;
    // Reads the profile, not the candidates: a base lane can be listed there without having
    // produced a result.
    for (const TqShapeLaneProfile& lane : batch.profile.geometryShapeLanes) {
        if (qRefinementBaseTag(lane.id)) facts.qBaseLane = true;
    }
    // Results and lane tags are matched by index, and the loop stops at the shorter list.
    for (std::size_t i = 0; i < batch.results.size() && i < batch.laneTags.size(); ++i) {
        const bool qBase = qRefinementBaseTag(batch.laneTags[i]);
        facts.qAnyBaseCandidate = facts.qAnyBaseCandidate || qBase;
        if (qBase && qFull(batch.results[i])) facts.qBaseFull = true;
        if (!qBase && qFull(batch.results[i])) facts.qOthersNotFull = false;
    }
    // A batch without candidates shows none of the facts.
    if (batch.results.empty() || batch.laneTags.empty()) return {false, false, false, false};
    return facts;
}

// The size is checked before the first rectangle is read, and the heading rule comes in as a
// function so that both heading classes share the test.
bool qOneUpperRect(const TqLayoutResult& result, bool (*qAngle)(TqMoldOrient)) {
    return result.feasible && result.placedCount == 1 && result.upperPlacedRects.size() == 1 &&
           qAngle(result.upperPlacedRects[0].angleMilliDeg);
}

bool qProposalsAll(const TqMold& mold, TqShapeProposalKind kind, bool (*qAngle)(TqMoldOrient)) {
    const std::vector<TqMoldOrient> headings = gSuiteProposalHeadings(mold, gSuiteProposalPolicy(kind, 0, 0));
    // The 24 headings split into two sets of 12, one per 30 degrees of the circle. The count also
    // keeps an empty list from passing the loop below.
    if (headings.size() != 12) return false;
    for (const TqMoldOrient angle : headings) {
        if (!qAngle(angle)) return false;
    }
    return true;
}

void oRunRefinementChecks(TqCliLayoutTestResult& result) {
    const TqMold fifteenOnly = gD4RefinementMold(false);
    // The null check has to come first, as the heading count is read through the pointer.
    if (fifteenOnly.geometryAsset == nullptr || fifteenOnly.geometryAsset->orientations.size() != 24) {
        result.errors.push_back(L"the imported fixture did not retain all twenty-four headings");
    }
    if (!qProposalsAll(fifteenOnly, TqShapeProposalKind::ThirtyDegreeTable, qThirtyHeading)) {
        result.errors.push_back(L"the protected 30-degree table admitted a 15-degree offset");
    }
    if (!qProposalsAll(fifteenOnly, TqShapeProposalKind::FifteenDegreeOffsets, qOffsetHeading)) {
        result.errors.push_back(L"the 15-degree offset table admitted a 30-degree heading");
    }

    TqArmSpec arm = gSuiteStraightArm(440000, 0, false);
    arm.model = L"D4 tight 15-degree arm";
    const TqLayoutOptions options = gSuiteSearchOptions();

    const TqLayoutCandidateBatch refinement =
        TqSolver::gSolveGreedyRoundPackCandidatesConstrained({fifteenOnly}, {1}, arm, {}, options);
    const TqRefinementFacts facts = gRefinementFacts(refinement);
    const TqLayoutResult refined = TqSolver::gSolveGreedyRoundPack({fifteenOnly}, {1}, arm, options);
    // The under-fill counts as recovered only if a base lane filled the request and no other lane
    // did; a full result elsewhere would mean the offsets were not needed. The plain solve must
    // then have chosen an offset heading.
    if (refinement.profile.geometryShapePortfolioPolicy != L"zarn.shape-search.portfolio.fifteen-refinement.v1" ||
        !facts.qBaseLane || !facts.qBaseFull || !facts.qOthersNotFull || !qOneUpperRect(refined, qOffsetHeading)) {
        result.errors.push_back(L"the separate 15-degree allowance did not recover the constructed under-fill");
    }

    // Three copies instead of one on the same arm, to bring in the radial group. Only the lane
    // list is examined, so this step says nothing about how many copies were placed.
    const TqLayoutCandidateBatch radial =
        TqSolver::gSolveGreedyRoundPackCandidatesConstrained({fifteenOnly}, {3}, arm, {}, options);
    bool qRadialLane = false;
    for (const TqShapeLaneProfile& lane : radial.profile.geometryShapeLanes) {
        // This id does not begin with the base prefix, so gRefinementFacts would count it among
        // the other lanes and it has to be looked for by its full name.
        qRadialLane = qRadialLane || lane.id == L"fifteen-refinement-radial-ring";
    }
    if (!qRadialLane) {
        result.errors.push_back(L"the under-filled radial group did not receive its 15-degree offset lane");
    }

    const TqMold protectedThirty = gD4RefinementMold(true);
    const TqLayoutCandidateBatch full =
        TqSolver::gSolveGreedyRoundPackCandidatesConstrained({protectedThirty}, {1}, arm, {}, options);
    const TqLayoutResult fullResult = TqSolver::gSolveGreedyRoundPack({protectedThirty}, {1}, arm, options);
    // Looks for candidates of a base lane rather than for the lane in the profile: what matters is
    // that none ran. The chosen layout must also stand on a 30-degree heading.
    if (gRefinementFacts(full).qAnyBaseCandidate || !qOneUpperRect(fullResult, qThirtyHeading)) {
        result.errors.push_back(L"the 15-degree refinement ran after the 30-degree result was already full");
    }
}

}  // namespace

// The size and weight are the same either way; the flag changes only the name and the archive, so
// differing results come from the geometry.
TqMold gD4RefinementMold(bool qProtectedThirtyDegrees) {
    TqMold mold = gSuiteMold(300000, 250000, 100000, 10.0, false);
    mold.name = qProtectedThirtyDegrees ? L"D4 protected 30-degree mold" : L"D4 15-degree-only mold";
    oBindGeometryAssetFixture(
        mold, gLoadGeometryPackageBytes(gGeometryPackageV3FifteenDegreeFixture(qProtectedThirtyDegrees)));
    return mold;
}

TqCliLayoutTestResult gD4FifteenDegreeRefinementTest() {
    TqCliLayoutTestResult result;
    result.title = L"D4 imported 15-degree headings refine only an under-filled 30-degree result";
    try {
        // Errors are added straight to the result, so those found before an exception are kept and
        // the exception's text follows them; the remaining checks are skipped.
        oRunRefinementChecks(result);
    } catch (const std::exception& error) {
        result.errors.push_back(L"the bounded 15-degree refinement threw: " + gWideFromUtf8(error.what()));
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
