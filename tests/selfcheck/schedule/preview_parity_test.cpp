// The preview parity check: the identities it compares days by (the timing of a clock with the
// status of its last timeline, the exposure excesses), and the check itself on the stored plan of
// k1b3_lock_clock.json, with the real preview of a move and with previews altered the ways the
// check must catch: a day listed twice, a day the applied plan has no clock for, a timing list
// that leaves out the changed day, another fit signal; and a refused move that only counts.
#include "selfcheck/schedule/preview/preview_parity.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "devtools/schedule_cases.h"
#include "foundation/utf8.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "service/schedule/schedule_edit_timing_json.h"
#include "service/schedule/schedule_preview.h"

namespace zarncli {
namespace preview_parity_test {
namespace {

// Builds the timing of one day with a fixed date, machine, arm and cycle, so two results differ
// only in the four arguments: status, drain flag, stop code and stop place. A difference between
// two identities can then be traced to those members alone.
TzScheduleEditTiming gTiming(TzTimelineStatus status, bool qDrained, std::wstring code, std::wstring ref) {
    TzScheduleEditTiming timing;
    timing.date = L"2026-09-07";
    timing.machineId = L"X";
    timing.timingState = TzClockTimingState::Projected;
    timing.arms = {TzArmClock{L"A", {{1, TzClockCycleSource::Projected, 480, 533, true, L"s1"}}, 1, 1, 1, {}}};
    timing.timelineStatus = status;
    timing.qDrained = qDrained;
    timing.stopEvidence = std::move(code);
    timing.stopEvidencePlace = std::move(ref);
    return timing;
}

// The identity is the answer's JSON followed by four parts behind bars: the status as a number,
// the word drained or stopped, and the two stop texts in quotes. Empty stop texts still leave
// their pair of quotes, so the number of parts stays the same.
TEST(PreviewParityIdentities, TheTimingIdentityAddsStatusDrainAndQuotedStopTexts) {
    const TzScheduleEditTiming drained = gTiming(TzTimelineStatus::Incomplete, true, L"", L"");
    EXPECT_EQ(gPreviewTestTimingIdentity(drained), gServeScheduleEditTimingJson({drained}) + "|1|drained|\"\"|\"\"");
    // The quote inside the place text must come out escaped, so that it cannot be taken for the
    // end of its own quoted part.
    const TzScheduleEditTiming stopped = gTiming(TzTimelineStatus::Conflict, false, L"TIMELINE_X", L"a\"b");
    EXPECT_EQ(gPreviewTestTimingIdentity(stopped),
              gServeScheduleEditTimingJson({stopped}) + "|2|stopped|\"TIMELINE_X\"|\"a\\\"b\"");
    // The answer's JSON alone does not tell the two apart.
    EXPECT_EQ(gServeScheduleEditTimingJson({drained}), gServeScheduleEditTimingJson({stopped}));
}

TEST(PreviewParityIdentities, AClockTakesTheLastTimelineOfItsDayOrNone) {
    TzFactoryScheduleCand candidate;
    TzMachineDayClock clock;
    clock.date = L"2026-09-07";
    clock.machineId = L"X";
    clock.timingState = TzClockTimingState::Derived;
    clock.armClocks = gTiming(TzTimelineStatus::Complete, true, L"", L"").arms;
    // The candidate holds no timeline yet, so the status falls back to NotSupported and the drain
    // flag to false, while the arms and the timing state still come from the clock.
    TzScheduleEditTiming none = gPreviewTestTiming(candidate, clock);
    EXPECT_EQ(none.timelineStatus, TzTimelineStatus::NotSupported);
    EXPECT_FALSE(none.qDrained);
    EXPECT_EQ(none.arms, clock.armClocks);
    EXPECT_EQ(none.timingState, TzClockTimingState::Derived);

    // The order of the three entries matters: X, then Y, then X again on the same date. Stopping
    // at the first match would give Complete and the code first; the expected Incomplete and last
    // come from the later X entry.
    for (const auto& [machine, status, code] : {std::tuple{L"X", TzTimelineStatus::Complete, L"first"},
                                                std::tuple{L"Y", TzTimelineStatus::Conflict, L"other"},
                                                std::tuple{L"X", TzTimelineStatus::Incomplete, L"last"}}) {
        TzMachineTimeline timeline;
        timeline.date = L"2026-09-07";
        timeline.machineId = machine;
        timeline.status = status;
        timeline.qDrained = true;
        timeline.stopCode = code;
        candidate.timelines.push_back(timeline);
    }
    const TzScheduleEditTiming last = gPreviewTestTiming(candidate, clock);
    EXPECT_EQ(last.timelineStatus, TzTimelineStatus::Incomplete);
    EXPECT_TRUE(last.qDrained);
    EXPECT_EQ(last.stopEvidence, L"last");
}

TEST(PreviewParityIdentities, AnExcessIsNineFieldsAndAPhaseOutsideTheSevenIsUnknown) {
    TzExposureExcess excess;
    excess.armId = L"A";
    excess.cycleIndex = 3;
    excess.phase = TzCyclePhase::Cooling;
    // This is 2 to the power 32, one more than an unsigned 32-bit integer can hold. Cut to 32 bits
    // it would print as 0, so the expected text shows that the minutes keep their full width.
    excess.actualMinutes = 4294967296;
    excess.maximumMinutes = 13;
    excess.moldId = L"M1";
    excess.basis = TzTimingBasis::Standard;
    excess.standing = TzProcessStanding::Approved;
    excess.qApproved = true;
    // The parts stand in the order arm, cycle, phase, mold, actual minutes, maximum minutes,
    // basis, standing and approval, which is not the order they are set in above. The phase is a
    // word, the basis and standing are numbers, and a semicolon closes the record.
    EXPECT_EQ(gPreviewTestExcessIdentity(excess), L"A|3|cooling|M1|4294967296|13|2|1|1;");
    excess.qApproved = false;
    // 0 and 8 lie just outside the two ends of the named phases 1 to 7, and -1 covers a negative
    // value. The phase word alone changes to unknown; the fields around it are still written.
    for (const std::int32_t phase : {0, 8, -1}) {
        excess.phase = static_cast<TzCyclePhase>(phase);
        EXPECT_EQ(gPreviewTestExcessIdentity(excess), L"A|3|unknown|M1|4294967296|13|2|1|0;") << phase;
    }
    // No timeline of the day: nothing to write, whatever the problem holds.
    EXPECT_EQ(gPreviewTestExposureIdentity(TzProblem(), TzFactoryScheduleCand(), L"2026-09-07", L"X"), L"");
}

TEST(PreviewParityIdentities, TheFixtureAppliesOnlyTheFourManualOperations) {
    TzFactoryScheduleCand candidate;
    TqServeScheduleOperation operation;
    for (const auto type : {TqServeScheduleOperationType::PlanDates, TqServeScheduleOperationType::GenerateSchedule}) {
        operation.type = type;
        // A call that returns is reported by ADD_FAILURE, and an exception of another type passes
        // this catch and fails the test too, so the exact refusal is the one way through.
        try {
            gPreviewTestApply(candidate, TzProblem(), operation, false, true);
            ADD_FAILURE() << "no refusal";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "preview fixture requires one of the four manual operations");
        }
    }
}

// The stored plan of the lock-clock case (M1 on X/A in cycles 1 to 3, M2 on X/C in 1 and 2) and
// a move of M1's run to another arm of the same day.
struct TqParityFixture {
    TqCliScheduleCase lockClock;
    TzFactoryScheduleCand candidate;

    // The case is read first, because the candidate is rebuilt from its problem and stored plan.
    // Each at(0) throws when its list is empty, so a test stops here instead of running on a plan
    // that was not loaded.
    TqParityFixture() {
        lockClock =
            gScheduleCasesFromPath(gWideFromUtf8(std::string(ZARN_SCHEDULE_CASES_DIR) + "/k1b3_lock_clock.json")).at(0);
        const TzProblem& problem = lockClock.problem;
        candidate = gLoadScheduleFromStoredPlan(problem, lockClock.plan, false, problem.productionLog)
                        .factoryScheduleCands.at(0);
    }

    // The target arm is the one open choice; date, machine, source arm and mold are fixed. The
    // tests use B, which is accepted, and D, which is refused.
    TqServeScheduleOperation gMove(const std::wstring& targetArm) const {
        TqServeScheduleOperation operation;
        operation.type = TqServeScheduleOperationType::RunMove;
        operation.move = {L"2026-09-07", L"X", L"A", L"2026-09-07", L"X", targetArm, L"M1", 1, 4, 3, 1};
        return operation;
    }
};

// Totals the check adds to through references. A listed day that the applied plan has a clock for
// adds one machine-day and its cycles, while a refused preview adds to refused alone. The
// defaulted equality lets one expectation compare all three.
struct TqParityCounts {
    std::int64_t machineDays = 0;
    std::int64_t cycles = 0;
    std::int64_t refused = 0;

    bool operator==(const TqParityCounts&) const = default;
};

// Runs the check on a fresh result, so the returned errors belong to this call alone, while counts
// belongs to the caller and grows from call to call. The refused cases pass null for previewed, as
// they have no plan to compare.
TqCliScheduleTestResult gParity(const TqParityFixture& fixture, const TqServeScheduleOperation& operation,
                                const TzScheduleEditResult& preview, const TzFactoryScheduleCand* previewed,
                                TqParityCounts& counts) {
    TqCliScheduleTestResult result;
    oCheckPreviewParity(fixture.lockClock.problem, fixture.candidate, operation, false, preview, result,
                        counts.machineDays, counts.cycles, counts.refused, previewed);
    return result;
}

TEST(PreviewParity, AFaithfulPreviewPassesAndCountsItsDayAndCycles) {
    const TqParityFixture fixture;
    const TqServeScheduleOperation move = fixture.gMove(L"B");
    TzFactoryScheduleCand previewed;
    const TzScheduleEditResult preview =
        gServePreviewScheduleOperation(fixture.candidate, fixture.lockClock.problem, move, previewed, false);
    ASSERT_TRUE(preview.accepted);
    // The nonzero start shows that the check adds instead of assigning: 5 + 1 = 6 machine-days, 7
    // + 3 x 8 = 31 cycles, and the refusal count stays 1.
    TqParityCounts counts{5, 7, 1};
    EXPECT_EQ(gParity(fixture, move, preview, &previewed, counts).errors, std::vector<std::wstring>{});
    // One day of three arms of eight cycles, added to what the counters held.
    EXPECT_EQ(counts, (TqParityCounts{6, 31, 1}));

    // A plan that is not the applied one.
    EXPECT_EQ(gParity(fixture, move, preview, &fixture.candidate, counts).errors.size(), 1u);
    // The check runs once more to reach the text of the single error. These calls also change
    // counts, which is not looked at again.
    EXPECT_TRUE(gParity(fixture, move, preview, &fixture.candidate, counts)
                    .errors.at(0)
                    .starts_with(L"preview/apply plan: expected "));
}

TEST(PreviewParity, AlteredPreviewsFailByTheDayTheyGetWrong) {
    const TqParityFixture fixture;
    const TqServeScheduleOperation move = fixture.gMove(L"B");
    TzFactoryScheduleCand previewed;
    const TzScheduleEditResult preview =
        gServePreviewScheduleOperation(fixture.candidate, fixture.lockClock.problem, move, previewed, false);
    // The alterations below use the front of this list, so it must not be empty. A single entry is
    // also what the expected 24 and 48 cycles rest on.
    ASSERT_EQ(preview.timing.size(), 1u);
    // This failure means that the listed days and the days the move touched or changed are not the
    // same set. A repeated day leaves the set as it is, so the first case below does not expect
    // it.
    const std::wstring kUnion = L"preview affected union equals touched and changed days: expected true, got false";

    struct TqAltered {
        const char* name;
        TzScheduleEditResult preview;
        std::vector<std::wstring> errors;
        TqParityCounts counts;
    };
    // Both entries are compared and counted, giving 2 days and 2 x 24 = 48 cycles, while the
    // repeated day is reported once.
    TqAltered twice{"a day listed twice is compared twice",
                    preview,
                    {L"preview day unique: 2026-09-07|X: expected true, got false"},
                    {2, 48, 0}};
    twice.preview.timing.push_back(preview.timing.front());
    // One altered date brings two errors: 2026-09-08 has no clock to compare with, and the day
    // that did change is no longer listed. Nothing gets compared, so the counts stay at zero.
    TqAltered elsewhere{"a day without a clock in the applied plan is not counted",
                        preview,
                        {L"preview apply missing clock 2026-09-08|X", kUnion},
                        {0, 0, 0}};
    elsewhere.preview.timing.front().date = L"2026-09-08";
    TqAltered silent{"a preview without timing misses the changed day", preview, {kUnion}, {0, 0, 0}};
    silent.preview.timing.clear();
    // One minute at the end of one cycle is enough to fail the day, yet the day still counts as
    // compared, with its 24 cycles.
    TqAltered shifted{"a clock minute that differs",
                      preview,
                      {L"preview equals applied clock: 2026-09-07|X: expected true, got false"},
                      {1, 24, 0}};
    shifted.preview.timing.front().arms.front().clockCycles.front().endMinuteOfDay += 1;
    TqAltered yellow{"another fit signal", preview, {}, {1, 24, 0}};
    yellow.preview.fitSignal = TzFitSignal::Yellow;
    // The expected text borrows the reason code and message of the real preview, so it does not
    // depend on their wording. The timing is untouched, so the day comparison adds no error of its
    // own.
    yellow.errors.push_back(L"exact check/preview head: expected 1|2|" + preview.reasonCode + L"|" + preview.message +
                            L", got 1|0|" + preview.reasonCode + L"|" + preview.message);

    // Each case starts from zeroed counts, and the whole error list is compared, so an extra error
    // fails as surely as a missing one.
    for (const TqAltered& altered : {twice, elsewhere, silent, shifted, yellow}) {
        TqParityCounts counts;
        EXPECT_EQ(gParity(fixture, move, altered.preview, &previewed, counts).errors, altered.errors) << altered.name;
        EXPECT_EQ(counts, altered.counts) << altered.name;
    }
}

TEST(PreviewParity, ARefusedPreviewOnlyCountsWhenCheckAndApplyRefuseAlike) {
    const TqParityFixture fixture;
    const TqServeScheduleOperation move = fixture.gMove(L"D");
    TzFactoryScheduleCand previewed;
    TzScheduleEditResult preview =
        gServePreviewScheduleOperation(fixture.candidate, fixture.lockClock.problem, move, previewed, false);
    ASSERT_FALSE(preview.accepted);
    TqParityCounts counts;
    EXPECT_EQ(gParity(fixture, move, preview, nullptr, counts).errors, std::vector<std::wstring>{});
    EXPECT_EQ(counts, (TqParityCounts{0, 0, 1}));

    // A refused preview that carries timing, and one that drops the check's reason.
    preview.timing.push_back(gTiming(TzTimelineStatus::Complete, true, L"", L""));
    // With the added timing and the dropped reasons two separate rules are broken at once, and
    // both must be reported: the first does not end the check.
    preview.reasons.clear();
    EXPECT_EQ(gParity(fixture, move, preview, nullptr, counts).errors,
              (std::vector<std::wstring>{L"preview holds the exact check's reasons: expected true, got false",
                                         L"refused preview has no timing: expected true, got false"}));
    // The refusal is counted even though the preview failed, so the total goes from 1 to 2. The
    // timing that was added is not compared, so days and cycles stay 0.
    EXPECT_EQ(counts, (TqParityCounts{0, 0, 2}));
}

}  // namespace
}  // namespace preview_parity_test
}  // namespace zarncli
