// The timing of edited machine days over hand-built clocks and timelines: which days are
// reported, the notes of days that cannot be timed, the one worst window overrun, and
// process-clock and cross-machine findings that the edit created.
#include "scheduler/edits/edited_day_timing.h"

#include <gtest/gtest.h>

namespace edited_day_timing_test {
namespace {

// Three consecutive dates, so that a cycle running past midnight on one day can be compared with
// an early cycle on the next.
const std::wstring kD1 = L"2026-06-25";
const std::wstring kD2 = L"2026-06-26";
const std::wstring kD3 = L"2026-06-27";

// Times are minutes counted from midnight of the production day and may pass 1440: an end of 1500
// is 01:00 on the following date. Each cycle lasts 60 minutes.
TzClockCycle gCycle(std::int32_t index, std::int64_t end, bool within = true, const std::wstring& shot = L"s",
                    TzClockCycleSource source = TzClockCycleSource::Projected) {
    return {index, source, end - 60, end, within, shot};
}

// A projected clock of M1 with the single arm K1 and a window that ends at minute 1320, which is
// 22:00.
TzMachineDayClock gClock(const std::wstring& date, std::vector<TzClockCycle> cycles,
                         std::vector<TzDiagnostic> findings = {}) {
    TzMachineDayClock clock;
    clock.date = date;
    clock.machineId = L"M1";
    clock.timingState = TzClockTimingState::Projected;
    clock.windowEndMinute = 1320;
    TzArmClock arm;
    arm.armId = L"K1";
    arm.clockCycles = std::move(cycles);
    clock.armClocks = {arm};
    clock.diagnostics = std::move(findings);
    return clock;
}

// By default the timeline is complete and drained, which stands for a day timed to its end and
// brings no note. The cases change one or two of these arguments.
TzMachineTimeline gTimeline(const std::wstring& date, bool drained = true, const std::wstring& stop = L"",
                            const std::wstring& place = L"", TzTimelineStatus status = TzTimelineStatus::Complete) {
    TzMachineTimeline timeline;
    timeline.date = date;
    timeline.machineId = L"M1";
    timeline.status = status;
    timeline.qDrained = drained;
    timeline.stopCode = stop;
    timeline.stopRef = place;
    return timeline;
}

// The edit result as it stands before the timing check: accepted, green and without reasons, so
// whatever appears later was added by the check.
TzScheduleEditResult gGreen() {
    TzScheduleEditResult result;
    result.accepted = true;
    result.fitSignal = TzFitSignal::Green;
    return result;
}

std::vector<std::wstring> gDates(const TzScheduleEditResult& result) {
    std::vector<std::wstring> dates;
    for (const TzScheduleEditTiming& t : result.timing) dates.push_back(t.date);
    return dates;
}

// Puts code, message and reference into one string, so that a comparison covers the wording and
// order of the notes as well as their number.
std::vector<std::wstring> gNotes(const TzScheduleEditResult& result) {
    std::vector<std::wstring> notes;
    for (const TzDiagnostic& d : result.reasons) notes.push_back(d.code + L" " + d.message + L" [" + d.ref + L"]");
    return notes;
}

// A day is reported when the edit touched it, when its clock differs from the one before, or when
// it had no clock before. Each such day appears once, in the order of the clocks.
TEST(EditedDayTiming, TouchedChangedAndNewDaysAreReportedAndOnlyThey) {
    TzFactoryScheduleCand before;
    before.clocks = {gClock(kD1, {gCycle(1, 600)}), gClock(kD2, {gCycle(1, 600)})};
    before.timelines = {gTimeline(kD1), gTimeline(kD2)};
    TzFactoryScheduleCand after = before;
    // A different shot id with equal times is enough to make the day count as changed.
    after.clocks[1].armClocks[0].clockCycles[0].shotId = L"moved";  // D2 changed
    after.clocks.push_back(gClock(kD3, {gCycle(1, 600)}));          // D3 is new
    after.timelines.push_back(gTimeline(kD3));
    // Members the comparison does not read leave a day unchanged.
    after.clocks[0].armClocks[0].cyclesWithinWindow = 9;

    struct Case {
        TzEditDays touched;
        std::vector<std::wstring> dates;
    };
    // The third case touches D1 on another machine, which does not bring in D1 of M1, and touches
    // D2, which has changed anyway and is still listed once.
    const std::vector<Case> cases = {
        {{}, {kD2, kD3}},
        {{{kD1, L"M1"}}, {kD1, kD2, kD3}},
        {{{kD1, L"M2"}, {kD2, L"M1"}}, {kD2, kD3}},
    };
    for (const Case& c : cases) {
        TzScheduleEditResult result = gGreen();
        oCheckEditedDayTiming(result, before, after, c.touched);
        EXPECT_EQ(gDates(result), c.dates);
        EXPECT_TRUE(result.reasons.empty());
        EXPECT_EQ(result.fitSignal, TzFitSignal::Green);
    }
    TzScheduleEditResult result = gGreen();
    oCheckEditedDayTiming(result, before, after, {});
    ASSERT_EQ(result.timing.size(), 2U);
    const TzScheduleEditTiming& d2 = result.timing[0];
    EXPECT_EQ(d2.machineId, L"M1");
    EXPECT_EQ(d2.timingState, TzClockTimingState::Projected);
    // The report carries the arm clocks of the plan after the edit, not those from before.
    EXPECT_EQ(d2.arms, after.clocks[1].armClocks);
    EXPECT_EQ(d2.timelineStatus, TzTimelineStatus::Complete);
    EXPECT_TRUE(d2.qDrained);
}

// A day is timed to its end when its first timeline is supported and drained. Otherwise one note
// names the day with its evidence: the stop code, the place if there is one, or the lack of a
// timeline.
TEST(EditedDayTiming, DaysThatCannotBeTimedToTheirEndAreNoted) {
    struct Case {
        const char* name;
        std::vector<TzMachineTimeline> timelines;
        std::wstring evidence;  // empty when the day is projected
    };
    // A status of NotSupported outweighs the drained flag and reads as no timeline, while Conflict
    // with a drained timeline still counts as projected. When two timelines match the day, the
    // first one decides.
    const std::vector<Case> cases = {
        {"no timeline", {}, L"no timeline"},
        {"a timeline of another day", {gTimeline(kD2)}, L"no timeline"},
        {"stopped with a place", {gTimeline(kD1, false, L"TRANSFER_WAIT", L"K2|s4")}, L"TRANSFER_WAIT at K2|s4"},
        {"stopped without a place", {gTimeline(kD1, false, L"TRANSFER_WAIT")}, L"TRANSFER_WAIT"},
        {"not supported though drained",
         {gTimeline(kD1, true, L"", L"", TzTimelineStatus::NotSupported)},
         L"no timeline"},
        {"the first timeline counts", {gTimeline(kD1, false, L"FIRST"), gTimeline(kD1)}, L"FIRST"},
        {"projected", {gTimeline(kD1, true, L"", L"", TzTimelineStatus::Conflict)}, L""},
    };
    // The first three codes also say that the day was not timed. They are left out when the note
    // about the day is written, since that note covers them; the fourth tells something else and
    // stays in both situations.
    const std::vector<TzDiagnostic> findings = {{L"PROCESS_CLOCK_NOT_PROJECTED", L"not projected", L"r", {}},
                                                {L"PROCESS_CLOCK_NO_TOPOLOGY", L"no topology", L"r", {}},
                                                {L"PROCESS_CLOCK_MECHANICS_UNSUPPORTED", L"mechanics", L"r", {}},
                                                {L"PROCESS_CLOCK_SLOW", L"slow", L"r", {}}};
    for (const Case& c : cases) {
        TzFactoryScheduleCand after;
        after.clocks = {gClock(kD1, {gCycle(1, 600)}, findings)};
        after.timelines = c.timelines;
        TzScheduleEditResult result = gGreen();
        // The plan before is empty, so the day counts as new and its clock findings all count as
        // created by the edit.
        oCheckEditedDayTiming(result, {}, after, {});
        std::vector<std::wstring> expected;
        if (!c.evidence.empty())
            expected.push_back(
                L"EDIT_TIMING_NOT_PROJECTED the edited day 2026-06-25 M1 could not be timed to its end: " + c.evidence +
                L" [2026-06-25|M1]");
        else
            for (const TzDiagnostic& f : findings) expected.push_back(f.code + L" " + f.message + L" [r]");
        if (!c.evidence.empty()) expected.push_back(L"PROCESS_CLOCK_SLOW slow [r]");
        EXPECT_EQ(gNotes(result), expected) << c.name;
        // The reason code repeats the code of the first note, which is the text up to the first
        // space.
        EXPECT_EQ(result.reasonCode, expected.front().substr(0, expected.front().find(L' '))) << c.name;
        // A day that could not be timed is a remark and does not lower the signal, unlike a window
        // overrun.
        EXPECT_EQ(result.fitSignal, TzFitSignal::Green) << c.name;
        EXPECT_TRUE(result.accepted);
        EXPECT_EQ(result.timing.size(), 1U);
    }
}

TEST(EditedDayTiming, OnlyTheLatestWindowOverrunOfTheChangedDaysIsReported) {
    TzFactoryScheduleCand after;
    // On D1, cycle 3 has no shot id and cycle 4 comes from the grid, so their later ends do not
    // count and cycle 2 stands for the day. D1's own window finding gets no second note. D2 ends
    // at minute 70, which is 1440 + 70 = 1510 on D1's scale and later than 1500, so D2 wins. Its
    // two cycles end together and the first is kept.
    after.clocks = {
        gClock(kD1,
               {gCycle(1, 600), gCycle(2, 1500, false, L"s12"), gCycle(3, 2000, false, L""),
                gCycle(4, 2000, false, L"s14", TzClockCycleSource::Grid)},
               {{L"PROCESS_CLOCK_WINDOW_EXCEEDED", L"late", L"r", {}}}),
        gClock(kD2, {gCycle(2, 70, false, L"s22"), gCycle(3, 70, false, L"s23")}),
        gClock(kD3, {gCycle(1, 2000, false, L"s31")}),  // unchanged, so not a candidate
    };
    after.timelines = {gTimeline(kD1), gTimeline(kD2), gTimeline(kD3)};
    TzFactoryScheduleCand before;
    // D3 is the same before and after. Its overrun at minute 2000 would be the latest of them all
    // if unchanged days were looked at.
    before.clocks = {after.clocks[2]};
    before.timelines = {after.timelines[2]};

    // Minute 70 falls on the production day's own date, so the time is written without a date.
    const std::wstring note =
        L"EDIT_WINDOW_EXCEEDED after this edit, K1's cycle 2 ends at 01:10, after the 22:00 window "
        L"[2026-06-26|M1|s22]";
    struct Case {
        TzFitSignal before;
        TzFitSignal after;
    };
    // An overrun turns green into yellow and leaves other signals as they are: red is not softened
    // and an unset signal is not filled in. The edit stays accepted.
    for (const Case& c : std::vector<Case>{{TzFitSignal::Green, TzFitSignal::Yellow},
                                           {TzFitSignal::Unset, TzFitSignal::Unset},
                                           {TzFitSignal::Yellow, TzFitSignal::Yellow},
                                           {TzFitSignal::Red, TzFitSignal::Red}}) {
        TzScheduleEditResult result = gGreen();
        result.fitSignal = c.before;
        oCheckEditedDayTiming(result, before, after, {});
        EXPECT_EQ(gNotes(result), std::vector<std::wstring>{note});
        EXPECT_EQ(result.reasonCode, L"EDIT_WINDOW_EXCEEDED");
        EXPECT_EQ(result.fitSignal, c.after);
        EXPECT_TRUE(result.accepted);
    }
    // Alone, the first day's overrun is worded with its calendar date.
    after.clocks.erase(after.clocks.begin() + 1);
    TzScheduleEditResult result = gGreen();
    oCheckEditedDayTiming(result, before, after, {});
    EXPECT_EQ(gNotes(result),
              std::vector<std::wstring>{L"EDIT_WINDOW_EXCEEDED after this edit, K1's cycle 2 ends at "
                                        L"2026-06-26 01:00 (production day 2026-06-25), after the 22:00 "
                                        L"window [2026-06-25|M1|s12]"});
}

TEST(EditedDayTiming, FindingsTheEditCreatedAreNotedOnce) {
    // This finding is in the clock both before and after the edit, so it must not be noted.
    const TzDiagnostic old{L"PROCESS_CLOCK_SLOW", L"slow", L"K1", {}};
    TzFactoryScheduleCand before;
    before.clocks = {gClock(kD1, {gCycle(1, 600)}, {old})};
    before.timelines = {gTimeline(kD1)};
    TzFactoryScheduleCand after;
    // The same code and message with the reference K2 is a new finding and gets a note. The one
    // for K3 on D2 is new too, but its code and message are already noted, so it adds nothing.
    // OTHER_FINDING is not a process-clock finding and is passed over.
    after.clocks = {gClock(kD1, {gCycle(1, 600)},
                           {old, {L"PROCESS_CLOCK_SLOW", L"slow", L"K2", {}}, {L"OTHER_FINDING", L"other", L"", {}}}),
                    gClock(kD2, {gCycle(1, 600)}, {{L"PROCESS_CLOCK_SLOW", L"slow", L"K3", {}}})};
    after.timelines = {gTimeline(kD1), gTimeline(kD2)};
    // The cross-machine finding stands twice in the timeline and gives one note, with machine and
    // date put before its message. The other timeline code gives none.
    after.timelines[1].diagnostics = {{L"TIMELINE_CROSS_MACHINE_CLOCK_UNVERIFIED", L"M2 not verified", L"M2", {}},
                                      {L"TIMELINE_CROSS_MACHINE_CLOCK_UNVERIFIED", L"M2 not verified", L"M2", {}},
                                      {L"TIMELINE_OTHER", L"other", L"", {}}};
    TzScheduleEditResult result = gGreen();
    oCheckEditedDayTiming(result, before, after, {{kD1, L"M1"}});
    EXPECT_EQ(gNotes(result), (std::vector<std::wstring>{
                                  L"PROCESS_CLOCK_SLOW slow [K2]",
                                  L"TIMELINE_CROSS_MACHINE_CLOCK_UNVERIFIED M1 on 2026-06-26: M2 not verified [M2]"}));
    EXPECT_EQ(result.fitSignal, TzFitSignal::Green);
    EXPECT_EQ(gDates(result), (std::vector<std::wstring>{kD1, kD2}));

    // A reason already there with the same code and message is not repeated.
    TzScheduleEditResult noted = gGreen();
    // The reference is not part of the comparison: the second note differs from the first by its
    // reference alone and is dropped, while the third has another message and is added.
    oAppendEditNoteOnce(noted, {L"X", L"m", L"1", {}});
    oAppendEditNoteOnce(noted, {L"X", L"m", L"2", {}});
    oAppendEditNoteOnce(noted, {L"X", L"n", L"3", {}});
    EXPECT_EQ(gNotes(noted), (std::vector<std::wstring>{L"X m [1]", L"X n [3]"}));
}

}  // namespace
}  // namespace edited_day_timing_test
