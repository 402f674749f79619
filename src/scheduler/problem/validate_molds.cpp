/*
 * Checks molds, their cycle recipes and the per-machine recipe overrides, adding a diagnostic for
 * each finding and going on to the next record. The three validators can run in any order, as each
 * reads only the problem and appends to the caller's list. The recipe validator gathers its
 * verdict in a flag, while the other two compare the list's length before and after, so there
 * whatever a helper appends counts as a failure.
 */
#include "scheduler/problem/validate_molds.h"

#include <cstdint>
#include <set>

#include "geometry/asset_identity.h"
#include "geometry/geometry_asset.h"
#include "scheduler/problem/validate_topologies.h"

namespace {

// Standings are stored signed with -1 for an unread text; as unsigned, -1 is refused too.
bool qStandingInvalid(TzProcessStanding standing) {
    // Values 0 to 4 pass. A stored -1 becomes 4294967295 and fails the same comparison, so no
    // separate lower bound is needed. A standing added to the enum beyond 4 is refused until this
    // limit is raised.
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(standing)) >= 5;
}

std::wstring gStandingMessage(const std::wstring& moldId) { return L"Unknown process standing for mold " + moldId; }

// The geometry checks of one mold; a missing asset or revision ends them.
void oCheckMoldGeometry(const TqMold& mold, std::vector<TzDiagnostic>& diagnostics) {
    const std::wstring& reference = mold.instanceId;
    const auto add = [&](std::wstring_view code, std::wstring_view message) {
        oAddDiagnostic(diagnostics, code, message, reference);
    };
    // A mold may go without a geometry asset, and then nothing more is checked; a revision left
    // without an asset ID is the one finding here.
    if (mold.geometryAssetId.empty()) {
        if (!mold.geometryAssetRevision.empty())
            add(L"GEOMETRY_ASSET_ID_MISSING", L"A geometry asset revision requires its content-addressed asset ID.");
        return;
    }
    // A malformed ID does not end the checks: the loaded asset is still compared with it below, so
    // both findings can appear.
    if (!zarncli::qTqGeometryAssetId(mold.geometryAssetId))
        add(L"GEOMETRY_ASSET_ID_INVALID", L"Mold geometryAssetId must be a canonical lowercase SHA-256 identity.");
    const zarncli::TqGeometryAsset* asset = mold.geometryAsset.get();
    if (asset == nullptr) {
        add(L"GEOMETRY_ASSET_MISSING", L"The mold's declared geometry asset is not loaded.");
        return;
    }
    if (!asset->qValidated)
        add(L"GEOMETRY_ASSET_INVALID", L"The mold's loaded geometry asset has not passed its archive contract.");
    if (asset->assetId != mold.geometryAssetId)
        add(L"GEOMETRY_ASSET_ID_MISMATCH", L"The loaded geometry asset does not match the mold's declared asset ID.");
    // Returning here keeps an empty revision from being reported a second time as a mismatch.
    if (mold.geometryAssetRevision.empty()) {
        add(L"GEOMETRY_ASSET_REVISION_MISSING", L"A mold using custom geometry must retain its exact asset revision.");
        return;
    }
    if (asset->revision != mold.geometryAssetRevision)
        add(L"GEOMETRY_ASSET_REVISION_MISMATCH",
            L"The loaded geometry asset revision differs from the mold's declared revision.");
}

}  // namespace

// Compares with a default-built value, so one field that differs from its default is enough to
// count as defined.
bool qMoldCycleTimesDefined(const TzMoldCycleTimes& cycleTimes) { return !(cycleTimes == TzMoldCycleTimes{}); }

bool qValidateMoldCycleRecipes(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics) {
    bool qValid = true;
    for (const TzMoldCycleRecipe& recipe : problem.moldCycleRecipes) {
        if (qStandingInvalid(recipe.standing)) {
            oAddDiagnostic(diagnostics, L"MOLD_CYCLE_STANDING_INVALID", gStandingMessage(recipe.moldId), recipe.moldId);
            qValid = false;
        }
        // A standing alone does not fill a recipe, unlike a machine override, which may consist of
        // a standing and no phase.
        if (!qMoldCycleTimesDefined(recipe.cycleTimes)) {
            oAddDiagnostic(diagnostics, L"MOLD_CYCLE_RECIPE_EMPTY",
                           L"Mold cycle recipe must define at least one phase.", recipe.moldId);
            qValid = false;
        }
        // The call stands left of && so that it runs even after an earlier finding; with the
        // operands swapped, a false qValid would skip it and lose its diagnostics.
        qValid = qValidateMoldCycleTimes(recipe.cycleTimes, recipe.moldId, diagnostics) && qValid;
    }
    return qValid;
}

bool qValidateMachineMoldCycleOverrides(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics) {
    const std::size_t before = diagnostics.size();
    std::set<std::wstring> keysSeen;
    for (const TzMachineMoldCycleOverride& override : problem.machineMoldCycleOverrides) {
        // Serves both as the duplicate key and as the reference in the findings, for example
        // "P1|A7".
        const std::wstring key = override.machineId + L'|' + override.moldId;
        const auto add = [&](std::wstring_view code, std::wstring_view message) {
            oAddDiagnostic(diagnostics, code, message, key);
        };
        if (override.machineId.empty() || override.moldId.empty())
            add(L"MACHINE_MOLD_CYCLE_OVERRIDE_KEY_EMPTY",
                L"Machine/mold cycle override requires machineId and moldId.");
        // Both lookups skip an empty ID, which the check above has already reported, so it is not
        // named as unknown too.
        if (!override.machineId.empty() && !qConfiguredMachineId(problem, override.machineId))
            add(L"MACHINE_MOLD_CYCLE_OVERRIDE_MACHINE_UNKNOWN",
                L"Machine/mold cycle override machineId is not defined by the machine master or planning horizon.");
        if (!override.moldId.empty() && problem.factory.moldManager.gMoldByMoldId(override.moldId) == nullptr)
            add(L"MACHINE_MOLD_CYCLE_OVERRIDE_MOLD_UNKNOWN",
                L"Machine/mold cycle override moldId is not defined in moldManager.");
        // The first override of a pair is accepted and each later one reported. Keys with an empty
        // part are entered too, so two overrides with both IDs empty also count as duplicates.
        if (!keysSeen.insert(key).second)
            add(L"MACHINE_MOLD_CYCLE_OVERRIDE_DUPLICATE",
                L"Only one cycle-time override may be defined for a machineId and moldId.");
        if (qStandingInvalid(override.standing))
            add(L"MACHINE_MOLD_CYCLE_STANDING_INVALID", gStandingMessage(override.moldId));
        if (!qMoldCycleTimesDefined(override.cycleTimes) && override.standing == TzProcessStanding::Unknown)
            add(L"MACHINE_MOLD_CYCLE_OVERRIDE_EMPTY",
                L"Machine/mold cycle override must define a phase or a process standing.");
        // The returned flag is not needed: what the call appends makes the list longer, and the
        // return below reads that.
        qValidateMoldCycleTimes(override.cycleTimes, key, diagnostics);
    }
    return diagnostics.size() == before;
}

bool qValidateMolds(const TzProblem& problem, std::vector<TzDiagnostic>& diagnostics) {
    const TqMoldManager& molds = problem.factory.moldManager;
    // An empty manager fails at once, since the loop below would find nothing and the function
    // would return true.
    if (molds.qEmpty()) {
        oAddDiagnostic(diagnostics, L"NO_MOLDS", L"At least one mold is required.", L"");
        return false;
    }
    const std::size_t before = diagnostics.size();
    std::set<std::wstring> instanceIdsSeen;
    for (const TqMold& mold : molds.gMolds()) {
        const std::wstring& reference = mold.instanceId;
        if (mold.name.empty())
            oAddDiagnostic(diagnostics, L"MOLD_ID_EMPTY", L"Mold name/moldId is required.", reference);
        if (!instanceIdsSeen.insert(mold.instanceId).second)
            oAddDiagnostic(diagnostics, L"MOLD_INSTANCE_ID_DUPLICATE", L"Mold instanceId must be unique.", reference);
        // One finding covers the three sizes, so a mold with two bad dimensions is reported once;
        // 0 is refused and 1 passes.
        if (mold.footprintXUm < 1 || mold.footprintZUm < 1 || mold.heightUm < 1)
            oAddDiagnostic(diagnostics, L"MOLD_DIMENSIONS_INVALID",
                           L"Every schedulable mold requires positive X, Z, and height dimensions.", reference);
        // Written as a negated "greater than" so that NaN is refused as well; "weightKg <= 0.0"
        // would be false for NaN and let it through.
        if (!(mold.weightKg > 0.0))
            oAddDiagnostic(diagnostics, L"MOLD_WEIGHT_INVALID", L"Every schedulable mold requires a positive weightKg.",
                           reference);
        oCheckMoldGeometry(mold, diagnostics);
    }
    return diagnostics.size() == before;
}
