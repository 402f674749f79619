/*
 * Compares memo keys built from one base question and from copies that each carry one change. Two
 * tables drive the test: edits that must give a new key and edits that must leave it alone. Each
 * entry is applied to a fresh copy of the base, so changes never add up and an error names the one
 * responsible. After the tables come checks on the mode defaults, the three memo forms and the
 * constraints.
 */
#include "selfcheck/layout/memo_key_test.h"

#include <functional>
#include <memory>
#include <utility>

#include "selfcheck/geometry/asset_fixtures.h"

namespace zarncli {
namespace {

using TqChange = std::function<void(TqLayoutMemoTestCall&)>;

// The change is a std::function and not a plain function pointer because the asset edits capture
// the edit they wrap. The name only serves the error text.
struct TqKeyMutation {
    const wchar_t* name;
    TqChange change;
};

// Plain mold fields are edited on the first mold, while the asset edits use the second, which has
// the geometry asset bound to it.
TqMold& gFirst(TqLayoutMemoTestCall& call) { return call.molds[0]; }

// The second mold gets a changed copy of its asset, so the shared asset stays as it was.
TqChange gAssetChange(std::function<void(TqGeometryAsset&)> change) {
    // Captures the edit by value, because the returned change is called long after gAssetChange
    // has returned.
    return [change](TqLayoutMemoTestCall& call) {
        // Copying a call copies only the pointer to the asset, so an edit in place would also
        // reach the base question and every later comparison. The second mold must have an asset
        // here, since it is dereferenced without a check. The mold's own asset id and revision
        // stay as they were, which tests the asset's fields apart from the mold's.
        auto copy = std::make_shared<TqGeometryAsset>(*call.molds[1].geometryAsset);
        change(*copy);
        call.molds[1].geometryAsset = std::move(copy);
    };
}

// Fills in what the tables edit by index. An entry that touches a list element needs that element
// to exist, so anything removed here has to be matched in the tables.
TqLayoutMemoTestCall gKeyBaseCall() {
    TqLayoutMemoTestCall call = gLayoutMemoTestCall();
    oBindGeometryAssetFixture(call.molds[1], gGeometryAssetFixture(400.0, 300.0, 180.0));
    TqArmSpec& arm = call.arm;
    arm.offsetArmSpiderDiameterUm = 2000000;
    arm.offsetArmVertDiameterUm = 900000;
    arm.offsetArmSpiderYOffsetUm = 300000;
    arm.offsetArmHorzDiameterUm = 1200000;
    arm.offsetArmRiserHeightUm = 100000;
    // Two heights are needed because one entry edits the second height and another drops it.
    arm.offsetArmRiserHeightsUm = {100000, 200000};
    // One spider is enough for the side, diameter and height edits, and the count entry appends a
    // copy of it.
    arm.spiders = {TqSpider{TqSpiderSide::Upper, 2600000, 900000}};
    // The two constraints differ from each other, so swapping them is a real change of order.
    // Neither uses the fixed angle mode, which leaves that value free for the mode entry.
    call.constraints = {TqPlacementConstraint{0, 11, 0, true, 300000, -200000, kTqPlacementExact},
                        TqPlacementConstraint{1, 12, 90000, true, -400000, -200000, kTqPlacementFree}};
    return call;
}

// Each edit has to alter the value the base holds. Numbers are raised and texts extended, which
// works from any start, but flags and modes are set outright and rely on the base holding
// something else. If a default moved to the value set here, the edit would do nothing and be
// reported as not changing the key. A new field that joins the key needs an entry here.
std::vector<TqKeyMutation> gKeyedMutations() {
    using C = TqLayoutMemoTestCall;
    // Some entries pin down structure and not just values. Dropping the asset pointer leaves the
    // mold's id and revision texts in place, so the key must tell an attached asset from a named
    // one. Appending a copy of the first spider shows that duplicates count, and the swaps show
    // that order counts. The variant count is set to 7 because the fast mode lifts anything below
    // 6 to 6, so a smaller number could vanish before the key is taken.
    return {
        {L"mould name", [](C& c) { gFirst(c).name += L"x"; }},
        {L"footprint x", [](C& c) { gFirst(c).footprintXUm += 1; }},
        {L"footprint z", [](C& c) { gFirst(c).footprintZUm += 1; }},
        {L"height", [](C& c) { gFirst(c).heightUm += 1; }},
        {L"weight", [](C& c) { gFirst(c).weightKg += 0.5; }},
        {L"circle flag", [](C& c) { gFirst(c).qCircleFootprint = true; }},
        {L"mould asset id", [](C& c) { c.molds[1].geometryAssetId += "x"; }},
        {L"mould asset revision", [](C& c) { c.molds[1].geometryAssetRevision += "x"; }},
        {L"asset attached", [](C& c) { c.molds[1].geometryAsset.reset(); }},
        {L"asset schema", gAssetChange([](TqGeometryAsset& a) { a.schema += "x"; })},
        {L"asset id", gAssetChange([](TqGeometryAsset& a) { a.assetId += "x"; })},
        {L"asset revision", gAssetChange([](TqGeometryAsset& a) { a.revision += "x"; })},
        {L"asset contract flag", gAssetChange([](TqGeometryAsset& a) { a.qValidated = false; })},
        {L"asset authoritative flag", gAssetChange([](TqGeometryAsset& a) { a.qAuthoritative = false; })},
        {L"asset coverage flag", gAssetChange([](TqGeometryAsset& a) { a.qConservativeSolid = false; })},
        {L"mould order", [](C& c) { std::swap(c.molds[0], c.molds[1]); }},
        {L"quantity", [](C& c) { c.quantities[1] = 2; }},
        {L"quantity count", [](C& c) { c.quantities.push_back(1); }},
        {L"arm type", [](C& c) { c.arm.armType = TqArmType::OffsetArm; }},
        {L"arm model", [](C& c) { c.arm.model += L"x"; }},
        {L"arm weight cap", [](C& c) { c.arm.maxLoadWeightKg = 500.0; }},
        {L"arm diameter", [](C& c) { c.arm.diameterUm += 1; }},
        {L"arm rotation envelope", [](C& c) { c.arm.rotationEnvelopeDiameterUm += 1; }},
        {L"arm spider diameter", [](C& c) { c.arm.spiderDiameterUm += 1; }},
        {L"straight spider diameter", [](C& c) { c.arm.straightSpiderDiameterUm += 1; }},
        {L"straight dead height", [](C& c) { c.arm.centerDeadHeightUm += 1; }},
        {L"offset spider diameter", [](C& c) { c.arm.offsetArmSpiderDiameterUm += 1; }},
        {L"offset vertical diameter", [](C& c) { c.arm.offsetArmVertDiameterUm += 1; }},
        {L"offset spider y offset", [](C& c) { c.arm.offsetArmSpiderYOffsetUm += 1; }},
        {L"offset horizontal diameter", [](C& c) { c.arm.offsetArmHorzDiameterUm += 1; }},
        {L"offset active riser", [](C& c) { c.arm.offsetArmRiserHeightUm += 1; }},
        {L"offset riser heights", [](C& c) { c.arm.offsetArmRiserHeightsUm[1] += 1; }},
        {L"offset riser count", [](C& c) { c.arm.offsetArmRiserHeightsUm.pop_back(); }},
        {L"spider side", [](C& c) { c.arm.spiders[0].side = TqSpiderSide::Lower; }},
        {L"spider diameter", [](C& c) { c.arm.spiders[0].diameterUm += 1; }},
        {L"spider centre height", [](C& c) { c.arm.spiders[0].centerHeightUm += 1; }},
        {L"spider count", [](C& c) { c.arm.spiders.push_back(c.arm.spiders[0]); }},
        {L"rule id", [](C& c) { c.options.ruleProfile.id += L"x"; }},
        {L"rule envelope", [](C& c) { c.options.ruleProfile.qRequireEnvelope = false; }},
        {L"rule dead height", [](C& c) { c.options.ruleProfile.qUseCenterDeadHeight = false; }},
        {L"rule overhang", [](C& c) { c.options.ruleProfile.qAllowOverhangWithinEnvelope = true; }},
        {L"rule constraints", [](C& c) { c.options.ruleProfile.qRespectPlacementConstraints = false; }},
        {L"rule riser", [](C& c) { c.options.ruleProfile.qUseOffsetArmRiser = false; }},
        {L"rule installed move", [](C& c) { c.options.ruleProfile.qAllowInstalledMove = true; }},
        {L"rule placed weight", [](C& c) { c.options.ruleProfile.placedCountWeight += 1; }},
        {L"rule utilization weight", [](C& c) { c.options.ruleProfile.spiderUtilizationWeight += 1; }},
        {L"rule axis weight", [](C& c) { c.options.ruleProfile.axisBalanceObjectiveWeight += 1; }},
        {L"rule balance weight", [](C& c) { c.options.ruleProfile.balanceWeightPenaltyWeight += 1; }},
        {L"rule spacing weight", [](C& c) { c.options.ruleProfile.spacingWeight += 1; }},
        {L"rule oracle version", [](C& c) { c.options.ruleProfile.geometryOracleVersion += L"x"; }},
        {L"rule clearance minimum", [](C& c) { c.options.ruleProfile.moldToMoldClearanceMinUm += 1; }},
        {L"rule clearance target", [](C& c) { c.options.ruleProfile.moldToMoldClearanceTargetUm += 1; }},
        {L"search mode", [](C& c) { c.options.searchProfile.mode = TqSearchMode::balanced; }},
        {L"search time budget", [](C& c) { c.options.searchProfile.timeBudgetMs += 1; }},
        {L"search explicit budget", [](C& c) { c.options.searchProfile.qTimeBudgetStated = true; }},
        {L"search variants", [](C& c) { c.options.searchProfile.maxSequenceVariants = 7; }},
        {L"search seed", [](C& c) { c.options.searchProfile.randomSeed += 1; }},
        {L"search deterministic", [](C& c) { c.options.searchProfile.qDeterministic = false; }},
        {L"search profile", [](C& c) { c.options.searchProfile.qProfile = true; }},
        {L"search load only", [](C& c) { c.options.searchProfile.qLoadOnly = true; }},
        {L"search greedy", [](C& c) { c.options.searchProfile.qUseGreedy = false; }},
        {L"search sequence VNS", [](C& c) { c.options.searchProfile.qUseSequenceVns = true; }},
        {L"search evolutionary decoder", [](C& c) { c.options.searchProfile.qUseEvolutionaryDecoder = true; }},
        {L"search polar rings", [](C& c) { c.options.searchProfile.qUsePolarRings = true; }},
        {L"search exact radial angles", [](C& c) { c.options.searchProfile.qUseExactRadialAngles = false; }},
        {L"search imported radial angles", [](C& c) { c.options.searchProfile.qUseImportedRadialAngles = true; }},
        {L"language", [](C& c) { c.options.qCn = true; }},
        {L"constraint slot", [](C& c) { c.constraints[0].moldIndex = 1; }},
        {L"constraint heading", [](C& c) { c.constraints[0].angleMilliDeg = 180000; }},
        {L"constraint side", [](C& c) { c.constraints[0].upper = false; }},
        {L"constraint x", [](C& c) { c.constraints[0].xUm += 1; }},
        {L"constraint z", [](C& c) { c.constraints[0].zUm += 1; }},
        {L"constraint mode", [](C& c) { c.constraints[0].mode = kTqPlacementFixedAngle; }},
        {L"constraint order", [](C& c) { std::swap(c.constraints[0], c.constraints[1]); }},
        {L"constraint count", [](C& c) { c.constraints.pop_back(); }},
    };
}

// An edit that does nothing would also leave the key equal, so these entries must set values the
// base does not already hold. A field moved into the key has to move from this table to the keyed
// one.
std::vector<TqKeyMutation> gUnkeyedMutations() {
    using C = TqLayoutMemoTestCall;
    return {
        {L"instance id", [](C& c) { gFirst(c).instanceId = L"another-copy"; }},
        {L"mould row", [](C& c) { gFirst(c).rowExcel = 9; }},
        {L"mould sequence", [](C& c) { gFirst(c).seq = 9; }},
        {L"mould stock and counts",
         [](C& c) {
             // Related fields share one entry, so an error names the group and not the single
             // field that reached the key.
             TqMold& m = gFirst(c);
             m.minimumStock = 3;
             m.moldCount = 4;
             m.panelCount = 5;
             m.minimumMachine = 6;
             m.minMachineId = L"TQ-9";
         }},
        {L"mould colour and wall",
         [](C& c) {
             TqMold& m = gFirst(c);
             m.colorRgb = 0x112233;
             m.colorHex = L"#112233";
             m.baseWallThicknessMm = 6.5;
         }},
        {L"mould scheduler metadata",
         [](C& c) {
             TqMold& m = gFirst(c);
             m.heatMinutes = 30;
             m.partsPerCycle = 2;
             m.yieldGoodTenths = 950;
             m.qYieldStated = true;
         }},
        {L"mould source kind and definition",
         [](C& c) {
             // These describe where the geometry came from. The mold's asset id and revision are
             // keyed, but these two are not.
             gFirst(c).geometrySourceKind = "imported";
             gFirst(c).shapeDefinitionId = "sha256:definition";
         }},
        {L"mould text fields",
         [](C& c) {
             TqMold& m = gFirst(c);
             m.client = L"client";
             m.sizeText = L"300x200";
             m.actualEquipment = L"TQ-1";
             m.changeFrequency = L"weekly";
             m.material = L"PE";
             m.paramMatch = L"match";
             m.otherFeatures = L"other";
         }},
        {L"mould dimensions list",
         [](C& c) {
             // The list is filled while the footprint and height stay as they are, and only those
             // are keyed.
             gFirst(c).statedDimensionsUm = {1, 2, 3};
         }},
        {L"mould availability", [](C& c) { gFirst(c).qAvailable = false; }},
        {L"arm row", [](C& c) { c.arm.rowExcel = 7; }},
        {L"constraint copy handle", [](C& c) { c.constraints[0].copyHandle = 42; }},
        // The fast mode raises any count below 6 to 6.
        {L"a variant count the mode defaults raise anyway",
         [](C& c) { c.options.searchProfile.maxSequenceVariants = 3; }},
    };
}

// Takes the base by const reference and edits a copy, so the table entries can run in any order.
std::string gChangedKey(const TqLayoutMemoTestCall& base, const TqChange& change, TqLayoutMemoForm form) {
    TqLayoutMemoTestCall call = base;
    change(call);
    return gLayoutMemoTestKey(call, form);
}

}  // namespace

TqCliLayoutTestResult gLayoutMemoKeyTest() {
    TqCliLayoutTestResult result;
    result.title = L"layout memo key: every keyed field changes the key; handles, instances and unread fields do not";
    // Built once and never edited, because every key below is compared with one taken from it.
    const TqLayoutMemoTestCall base = gKeyBaseCall();
    // The constrained form is the baseline because the table also edits constraints, which the
    // single form does not read.
    const std::string k1 = gLayoutMemoTestKey(base, kMemoFormConstrained);

    for (const TqKeyMutation& mutation : gKeyedMutations()) {
        // Errors are collected without stopping, so one run lists all the fields that failed to
        // change the key.
        if (gChangedKey(base, mutation.change, kMemoFormConstrained) == k1) {
            result.errors.push_back(std::wstring(mutation.name) + L" did not change the key");
        }
    }
    for (const TqKeyMutation& mutation : gUnkeyedMutations()) {
        // A changed key here would cost hits: the same question asked for another row or instance
        // would be solved again.
        if (gChangedKey(base, mutation.change, kMemoFormConstrained) != k1) {
            result.errors.push_back(std::wstring(mutation.name) + L" changed the key");
        }
    }

    // With the budget not stated the deep mode runs 250 ms and 16 variants, so stating both
    // asks the same question.
    TqLayoutMemoTestCall deep = base;
    // Only the mode moves, so the time budget and variant count still hold the base's raw values.
    deep.options.searchProfile.mode = TqSearchMode::deep;
    TqLayoutMemoTestCall deepStated = deep;
    // The flag that marks a budget as stated is left alone. It is keyed by itself, so setting it
    // would change the key whatever the budget.
    deepStated.options.searchProfile.timeBudgetMs = 250;
    deepStated.options.searchProfile.maxSequenceVariants = 16;
    // Before the defaults the two questions hold different variant counts, and after them both run
    // 16. Equal keys therefore show that the key is built from the settings the search really
    // uses.
    if (gLayoutMemoTestKey(deep, kMemoFormConstrained) != gLayoutMemoTestKey(deepStated, kMemoFormConstrained)) {
        result.errors.push_back(L"the key is not taken after the mode defaults");
    }

    // All three keys come from the same base, so the form is the only thing that can separate
    // them.
    const std::string k0 = gLayoutMemoTestKey(base, kMemoFormSingle);
    const std::string k2 = gLayoutMemoTestKey(base, kMemoFormBatch);
    // If the single and constrained forms shared a key, an answer solved without the constraints
    // could be handed to a request that states them. All three pairs are compared, because two
    // unequal pairs do not rule out a match in the third.
    if (k0 == k1 || k2 == k1 || k0 == k2) result.errors.push_back(L"the three forms share a key");

    TqLayoutMemoTestCall unconstrained = base;
    unconstrained.constraints.clear();
    // Compared with k0 and not k1, because k0 is the single form's key with both constraints
    // present. Removing them must make no difference to it.
    if (gLayoutMemoTestKey(unconstrained, kMemoFormSingle) != k0) {
        result.errors.push_back(L"the unconstrained form reads the constraints");
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
