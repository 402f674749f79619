/*
 * Pins down which parts of a layout question make up its memo key, and which questions are
 * refused. Most tests build a full question, apply one small change and compare the key with that
 * of the untouched question: a keyed field must change it, an unkeyed one must not. The refusal
 * tests check the reasons in their order of precedence. The refusal check also reads solver
 * variables that live outside the question, so a test that sets one must put it back before it
 * ends. The copies test ties a grouped mold list to its written-out form.
 */
#include "layout/memo/layout_memo_key.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "layout_state/layout_thread_state.h"

namespace layout_memo_key_test {
namespace {

// One question with every keyed list holding at least two elements, so order changes show.
struct TqQuestion {
    std::vector<TqMold> molds;
    // The two quantities differ from each other, as do the molds, spiders and constraints below,
    // so a swap in any of these lists is a real change.
    std::vector<std::int32_t> quantities{2, 1};
    TqArmSpec arm;
    std::vector<TqPlacementConstraint> constraints;
    TqLayoutOptions options;

    TqQuestion() {
        TqMold plain;
        plain.name = L"M-1";
        plain.footprintXUm = 400000;
        plain.footprintZUm = 300000;
        plain.heightUm = 250000;
        plain.weightKg = 12.5;
        // Starts as a copy of the plain mold, so the two differ only in name and geometry asset.
        // The mold without an asset and the mold with one are both keyed in every question.
        TqMold imported = plain;
        imported.name = L"M-2";
        imported.geometryAssetId = "sha256:" + std::string(64, 'a');
        imported.geometryAssetRevision = "r1";
        // Each question makes its own asset, so a change made through gAsset stays within that
        // question and its copies.
        auto asset = std::make_shared<zarncli::TqGeometryAsset>();
        asset->assetId = imported.geometryAssetId;
        asset->revision = "r1";
        imported.geometryAsset = asset;
        molds = {plain, imported};
        arm.model = L"arm-a";
        arm.diameterUm = 3000000;
        arm.spiderDiameterUm = 2000000;
        arm.offsetArmRiserHeightsUm = {0, 100000};
        arm.spiders = {{TqSpiderSide::Upper, 2000000, 500000}, {TqSpiderSide::Lower, 2000000, -500000}};
        options.searchProfile.qDeterministic = true;
        constraints = {{0, -1, 0, true, 1000, 2000, kTqPlacementExact}, {1, -1, 90000, false, -1000, 0, 1}};
    }

    // The constrained form is the default because it is the only one that reads the constraints;
    // with another form the constraint changes would not show.
    std::string gKey(TqLayoutMemoForm form = kMemoFormConstrained) const {
        return gLayoutMemoKey(form, molds, quantities, arm, constraints, options);
    }
};

using TqChange = std::function<void(TqQuestion&)>;

zarncli::TqGeometryAsset& gAsset(TqQuestion& q) {
    // The cast is allowed because the asset was created as a non-const object. The second mold
    // must still exist and hold its asset, so this cannot be called after that asset is reset or
    // the molds are swapped or shortened. Copies of a question share the asset and see the change
    // too.
    return const_cast<zarncli::TqGeometryAsset&>(*q.molds[1].geometryAsset);
}

TEST(LayoutMemoKey, EveryKeyedFieldChangesTheKey) {
    // Each entry moves one field, or one list's order or length, away from the value the question
    // starts with. An entry that set a field to the value it already has would fail the test
    // although the field is keyed.
    const std::vector<std::pair<const char*, TqChange>> changes = {
        {"mold name", [](TqQuestion& q) { q.molds[0].name = L"M-9"; }},
        {"mold order", [](TqQuestion& q) { std::swap(q.molds[0], q.molds[1]); }},
        {"mold count", [](TqQuestion& q) { q.molds.pop_back(); }},
        {"footprint x", [](TqQuestion& q) { q.molds[0].footprintXUm += 1; }},
        {"footprint z", [](TqQuestion& q) { q.molds[0].footprintZUm += 1; }},
        {"height", [](TqQuestion& q) { q.molds[0].heightUm += 1; }},
        {"weight", [](TqQuestion& q) { q.molds[0].weightKg = 12.5000001; }},
        {"round", [](TqQuestion& q) { q.molds[0].qCircleFootprint = true; }},
        {"mold asset id", [](TqQuestion& q) { q.molds[0].geometryAssetId = "x"; }},
        {"mold revision", [](TqQuestion& q) { q.molds[0].geometryAssetRevision = "x"; }},
        {"asset detached", [](TqQuestion& q) { q.molds[1].geometryAsset.reset(); }},
        {"asset schema", [](TqQuestion& q) { gAsset(q).schema = "other"; }},
        {"asset id", [](TqQuestion& q) { gAsset(q).assetId = "sha256:b"; }},
        {"asset revision", [](TqQuestion& q) { gAsset(q).revision = "r2"; }},
        {"asset validated", [](TqQuestion& q) { gAsset(q).qValidated = true; }},
        {"asset authoritative", [](TqQuestion& q) { gAsset(q).qAuthoritative = true; }},
        {"asset conservative", [](TqQuestion& q) { gAsset(q).qConservativeSolid = true; }},
        {"quantity", [](TqQuestion& q) { q.quantities[1] = 3; }},
        {"quantity count", [](TqQuestion& q) { q.quantities.push_back(0); }},
        {"arm type", [](TqQuestion& q) { q.arm.armType = TqArmType::OffsetArm; }},
        {"arm model", [](TqQuestion& q) { q.arm.model = L"arm-b"; }},
        {"max load", [](TqQuestion& q) { q.arm.maxLoadWeightKg = 500; }},
        {"diameter", [](TqQuestion& q) { q.arm.diameterUm += 1; }},
        {"envelope", [](TqQuestion& q) { q.arm.rotationEnvelopeDiameterUm = 1; }},
        {"spider diameter", [](TqQuestion& q) { q.arm.spiderDiameterUm += 1; }},
        {"straight spider", [](TqQuestion& q) { q.arm.straightSpiderDiameterUm = 1; }},
        {"dead height", [](TqQuestion& q) { q.arm.centerDeadHeightUm = 1; }},
        {"offset spider", [](TqQuestion& q) { q.arm.offsetArmSpiderDiameterUm = 1; }},
        {"offset vertical", [](TqQuestion& q) { q.arm.offsetArmVertDiameterUm = 1; }},
        {"offset y", [](TqQuestion& q) { q.arm.offsetArmSpiderYOffsetUm = 1; }},
        {"offset horizontal", [](TqQuestion& q) { q.arm.offsetArmHorzDiameterUm = 1; }},
        {"active riser", [](TqQuestion& q) { q.arm.offsetArmRiserHeightUm = 1; }},
        {"riser height", [](TqQuestion& q) { q.arm.offsetArmRiserHeightsUm[1] = 1; }},
        {"riser count", [](TqQuestion& q) { q.arm.offsetArmRiserHeightsUm.pop_back(); }},
        {"spider side", [](TqQuestion& q) { q.arm.spiders[1].side = TqSpiderSide::Single; }},
        {"spider size", [](TqQuestion& q) { q.arm.spiders[1].diameterUm = 1; }},
        {"spider height", [](TqQuestion& q) { q.arm.spiders[1].centerHeightUm = 1; }},
        {"spider count", [](TqQuestion& q) { q.arm.spiders.pop_back(); }},
        {"rule id", [](TqQuestion& q) { q.options.ruleProfile.id = L"other"; }},
        {"envelope rule", [](TqQuestion& q) { q.options.ruleProfile.qRequireEnvelope = false; }},
        {"dead height rule", [](TqQuestion& q) { q.options.ruleProfile.qUseCenterDeadHeight = false; }},
        {"overhang rule", [](TqQuestion& q) { q.options.ruleProfile.qAllowOverhangWithinEnvelope = true; }},
        {"constraint rule", [](TqQuestion& q) { q.options.ruleProfile.qRespectPlacementConstraints = false; }},
        {"riser rule", [](TqQuestion& q) { q.options.ruleProfile.qUseOffsetArmRiser = false; }},
        {"installed rule", [](TqQuestion& q) { q.options.ruleProfile.qAllowInstalledMove = true; }},
        {"count weight", [](TqQuestion& q) { q.options.ruleProfile.placedCountWeight = 1; }},
        {"utilisation weight", [](TqQuestion& q) { q.options.ruleProfile.spiderUtilizationWeight = 1; }},
        {"axis weight", [](TqQuestion& q) { q.options.ruleProfile.axisBalanceObjectiveWeight = 1; }},
        {"balance weight", [](TqQuestion& q) { q.options.ruleProfile.balanceWeightPenaltyWeight = 1; }},
        {"spacing weight", [](TqQuestion& q) { q.options.ruleProfile.spacingWeight = 1; }},
        {"oracle", [](TqQuestion& q) { q.options.ruleProfile.geometryOracleVersion = L"v2"; }},
        {"clearance min", [](TqQuestion& q) { q.options.ruleProfile.moldToMoldClearanceMinUm = 1; }},
        {"clearance target", [](TqQuestion& q) { q.options.ruleProfile.moldToMoldClearanceTargetUm = 1; }},
        {"mode", [](TqQuestion& q) { q.options.searchProfile.mode = TqSearchMode::deep; }},
        {"budget", [](TqQuestion& q) { q.options.searchProfile.timeBudgetMs += 1; }},
        {"budget stated", [](TqQuestion& q) { q.options.searchProfile.qTimeBudgetStated = true; }},
        {"variants", [](TqQuestion& q) { q.options.searchProfile.maxSequenceVariants = 7; }},
        {"seed", [](TqQuestion& q) { q.options.searchProfile.randomSeed = 2; }},
        {"deterministic", [](TqQuestion& q) { q.options.searchProfile.qDeterministic = false; }},
        {"profile", [](TqQuestion& q) { q.options.searchProfile.qProfile = true; }},
        {"load only", [](TqQuestion& q) { q.options.searchProfile.qLoadOnly = true; }},
        {"greedy", [](TqQuestion& q) { q.options.searchProfile.qUseGreedy = !q.options.searchProfile.qUseGreedy; }},
        {"vns",
         [](TqQuestion& q) { q.options.searchProfile.qUseSequenceVns = !q.options.searchProfile.qUseSequenceVns; }},
        {"evolutionary", [](TqQuestion& q) { q.options.searchProfile.qUseEvolutionaryDecoder = true; }},
        {"polar",
         [](TqQuestion& q) { q.options.searchProfile.qUsePolarRings = !q.options.searchProfile.qUsePolarRings; }},
        {"exact radial",
         [](TqQuestion& q) {
             // Flipped and not set to a fixed value, so the change is real whatever the default
             // is.
             q.options.searchProfile.qUseExactRadialAngles = !q.options.searchProfile.qUseExactRadialAngles;
         }},
        {"imported radial",
         [](TqQuestion& q) {
             q.options.searchProfile.qUseImportedRadialAngles = !q.options.searchProfile.qUseImportedRadialAngles;
         }},
        {"chinese", [](TqQuestion& q) { q.options.qCn = !q.options.qCn; }},
        {"constraint mold", [](TqQuestion& q) { q.constraints[0].moldIndex = 1; }},
        {"constraint angle", [](TqQuestion& q) { q.constraints[0].angleMilliDeg = 1; }},
        {"constraint spider", [](TqQuestion& q) { q.constraints[0].upper = false; }},
        {"constraint x", [](TqQuestion& q) { q.constraints[0].xUm = 1; }},
        {"constraint z", [](TqQuestion& q) { q.constraints[0].zUm = 1; }},
        {"constraint mode", [](TqQuestion& q) { q.constraints[0].mode = kTqPlacementFixedAngle; }},
        {"constraint order", [](TqQuestion& q) { std::swap(q.constraints[0], q.constraints[1]); }},
        {"constraint count", [](TqQuestion& q) { q.constraints.pop_back(); }},
    };
    const std::string base = TqQuestion().gKey();
    // The set starts with the unchanged key and then collects all the others. A change therefore
    // fails if the key ignores it, and also if it gives the same key as another change in the
    // table.
    std::set<std::string> keys{base};
    for (const auto& [label, change] : changes) {
        // A fresh question for each entry keeps the changes from adding up, so a failure points at
        // the one labelled field.
        TqQuestion question;
        change(question);
        EXPECT_TRUE(keys.insert(question.gKey()).second) << label;
    }
}

TEST(LayoutMemoKey, UnkeyedFieldsLeaveTheKeyAlone) {
    // Fields that may vary without splitting the key. Some entries change several at once, so a
    // failure names the group and not the field. The asset entries show that its id and revision
    // stand for its content: content changed under the same id and revision still finds the answer
    // stored before.
    const std::vector<std::pair<const char*, TqChange>> changes = {
        {"mold row", [](TqQuestion& q) { q.molds[0].rowExcel = 7; }},
        {"sequence and stock",
         [](TqQuestion& q) { q.molds[0].seq = 3, q.molds[0].minimumStock = 4, q.molds[0].moldCount = 5; }},
        {"copy and panel counts", [](TqQuestion& q) { q.molds[0].panelCount = 2, q.molds[0].minimumMachine = 1; }},
        {"colour and wall", [](TqQuestion& q) { q.molds[0].colorRgb = 0xff, q.molds[0].baseWallThicknessMm = 4; }},
        {"scheduler metadata",
         [](TqQuestion& q) {
             // The commas chain the assignments into one statement, and all three fields change
             // before the key is built.
             q.molds[0].heatMinutes = 9, q.molds[0].partsPerCycle = 2, q.molds[0].yieldGoodTenths = 5;
         }},
        {"yield stated", [](TqQuestion& q) { q.molds[0].qYieldStated = true; }},
        {"source and shape",
         [](TqQuestion& q) { q.molds[0].geometrySourceKind = "g", q.molds[0].shapeDefinitionId = "s"; }},
        {"instance id", [](TqQuestion& q) { q.molds[0].instanceId = L"copy-2"; }},
        {"other texts",
         [](TqQuestion& q) {
             q.molds[0].client = q.molds[0].sizeText = q.molds[0].colorHex = q.molds[0].material = L"x";
             q.molds[0].minMachineId = q.molds[0].otherFeatures = q.molds[0].paramMatch = L"y";
             q.molds[0].actualEquipment = q.molds[0].changeFrequency = L"z";
         }},
        {"dimensions",
         [](TqQuestion& q) {
             q.molds[0].statedDimensionsUm = {1, 2, 3};
         }},
        {"availability", [](TqQuestion& q) { q.molds[0].qAvailable = false; }},
        {"arm row", [](TqQuestion& q) { q.arm.rowExcel = 12; }},
        {"copy handle", [](TqQuestion& q) { q.constraints[1].copyHandle = 3; }},
        {"asset content", [](TqQuestion& q) { gAsset(q).orientations.push_back({}); }},
        {"asset shape", [](TqQuestion& q) { gAsset(q).shapeDefinitionId = "box"; }},
        {"asset copy",
         [](TqQuestion& q) {
             // An equal asset at another address gives the same key, so the key rests on the
             // asset's values and not on the pointer. Equal questions loaded separately can
             // therefore share an answer.
             q.molds[1].geometryAsset = std::make_shared<zarncli::TqGeometryAsset>(*q.molds[1].geometryAsset);
         }},
    };
    // This one key is the yardstick for all entries. It also relies on two separately built
    // questions giving the same bytes, although their assets lie at different addresses.
    const std::string base = TqQuestion().gKey();
    for (const auto& [label, change] : changes) {
        TqQuestion question;
        change(question);
        EXPECT_EQ(question.gKey(), base) << label;
    }
}

TEST(LayoutMemoKey, FormsNeverShareAKeyAndOnlyTheConstrainedFormReadsConstraints) {
    TqQuestion question;
    const std::string single = question.gKey(kMemoFormSingle);
    const std::string batch = question.gKey(kMemoFormBatch);
    EXPECT_EQ(std::set<std::string>({single, batch, question.gKey(kMemoFormConstrained)}).size(), 3u);
    // With the constraints gone the single and batch keys stay as they were, so questions that
    // differ only in constraints share one entry under those forms.
    question.constraints.clear();
    EXPECT_EQ(question.gKey(kMemoFormSingle), single);
    EXPECT_EQ(question.gKey(kMemoFormBatch), batch);
    // Pins the leading byte of a batch key, so a change at the front of the key's layout shows
    // here.
    EXPECT_EQ(static_cast<unsigned char>(batch[0]), 2u);
}

TEST(LayoutMemoKey, DefaultsTheSolveAppliesAnywayDoNotSplitTheKey) {
    // Two variant counts under one mode, and whether the key should treat them as the same
    // question.
    struct Case {
        TqSearchMode mode;
        std::int32_t variantsA;
        std::int32_t variantsB;
        bool qSameKey;
    };
    // Each mode has a floor below which the stated number of variants makes no difference. In
    // balanced mode 5 and 11 give one key while 11 and 12 give two, so the floor is 11; deep has
    // 16 and fast has 6. The last row forces the mode value 3 with a cast, and there 1 and 6 share
    // a key as they do in fast mode.
    const Case cases[] = {
        {TqSearchMode::balanced, 5, 11, true},      {TqSearchMode::balanced, 11, 12, false},
        {TqSearchMode::deep, 3, 16, true},          {TqSearchMode::deep, 16, 17, false},
        {TqSearchMode::fast, 2, 6, true},           {TqSearchMode::fast, 6, 7, false},
        {static_cast<TqSearchMode>(3), 1, 6, true},
    };
    for (const Case& c : cases) {
        TqQuestion a;
        a.options.searchProfile.mode = c.mode;
        a.options.searchProfile.maxSequenceVariants = c.variantsA;
        // Copied after the mode is set, so the two questions differ in nothing but the number of
        // variants.
        TqQuestion b = a;
        b.options.searchProfile.maxSequenceVariants = c.variantsB;
        EXPECT_EQ(a.gKey() == b.gKey(), c.qSameKey) << c.variantsA << " " << c.variantsB;
    }
    // Balanced raises an unstated budget to 60 and turns the sequence search on.
    TqQuestion a;
    a.options.searchProfile.mode = TqSearchMode::balanced;
    a.options.searchProfile.timeBudgetMs = 10;
    a.options.searchProfile.qUseSequenceVns = false;
    // Only the budget, 10 against 60, and the sequence search, off against on, will differ. Both
    // differences vanish once the balanced defaults are applied.
    TqQuestion b = a;
    b.options.searchProfile.timeBudgetMs = 60;
    b.options.searchProfile.qUseSequenceVns = true;
    EXPECT_EQ(a.gKey(), b.gKey());
    // The flag is keyed itself, so it is set on both sides. The keys now differ because of the
    // values that the defaults no longer level out, and not because of the flag.
    a.options.searchProfile.qTimeBudgetStated = b.options.searchProfile.qTimeBudgetStated = true;
    EXPECT_NE(a.gKey(), b.gKey());
}

// Several reasons can hold at once, but only one is returned. The order shown is live deadline,
// profile, asset without id, then solver scope.
TEST(LayoutMemoKey, RefusalsComeInTheirOrder) {
    static const TqLayoutProfile profile;
    struct Case {
        const char* label;
        TqChange change;
        TqLayoutMemoRefusal expected;
    };
    // Balanced mode raises the unstated 0 to a real budget, so without the deterministic flag the
    // clock can cut the search short. The cases below each undo one part of this: a stated 0 stays
    // 0, and fast mode does not raise it, so neither has a deadline. Fast mode with 1 has one
    // again.
    auto live = [](TqQuestion& q) {
        q.options.searchProfile.qDeterministic = false;
        q.options.searchProfile.mode = TqSearchMode::balanced;
        q.options.searchProfile.timeBudgetMs = 0;
    };
    // Leaves the asset attached and empties only its id. A mold with no asset at all is not
    // refused, as the last case shows.
    auto withoutId = [](TqQuestion& q) { gAsset(q).assetId.clear(); };
    // The cases that combine two or three reasons expect the earliest one, which is what fixes the
    // order. The lambdas refer to the helpers above by reference, so the table must not outlive
    // them.
    const Case cases[] = {
        {"plain", [](TqQuestion&) {}, kMemoRefusalNone},
        {"balanced unstated 0 is live", live, kMemoRefusalLiveDeadline},
        {"deterministic balanced", [&](TqQuestion& q) { live(q), q.options.searchProfile.qDeterministic = true; },
         kMemoRefusalNone},
        {"balanced stated 0", [&](TqQuestion& q) { live(q), q.options.searchProfile.qTimeBudgetStated = true; },
         kMemoRefusalNone},
        {"fast 0", [&](TqQuestion& q) { live(q), q.options.searchProfile.mode = TqSearchMode::fast; },
         kMemoRefusalNone},
        {"fast 1",
         [&](TqQuestion& q) {
             live(q), q.options.searchProfile.mode = TqSearchMode::fast, q.options.searchProfile.timeBudgetMs = 1;
         },
         kMemoRefusalLiveDeadline},
        {"live before profile", [&](TqQuestion& q) { live(q), q.options.searchProfile.qProfile = true, withoutId(q); },
         kMemoRefusalLiveDeadline},
        {"profile before asset", [&](TqQuestion& q) { q.options.searchProfile.qProfile = true, withoutId(q); },
         kMemoRefusalProfile},
        {"asset without id", withoutId, kMemoRefusalAssetWithoutId},
        {"no asset is fine", [](TqQuestion& q) { q.molds[1].geometryAsset.reset(); }, kMemoRefusalNone},
    };
    for (const Case& c : cases) {
        TqQuestion question;
        c.change(question);
        EXPECT_EQ(gLayoutMemoRefusal(question.molds, question.options), c.expected) << c.label;
    }
    // The solver-scope reason needs a variable outside the question, so it is checked apart from
    // the table.
    TqQuestion question;
    withoutId(question);
    // Only the pointer being set matters here. The profile is a const object, so nothing may write
    // through this pointer.
    tqlayout::gpLayoutProfile = const_cast<TqLayoutProfile*>(&profile);
    EXPECT_EQ(gLayoutMemoRefusal(question.molds, question.options), kMemoRefusalAssetWithoutId);
    // With the asset gone the earlier reason no longer holds, and the solver scope shows through.
    question.molds[1].geometryAsset.reset();
    EXPECT_EQ(gLayoutMemoRefusal(question.molds, question.options), kMemoRefusalSolverScope);
    // Left set, this would make later tests on this thread see a refusal. The checks above are
    // EXPECT and not ASSERT, so a failed one still reaches this line.
    tqlayout::gpLayoutProfile = nullptr;
}

// The list of the copies, each with quantity 1.
TqQuestion gExpanded(const TqQuestion& grouped, const std::vector<std::int32_t>& counts) {
    // The copy shares its assets with the grouped question, so an id cleared there is cleared here
    // as well. The constraints are carried over as they are, without renumbering their mold
    // indexes.
    TqQuestion expanded = grouped;
    expanded.molds.clear();
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // Counts of {2, 1} give M-1, M-1, M-2. A count of 0 or below adds nothing, so {-1, 1}
        // gives just M-2.
        for (std::int32_t copy = 0; copy < counts[i]; ++copy) expanded.molds.push_back(grouped.molds[i]);
    }
    // Sized after the molds are listed, so the two lists match; with counts {0, 0} both are empty.
    expanded.quantities.assign(expanded.molds.size(), 1);
    return expanded;
}

TEST(LayoutMemoKey, CopiesKeyAndRefuseAsTheListOfTheirCopies) {
    // Covers several copies of either mold, a mold without copies, a negative count, and a list
    // that comes out empty.
    const std::vector<std::int32_t> countCases[] = {{2, 1}, {1, 3}, {0, 2}, {-1, 1}, {0, 0}, {3, 0}};
    for (const std::vector<std::int32_t>& counts : countCases) {
        SCOPED_TRACE(::testing::PrintToString(counts));
        TqQuestion grouped;
        const TqLayoutMoldCopies copies{grouped.molds, counts};
        // Built before the asset id is cleared below. The asset is shared, so both keys must be
        // compared while the id is still there.
        const TqQuestion expanded = gExpanded(grouped, counts);
        for (const TqLayoutMemoForm form : {kMemoFormSingle, kMemoFormConstrained}) {
            EXPECT_EQ(gLayoutMemoKey(form, copies, grouped.arm, grouped.constraints, grouped.options),
                      expanded.gKey(form));
        }
        // An asset without an id refuses only when its mold has a copy.
        gAsset(grouped).assetId.clear();
        // With counts {3, 0} the second mold has no copy, so its missing id does not matter; with
        // {-1, 1} it has one and the question is refused.
        EXPECT_EQ(gLayoutMemoRefusal(copies, grouped.options),
                  counts[1] >= 1 ? kMemoRefusalAssetWithoutId : kMemoRefusalNone);
        // The grouped list must be refused exactly when its written-out form is, whatever the
        // counts.
        EXPECT_EQ(gLayoutMemoRefusal(copies, grouped.options),
                  gLayoutMemoRefusal(gExpanded(grouped, counts).molds, grouped.options));
    }
}

// An answer solved while one of these variables is set may depend on something the key does not
// hold, so one being set is enough to refuse the question.
TEST(LayoutMemoKey, EachPerThreadSolverVariableRefusesTheQuestion) {
    TqLayoutProfile profile;
    tqlayout::TqShapeProbeLedger ledger;
    TqLayoutRuleProfile rules;
    tqlayout::TqSearchDeadline deadline;
    tqlayout::TqShapeProposalPolicy policy;
    // Each setter puts one variable into a refusing state for true and back to its neutral value
    // for false. Several point at the locals above, so they must be reset before the test returns
    // or they would dangle.
    const std::vector<std::function<void(bool)>> setters = {
        [&](bool q) { tqlayout::gpLayoutProfile = q ? &profile : nullptr; },
        [](bool q) { tqlayout::gMinimumMoldToMoldClearanceUm = q ? 1 : 0; },
        [](bool q) { tqlayout::gAllowOverhangWithinEnvelope = q; },
        [&](bool q) { tqlayout::gpShapeProbeLedger = q ? &ledger : nullptr; },
        [&](bool q) { tqlayout::gpShapeCandidateGateProfile = q ? &rules : nullptr; },
        [&](bool q) { tqlayout::gpShapeCandidateGateDeadline = q ? &deadline : nullptr; },
        [&](bool q) { tqlayout::gpShapeProposalPolicy = q ? &policy : nullptr; },
    };
    // Deterministic and with a complete asset id, so this question gives no reason of its own to
    // be refused.
    const TqQuestion question;
    for (std::size_t i = 0; i < setters.size(); ++i) {
        setters[i](true);
        EXPECT_EQ(gLayoutMemoRefusal(question.molds, question.options), kMemoRefusalSolverScope) << i;
        // Resetting before the next turn leaves one variable set at a time. The check that follows
        // shows that this variable alone caused the refusal and that nothing stays behind for the
        // next one.
        setters[i](false);
        EXPECT_EQ(gLayoutMemoRefusal(question.molds, question.options), kMemoRefusalNone) << i;
    }
}

}  // namespace
}  // namespace layout_memo_key_test
