// The check of a manual edit's arm load: validation, sharing, thermal windows, layout input
// and the layout solver's answer, with the exact codes, references and order of the findings.
#include "scheduler/solve/schedule_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scheduler/problem/problem_reader.h"
#include "scheduler/problem/validate_problem.h"
#include "support/scheduler_layout_fixtures.h"

namespace schedule_check_test {
namespace {

using Json = nlohmann::ordered_json;

// The heating target follows from the minimum: heatMin 18 gives a target of 20, heatMin 30 gives
// 32. Cooling is the same in every recipe, so two molds built here can conflict in their heating
// minutes or in their standing, but not in cooling.
Json gRecipe(const char* standing, int heatMin, int heatMax) {
    return {{"standing", standing},
            {"heating", {{"minimumMinutes", heatMin}, {"targetMinutes", heatMin + 2}, {"maximumMinutes", heatMax},
                         {"basis", "measured"}}},
            {"cooling", {{"minimumMinutes", 15}, {"targetMinutes", 20}, {"maximumMinutes", 30}, {"basis", "measured"}}}};
}

// The footprint is a square of sizeMm, and the length of copies is the number of pieces the mold
// has. A null recipe leaves the cycleRecipe key out of the document instead of writing a JSON
// null.
Json gMold(const char* moldId, int sizeMm, std::vector<std::string> copies, Json recipe = nullptr) {
    // The fixed 10 kg decides the weight case: three copies make 30 kg, over the 25 kg of arm W
    // and far below the 500 kg of arm S.
    Json mold = {{"moldId", moldId}, {"footprintXMm", sizeMm}, {"footprintZMm", sizeMm}, {"heightMm", 300},
                 {"weightKg", 10},   {"moldInstanceIds", copies}};
    if (!recipe.is_null()) mold["cycleRecipe"] = recipe;
    return mold;
}

// Machine R1 on 2024-03-05 with arms S (1600 mm spider), W (1800 mm, 25 kg limit) and N
// (without layout geometry). Molds of approved windows: B300 (two copies), B400 and B500
// (eight each); F is forbidden, D needs more heat than B400 allows, C is conditional.
// Clearance 20 mm minimum, 40 mm target.
Json gDocument() {
    // The edits built by gEdit name this date and machine, so both must change together. Arm N is
    // declared on the machine and in the day's configuration but has no diameter, dead height or
    // weight limit; an edit can therefore target it and still lack layout input.
    Json document = Json::parse(R"({
      "schema": "zarn.scheduler.problem.v2",
      "plan": {"firstDate": "2024-03-04", "lastDate": "2024-03-10"},
      "moldToMoldClearance": {"minMm": 20, "targetMm": 40},
      "machines": [{"machineId": "R1", "arms": [{"armId": "S"}, {"armId": "W"}, {"armId": "N"}]}],
      "machineDayConfigs": [{"date": "2024-03-05", "machineId": "R1", "cycleSlotCount": 4, "arms": [
        {"armId": "S", "straightSpiderDiameterMm": 1600, "centerDeadHeightMm": 300, "maxLoadWeightKg": 500},
        {"armId": "W", "straightSpiderDiameterMm": 1800, "centerDeadHeightMm": 300, "maxLoadWeightKg": 25},
        {"armId": "N"}]}],
      "molds": [],
      "products": [], "netting": {"orders": []}
    })");
    // Numbers the copies from 1, so B300 with a count of 2 gets B300#1 and B300#2. An edit asking
    // for three B300 goes past that list.
    const auto copies = [](const char* moldId, int count) {
        std::vector<std::string> ids;
        for (int i = 1; i <= count; ++i) ids.push_back(std::string(moldId) + "#" + std::to_string(i));
        return ids;
    };
    // The order of the entries matters: the invalid-problem test damages the mold at index 0,
    // which is B300, the same mold its edit places.
    Json& molds = document["molds"];
    molds.push_back(gMold("B300", 300, copies("B300", 2), gRecipe("approved", 18, 26)));
    molds.push_back(gMold("B400", 400, copies("B400", 8), gRecipe("approved", 18, 26)));
    molds.push_back(gMold("B500", 500, copies("B500", 8), gRecipe("approved", 18, 26)));
    molds.push_back(gMold("F", 300, copies("F", 1), gRecipe("forbidden", 18, 26)));
    // D starts at 30 minutes of heating while the B molds end at 26, so no heating time suits
    // both. Loaded without them, D has an ordinary approved window.
    molds.push_back(gMold("D", 300, copies("D", 1), gRecipe("approved", 30, 40)));
    // C has the minutes of the B molds and differs in its standing alone, so a finding it causes
    // comes from the standing and not from a window conflict.
    molds.push_back(gMold("C", 300, copies("C", 1), gRecipe("conditional", 18, 26)));
    return document;
}

// Passes the document as text through the problem reader. The reader does not stand in for
// validation: a mold without its height still comes back as a problem, which qValidateProblem then
// refuses. The default argument builds a fresh document at each call.
TzProblem gProblem(const Json& document = gDocument()) {
    return zarncli::gSchedulerProblemFromJsonText(document.dump());
}

// Date and machine are fixed to the configured day, so a case varies only the arm and the load.
// Entries stay in the given order and a repeated mold is not merged, which the case with B300 in
// two entries depends on.
TzManualEdit gEdit(const wchar_t* armId, std::vector<std::pair<const wchar_t*, std::int32_t>> molds) {
    TzManualEdit edit{L"place", L"2024-03-05", L"R1", 2, armId, {}};
    for (const auto& [moldId, qty] : molds) edit.moldQtys.push_back({moldId, qty, {}, false});
    return edit;
}

// The parts of a diagnostic that the tests spell out by hand. The defaulted comparison lets whole
// vectors be compared, so a missing, extra or reordered finding fails the test.
struct TqFinding {
    std::wstring code;
    std::wstring message;
    std::wstring ref;
    bool operator==(const TqFinding&) const = default;
};

std::vector<TqFinding> gFindings(const TzCheckResult& result) {
    std::vector<TqFinding> findings;
    for (const TzDiagnostic& diagnostic : result.diagnostics) {
        findings.push_back({diagnostic.code, diagnostic.message, diagnostic.ref});
    }
    return findings;
}

// Keeps the order of the findings, since the tests fix the order as well as the codes.
std::vector<std::wstring> gCodes(const TzCheckResult& result) {
    std::vector<std::wstring> codes;
    for (const TzDiagnostic& diagnostic : result.diagnostics) codes.push_back(diagnostic.code);
    return codes;
}

const TqFinding kWindow{L"SCHEDULE_CHECK_PROCESS_WINDOW", L"", L"R1"};

TEST(ScheduleCheck, AnInvalidProblemAnswersWithItsOwnDiagnosticsOnly) {
    Json document = gDocument();
    document["molds"][0].erase("heightMm");
    const TzProblem problem = gProblem(document);
    std::vector<TzDiagnostic> validation;
    // An assertion, not an expectation: if the problem passed validation, the comparison with
    // these diagnostics at the end would prove nothing.
    ASSERT_FALSE(qValidateProblem(problem, validation));
    const TzCheckResult result = gCheckSchedule({problem, gEdit(L"S", {{L"B300", 1}})});
    EXPECT_EQ(result.resultCode, TzResultCode::InvalidProblem);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.fitSignal, TzFitSignal::Red);
    // With no layout solved there is no measured clearance, and -1 marks that; 0 would read as
    // molds that touch.
    EXPECT_EQ(result.clearanceUm, -1);
    EXPECT_EQ(result.fitWitness, TzFitWitness{});
    EXPECT_EQ(result.fitRepresentations.fidelity, TzFitFidelity::Conservative);
    // Equality of the full diagnostics, not just their codes, shows that the check adds nothing of
    // its own to what validation found.
    EXPECT_EQ(result.diagnostics, validation);
}

TEST(ScheduleCheck, RefusalsAndTheirFindingsInOrder) {
    struct Case {
        const char* name;
        TzManualEdit edit;
        TzResultCode code;
        bool ok;
        TzFitSignal signal;
        std::vector<std::wstring> codes;
    };
    TzManualEdit unknownArm = gEdit(L"Q", {{L"B300", 1}});
    // Two entries of B300 with 2 and 1 make 3 against two copies, though neither entry is too
    // large alone, so quantities must be summed per mold. The order differs by cause: a copy or
    // layout refusal stands before the window finding, while missing geometry follows it. Process
    // refusals leave the window finding out.
    const Case cases[] = {
        {"an invalid edit", unknownArm, TzResultCode::InvalidProblem, false, TzFitSignal::Red,
         {L"EDIT_TARGET_ARM_UNKNOWN"}},
        {"an arm without layout geometry", gEdit(L"N", {{L"B300", 1}}), TzResultCode::SkeletonOnly, true,
         TzFitSignal::Unset,
         {L"SCHEDULE_CHECK_PROCESS_WINDOW", L"EDIT_LAYOUT_ARM_MISSING", L"SCHEDULE_CHECK_LAYOUT_INPUT_MISSING"}},
        {"more copies than the mold has", gEdit(L"S", {{L"B300", 3}}), TzResultCode::Partial, false, TzFitSignal::Red,
         {L"EDIT_MOLD_QTY_EXCEEDS_MOLD_CAP", L"SCHEDULE_CHECK_PROCESS_WINDOW"}},
        {"more copies over two entries", gEdit(L"S", {{L"B300", 2}, {L"B400", 1}, {L"B300", 1}}),
         TzResultCode::Partial, false, TzFitSignal::Red,
         {L"EDIT_MOLD_QTY_EXCEEDS_MOLD_CAP", L"SCHEDULE_CHECK_PROCESS_WINDOW"}},
        {"a forbidden process", gEdit(L"S", {{L"B400", 1}, {L"F", 1}}), TzResultCode::Partial, false,
         TzFitSignal::Red, {L"EDIT_PROCESS_FORBIDDEN"}},
        {"disjoint windows, then forbidden", gEdit(L"S", {{L"D", 1}, {L"B400", 1}, {L"F", 1}}),
         TzResultCode::Partial, false, TzFitSignal::Red,
         {L"EDIT_PROCESS_WINDOW_CONFLICT", L"EDIT_PROCESS_FORBIDDEN"}},
        {"beyond the weight limit", gEdit(L"W", {{L"B400", 3}}), TzResultCode::Partial, false, TzFitSignal::Red,
         {L"SCHEDULE_CHECK_LAYOUT_FAILED", L"SCHEDULE_CHECK_PROCESS_WINDOW"}},
        {"no room", gEdit(L"S", {{L"B500", 5}}), TzResultCode::Partial, false, TzFitSignal::Red,
         {L"SCHEDULE_CHECK_LAYOUT_FAILED", L"SCHEDULE_CHECK_PROCESS_WINDOW"}},
    };
    const TzProblem problem = gProblem();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TzCheckResult result = gCheckSchedule({problem, c.edit});
        EXPECT_EQ(result.resultCode, c.code);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.fitSignal, c.signal);
        EXPECT_EQ(gCodes(result), c.codes);
    }

    const std::vector<TqFinding> layoutMissing = {
        {L"EDIT_LAYOUT_ARM_MISSING", L"Manual edit target arm does not define layoutArm geometry.", L"2024-03-05|R1|N"},
        {L"SCHEDULE_CHECK_LAYOUT_INPUT_MISSING",
         L"Manual edit target parsed and validated, but layout input is incomplete.", L""}};
    // The first finding is the process window's, whose text reports minutes; it is skipped so that
    // the comparison covers the two layout findings.
    std::vector<TqFinding> found = gFindings(gCheckSchedule({problem, gEdit(L"N", {{L"B300", 1}})}));
    EXPECT_EQ(std::vector<TqFinding>(found.begin() + 1, found.end()), layoutMissing);
    EXPECT_EQ(gFindings(gCheckSchedule({problem, gEdit(L"S", {{L"B300", 3}})})).front(),
              (TqFinding{L"EDIT_MOLD_QTY_EXCEEDS_MOLD_CAP", L"Manual edit qty exceeds available mold count.", L"B300"}));
    // The reference carries the layout solver's reason, while the message puts it in words for the
    // user.
    EXPECT_EQ(gFindings(gCheckSchedule({problem, gEdit(L"W", {{L"B400", 3}})})).front(),
              (TqFinding{L"SCHEDULE_CHECK_LAYOUT_FAILED", L"Manual edit arm load exceeds the arm weight limit.",
                         L"exceeds_weight_capacity"}));
    EXPECT_EQ(gFindings(gCheckSchedule({problem, gEdit(L"S", {{L"B500", 5}})})).front(),
              (TqFinding{L"SCHEDULE_CHECK_LAYOUT_FAILED",
                         L"Manual edit arm load does not fit as represented; the real molds may fit.",
                         L"insufficient_spider_space"}));
}

TEST(ScheduleCheck, AThermalFailureStopsBeforeAnyLayoutQuestion) {
    const TzProblem problem = gProblem();
    // Must exist before the check runs, because it counts the layout solves that the check would
    // start.
    const zarntest::TqCountedLayoutSolves solves;
    const TzCheckResult result = gCheckSchedule({problem, gEdit(L"S", {{L"D", 1}, {L"B400", 1}, {L"F", 1}})});
    EXPECT_EQ(solves.gCount(), 0u);
    EXPECT_EQ(result.thermalAssessment.thermalState, TzThermalState::Fail);
    EXPECT_EQ(result.clearanceUm, -1);
    ASSERT_EQ(result.diagnostics.size(), 2u);
    // The message names the mold with the lowest maximum and the one with the highest minimum,
    // B400 at 26 and D at 30, although the edit lists D first.
    EXPECT_EQ(result.diagnostics[0].message, L"heating: B400 allows at most 26 min, D needs at least 30 min");
    EXPECT_EQ(result.diagnostics[0].ref, L"R1|heating");
    EXPECT_EQ(result.diagnostics[1].message, L"forbidden on R1: F");
}

TEST(ScheduleCheck, FeasibleLoadsAtTheTargetAndAtTheMinimum) {
    const TzProblem problem = gProblem();
    struct Case {
        const char* name;
        TzManualEdit edit;
        TzFitSignal signal;
        std::vector<std::wstring> codes;
    };
    // The last case meets the target clearance yet is yellow: C's conditional standing replaces
    // the window finding with the unverified one and lowers the signal without refusing the load.
    const Case cases[] = {
        {"at the target", gEdit(L"S", {{L"B400", 2}, {L"B300", 1}}), TzFitSignal::Green,
         {L"SCHEDULE_CHECK_PROCESS_WINDOW", L"SCHEDULE_CHECK_LAYOUT_FEASIBLE"}},
        {"only at the minimum", gEdit(L"S", {{L"B400", 5}}), TzFitSignal::Yellow,
         {L"SCHEDULE_CHECK_PROCESS_WINDOW", L"SCHEDULE_CHECK_LAYOUT_FEASIBLE", L"EDIT_LAYOUT_MINIMUM_SPACING"}},
        {"at the target, windows unverified", gEdit(L"S", {{L"B400", 2}, {L"C", 1}}), TzFitSignal::Yellow,
         {L"EDIT_PROCESS_WINDOW_UNVERIFIED", L"SCHEDULE_CHECK_LAYOUT_FEASIBLE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TzCheckResult result = gCheckSchedule({problem, c.edit});
        EXPECT_EQ(result.resultCode, TzResultCode::Ok);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.fitSignal, c.signal);
        EXPECT_EQ(gCodes(result), c.codes);
        EXPECT_EQ(result.fitWitness, (TzFitWitness{TzFitFailureClass::None, TzFitClaim::Feasible}));
        // Document clearances are in millimetres and results in micrometres: 40 becomes 40000 and
        // 20 becomes 20000.
        EXPECT_EQ(result.targetClearanceUm, 40000);
        EXPECT_EQ(result.minClearanceUm, 20000);
        EXPECT_GE(result.clearanceUm, 20000);
        EXPECT_EQ(result.fitRepresentations.fidelity, TzFitFidelity::OuterBound);
    }
    // The yellow load again, to pin its clearance between minimum and target: at least 20000 from
    // the loop above, below 40000 here.
    const TzCheckResult minimum = gCheckSchedule({problem, gEdit(L"S", {{L"B400", 5}})});
    EXPECT_LT(minimum.clearanceUm, 40000);
    const std::vector<TqFinding> expected = {
        {L"SCHEDULE_CHECK_LAYOUT_FEASIBLE", L"Manual edit arm load is layout-feasible through QuorlixEngine.",
         L"feasible"},
        {L"EDIT_LAYOUT_MINIMUM_SPACING",
         L"The molds fit only at the minimum mold clearance of 20 mm, not at the target of 40 mm.", L""}};
    const std::vector<TqFinding> found = gFindings(minimum);
    EXPECT_EQ(std::vector<TqFinding>(found.begin() + 1, found.end()), expected);
    // B400's recipe gives both numbers: heating 18 + 2 = 20 and the fixed cooling target of 20.
    EXPECT_EQ(found.front().message, L"heating 20 min, cooling 20 min; over-heating 0 min");
}

TEST(ScheduleCheck, AFeasibleLayoutBelowBothClearancesIsRefusedAsInconclusive) {
    TzProblem problem = gProblem();
    problem.moldToMoldClearance = {25400, 40100};
    // The layout answer is filled in by hand and given straight to the judging step, so the
    // verdict does not depend on finding a load that the solver would answer this way.
    TqLayoutResult layout;
    layout.feasible = true;
    layout.resultCode = TqLayoutResultCode::Feasible;
    // The clearance of 12000 lies below both the minimum of 25400 and the target of 40100, and
    // both closing flags are false. A layout marked feasible must still be refused then.
    layout.clearanceMetrics = {25400, 40100, 25400, 12000, 28100, 1, false, false};
    TzCheckResult result;
    // Stands for the finding the thermal step leaves behind; it shows that the refusal is put in
    // front of earlier findings and does not replace them.
    result.diagnostics = {{L"SCHEDULE_CHECK_PROCESS_WINDOW", L"", L"R1", {}}};
    oJudgeCheckLayout(result, problem, layout);
    EXPECT_EQ(result.resultCode, TzResultCode::Partial);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.fitSignal, TzFitSignal::Red);
    EXPECT_EQ(result.clearanceUm, 12000);
    EXPECT_EQ(gFindings(result).front(),
              (TqFinding{L"SCHEDULE_CHECK_LAYOUT_FAILED", L"Manual edit arm load fit is inconclusive.", L"feasible"}));
    EXPECT_EQ(result.diagnostics.size(), 2u);

    // The spacing note writes the clearances in millimetres with at most three decimals.
    layout.clearanceMetrics.qMeetsHardMinimum = true;
    // A fresh result keeps the refusal's findings out of this one. The flag alone has changed and
    // the clearance is still 12000, so the verdict follows the flag and not a new comparison of
    // the numbers.
    TzCheckResult yellow;
    oJudgeCheckLayout(yellow, problem, layout);
    EXPECT_EQ(yellow.diagnostics.back().message,
              L"The molds fit only at the minimum mold clearance of 25.4 mm, not at the target of 40.1 mm.");
}

}  // namespace
}  // namespace schedule_check_test
