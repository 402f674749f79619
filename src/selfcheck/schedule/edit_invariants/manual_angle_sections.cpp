// The scheduler keeps exact, certified layouts instead of searching again. Partial salvage: a
// load that keeps one copy of a box whose earlier layout placed it by hand at 45 degrees gets
// exactly that pose back from the partial-load check, an inspection shows a scheduled load's
// retained manual-angle witness, and the same witness stands once the mold's geometry comes
// from an imported asset. Discrete angle: a mold that fits a tight arm only at 30 degrees has its
// quarter-turn candidates refused, the layout cache tells every changed input class apart, and
// the schedule keeps and reports its admitted 30-degree layout unchanged across two cycles.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "factory/layout_geometry.h"
#include "geometry/archive_reader.h"
#include "layout/edit/edit_moves.h"
#include "layout/entry/tq_solver.h"
#include "scheduler/solve/arm_cycle_inspection.h"
#include "scheduler/solve/layout_bridge.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "selfcheck/geometry/synthetic_archives.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_fixtures.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_sections.h"
#include "selfcheck/schedule/edit_invariants/layout_witness_fixtures.h"
#include "service/layout/edit_context.h"

namespace zarncli {
namespace {

constexpr const wchar_t* kSalvageDate = L"2026-08-16";
constexpr const wchar_t* kSalvageLayoutKey = L"stage1-manual-angle-layout";
constexpr TqMoldOrient kManualAngle = 45000;
constexpr TqMoldOrient kDiscreteAngle = 30000;
constexpr const char* kIdentityMatrix = "[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]";

// The placed list a single-rect layout uses: the upper one unless it is empty.
std::vector<TqFootprintRect>& gSalvageSide(TqLayoutResult& layout) {
    return layout.upperPlacedRects.empty() ? layout.lowerPlacedRects : layout.upperPlacedRects;
}

std::size_t gPlacedRectCount(const TqLayoutResult& layout) {
    return layout.upperPlacedRects.size() + layout.lowerPlacedRects.size();
}

// The witness made an imported one: the single rect re-derived at its own angle for the
// asset-bound mold, the combined list rebuilt.
void oPrepareImportedWitness(TqLayoutResult& layout, const TqMold& bound) {
    std::vector<TqFootprintRect>& side = gSalvageSide(layout);
    if (side.size() != 1 ||
        !qSetRectAngleAtCenterForEdit(side.front(), bound, side.front().angleMilliDeg, side.front()))
        throw std::runtime_error("imported scheduler witness preparation failed");
    oSyncDualPlacedRects(layout);
}

// The two inspections of the salvaged witness: as the schedule saved it, and for the mold bound
// to an imported box asset.
void oExpectSalvagedWitnessInspected(const TqEditInvariantTransform& transform, const TzProblem& base,
                                     const TqArmSpec& arm, const TqMold& salvaged, const TqLayoutResult& witness,
                                     TqCliErrorList& errors) {
    TqMold manual = salvaged;
    manual.name = L"STAGE1-MANUAL-ANGLE";
    TzProblem problem = base;
    problem.factory.moldManager.oAdd(manual);
    problem.machineDayConfigs.push_back(gEditInvariantOneArmDay(kSalvageDate, L"M", 1, arm));
    problem = transform(std::move(problem));

    TzFactoryScheduleCand candidate;
    oAddEditInvariantLoad(candidate, kSalvageDate, L"M", 1, 1, L"A", {{manual.name, 1, {}, false}}, kSalvageLayoutKey,
                          witness);
    const TzArmCycleLayoutInspection saved = gInspectArmCycleLayout(candidate, problem, kSalvageDate, L"M", L"A", 1);
    if (!saved.qAvailable || saved.layoutRecordKey != kSalvageLayoutKey || gPlacedRectCount(saved.layout) != 1)
        errors.push_back(L"scheduler inspection rejected its certified manual-angle witness");

    TzProblem imported = problem;
    TqMold bound = manual;
    oBindGeometryAssetFixture(bound, gGeometryAssetFixture(200, 160, 100));
    imported.factory.moldManager[0] = bound;
    TzFactoryScheduleCand importedCandidate = candidate;
    TqLayoutResult importedWitness = *importedCandidate.armCycleLayouts.at(0).layoutResult;
    oPrepareImportedWitness(importedWitness, bound);
    importedCandidate.armCycleLayouts.at(0).layoutResult = std::make_shared<const TqLayoutResult>(importedWitness);
    const TzArmCycleLayoutInspection prepared =
        gInspectArmCycleLayout(importedCandidate, imported, kSalvageDate, L"M", L"A", 1);
    if (!prepared.qAvailable || gPlacedRectCount(prepared.layout) != 1)
        errors.push_back(L"scheduler inspection rejected a prepared imported manual angle");
}

// The layout options a solve of the problem runs with, clearance aside.
TqLayoutOptions gDiscreteAngleOptions(const TzProblem& problem) {
    TqLayoutOptions options;
    options.ruleProfile = problem.layoutRuleProfile;
    options.searchProfile = problem.layoutSearchProfile;
    return options;
}

bool qQuarterTurnRefused(const TqLayoutCandidateBatch& batch) {
    const std::size_t count = std::min(batch.results.size(), batch.laneTags.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (batch.laneTags[i].starts_with(L"quarter-turn-") && !batch.results[i].feasible) return true;
    }
    return false;
}

// Equal questions share a key; a change of the search, the rules, the mold's geometry revision
// or the arm's load limit makes another.
bool qCacheKeysDistinguishInputs(const TzProblem& problem, const TqArmSpec& arm, const TqMold& mold) {
    const std::wstring base = gSchedulerLayoutCacheKey(problem, arm, {mold}, {1});
    const TqMold sameMold = mold;
    TzProblem moreVariants = problem;
    ++moreVariants.layoutSearchProfile.maxSequenceVariants;
    TzProblem otherEnvelopeRule = problem;
    otherEnvelopeRule.layoutRuleProfile.qRequireEnvelope = !otherEnvelopeRule.layoutRuleProfile.qRequireEnvelope;
    TqMold otherRevision = mold;
    otherRevision.geometryAssetRevision += "-changed";
    TqArmSpec heavierArm = arm;
    heavierArm.maxLoadWeightKg = 999;
    return gSchedulerLayoutCacheKey(problem, arm, {sameMold}, {1}) == base &&
           gSchedulerLayoutCacheKey(moreVariants, arm, {mold}, {1}) != base &&
           gSchedulerLayoutCacheKey(otherEnvelopeRule, arm, {mold}, {1}) != base &&
           gSchedulerLayoutCacheKey(problem, arm, {otherRevision}, {1}) != base &&
           gSchedulerLayoutCacheKey(problem, heavierArm, {mold}, {1}) != base;
}

// Both cycles show the retained 30-degree witness, as decided, and the second the first's.
void oExpectRetainedDiscreteWitness(const TzFactoryScheduleCand& candidate, const TzProblem& problem,
                                    TqCliErrorList& errors) {
    std::vector<TqFootprintRect> remembered;
    for (const std::int32_t cycle : {1, 2}) {
        const TzArmCycleLayoutInspection inspection =
            gInspectArmCycleLayout(candidate, problem, L"2026-08-11", L"D5-MACHINE", L"D5-ARM", cycle);
        const std::vector<TqFootprintRect>& upper = inspection.layout.upperPlacedRects;
        if (!inspection.qAvailable || inspection.layoutRecordKey.empty() || upper.size() != 1 ||
            upper.front().angleMilliDeg != kDiscreteAngle) {
            errors.push_back(L"the inspected schedule layout was not its retained 30-degree witness");
            continue;
        }
        const TzArmCycleLayout* kept = nullptr;
        for (const TzArmCycleLayout& layout : candidate.armCycleLayouts) {
            if (layout.layoutRecordKey == inspection.layoutRecordKey) {
                kept = &layout;
                break;
            }
        }
        if (kept == nullptr ||
            kept->layoutResult->clearanceMetrics.minimumActual != inspection.layout.clearanceMetrics.minimumActual ||
            !qSameEditInvariantRects(kept->layoutResult->upperPlacedRects, upper)) {
            errors.push_back(L"the schedule decision and inspected placements disagreed");
        }
        for (std::size_t i = 0; i < remembered.size(); ++i) {
            if (i >= upper.size() || !qSameServeLayoutRect(remembered[i], upper[i])) {
                errors.push_back(L"the unchanged arm load lost layout continuity between cycles");
                break;
            }
        }
        remembered = upper;
    }
}

}  // namespace

void oEditInvariantPartialSalvage(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    TzProblem problem;
    problem.moldToMoldClearance = {0, 0};
    problem.layoutSearchProfile.maxSequenceVariants = 1;
    problem.layoutSearchProfile.qDeterministic = true;
    problem.layoutSearchProfile.qLoadOnly = true;
    const TqArmSpec arm = gEditInvariantBareArm();
    const TqMold mold = gEditInvariantBoxMold(L"partial-salvage", 200, 160);

    TqLayoutResult earlier = gCheckSchedulerEmptyArmLoad(problem, arm, {mold}, {1});
    std::vector<TqFootprintRect>& side = gSalvageSide(earlier);
    const bool qUpper = !earlier.upperPlacedRects.empty();
    if (!earlier.feasible || side.size() != 1) {
        errors.push_back(L"the partial-salvage fixture did not produce one placement");
        return;
    }
    // Refused, the pose stays the empty rect of no mold and fails the salvage check below.
    TqFootprintRect manual;
    if (!qSetRectAngleAtCenterForEdit(side.front(), mold, kManualAngle, manual))
        errors.push_back(L"the partial-salvage fixture could not build a 45-degree pose");
    // The earlier load asked for two copies and placed one, 100 mm along x from the solver's spot.
    manual.xUm += 100000;
    side.front() = manual;
    earlier.feasible = false;
    earlier.resultCode = TqLayoutResultCode::Partial;
    earlier.requestedCount = 2;

    const TqLayoutResult salvaged = gCheckSchedulerSingleMoldPartialArmLoad(problem, arm, mold, 1, earlier);
    const std::vector<TqFootprintRect>& kept = qUpper ? salvaged.upperPlacedRects : salvaged.lowerPlacedRects;
    if (!salvaged.feasible || salvaged.requestedCount != 1 || salvaged.placedCount != 1 || kept.size() != 1 ||
        kept.front().angleMilliDeg != kManualAngle || !qSameServeLayoutRect(kept.front(), manual)) {
        errors.push_back(L"partial salvage reran search instead of checking its exact witness");
    }
    oExpectSalvagedWitnessInspected(transform, problem, arm, mold, salvaged, errors);
}

void oEditInvariantDiscreteAngle(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    const std::vector<std::uint8_t> archive = gGeometryPackageV3Fixture(
        "", false, false, true, false, R"([{"schema":"shadow","validation":{"authoritative":false}}])", kIdentityMatrix,
        TqV3AnalyticFixtureMutation::None, false);
    const std::shared_ptr<const TqGeometryAsset> asset = gLoadGeometryPackageBytes(archive);
    const TzProblem problem = transform(gD5DiscreteAngleScheduleProblem(asset, 2));

    const TqMold* mold = problem.factory.moldManager.gMoldByMoldId(L"D5-MOLD");
    const TzMachineDayConfig* config = gMachineDayConfig(problem, L"2026-08-11", L"D5-MACHINE");
    if (mold == nullptr || config == nullptr || config->arms.empty())
        throw std::runtime_error("D5 schedule fixture is incomplete");
    const TqArmSpec& arm = config->arms.front().armSpec;

    const TqLayoutCandidateBatch batch =
        TqSolver::gSolveGreedyRoundPackCandidatesConstrained({*mold}, {1}, arm, {}, gDiscreteAngleOptions(problem));
    if (!qQuarterTurnRefused(batch)) errors.push_back(L"the quarter-turn schedule control was not rejected");
    if (!qCacheKeysDistinguishInputs(problem, arm, *mold))
        errors.push_back(L"the layout cache did not distinguish every changed input class");

    const TzResult result = gSolveSchedule(problem, nullptr);
    if (!result.ok || result.factoryScheduleCands.empty()) {
        errors.push_back(L"the 30-degree schedule case was not accepted");
        return;
    }
    const TzFactoryScheduleCand& candidate = result.factoryScheduleCands.front();
    if (candidate.armCycleLayouts.size() != 2)
        errors.push_back(L"the selected schedule did not retain both cycle layouts");
    oExpectRetainedDiscreteWitness(candidate, problem, errors);
}

}  // namespace zarncli
