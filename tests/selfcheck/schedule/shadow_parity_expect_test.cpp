// Shadow parity: the verdict of every road on the authored case files (automatic grid and cap
// bounds, a topology refusal, a stored plan with a crew release, stored plans paired on both
// sides, a derived profile, a problem that yields no metadata to compare), and one side's
// evidence against the case's on hand-made evidences: notes of the copy ledger and the clock,
// the pass-over of job assignments, missing edits and differing texts.
#include "selfcheck/schedule/expect/shadow_parity_expect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/schedule_cases.h"
#include "foundation/utf8.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/fixtures/shadow_metadata.h"
#include "selfcheck/schedule/runner/schedule_case_run.h"

namespace zarncli {
namespace shadow_parity_expect_test {
namespace {

// Common opening of the verdicts for stored plans compared on both sides. Notes follow it
// directly, with "; " in front of each, so a pair without notes must equal this text exactly.
const std::wstring kPaired = L"paired: original, metadata absent, deterministic carrier-count metadata present";

// Gives back the first case of the file by value, so a test can clear a list or set a flag in its
// own copy. Further cases in the same file are not looked at.
TqCliScheduleCase gCase(const std::wstring& file) {
    const std::vector<TqCliScheduleCase> cases =
        gScheduleCasesFromPath(gWideFromUtf8(std::string(ZARN_SCHEDULE_CASES_DIR) + "/") + file);
    // at(0) throws std::out_of_range when the file yields no case, so the test fails here instead
    // of reading from an empty vector.
    return cases.at(0);
}

// The answer the case run would have, and the reopening that gave it.
TzResult gCaseAnswer(const TqCliScheduleCase& scheduleCase) {
    if (!scheduleCase.qStoredBasePlan) return gSolveSchedule(scheduleCase.problem, nullptr);
    return gLoadScheduleFromStoredPlan(scheduleCase.problem, scheduleCase.plan, false,
                                       scheduleCase.problem.productionLog);
}

TqCliScheduleTestResult gParity(const TqCliScheduleCase& scheduleCase) {
    const TzResult answer = gCaseAnswer(scheduleCase);
    TqCliScheduleTestResult result;
    // For a stored case the answer is itself the reopening, so it is passed in both places; a
    // solved case has no reopening and passes an empty TzResult.
    oExpectScheduleShadowParity(scheduleCase, answer, scheduleCase.qStoredBasePlan ? answer : TzResult{}, result);
    return result;
}

TEST(ShadowParity, EachRoadGivesItsVerdictOnTheAuthoredCases) {
    // Notes are expected in a fixed order: the absent side before the present one, and within a
    // side by edit key, so jobAssignment comes before move.
    const std::vector<std::pair<std::wstring, std::wstring>> verdicts = {
        {L"s23_shadow_automatic_cap.json", L"automatic: fallback and demand invariants"},
        {L"s23_shadow_automatic_grid.json", L"automatic: fallback and demand invariants"},
        {L"s23_shadow_topology_refused.json",
         L"excluded: original shadow-input refusal MACHINE_TOPOLOGY_CARRIER_UNKNOWN"},
        {L"s23_shadow_crew_release.json",
         L"original only: saved crew releases depend on the openings and the topology"},
        // Only the case problem has M1-1 seen on A1: putting M1 on A2 there takes the copy off.
        {L"s23_shadow_stored_pair_metadata.json",
         kPaired + L"; absent jobAssignment|2026-06-25|TQ-1|A2|1: decided by the copy ledger"
                   L"; absent jobAssignment|2026-06-25|TQ-1|A2|3: decided by the copy ledger"
                   L"; absent move|2026-06-25|TQ-1|A2|1: decided by the copy ledger"
                   L"; absent move|2026-06-25|TQ-1|A2|3: decided by the copy ledger"
                   L"; present jobAssignment|2026-06-25|TQ-1|A2|1: decided by the copy ledger"
                   L"; present jobAssignment|2026-06-25|TQ-1|A2|3: decided by the copy ledger"
                   L"; present move|2026-06-25|TQ-1|A2|1: decided by the copy ledger"
                   L"; present move|2026-06-25|TQ-1|A2|3: decided by the copy ledger"},
        {L"s23_stored_reopens.json", kPaired},
        // Refused on every side alike, with no candidate to edit.
        {L"s23_stored_product_unknown.json", kPaired},
        {L"s23_room_stored_two_arms.json", kPaired},
    };
    for (const auto& [file, verdict] : verdicts) {
        const TqCliScheduleTestResult result = gParity(gCase(file));
        // The verdict is compared as one whole string, so an extra, lost or reordered note fails.
        // Refused and excluded cases must leave the errors empty too.
        EXPECT_EQ(result.shadowParity, verdict) << file;
        EXPECT_EQ(result.errors, std::vector<std::wstring>{}) << file;
    }
}

// The automatic road checks what it claims to: the absent form's days do carry these bounds.
TEST(ShadowParity, TheAbsentFormSolvesToTheGridOrTheDeclaredTurns) {
    // One pair stands for one machine day, in the order of the answer's machineDays: the cycle
    // limit and the bound that set it. The grid file expects two days with limit 6, the cap file
    // one day with limit 4.
    const std::vector<std::pair<std::wstring, std::vector<std::pair<std::int32_t, TzCyclesBound>>>> cases = {
        {L"s23_shadow_automatic_cap.json", {{4, TzCyclesBound::Cap}}},
        // TQ-1 declares no turns, TQ-2 more turns than slots.
        {L"s23_shadow_automatic_grid.json", {{6, TzCyclesBound::Grid}, {6, TzCyclesBound::Grid}}},
    };
    for (const auto& [file, days] : cases) {
        const TzResult answer = gSolveSchedule(gScheduleWithoutShadowMetadata(gCase(file).problem), nullptr);
        // front() on an empty list is undefined, so this must stop the test and not just record a
        // failure. The size check below guards the indexing by d in the same way.
        ASSERT_FALSE(answer.factoryScheduleCands.empty()) << file;
        const std::vector<TzMachineDay>& machineDays = answer.factoryScheduleCands.front().machineDays;
        ASSERT_EQ(machineDays.size(), days.size()) << file;
        for (std::size_t d = 0; d < days.size(); ++d) {
            EXPECT_EQ(machineDays[d].boundReading.state, TzBoundReadingState::Unsupported) << file;
            // Without this, a day with no arm bounds would skip the inner loop and pass with
            // nothing compared.
            ASSERT_FALSE(machineDays[d].armCycleBounds.empty()) << file;
            for (const TzArmCycleBound& bound : machineDays[d].armCycleBounds) {
                EXPECT_EQ(bound.cycleLimit, days[d].first) << file;
                EXPECT_EQ(bound.cyclesBound, days[d].second) << file;
            }
        }
    }
}

TEST(ShadowParity, AStoredCaseWithADerivedProfileIsExcluded) {
    TqCliScheduleCase ring = gCase(L"s23_opening_ring_recipe.json");
    // Set before gParity runs, because the flag decides there both how the answer is obtained and
    // whether it is passed on as the reopening.
    ring.qStoredBasePlan = true;
    const TqCliScheduleTestResult result = gParity(ring);
    EXPECT_EQ(result.shadowParity, L"excluded: derived profiles depend on the topology");
    EXPECT_TRUE(result.errors.empty());
}

TEST(ShadowParity, AProblemWithoutDatedCarriersHasNothingToCompare) {
    TqCliScheduleCase undated = gCase(L"s23_shadow_automatic_cap.json");
    // Clearing the configs takes away what the comparison needs. The check is then called directly
    // with two empty results, since gParity would first solve the changed problem.
    undated.problem.machineDayConfigs.clear();
    TqCliScheduleTestResult result;
    oExpectScheduleShadowParity(undated, TzResult{}, TzResult{}, result);
    EXPECT_EQ(result.shadowParity, L"");
    EXPECT_EQ(result.errors,
              std::vector<std::wstring>{L"shadow parity: comparison must contain actual topology and opening data"});
}

// Fills the evidence by position. Code and text are both strings, so swapping them still compiles
// and changes what a row tests. Rows that leave out copies get an empty list.
TqCliShadowEditEvidence gEdit(bool accepted, const std::wstring& code, const std::wstring& text,
                              std::vector<std::wstring> copies = {}) {
    return {accepted, code, text, std::move(copies)};
}

// The three keys must stay above kSideCases: objects of one source file at namespace level are
// initialized in the order of their definition, and the table copies these strings.
const std::wstring kMove = L"move|2026-06-25|TQ-1|A2|1";
const std::wstring kAssign = L"jobAssignment|2026-06-25|TQ-1|A2|2";
const std::wstring kUnschedule = L"jobUnschedule|J1";

// One row sets a side's evidence against the case's own. Differences that the clock or the copy
// ledger accounts for are expected in notes, the others in errors, both in exact order.
struct TqSideCase {
    const char* name;
    TqCliShadowEvidence original;
    TqCliShadowEvidence side;
    std::wstring notes;
    std::vector<std::wstring> errors;
};

// When both sides are refused by the clock, the texts may differ (hot, hotter) and still give a
// note. A move accepted with the same text on both sides is a ledger matter when its copies
// differ, M1-1 against M1-2. A missing jobAssignment is passed over once the clock has decided the
// unscheduling, but a missing move is an error where both sides refuse with job_not_scheduled.
// Document texts are quoted from the first differing index: abc against abcdef differs at 3, where
// the original has nothing left.
const std::vector<TqSideCase> kSideCases = {
    {"equal evidence", {L"doc", {{kMove, gEdit(true, L"", L"1|accepted||[]")}}},
     {L"doc", {{kMove, gEdit(true, L"", L"1|accepted||[]")}}}, L"", {}},
    {"a move the side refuses by the clock",
     {L"doc", {{kMove, gEdit(true, L"", L"1|accepted||[]")}}},
     {L"doc", {{kMove, gEdit(false, L"exposure_exceeded", L"0|3|exposure_exceeded|hot")}}},
     L"; absent move|2026-06-25|TQ-1|A2|1: admission differs by the clock", {}},
    {"refused by the clock on both sides",
     {L"doc", {{kMove, gEdit(false, L"exposure_exceeded", L"0|3|exposure_exceeded|hot")}}},
     {L"doc", {{kMove, gEdit(false, L"exposure_exceeded", L"0|3|exposure_exceeded|hotter")}}},
     L"; absent move|2026-06-25|TQ-1|A2|1: refused by the clock on both sides", {}},
    {"a copy held, a removed copy and other copies are the ledger's",
     {L"doc",
      {{kMove, gEdit(true, L"", L"1|accepted||[]", {L"M1-1"})},
       {kAssign, gEdit(false, L"mold_copy_held", L"0|3|mold_copy_held|held")}}},
     {L"doc",
      {{kMove, gEdit(true, L"", L"1|accepted||[]", {L"M1-2"})},
       {kAssign, gEdit(true, L"", L"1|accepted|EDIT_COPY_REMOVED|gone[]")}}},
     L"; absent jobAssignment|2026-06-25|TQ-1|A2|2: decided by the copy ledger"
     L"; absent move|2026-06-25|TQ-1|A2|1: decided by the copy ledger",
     {}},
    {"an unscheduling the clock decided passes the assignments over",
     {L"doc",
      {{kUnschedule, gEdit(true, L"", L"1|accepted||[]")}, {kAssign, gEdit(true, L"", L"1|accepted||[]")}}},
     {L"doc", {{kUnschedule, gEdit(false, L"exposure_exceeded", L"0|3|exposure_exceeded|hot")}}},
     L"; absent jobUnschedule|J1: admission differs by the clock", {}},
    {"a missing edit and a differing edit text",
     {L"doc",
      {{kMove, gEdit(true, L"", L"1|accepted||[]")}, {kUnschedule, gEdit(false, L"job_not_scheduled", L"0|3|a")}}},
     {L"doc", {{kUnschedule, gEdit(false, L"job_not_scheduled", L"0|3|b")}}},
     L"",
     {L"shadow edit absent jobUnschedule|J1: expected 0|3|a, got 0|3|b",
      L"shadow missing edit: move|2026-06-25|TQ-1|A2|1"}},
    {"a text that begins the other", {L"abc", {}}, {L"abcdef", {}}, L"",
     {L"shadow parity absent differs at 3: original ; comparison def"}},
    {"a difference is quoted for 160 characters",
     {L"x" + std::wstring(200, L'a'), {}}, {L"x" + std::wstring(200, L'b'), {}}, L"",
     {L"shadow parity absent differs at 1: original " + std::wstring(160, L'a') + L"; comparison " +
      std::wstring(160, L'b')}},
};

TEST(ShadowParity, OneSidesEvidenceAgainstTheCases) {
    for (const TqSideCase& c : kSideCases) {
        TqCliScheduleTestResult result;
        std::wstring notes;
        // Notes and result are declared inside the loop because the check appends to both; outside
        // it, one row's texts would leak into the next.
        oExpectShadowSideEvidence(L"absent", L"J1", c.original, c.side, notes, result);
        EXPECT_EQ(notes, c.notes) << c.name;
        EXPECT_EQ(result.errors, c.errors) << c.name;
    }
}

TEST(ShadowParity, TheCopyLedgerDecides) {
    for (const std::wstring code : {L"mold_copy_held", L"copy_arrives_late", L"mold_copy_in_transfer"}) {
        EXPECT_TRUE(qShadowEditDecidedByCopyLedger(gEdit(false, code, L"0|3|" + code))) << code;
    }
    // For a refusal the code decides: EDIT_COPY_REMOVED in the text does not make a clock refusal
    // the ledger's.
    EXPECT_FALSE(qShadowEditDecidedByCopyLedger(gEdit(false, L"exposure_exceeded", L"EDIT_COPY_REMOVED")));
    // For an accepted edit a ledger code counts for nothing; the marker inside the text decides,
    // as the next line shows.
    EXPECT_FALSE(qShadowEditDecidedByCopyLedger(gEdit(true, L"mold_copy_held", L"1|accepted||[]")));
    EXPECT_TRUE(qShadowEditDecidedByCopyLedger(gEdit(true, L"", L"1|accepted||[{\"code\":\"EDIT_COPY_REMOVED\"}]")));
}

}  // namespace
}  // namespace shadow_parity_expect_test
}  // namespace zarncli
