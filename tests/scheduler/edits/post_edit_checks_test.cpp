// The step that closes every manual edit, over two small ring machines: the order of the
// availability and copy refusals, the choice of the earliest copy refusal, a copy named twice
// judged only once every other check accepts, the notes of removed copies and of plate changes
// inside a shift, removals that the carried openings contradict, protected and stopped target
// cycles, timing kept only by previews, the output candidate written only for an accepted edit,
// exposure excesses the edit creates, and extreme begins and counts.
#include "scheduler/edits/post_edit_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "scheduler/edits/edit_exposure.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/plans/log_facts.h"
#include "support/ring_timeline_fixture.h"

namespace post_edit_checks_test {
namespace {

using ring_fixture::kDate;
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TzMoldQty Named(const std::wstring& id) { return {L"MA", 1, {id}, false}; }

// Two ring machines M1 and M2 whose carriers open empty; the unchanged candidate is the
// fixture's candidate as it stands when the edit begins, refreshed.
struct Edit : ring_fixture::TzRingFixture {
    TzFactoryScheduleCand unchanged;
    TzFactoryScheduleCand working;
    TzScheduleEditResult provisional;
    std::vector<TzJobAssignment> segments;
    TzEditDays touched;
    TzExposureMapping mapping;
    TzFactoryScheduleCand output;

    Edit() {
        AddMachine(L"M2");
        problem.moldTransferMinutes = TzMoldTransferMinutes{0, TzTimingBasis::Measured};
        provisional.accepted = true;
        provisional.fitSignal = TzFitSignal::Green;
        output.candId = L"untouched";
    }
    // Takes the unchanged candidate; the loads added afterwards make the working one.
    void Begin() {
        oRefreshScheduleViews(candidate, problem);
        unchanged = candidate;
    }
    void Unavailable(const std::wstring& id) {
        problem.factory.moldManager[problem.factory.moldManager.giTqMold(id)].qAvailable = false;
    }
    // Dispatch line d7 records the removal of the copy.
    void RecordOnDispatchLine(const TzCrewRelease& release) {
        TzProductionLogLine line;
        line.lineId = L"d7";
        line.kind = L"dispatch";
        TzDispatchMoldRemoval removal;
        static_cast<TzCrewRelease&>(removal) = release;
        line.moldRemovals.push_back(removal);
        candidate.dispatchLines.push_back(line);
    }
    // The edit moves copies: one target position with a source.
    void Moves() { mapping[{kDate, L"M1", L"K1", 1, L"MA"}] = TzEditPosition{kDate, L"M2", L"K1", 1, L"MA"}; }
    TzScheduleEditResult Finish(bool qPreview = false, bool qReplay = false) {
        working = candidate;
        TzScheduleEditResult result;
        oFinishScheduleEdit(result, provisional, unchanged, working, problem, segments, touched, mapping, &output,
                            qPreview, qReplay, 1);
        return result;
    }
};

std::vector<std::wstring> gCodes(const TzScheduleEditResult& result) {
    std::vector<std::wstring> codes;
    for (const TzDiagnostic& reason : result.reasons) codes.push_back(reason.code);
    return codes;
}

// Every copy of MA unavailable, so both machines' loads over-use it and no copy can be given.
TEST(PostEditChecks, AvailabilityRefusesFirstUnlessTheEditMovesCopies) {
    for (const bool qMoves : {false, true}) {
        Edit f;
        for (const wchar_t* id : {L"a1", L"a2", L"a3", L"a4"}) f.Unavailable(id);
        f.Begin();
        f.Load(L"K1", 5, {ring_fixture::AnyOf(L"MA", 1)});
        f.Load(L"K2", 2, {ring_fixture::AnyOf(L"MA", 1)});
        if (qMoves) f.Moves();
        f.provisional.reasons.push_back({L"LAYOUT_WARNING", L"a warning of the layout check", L"", {}});
        const TzScheduleEditResult result = f.Finish();
        EXPECT_FALSE(result.accepted);
        EXPECT_EQ(result.fitSignal, TzFitSignal::Red);
        EXPECT_EQ(f.output.candId, L"untouched");
        if (!qMoves) {
            EXPECT_EQ(result.reasonCode, L"mold_capacity_exceeded");
            // Nothing was given: the working candidate is as the mutation left it.
            EXPECT_EQ(f.working, f.candidate);
            continue;
        }
        // The copy refusal with the smaller cycle wins over the one listed first, and over the
        // availability refusal; the layout warning does not survive.
        ASSERT_EQ(result.reasons.size(), 1u) << result.reasonCode;
        EXPECT_EQ(result.reasons[0].ref, L"2026-09-01|M1|K2|2|MA|");
        EXPECT_EQ(result.reasonCode, result.reasons[0].code);
        EXPECT_NE(result.reasonCode, L"mold_capacity_exceeded");
    }
}

TEST(PostEditChecks, TheEarliestCopyRefusalByDateCycleAndListOrder) {
    struct Case {
        const char* name;
        std::int32_t k1Cycle;
        std::int32_t k2Cycle;
        std::wstring ref;
    };
    const std::vector<Case> cases = {
        {"a lower cycle listed later", 5, 2, L"2026-09-01|M1|K2|2|MA|"},
        {"a lower cycle listed first", 2, 5, L"2026-09-01|M1|K1|2|MA|"},
        {"the same cycle: the first listed", 3, 3, L"2026-09-01|M1|K1|3|MA|"},
    };
    for (const Case& c : cases) {
        Edit f;
        for (const wchar_t* id : {L"a1", L"a2", L"a3", L"a4"}) f.Unavailable(id);
        f.AddDate(L"2026-09-02");
        f.Begin();
        f.Load(L"K3", 1, {ring_fixture::AnyOf(L"MA", 1)}, L"2026-09-02");
        f.Load(L"K1", c.k1Cycle, {ring_fixture::AnyOf(L"MA", 1)});
        f.Load(L"K2", c.k2Cycle, {ring_fixture::AnyOf(L"MA", 1)});
        f.Moves();
        const TzScheduleEditResult result = f.Finish();
        ASSERT_EQ(result.reasons.size(), 1u) << c.name;
        EXPECT_EQ(result.reasons[0].ref, c.ref) << c.name;
        EXPECT_TRUE(result.reasons[0].sharing == TzSharingExplanation{}) << c.name;
    }
}

// M2/K1 holds a1 at the opening, so M1/K1 already waits for it in cycles 2 to 4 before the edit
// and giving copies keeps that wait. The edit runs a1 on M2/K1 in cycle 3, where M1/K1 names it
// too: the copy named twice refuses the edit only where every other check accepts it, and a
// refusal of those checks keeps its own reasons.
TEST(PostEditChecks, ACopyNamedTwiceRefusesOnlyAnEditEveryOtherCheckAccepts) {
    const TzCrewRelease release{kDate, L"M2", L"K2", L"a1", 0};
    struct Case {
        const char* name;
        bool qOneCopyAvailable;
        bool qProtectedRemoval;
        TzScheduleEditResult expected;
    };
    const std::vector<Case> cases = {
        {"one copy available: every over-use of it", true, false,
         gRefusedScheduleEditFromReasons(
             {{L"mold_capacity_exceeded", L"No free copy of MA on 2026-09-01, cycle 3.",
               L"2026-09-01|3|MA|active=2|blocked=0|available=1", {}},
              {L"mold_transfer_lag_conflict",
               L"No free copy of MA on 2026-09-01, cycle 4: the mold transfer lag has not passed.",
               L"2026-09-01|4|MA|active=1|blocked=1|available=1", {}}})},
        {"a contradicted removal that a dispatch line protects", false, true,
         gRefusedScheduleEdit(L"dispatch_protected",
                              L"Dispatch d7 protects M2 on 2026-09-01; schedule changes are blocked.", L"")},
        {"every other check accepts: the copy named twice", false, false,
         gRefusedScheduleEditFromReasons({{L"mold_copy_held",
                                           L"No free copy of MA on 2026-09-01, cycle 3: a1 is still mounted on M2 "
                                           L"arm K1.",
                                           L"2026-09-01|M1|K1|3|MA|a1",
                                           {}}})},
    };
    for (const Case& c : cases) {
        Edit f;
        if (c.qOneCopyAvailable)
            for (const wchar_t* id : {L"a2", L"a3", L"a4"}) f.Unavailable(id);
        f.See(L"K1", {L"a1"}, kDate, L"M2");
        for (std::int32_t cycle = 2; cycle <= 4; ++cycle) f.Load(L"K1", cycle, {Named(L"a1")});
        f.Begin();
        f.Load(L"K1", 3, {Named(L"a1")}, kDate, L"M2");
        f.Moves();
        if (c.qProtectedRemoval) {
            f.candidate.crewReleases.push_back(release);
            f.RecordOnDispatchLine(release);
        }
        f.provisional.reasons.push_back({L"LAYOUT_WARNING", L"a warning of the layout check", L"", {}});
        const TzScheduleEditResult result = f.Finish();
        EXPECT_EQ(gCodes(result), gCodes(c.expected)) << c.name;
        EXPECT_EQ(result, c.expected) << c.name;
        EXPECT_EQ(f.output.candId, L"untouched") << c.name;
    }
}

TEST(PostEditChecks, ARemovedCopyIsNotedAndLowersOnlyGreen) {
    for (const TzFitSignal signal : {TzFitSignal::Green, TzFitSignal::Unset, TzFitSignal::Yellow}) {
        Edit f;
        f.See(L"K1", {L"a1"}, kDate, L"M2");
        f.Begin();
        f.Load(L"K1", 3, {Named(L"a1")});
        f.provisional.fitSignal = signal;
        const TzScheduleEditResult result = f.Finish();
        ASSERT_TRUE(result.accepted) << result.reasonCode << " " << result.message;
        EXPECT_EQ(result.fitSignal, signal == TzFitSignal::Unset ? TzFitSignal::Unset : TzFitSignal::Yellow);
        ASSERT_EQ(gCodes(result), std::vector<std::wstring>{L"EDIT_COPY_REMOVED"});
        EXPECT_EQ(result.reasonCode, L"EDIT_COPY_REMOVED");
        EXPECT_EQ(result.message, L"a1 is removed from M2 arm K1 before the shift on 2026-09-01.");
        EXPECT_EQ(result.reasons[0].ref, L"crew|2026-09-01|M2|K1|a1");
        EXPECT_EQ(f.output, f.working);
        EXPECT_EQ(f.output.crewReleases.size(), 1u);
        // An edited candidate has every carrier allocation the view refresh asks for.
        TzFactoryScheduleCand again = f.output;
        EXPECT_NO_THROW(oRefreshScheduleViews(again, f.problem));
    }
}

TEST(PostEditChecks, ACopyOffAfterACycleIsAPlateChangeAtTheNextWhenChangesWaitForAShift) {
    for (const bool qShiftStartOnly : {false, true}) {
        Edit f;
        f.problem.scheduleRuleProfile.moldChangesOnlyAtShiftStart = qShiftStartOnly;
        for (std::int32_t cycle = 1; cycle <= 3; ++cycle) f.Load(L"K2", cycle, {Named(L"a1")});
        f.Begin();
        f.Load(L"K1", 6, {Named(L"a1")});
        const TzScheduleEditResult result = f.Finish();
        ASSERT_TRUE(result.accepted) << result.reasonCode << " " << result.message;
        const std::vector<std::wstring> codes = gCodes(result);
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes[0], L"EDIT_COPY_REMOVED");
        EXPECT_EQ(result.reasons[0].message, L"a1 is removed from M1 arm K2 after cycle 3 on 2026-09-01.");
        if (!qShiftStartOnly) {
            EXPECT_EQ(std::count(codes.begin(), codes.end(), L"MOLD_CHANGE_INSIDE_SHIFT"), 0);
            continue;
        }
        ASSERT_GE(codes.size(), 2u);
        EXPECT_EQ(codes[1], L"MOLD_CHANGE_INSIDE_SHIFT");
        EXPECT_EQ(result.reasons[1].ref, L"2026-09-01|M1|K2|4");
    }
}

// A before-the-shift removal of a copy that M2/K2 was seen without.
TEST(PostEditChecks, AContradictedRemovalIsDroppedUnlessALineCoversIt) {
    const TzCrewRelease release{kDate, L"M2", L"K2", L"a1", 0};
    for (const bool qCovered : {false, true}) {
        Edit f;
        f.Begin();
        f.Load(L"K1", 2, {ring_fixture::AnyOf(L"MB", 1)});
        f.candidate.crewReleases.push_back(release);
        if (qCovered) f.RecordOnDispatchLine(release);
        const TzScheduleEditResult result = f.Finish();
        if (!qCovered) {
            EXPECT_TRUE(result.accepted);
            EXPECT_TRUE(result.reasons.empty());
            EXPECT_TRUE(f.output.crewReleases.empty());
            continue;
        }
        EXPECT_EQ(result, gRefusedScheduleEdit(L"dispatch_protected",
                                               L"Dispatch d7 protects M2 on 2026-09-01; schedule changes are blocked.",
                                               L""));
        EXPECT_EQ(f.output.candId, L"untouched");
    }
}

TEST(PostEditChecks, ProtectedOrStoppedTargetCyclesOfAMoveRefuse) {
    // The stop held cycle 2 before the edit too, so the copy allocation's own refusal there is
    // tolerated and the target check is what refuses.
    Edit f;
    f.problem.stoppedPositions.stoppedPositions[{kDate, L"M1", L"K1", 2}] = TzStopRef{L"s4", true, 0};
    f.Load(L"K1", 1, {ring_fixture::AnyOf(L"MB", 1)});
    f.Load(L"K1", 2, {ring_fixture::AnyOf(L"MB", 1)});
    f.Begin();
    f.Moves();
    f.segments = {{kDate, L"M1", L"K1", L"", L"MB", 1, 2, 1}};
    TzScheduleEditResult result = f.Finish();
    EXPECT_EQ(result, gRefusedScheduleEdit(L"stop_impossible",
                                           L"Stop s4 makes M1 / K1 cycle 2 on 2026-09-01 impossible.", L""));
    // A stop that does not hold the position itself lets the move through; the segment's day is
    // then touched and a preview keeps its timing.
    f.problem.stoppedPositions.stoppedPositions.begin()->second.qInStop = false;
    f.output.candId = L"untouched";
    result = f.Finish(true);
    EXPECT_TRUE(result.accepted) << result.reasonCode;
    EXPECT_TRUE(f.touched.contains({kDate, L"M1"}));
    EXPECT_FALSE(result.timing.empty());
    EXPECT_EQ(f.output, f.working);
    // The same accepted edit as a check keeps no timing.
    EXPECT_TRUE(f.Finish(false).timing.empty());
}

// The ring indexes all carriers together, so a carrier heats as long as the slowest station
// holds the ring. MA allows no more heating than its 30-minute target; the edit loads MB, which
// cools for 50 minutes, on the carriers ahead of K1, so K1's heating of MA outgrows its maximum.
TEST(PostEditChecks, AnExposureExcessTheEditCreates) {
    struct Case {
        const char* name;
        TzProcessStanding standing;
        bool qReplay;
        std::wstring code;
        std::wstring message;
    };
    const std::vector<Case> cases = {
        {"certified", TzProcessStanding::Approved, false, L"exposure_exceeded",
         L"after this edit, M1 arm K1 on 2026-09-01: cycle 3 heats 50 min, above MA's approved 30-minute maximum"},
        {"certified and replayed", TzProcessStanding::Approved, true, L"EDIT_EXPOSURE_REPLAYED",
         L"this saved edit makes M1 arm K1 on 2026-09-01: cycle 3 heat 50 min, above MA's approved 30-minute "
         L"maximum; it was accepted before the maximum was enforced"},
        {"uncertified", TzProcessStanding::Unknown, false, L"EDIT_EXPOSURE_UNCERTIFIED",
         L"after this edit, M1 arm K1 on 2026-09-01: cycle 3 heats 50 min, above MA's 30-minute maximum (measured, "
         L"standing unknown)"},
    };
    for (const Case& c : cases) {
        Edit f;
        f.Recipe(L"MA").standing = c.standing;
        f.Recipe(L"MA").cycleTimes.heating = {15, 30, 30, TzTimingBasis::Measured};
        f.Recipe(L"MB").cycleTimes.cooling = {25, 50, 150, TzTimingBasis::Measured};
        for (std::int32_t cycle = 1; cycle <= 3; ++cycle) f.Load(L"K1", cycle, {ring_fixture::AnyOf(L"MA", 1)});
        f.Begin();
        // MA alone on the ring heats for exactly its target.
        ASSERT_TRUE(gExposureExcessesByPosition(f.problem, f.unchanged.timelines).empty()) << c.name;
        for (const wchar_t* carrier : {L"K2", L"K3", L"K4"})
            for (std::int32_t cycle = 1; cycle <= 3; ++cycle) f.Load(carrier, cycle, {ring_fixture::AnyOf(L"MB", 1)});
        const TzScheduleEditResult result = f.Finish(false, c.qReplay);
        const std::vector<std::wstring> codes = gCodes(result);
        if (c.code == L"exposure_exceeded") {
            EXPECT_EQ(result, gRefusedScheduleEdit(c.code, c.message, L"")) << c.name;
            EXPECT_EQ(f.output.candId, L"untouched") << c.name;
            continue;
        }
        ASSERT_TRUE(result.accepted) << c.name << " " << result.reasonCode << " " << result.message;
        EXPECT_EQ(result.fitSignal, TzFitSignal::Yellow) << c.name;
        const auto found = std::find(codes.begin(), codes.end(), c.code);
        ASSERT_NE(found, codes.end()) << c.name;
        EXPECT_EQ(result.reasons[static_cast<std::size_t>(found - codes.begin())].message, c.message) << c.name;
        EXPECT_EQ(f.output, f.working) << c.name;
    }
}

// Begins and counts of 0, 1 and the largest 32-bit value: no overflow and no walk of the range.
// A move's target cycle without its slot is an engine fault; other edits never look.
TEST(PostEditChecks, ExtremeBeginsAndCountsNeitherOverflowNorWalk) {
    for (const std::int32_t begin : {0, 1, kMax}) {
        for (const std::int32_t count : {0, 1, kMax}) {
            for (const bool qMoves : {false, true}) {
                Edit f;
                f.Begin();
                f.Load(L"K1", 1, {ring_fixture::AnyOf(L"MB", 1)});
                if (qMoves) f.Moves();
                f.segments = {{kDate, L"M1", L"K1", L"", L"MB", begin, count, 1}};
                const bool qFault = qMoves && count >= 1 && begin != 1;
                if (qFault) {
                    EXPECT_THROW(f.Finish(), std::logic_error) << begin << " " << count;
                    EXPECT_EQ(f.output.candId, L"untouched");
                    continue;
                }
                if (qMoves && begin == 1 && count == kMax) {
                    // Cycle 1 exists, cycle 2 does not.
                    EXPECT_THROW(f.Finish(), std::logic_error);
                    continue;
                }
                EXPECT_TRUE(f.Finish().accepted) << begin << " " << count;
            }
        }
    }
}

}  // namespace
}  // namespace post_edit_checks_test
