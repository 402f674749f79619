// The scenarios of a load's thermal requirements (basis rank, the ring order of the routed
// phases, partial targets, missing routes) and of the fit judgement of a layout answer (what
// it claims, and how faithfully each mold of the load was represented).
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "scheduler/timing/phase_requirements.h"
#include "selfcheck/schedule/timing/timing_expect.h"
#include "selfcheck/schedule/timing/timing_scenarios.h"
#include "selfcheck/schedule/timing/timing_suite.h"

namespace zarncli {
namespace {

// The topology is taken by position while the machine id is written out, so X must stay the first
// topology of the problem. The id also begins the refs of the expected findings, such as
// "X|cooling".
TzLoadPhaseRequirements gRequirementsOnX(const TzProblem& problem, const std::vector<TzMoldQty>& molds) {
    return gResolveLoadPhaseRequirements(problem, problem.machineTopologies.at(0), L"X", molds, kTimingTestDate);
}

// One string serves as both name and instance id, so a load that names the mold by it matches
// whichever of the two is compared.
TqMold gFitTestMold(const std::wstring& name, bool qRound) {
    TqMold mold;
    mold.name = name;
    mold.instanceId = name;
    mold.qCircleFootprint = qRound;
    return mold;
}

// What matters is whether a descriptor is present, not what it holds: a default one is enough for
// the analytic shape, and an asset without one is expected to count as a voxel shape.
std::shared_ptr<const TqGeometryAsset> gFitTestAsset(bool qAnalytic) {
    auto asset = std::make_shared<TqGeometryAsset>();
    asset->schema = "zarn.geometry.asset.v3";
    if (qAnalytic) asset->analytic = TqAnalyticShapeDescriptor{};
    return asset;
}

// Six layout answers, each judged once: what cannot be judged never becomes a claim, a proven
// weight excess is a claim of its own, a geometric shortfall is at most unverified.
void oExpectFitClaims(TqCliErrorList& errors) {
    // One layout is reused for all the cases, so a field keeps its value until a later case sets
    // it again. The result code stays Infeasible up to the last case, and reordering the cases
    // would change what each one judges.
    TqLayoutResult layout;
    layout.resultCode = TqLayoutResultCode::Infeasible;
    const auto gDiagnostics = [](std::initializer_list<TqLayoutDiagnosticCode> codes) {
        std::vector<TqLayoutDiagnostic> diagnostics;
        // The two values after the code are the same in each diagnostic, so differing verdicts
        // come from the codes and the voxel count alone.
        for (const TqLayoutDiagnosticCode code : codes) diagnostics.push_back({code, -1, 0});
        return diagnostics;
    };
    layout.diagnostics = gDiagnostics({TqLayoutDiagnosticCode::GeometryDeadlineExpired});
    oExpectFitClaim(layout, errors, TzFitClaim::Inconclusive, TzFitFailureClass::Inconclusive);
    layout.diagnostics = gDiagnostics({TqLayoutDiagnosticCode::GeometryAssetMissing});
    oExpectFitClaim(layout, errors, TzFitClaim::Inconclusive, TzFitFailureClass::Inconclusive);
    layout.diagnostics = gDiagnostics({TqLayoutDiagnosticCode::GeometryPairConflict});
    layout.voxelInconclusiveCount = 1;
    oExpectFitClaim(layout, errors, TzFitClaim::Inconclusive, TzFitFailureClass::Inconclusive);
    // Back to 0, so that the weight and envelope cases below are judged by their diagnostics and
    // not by a leftover inconclusive count.
    layout.voxelInconclusiveCount = 0;
    // The weight code is listed second on purpose for the check: a judgement that simply took the
    // first diagnostic would report the space shortfall instead of ProvenWeight.
    layout.diagnostics = gDiagnostics(
        {TqLayoutDiagnosticCode::InsufficientSpiderSpace, TqLayoutDiagnosticCode::WeightCapacityExceeded});
    oExpectFitClaim(layout, errors, TzFitClaim::ProvenWeight, TzFitFailureClass::Weight);
    layout.diagnostics = gDiagnostics({TqLayoutDiagnosticCode::EnvelopeExceeded});
    oExpectFitClaim(layout, errors, TzFitClaim::UnverifiedGeometry, TzFitFailureClass::Envelope);
    // The flag, the diagnostics and the result code all have to change together to describe a
    // feasible answer. The inconclusive count is raised to 1 again to show that it does not weaken
    // a feasible claim, although it made the pair conflict inconclusive.
    layout.feasible = true;
    layout.diagnostics.clear();
    layout.resultCode = TqLayoutResultCode::Feasible;
    layout.voxelInconclusiveCount = 1;
    oExpectFitClaim(layout, errors, TzFitClaim::Feasible, TzFitFailureClass::None);
}

}  // namespace

// Claim and failure class are checked separately, so one wrong verdict can add two lines to the
// error list.
void oExpectFitClaim(const TqLayoutResult& layout, TqCliErrorList& errors, TzFitClaim claim,
                     TzFitFailureClass failureClass) {
    const TzFitWitness witness = gFitWitnessFromLayout(layout);
    oExpectBool(L"fit claim", witness.claim == claim, true, errors);
    oExpectBool(L"fit failure class", witness.failureClass == failureClass, true, errors);
}

// The steps share one problem and build on each other: the pre-cooling rule and times added in the
// second step are still there when the heating target and the cooling route are taken away, so the
// steps cannot be reordered freely.
void oTimingTestThermalProofScenario(TqCliErrorList& errors) {
    TzProblem problem = gTimingTestProblem(2);
    // This refers into the problem, so route changes made through it are seen by gRequirementsOnX,
    // which reads the same first topology. Adding a topology to the vector could leave the
    // reference dangling.
    TzMachineTopology& topology = problem.machineTopologies.at(0);

    // Explicit defaults are known values, and default is weaker than estimated.
    problem.moldCycleRecipes.at(1).cycleTimes.heating.basis = TzTimingBasis::Estimated;
    // M2, the estimated mold, is listed before M1 with its default basis. Taking the basis of the
    // first mold would give Estimated, so the expected Default shows that the weakest basis of the
    // load decides.
    TzLoadPhaseRequirements requirements =
        gRequirementsOnX(problem, {gTimingTestMolds(L"M2", 1), gTimingTestMolds(L"M1", 1)});
    oExpectBool(L"explicit defaults support proof", requirements.status == TzTimelineStatus::Complete, true, errors);
    oExpectBool(L"default weaker than estimated", requirements.thermalPhases.at(0).basis == TzTimingBasis::Default,
                true, errors);

    // A pre-cooling rule placed first still gives the ring order heating, pre-cooling, cooling.
    for (TzMoldCycleRecipe& recipe : problem.moldCycleRecipes)
        recipe.cycleTimes.preCooling = {2, 3, 4, TzTimingBasis::Measured};
    // The fixture lists cooling before heating, so the rules now read pre-cooling, cooling,
    // heating. The expected order differs from that, which shows that the phases are not returned
    // in rule order.
    topology.processRouteRules.insert(topology.processRouteRules.begin(),
                                      {TzCyclePhase::PreCooling, TzRouteMode::OrderedSplit, {{L"PRECOOLER", 1000}}});
    requirements = gRequirementsOnX(problem, {gTimingTestMolds(L"M1", 1)});
    oExpectInt(L"three routed thermal phases", static_cast<std::int64_t>(requirements.thermalPhases.size()), 3, errors);
    oExpectBool(L"thermal ring order",
                requirements.thermalPhases.at(0).phase == TzCyclePhase::Heating &&
                    requirements.thermalPhases.at(1).phase == TzCyclePhase::PreCooling &&
                    requirements.thermalPhases.at(2).phase == TzCyclePhase::Cooling,
                true, errors);

    // One mold without a heating target: no exact target, incomplete rather than conflict.
    problem.moldCycleRecipes.at(0).cycleTimes.heating = {18, 21, 25, TzTimingBasis::Default};
    problem.moldCycleRecipes.at(1).cycleTimes.heating = {-1, -1, -1, TzTimingBasis::None};
    // A copy rather than a reference, because the push_back below may move the recipes in memory.
    // M3 thereby shares M1's other times and differs only in heating.
    TzMoldCycleRecipe third = problem.moldCycleRecipes.at(0);
    third.moldId = L"M3";
    // The middle value of M1's heating, 21, lies above the last value of M3's, 20. With M2's
    // target missing, that must still end as Incomplete and not as Conflict.
    third.cycleTimes.heating = {16, 18, 20, TzTimingBasis::Standard};
    problem.moldCycleRecipes.push_back(third);
    const std::vector<TzMoldQty> threeMolds = {gTimingTestMolds(L"M1", 1), gTimingTestMolds(L"M2", 1),
                                               gTimingTestMolds(L"M3", 1)};
    requirements = gRequirementsOnX(problem, threeMolds);
    oExpectBool(L"partial target not exact", requirements.thermalPhases.at(0).targetKnown, false, errors);
    oExpectBool(L"partial maximum does not prove upper conflict", requirements.status == TzTimelineStatus::Incomplete,
                true, errors);
    // The ref names machine, mold and phase, since the gap belongs to one mold's recipe. It is a
    // note and not an error, in line with a status that is merely incomplete.
    oExpectTimingFinding(requirements.diagnostics, L"TIMING_TARGET_MISSING", L"X|M2|heating",
                         TzTimingDiagnosticSeverity::Note, errors);

    // Cooling is required: without its route the load is not supported.
    std::erase_if(topology.processRouteRules,
                  [](const TzProcessRouteRule& rule) { return rule.phase == TzCyclePhase::Cooling; });
    // The load is the same as before, so M2's heating target is still missing as well; the absent
    // route has to outrank that gap in the status.
    requirements = gRequirementsOnX(problem, threeMolds);
    oExpectBool(L"missing required thermal route", requirements.status == TzTimelineStatus::NotSupported, true, errors);
    // No mold appears in this ref, because the route belongs to the machine and its absence
    // concerns the whole load.
    oExpectTimingFinding(requirements.diagnostics, L"TIMING_ROUTE_MISSING", L"X|cooling",
                         TzTimingDiagnosticSeverity::Error, errors);
}

void oTimingTestFitClaimScenario(TqCliErrorList& errors) {
    oExpectFitClaims(errors);

    // A declared box, a declared cylinder and a round mold with an analytic asset.
    TzProblem problem;
    // Molds added or changed through this reference are changed in the problem itself, which the
    // judgements below receive.
    TqMoldManager& molds = problem.factory.moldManager;
    molds.oAdd(gFitTestMold(L"BOX", false));
    molds.oAdd(gFitTestMold(L"CYLINDER", true));
    TqMold asset = gFitTestMold(L"ASSET", true);
    asset.geometryAssetId = "synthetic-published-asset";
    asset.geometryAssetRevision = "r1";
    asset.geometryAsset = gFitTestAsset(true);
    molds.oAdd(asset);

    // BOX stands both first and last, so four quantities must give three representations, in order
    // of first appearance: BOX at 0, CYLINDER at 1, ASSET at 2.
    TzFitRepresentations fit = gFitRepresentationsForLoad(
        problem, {gTimingTestMolds(L"BOX", 1), gTimingTestMolds(L"CYLINDER", 1), gTimingTestMolds(L"ASSET", 1),
                  gTimingTestMolds(L"BOX", 1)});
    oExpectInt(L"distinct representations", static_cast<std::int64_t>(fit.representations.size()), 3, errors);
    oExpectBool(L"declared box", fit.representations.at(0).representation == TzFitRepresentation::DeclaredBox, true,
                errors);
    oExpectBool(L"declared cylinder",
                fit.representations.at(1).representation == TzFitRepresentation::DeclaredCylinder, true, errors);
    oExpectBool(L"asset overrides circle",
                fit.representations.at(2).representation == TzFitRepresentation::AnalyticShape, true, errors);
    oExpectText(L"asset revision", fit.representations.at(2).assetRevision, L"r1", errors);
    // The asset alone is rated Conservative further down, so the OuterBound here comes from the
    // declared box and cylinder: the least faithful mold sets the value for the load.
    oExpectBool(L"weakest fidelity", fit.fidelity == TzFitFidelity::OuterBound, true, errors);

    fit = gFitRepresentationsForLoad(problem, {gTimingTestMolds(L"ASSET", 1)});
    oExpectBool(L"asset fidelity", fit.fidelity == TzFitFidelity::Conservative, true, errors);

    // The same asset without an analytic descriptor is a voxel shape.
    TqMold* assetMold = molds.gMold(molds.giTqMold(L"ASSET"));
    // A failed lookup ends the suite with an exception instead of a write through a null pointer.
    if (assetMold == nullptr) throw std::out_of_range("timing test: no mold ASSET");
    // The mold held by the manager has to be changed; the local variable asset is not used for the
    // next judgement. Only the geometry is replaced, while the asset id and revision stay.
    assetMold->geometryAsset = gFitTestAsset(false);
    fit = gFitRepresentationsForLoad(problem, {gTimingTestMolds(L"ASSET", 1)});
    oExpectBool(L"voxel representation", fit.representations.at(0).representation == TzFitRepresentation::VoxelShape,
                true, errors);
    // Losing the descriptor changes the representation but not the fidelity, which stays as it was
    // for the analytic shape.
    oExpectBool(L"voxel fidelity", fit.fidelity == TzFitFidelity::Conservative, true, errors);
}

}  // namespace zarncli
