// Mold, cycle recipe and machine-mold override checks: codes, references and the geometry order.
#include <gtest/gtest.h>

#include <memory>

#include "geometry/geometry_asset.h"
#include "scheduler/problem/validate_molds.h"
#include "support/diagnostic_pairs.h"

namespace validate_molds_test {
namespace {

// A SHA-256 digest is 64 hexadecimal digits, so this id has the accepted shape; "sha256:ABC" below
// does not.
const std::string kAssetId = "sha256:" + std::string(64, 'a');

// Dimensions and weight are positive and no geometry is referenced, so a mold from here passes
// until a case changes something. All of them share the name M without any finding: it is the
// instanceId that must be unique.
TqMold gMold(const wchar_t* instanceId) {
    TqMold mold;
    mold.name = L"M";
    mold.instanceId = instanceId;
    mold.footprintXUm = mold.footprintZUm = mold.heightUm = 1000;
    mold.weightKg = 5;
    return mold;
}

std::shared_ptr<zarncli::TqGeometryAsset> gAsset(const std::string& assetId, const std::string& revision, bool qValid) {
    auto asset = std::make_shared<zarncli::TqGeometryAsset>();
    asset->assetId = assetId;
    asset->revision = revision;
    asset->qValidated = qValid;
    return asset;
}

TEST(ValidateMolds, MoldsAndGeometry) {
    TzProblem problem;
    std::vector<TzDiagnostic> diagnostics;
    // Having no molds at all is a failure, reported once and with an empty reference because there
    // is no mold to point to.
    EXPECT_FALSE(qValidateMolds(problem, diagnostics));
    EXPECT_EQ(gFound(diagnostics), (std::vector<std::pair<std::wstring, std::wstring>>{{L"NO_MOLDS", L""}}));

    struct Case {
        TqMold mold;
        std::vector<std::wstring> codes;
    };
    std::vector<Case> cases;
    cases.push_back({gMold(L"ok"), {}});
    // Three independent faults in one mold give three findings; the first does not hide the
    // others. Although the name is empty, the finding still refers to the mold by its instanceId.
    TqMold mold = gMold(L"flat");
    mold.name.clear();
    mold.heightUm = 0;
    mold.weightKg = 0;
    cases.push_back({mold, {L"MOLD_ID_EMPTY", L"MOLD_DIMENSIONS_INVALID", L"MOLD_WEIGHT_INVALID"}});
    // This repeats the instanceId of the first case. The finding belongs to the later mold, so it
    // is expected after those of "flat" and not at the start of the list.
    cases.push_back({gMold(L"ok"), {L"MOLD_INSTANCE_ID_DUPLICATE"}});
    mold = gMold(L"revisionOnly");
    mold.geometryAssetRevision = "r1";
    cases.push_back({mold, {L"GEOMETRY_ASSET_ID_MISSING"}});
    // The id is well formed but no asset is attached, so only the missing asset is reported.
    mold = gMold(L"notLoaded");
    mold.geometryAssetId = kAssetId;
    cases.push_back({mold, {L"GEOMETRY_ASSET_MISSING"}});
    // A malformed id does not end the geometry checks: the absent asset is reported as well.
    mold = gMold(L"badId");
    mold.geometryAssetId = "sha256:ABC";
    cases.push_back({mold, {L"GEOMETRY_ASSET_ID_INVALID", L"GEOMETRY_ASSET_MISSING"}});
    // The attached asset disagrees in every respect: it is not validated, its id ends in b digits
    // instead of a digits, and its revision is r2 instead of r1. The three findings come in that
    // order.
    mold = gMold(L"mismatch");
    mold.geometryAssetId = kAssetId;
    mold.geometryAssetRevision = "r1";
    mold.geometryAsset = gAsset("sha256:" + std::string(64, 'b'), "r2", false);
    cases.push_back(
        {mold, {L"GEOMETRY_ASSET_INVALID", L"GEOMETRY_ASSET_ID_MISMATCH", L"GEOMETRY_ASSET_REVISION_MISMATCH"}});
    // The asset fits by id, but the mold names no revision. That has its own code and is not
    // treated as a mismatch with r1.
    mold = gMold(L"noRevision");
    mold.geometryAssetId = kAssetId;
    mold.geometryAsset = gAsset(kAssetId, "r1", true);
    cases.push_back({mold, {L"GEOMETRY_ASSET_REVISION_MISSING"}});
    // The same mold gets a new instanceId, to avoid a duplicate, and the revision it lacked; this
    // alone clears the finding.
    mold.instanceId = L"matches";
    mold.geometryAssetRevision = "r1";
    cases.push_back({mold, {}});

    std::vector<std::pair<std::wstring, std::wstring>> expected;
    // The expected list is built mold by mold, so the comparison also proves that all findings of
    // one mold come before those of the next.
    for (const Case& entry : cases) {
        problem.factory.moldManager.oAdd(entry.mold);
        for (const std::wstring& code : entry.codes) expected.emplace_back(code, entry.mold.instanceId);
    }
    diagnostics.clear();
    EXPECT_FALSE(qValidateMolds(problem, diagnostics));
    EXPECT_EQ(gFound(diagnostics), expected);
}

TEST(ValidateMolds, RecipesAndOverrides) {
    TzProblem problem;
    TqMachine machine;
    machine.machineId = L"P1";
    problem.factory.machineManager.oAdd(machine);
    TzMachineDayConfig config;
    // DAYONLY exists only in a machine day, not in the machine manager. The override for it below
    // passes, so either place makes a machine known.
    config.machineId = L"DAYONLY";
    problem.machineDayConfigs.push_back(config);
    problem.factory.moldManager.oAdd(gMold(L"i1"));

    TzMoldCycleRecipe basisOnly;
    basisOnly.moldId = L"R1";
    // A basis without a target time is refused, but it counts as content: R1 is not also reported
    // as an empty recipe. Neither R1 nor R2 is a declared mold, and the recipe check does not
    // object to that.
    basisOnly.cycleTimes.cooling.basis = TzTimingBasis::Standard;
    TzMoldCycleRecipe empty;
    empty.moldId = L"R2";
    // An invalid standing does not count as content in a recipe, so R2 gets both the standing
    // finding and the empty one.
    empty.standing = TzProcessStanding::Invalid;
    problem.moldCycleRecipes = {basisOnly, empty};
    std::vector<TzDiagnostic> diagnostics;
    EXPECT_FALSE(qValidateMoldCycleRecipes(problem, diagnostics));
    EXPECT_EQ(gFound(diagnostics), (std::vector<std::pair<std::wstring, std::wstring>>{
                                       {L"CYCLE_TIME_TARGET_REQUIRED", L"R1|cooling"},
                                       {L"MOLD_CYCLE_STANDING_INVALID", L"R2"},
                                       {L"MOLD_CYCLE_RECIPE_EMPTY", L"R2"},
                                   }));
    EXPECT_EQ(diagnostics[1].message, L"Unknown process standing for mold R2");

    const auto override = [](const wchar_t* machineId, const wchar_t* moldId, TzProcessStanding standing) {
        TzMachineMoldCycleOverride entry;
        entry.machineId = machineId;
        entry.moldId = moldId;
        entry.standing = standing;
        return entry;
    };
    using Standing = TzProcessStanding;
    // An empty key ends the checks of its entry: the first one is not also called an unknown
    // machine. Of the four entries for P1 and M's key or others, the first P1|M passes and each
    // later one is a duplicate; the fifth entry is also empty, since an Unknown standing with no
    // times says nothing. An Approved standing alone is enough content. The last entry is reported
    // for machine, mold and standing, but not as empty, unlike a recipe with an invalid standing.
    problem.machineMoldCycleOverrides = {
        override(L"", L"M", Standing::Approved),   override(L"DAYONLY", L"M", Standing::Approved),
        override(L"P1", L"M", Standing::Approved), override(L"P1", L"M", Standing::Approved),
        override(L"P1", L"M", Standing::Unknown),  override(L"NOPE", L"GONE", Standing::Invalid),
    };
    diagnostics.clear();
    EXPECT_FALSE(qValidateMachineMoldCycleOverrides(problem, diagnostics));
    EXPECT_EQ(gFound(diagnostics), (std::vector<std::pair<std::wstring, std::wstring>>{
                                       {L"MACHINE_MOLD_CYCLE_OVERRIDE_KEY_EMPTY", L"|M"},
                                       {L"MACHINE_MOLD_CYCLE_OVERRIDE_DUPLICATE", L"P1|M"},
                                       {L"MACHINE_MOLD_CYCLE_OVERRIDE_DUPLICATE", L"P1|M"},
                                       {L"MACHINE_MOLD_CYCLE_OVERRIDE_EMPTY", L"P1|M"},
                                       {L"MACHINE_MOLD_CYCLE_OVERRIDE_MACHINE_UNKNOWN", L"NOPE|GONE"},
                                       {L"MACHINE_MOLD_CYCLE_OVERRIDE_MOLD_UNKNOWN", L"NOPE|GONE"},
                                       {L"MACHINE_MOLD_CYCLE_STANDING_INVALID", L"NOPE|GONE"},
                                   }));
}

}  // namespace
}  // namespace validate_molds_test
