// The pieces the edit-invariant suite's sections stand on: the two reason checks, the
// edit-invariant and discrete-angle problems with the saved form of the latter, the scheduled
// quantity of an owner, the diagnostic search, and the frame's catch rules and titles.
#include "selfcheck/schedule/edit_invariants/edit_invariant_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "selfcheck/schedule/edit_invariants/edit_invariant_suite.h"
#include "selfcheck/schedule/edit_invariants/edit_reason_checks.h"

namespace zarncli {
namespace edit_invariant_fixtures_test {
namespace {

std::vector<TzDiagnostic> gReasons(const std::vector<std::wstring>& codes) {
    std::vector<TzDiagnostic> reasons;
    for (const std::wstring& code : codes) reasons.push_back(TzDiagnostic{code, L"", L"", {}});
    return reasons;
}

TEST(EditReasonChecks, TheRoomAndEditReasonsAgainstTheExpectedCode) {
    struct TqRoomCase {
        std::wstring actual;
        std::wstring expected;
        std::vector<std::wstring> texts;
    };
    // An empty actual code is printed as <empty>; when the expected code is empty too, the check
    // adds nothing.
    const TqRoomCase roomCases[] = {
        {L"", L"mold_capacity_exceeded", {L"room reasonCode: expected mold_capacity_exceeded, got <empty>"}},
        {L"", L"", {}},
    };
    for (const TqRoomCase& room : roomCases) {
        TzRoomStretch stretch;
        stretch.reason.code = room.actual;
        TqCliErrorList errors;
        oExpectRoomReason(stretch, room.expected, errors);
        EXPECT_EQ(errors, room.texts) << gUtf8FromWide(room.expected);
    }

    struct TqEditCase {
        std::wstring reasonCode;
        std::vector<std::wstring> reasons;
        std::wstring expected;
        std::vector<std::wstring> texts;
    };
    // The check looks at two places on its own account, the reasonCode field and the structured
    // reasons, so one answer can give no, one or two errors. The second row has the right code but
    // no reasons and gives one; the third is wrong in both and gives two, the code's error first.
    // The last row shows that codes are compared with case.
    const TqEditCase editCases[] = {
        // Only the first structured reason counts.
        {L"mold_copy_held", {L"mold_copy_held", L"dispatch_protected"}, L"mold_copy_held", {}},
        {L"mold_copy_held", {}, L"mold_copy_held", {L"structured edit reasons did not retain mold_copy_held"}},
        {L"",
         {L"mold_transfer_lag_conflict"},
         L"mold_copy_held",
         {L"reasonCode: expected mold_copy_held, got <empty>", L"structured edit reasons did not retain mold_copy_held"}},
        {L"Mold_copy_held",
         {L"Mold_copy_held"},
         L"mold_copy_held",
         {L"reasonCode: expected mold_copy_held, got Mold_copy_held",
          L"structured edit reasons did not retain mold_copy_held"}},
    };
    for (const TqEditCase& edit : editCases) {
        TzScheduleEditResult result;
        result.reasonCode = edit.reasonCode;
        result.reasons = gReasons(edit.reasons);
        TqCliErrorList errors;
        oExpectScheduleEditReason(result, edit.expected, errors);
        EXPECT_EQ(errors, edit.texts) << gUtf8FromWide(edit.reasonCode);
    }
}

TEST(EditInvariantFixtures, TheEditInvariantProblemWithTwoCopiesNoLagAndTwoPieces) {
    // The arguments come back below as two mold copies, a transfer lag of 0 and an order for 2
    // pieces.
    const TzProblem problem = gScheduleEditInvariantProblem(2, 0, 2);
    EXPECT_EQ(problem.schema, L"zarn.scheduler.problem.v2");
    EXPECT_EQ(problem.firstDate, L"2026-07-30");
    EXPECT_EQ(problem.lastDate, L"2026-07-30");
    EXPECT_EQ(problem.moldTransferLagSlots, 0);
    EXPECT_EQ(problem.moldToMoldClearance, (TqClearanceConstraint{150000, 300000}));
    EXPECT_EQ(problem.editPolicy, TzEditPolicy{});
    EXPECT_EQ(problem.scheduleRuleProfile, TzProblem{}.scheduleRuleProfile);

    const std::vector<TqMold>& molds = problem.factory.moldManager.gMolds();
    // Two copies of one mold become two entries with the same name. Each carries the full
    // moldCount of 2, not 1, so adding up moldCount over the entries would give 4.
    ASSERT_EQ(molds.size(), 2u);
    for (const TqMold& mold : molds) {
        EXPECT_EQ(mold.name, L"MOLD-X");
        EXPECT_EQ(mold.moldCount, 2);
        EXPECT_EQ(mold.footprintXUm, 400000);
        EXPECT_EQ(mold.footprintZUm, 400000);
        EXPECT_EQ(mold.heightUm, 300000);
        EXPECT_EQ(mold.weightKg, 40.0);
        EXPECT_EQ(mold.partsPerCycle, 1);
        EXPECT_EQ(mold.yieldGoodTenths, 1000);
        EXPECT_EQ(mold.colorRgb, -1);
        EXPECT_EQ(mold.heatMinutes, -1);
        EXPECT_FALSE(mold.qCircleFootprint);
        EXPECT_TRUE(mold.geometryAssetId.empty());
        EXPECT_EQ(mold.geometryAsset, nullptr);
    }
    // The instance id is what tells the two copies apart; the loop above expects the same values
    // of both.
    EXPECT_NE(molds[0].instanceId, molds[1].instanceId);

    ASSERT_EQ(problem.machineDayConfigs.size(), 2u);
    const wchar_t* machines[] = {L"M1", L"M2"};
    for (std::size_t i = 0; i < 2; ++i) {
        const TzMachineDayConfig& config = problem.machineDayConfigs[i];
        EXPECT_EQ(config.machineId, machines[i]);
        EXPECT_EQ(config.date, L"2026-07-30");
        EXPECT_TRUE(config.qAvailable);
        EXPECT_EQ(config.cycleSlotCount, 3);
        EXPECT_EQ(config.nominalCycleMinutes, 0);
        EXPECT_EQ(config.declaredTurnsPerArm, 0);
        // The start minute is absent, which is not the same as a start at minute 0.
        EXPECT_FALSE(config.machineDayStartMinute.has_value());
        ASSERT_EQ(config.arms.size(), 2u);
        EXPECT_EQ(config.arms[0].armId, L"A");
        EXPECT_EQ(config.arms[1].armId, L"B");
        for (const TzMachineArm& arm : config.arms) {
            EXPECT_EQ(arm.armType, L"Straight");
            EXPECT_TRUE(arm.qAvailable);
            EXPECT_TRUE(arm.qLayoutCapable);
            EXPECT_EQ(arm.armSpec.model, L"Edit invariant arm");
            EXPECT_EQ(arm.armSpec.diameterUm, 2600000);
            EXPECT_EQ(arm.armSpec.rotationEnvelopeDiameterUm, 2600000);
            EXPECT_EQ(arm.armSpec.spiderDiameterUm, 2600000);
            EXPECT_EQ(arm.armSpec.straightSpiderDiameterUm, 2600000);
            EXPECT_EQ(arm.armSpec.centerDeadHeightUm, 420000);
            EXPECT_EQ(arm.armSpec.maxLoadWeightKg, 0.0);
        }
    }

    ASSERT_EQ(problem.products.size(), 1u);
    EXPECT_EQ(problem.products[0], (TzNettingProduct{L"PRODUCT-X", L"PRODUCT-X", L"MOLD-X", {}, L"2026-06-24"}));
    ASSERT_EQ(problem.orders.size(), 1u);
    const TzNettingOrder& order = problem.orders[0];
    EXPECT_EQ(order.orderId, L"JOB-X");
    EXPECT_EQ(order.number, L"JOB-X");
    EXPECT_EQ(order.productId, L"PRODUCT-X");
    // The piece count fills the ordered, least and greatest quantity alike.
    EXPECT_EQ(order.orderedQty, 2);
    EXPECT_EQ(order.minQty, 2);
    EXPECT_EQ(order.maxQty, 2);
    EXPECT_EQ(order.dueDate, L"2026-07-30");
    EXPECT_EQ(order.priority, 80);
    // The job comes from the netting of the order.
    ASSERT_EQ(problem.jobs.size(), 1u);
    EXPECT_EQ(problem.jobs[0].jobId, L"JOB-X");
    EXPECT_EQ(problem.jobs[0].moldId, L"MOLD-X");
    EXPECT_EQ(problem.jobs[0].targetToMakeGoodQty, 2);
    EXPECT_TRUE(problem.netting.qDerived);
    EXPECT_TRUE(problem.declarationIssues.empty());
}

TEST(EditInvariantFixtures, TheDiscreteAngleProblemWithoutAnAsset) {
    // The 3 is met again in both the cycle count and the ordered quantity; the saved form further
    // down has 2 in both places.
    const TzProblem problem = gD5DiscreteAngleScheduleProblem(nullptr, 3);
    ASSERT_EQ(problem.factory.moldManager.gSize(), 1);
    const TqMold& mold = problem.factory.moldManager[0];
    EXPECT_EQ(mold.name, L"D5-MOLD");
    // A null asset must leave no trace: no pointer, no id and no revision, and the circle flag
    // stays false, whereas the saved form made with an asset writes it as true.
    EXPECT_EQ(mold.geometryAsset, nullptr);
    EXPECT_TRUE(mold.geometryAssetId.empty());
    EXPECT_TRUE(mold.geometryAssetRevision.empty());
    EXPECT_FALSE(mold.qCircleFootprint);
    EXPECT_EQ(mold.footprintXUm, 300000);
    EXPECT_EQ(mold.heightUm, 100000);
    EXPECT_EQ(problem.layoutSearchProfile.maxSequenceVariants, 1);
    EXPECT_TRUE(problem.layoutSearchProfile.qUsePolarRings);
    ASSERT_EQ(problem.machineDayConfigs.size(), 1u);
    EXPECT_EQ(problem.machineDayConfigs[0].cycleSlotCount, 3);
    ASSERT_EQ(problem.machineDayConfigs[0].arms.size(), 1u);
    EXPECT_EQ(problem.machineDayConfigs[0].arms[0].armSpec.spiderDiameterUm, 440000);
    // Only the spider diameter is set here and diameterUm stays 0, unlike the arms of the
    // edit-invariant problem, where both are 2600000.
    EXPECT_EQ(problem.machineDayConfigs[0].arms[0].armSpec.diameterUm, 0);
    ASSERT_EQ(problem.orders.size(), 1u);
    EXPECT_EQ(problem.orders[0].orderedQty, 3);
    EXPECT_EQ(problem.orders[0].priority, 100);
}

TEST(EditInvariantFixtures, TheSavedDiscreteAngleProblemByteForByte) {
    // Only the id and the revision are filled in, as these are what the saved problem carries of
    // the asset; the text holds no geometry.
    TqGeometryAsset asset;
    asset.assetId = "sha256:00000000000000000000000000000000000000000000000000000000000000ab";
    asset.revision = "fixture-7";
    // The adjacent literals join into one string without separators, so key order, spacing and
    // number form all count. Lengths are in millimetres here and in micrometres in the problem
    // above: a footprint of 300 against 300000, a spider of 440 against 440000.
    EXPECT_EQ(
        gD5SavedScheduleProblemJson(asset),
        R"({"schema":"zarn.scheduler.problem.v2","basePlan":"automatic",)"
        R"("plan":{"schema":"zarn.schedule.plan.v3","firstDate":"2026-08-11","lastDate":"2026-08-11","loads":[]},)"
        R"("moldTransferLagSlots":1,"moldToMoldClearance":{"minMm":0,"targetMm":0},)"
        R"("layoutSearchProfile":{"mode":"fast","maxSequenceVariants":1,"qDeterministic":true,"qUsePolarRings":true},)"
        R"("machineDayConfigs":[{"date":"2026-08-11","machineId":"D5-MACHINE","qAvailable":true,"cycleSlotCount":2,)"
        R"("arms":[{"armId":"D5-ARM","armType":"Straight","qAvailable":true,"model":"D5 tight straight arm",)"
        R"("straightSpiderDiameterMm":440,"spiderDiameterMm":440,"rotationEnvelopeDiameterMm":440,)"
        R"("centerDeadHeightMm":0}]}],)"
        R"("molds":[{"moldId":"D5-MOLD","moldInstanceIds":["D5-MOLD-1"],"footprintXMm":300,"footprintZMm":300,)"
        R"("heightMm":100,"weightKg":10,"qCircleFootprint":true,)"
        R"("geometryAssetId":"sha256:00000000000000000000000000000000000000000000000000000000000000ab",)"
        R"("geometryAssetRevision":"fixture-7"}],)"
        R"("products":[{"productId":"D5-PRODUCT","name":"D5-PRODUCT","heldSince":"2026-08-10","moldId":"D5-MOLD"}],)"
        R"("netting":{"orders":[{"orderId":"D5-JOB","number":"D5-JOB","productId":"D5-PRODUCT","orderedQty":2,)"
        R"("dueDate":"2026-08-11","priority":100}]}})");
}

TEST(EditInvariantFixtures, TheScheduledQuantityOfOneOwnerAndTheDiagnosticSearch) {
    EXPECT_EQ(gCliScheduledJobQty(TzFactoryScheduleCand{}, L"JOB-X"), 0);

    TzArmLoad load;
    load.armId = L"A";
    // JOB-Y and the lower-case job-x are decoys: owners must match exactly, including case.
    load.services = {{L"JOB-X", L"PRODUCT-X", L"MOLD-X", 2}, {L"JOB-Y", L"PRODUCT-Y", L"MOLD-X", 5},
                     {L"job-x", L"PRODUCT-X", L"MOLD-X", 7}};
    TzMachineDay day;
    day.cycleSlots = {TzCycleSlot{1, {load}}, TzCycleSlot{2, {load}}};
    TzFactoryScheduleCand candidate;
    candidate.machineDays = {day, day};
    // JOB-X has 2 in each load, over 2 cycles and 2 days: 2 * 2 * 2 = 8. Ignoring case would give
    // (2 + 7) * 4 = 36.
    EXPECT_EQ(gCliScheduledJobQty(candidate, L"JOB-X"), 8);
    EXPECT_EQ(gCliScheduledJobQty(candidate, L"JOB-Z"), 0);

    TzResult result;
    EXPECT_FALSE(qScheduleHasDiagnostic(result, L"MOLD_WEIGHT_INVALID"));
    // The code searched for stands second, so the search must go past the first entry, unlike the
    // reason check above.
    result.diagnostics = gReasons({L"MOLD_DIMENSIONS_INVALID", L"MOLD_WEIGHT_INVALID"});
    EXPECT_TRUE(qScheduleHasDiagnostic(result, L"MOLD_WEIGHT_INVALID"));
    EXPECT_FALSE(qScheduleHasDiagnostic(result, L"mold_weight_invalid"));
}

// A section that asks for the problem, and one that throws whatever it is told.
void oTransformSection(const TqEditInvariantTransform& transform, TqCliErrorList& errors) {
    // The default problem gets this date only from the transform, so an error here means the
    // transform did not take effect. An empty transform throws at the call, before anything is
    // added.
    if (transform(TzProblem{}).firstDate != L"2026-07-30") errors.push_back(L"not transformed");
}
void oThrowingSection(const TqEditInvariantTransform&, TqCliErrorList& errors) {
    // Written before the throw, to show whether errors collected so far survive a caught
    // exception.
    errors.push_back(L"before");
    throw std::runtime_error("gone");
}
// An int is no std::exception, so it gets past a handler for standard exceptions.
void oThrowingNonStandardSection(const TqEditInvariantTransform&, TqCliErrorList&) { throw 7; }

TEST(EditInvariantFrame, SectionsCatchOnlyWhereTheTableSaysAndTheTableKeepsItsTitles) {
    const TqEditInvariantTransform dated = [](TzProblem problem) {
        problem.firstDate = L"2026-07-30";
        return problem;
    };
    // The third value of a section decides what happens to an exception: with nullptr it leaves
    // the runner, with a text it is caught and recorded as that text followed by the exception's
    // own message.
    const std::vector<TqCliScheduleTestResult> results = gRunEditInvariantSections(
        {{L"one", oTransformSection, nullptr}, {L"two", oThrowingSection, L"the proof threw: "}}, dated);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].caseName, L"one");
    EXPECT_TRUE(results[0].ok);
    // The runner leaves the parity text empty.
    EXPECT_EQ(results[0].shadowParity, L"");
    EXPECT_EQ(results[1].caseName, L"two");
    EXPECT_FALSE(results[1].ok);
    // The earlier error is kept and the caught one comes after it: the prefix "the proof threw: "
    // plus "gone".
    EXPECT_EQ(results[1].errors, (std::vector<std::wstring>{L"before", L"the proof threw: gone"}));

    // An empty transform is caught where the section catches, and leaves otherwise.
    const TqEditInvariantTransform empty;
    // An empty prefix is not a null one: it still catches and merely puts nothing in front.
    const std::vector<TqCliScheduleTestResult> caught =
        gRunEditInvariantSections({{L"one", oTransformSection, L""}}, empty);
    ASSERT_EQ(caught.size(), 1u);
    // Only the count is checked, because the message of std::bad_function_call differs between
    // standard libraries.
    EXPECT_EQ(caught[0].errors.size(), 1u);
    EXPECT_THROW(gRunEditInvariantSections({{L"one", oTransformSection, nullptr}}, empty), std::bad_function_call);
    // Without a prefix the exception ends the whole run, so no records come back, not even the
    // "before" already collected.
    EXPECT_THROW(gRunEditInvariantSections({{L"two", oThrowingSection, nullptr}}, dated), std::runtime_error);
    // The prefix is given, yet the thrown int still leaves the runner.
    EXPECT_THROW(gRunEditInvariantSections({{L"three", oThrowingNonStandardSection, L""}}, dated), int);

    // Sections 1, 2, 4 and 5 catch (the first two without a prefix); section 3 and the sixteen
    // entries of sections 6 to 19 do not.
    const std::vector<TqEditInvariantSection>& table = gEditInvariantSectionTable();
    ASSERT_EQ(table.size(), 21u);
    // std::nullopt stands for a null prefix and L"" for an empty one; they must stay distinct,
    // since the first lets exceptions out and the second catches them.
    const std::vector<std::optional<std::wstring>> prefixes = {
        L"", L"", std::nullopt, L"the discrete-angle schedule proof threw: ", L"the schedule reopen proof threw: "};
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The null test comes first because a std::wstring must not be built from a null pointer.
        // Going through a string also compares the text and not the address of the literal.
        const std::optional<std::wstring> prefix =
            table[i].caughtPrefix == nullptr ? std::nullopt : std::optional<std::wstring>(table[i].caughtPrefix);
        // Entries past the listed five, index 5 to 20, must have no prefix, so a new catching
        // section needs its place in the list above.
        EXPECT_EQ(prefix, i < prefixes.size() ? prefixes[i] : std::nullopt) << i;
    }
}

}  // namespace
}  // namespace edit_invariant_fixtures_test
}  // namespace zarncli
