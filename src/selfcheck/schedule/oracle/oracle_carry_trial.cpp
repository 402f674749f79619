// Section 6 of the oracle suite: a timeline walk resumed from the carry that the full walk holds
// before a date, over a candidate of that date alone, prepares the same date and projects the
// same timelines; origins shifted by a day that runs past midnight move on from date to date.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/schedule_result.h"
#include "selfcheck/schedule/oracle/oracle_sections.h"
#include "selfcheck/schedule/timeline/oracle_bound_evidence.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/timeline/timeline_scenarios.h"
#include "service/schedule/schedule_timeline_json.h"

namespace zarncli {
namespace {

// Compares a full walk over a reopened plan with a walk resumed for one date at a time. Before
// each date the full walker's carry is taken and given to a second walker that sees that date's
// machine days alone; both then prepare and project the date, and their contexts and timelines
// have to match. Fixed origins are checked as well, so that two walks wrong in the same way do not
// pass. Three trials share one state, which counts the compared dates and gathers their notes.
constexpr const wchar_t* kCarryMiddleDate = L"2026-09-08";

// Timelines are compared as the JSON text they are served as, so a difference in any field written
// there shows up.
std::wstring gCarryTimelineText(const TzMachineTimeline& timeline, const TzProblem& problem) {
    return gWideFromUtf8(gServeScheduleTimelineJson(timeline, problem));
}

// The date's machine days of the candidate alone, under the candidate's id.
TzFactoryScheduleCand gCarryDateOnly(const TzFactoryScheduleCand& candidate, const std::wstring& date) {
    TzFactoryScheduleCand dateOnly;
    dateOnly.candId = candidate.candId;
    // A date without machine days gives a candidate with none, which is a valid input for the
    // resumed walk.
    for (const TzMachineDay& day : candidate.machineDays) {
        if (day.date == date) dateOnly.machineDays.push_back(day);
    }
    return dateOnly;
}

void oExpectCarryTimelines(TqCliErrorList& errors, const TzProblem& problem, const std::wstring& date,
                           const std::vector<TzMachineTimeline>& full, const std::vector<TzMachineTimeline>& resumed) {
    // The loop below starts from the full walk's machines, so a machine that only the resumed walk
    // has is caught by this count.
    oExpectInt(L"carry projected machine count", static_cast<std::int64_t>(resumed.size()),
               static_cast<std::int64_t>(full.size()), errors);
    for (const TzMachineTimeline& fullTimeline : full) {
        // Matched by machine id, so the two walks may list their machines in different orders.
        const auto match = std::find_if(resumed.begin(), resumed.end(), [&](const TzMachineTimeline& timeline) {
            return timeline.machineId == fullTimeline.machineId;
        });
        if (match == resumed.end()) {
            errors.push_back(L"resumed machine missing");
            // The remaining machines are still compared after one is missing.
            continue;
        }
        oExpectText(L"carry projection " + date + L"|" + fullTimeline.machineId, gCarryTimelineText(*match, problem),
                    gCarryTimelineText(fullTimeline, problem), errors);
        oExpectBool(L"carry drain", match->qDrained == fullTimeline.qDrained, true, errors);
        // Code and reference are joined so that one comparison covers both.
        oExpectText(L"carry stopping finding", match->stopCode + match->stopRef,
                    fullTimeline.stopCode + fullTimeline.stopRef, errors);
    }
}

// The sample's nominal origin on a date whose day is closed or misses a carrier. False when the
// configuration is missing, after its failure.
bool qExpectCarrySampleOrigin(TqCliErrorList& errors, const TzProblem& problem, const TzTimelineDateContext& context) {
    // The sample trial calls this for two dates, so the second machine stands for 2026-09-10.
    const std::wstring machineId = context.date == L"2026-09-09" ? L"TQ-3" : L"TQ-2";
    // Minute 480 is 08:00: neither the closed day nor the missing carrier may move the origin.
    oExpectInt(L"sample nominal origin", gTimelineTestAt(context.machineStarts, machineId).minuteOfDay, 480, errors);
    const TzMachineDayConfig* config = gMachineDayConfig(problem, context.date, machineId);
    if (config == nullptr) {
        errors.push_back(L"no configuration " + context.date + L"|" + machineId);
        return false;
    }
    // A closed day qualifies at once; an open one has to have at least one unavailable arm. This
    // keeps the case from passing on an ordinary day if the sample changes.
    bool qSelected = !config->qAvailable;
    if (!qSelected) {
        for (const TzMachineArm& arm : config->arms) qSelected = qSelected || !arm.qAvailable;
    }
    oExpectBool(L"closed date or unavailable carrier selected", qSelected, true, errors);
    return true;
}

// The origins of machine X shifted from date to date, and the copy X's carrier A carries.
bool qExpectCarryShiftedOrigin(TqCliErrorList& errors, const TzProblem& problem, const TzTimelineDateContext& context,
                               std::int64_t laterOrigin) {
    const TzCalendarInstant& origin = gTimelineTestAt(context.machineStarts, std::wstring(L"X"));
    // The middle date starts at 540, 09:00, in both trials of the overrun case, because the day
    // before it is kept in both. The dates after it start at 594, 09:54, with the middle day's
    // loads, or back at 480 without them.
    oExpectInt(L"shifted origin " + context.date, origin.minuteOfDay,
               context.date == kCarryMiddleDate ? 540 : laterOrigin, errors);
    // The minute counts from the date itself, not from the earlier date whose run passed midnight.
    oExpectText(L"shifted origin date", origin.date, context.date, errors);
    const TzMachineDayConfig* config = gMachineDayConfig(problem, context.date, L"X");
    if (config == nullptr) {
        errors.push_back(L"no configuration " + context.date + L"|X");
        return false;
    }
    // With no opening state configured for the date, the mold copy found below has to come from
    // the carry.
    oExpectInt(L"no later observation", static_cast<std::int64_t>(config->carrierOpeningStates.size()), 0, errors);
    const TzCarriedOpening& opening =
        gTimelineTestAt(context.openings.carriers, TzCarrierKey{L"X", L"A"});
    const bool qCarried = std::any_of(opening.mountedCopies.begin(), opening.mountedCopies.end(),
                                      [](const TzMoldCopy& copy) { return copy.instanceId.gText() == L"M1-1"; });
    oExpectBool(L"M1-1 carried", qCarried, true, errors);
    return true;
}

}  // namespace

void oCarryDateOnlyTrial(TqCarryTrialState& state, const TqCliScheduleCase& scheduleCase, bool qMiddleDateRemoved,
                         bool qSample) {
    TqCliErrorList& errors = state.record.errors;
    const TzProblem& problem = scheduleCase.problem;
    // A copy, so that taking out the middle date leaves the case as it was for the other trials.
    TzStoredPlan plan = scheduleCase.plan;
    if (qMiddleDateRemoved)
        std::erase_if(plan.loads, [](const TzStoredPlanLoadEntry& load) { return load.date == kCarryMiddleDate; });
    const TzResult reopened = gLoadScheduleFromStoredPlan(problem, plan, false, {});
    oExpectBool(L"carry stored plan accepted", reopened.qStoredPlanRejected, false, errors);
    if (reopened.factoryScheduleCands.empty()) {
        errors.push_back(L"carry candidate missing");
        return;
    }
    const TzFactoryScheduleCand& candidate = reopened.factoryScheduleCands.front();
    TzTimelineDateWalker walker(problem, candidate);
    // Without the middle day's loads nothing pushes the next date on, so it falls back to 480.
    const std::int64_t laterOrigin = qMiddleDateRemoved ? 480 : 594;
    const std::wstring word = qSample ? L" sample" : qMiddleDateRemoved ? L" missing-middle" : L" shifted";
    while (!walker.qDone()) {
        // Has to be taken before gPrepareNext, as the resumed walk must start from the state
        // before this date.
        const TzTimelineCarry carry = walker.gCarry();
        const TzTimelineDateContext context = walker.gPrepareNext();
        if (qSample && context.date != L"2026-09-09" && context.date != L"2026-09-10") {
            // A sample date that is not compared is still projected, so the full walk passes
            // through each date in the same way.
            walker.gProjectPrepared(context);
            continue;
        }
        const TzFactoryScheduleCand dateOnly = gCarryDateOnly(candidate, context.date);
        // The date stays in the walk because it is configured, even though the plan has no loads
        // on it; the comparison then runs on an empty candidate.
        if (qMiddleDateRemoved && context.date == kCarryMiddleDate)
            oExpectInt(L"empty configured date has no source day", static_cast<std::int64_t>(dateOnly.machineDays.size()),
                       0, errors);
        TzTimelineDateWalker resumedWalker(problem, dateOnly, carry);
        const TzTimelineDateContext resumed = resumedWalker.gPrepareNext();
        // The contexts are compared before projecting, so a difference in the preparation shows
        // apart from one in the timelines.
        oExpectText(L"carry context " + context.date, gBoundContextEvidence(resumed), gBoundContextEvidence(context),
                    errors);
        const std::vector<TzMachineTimeline> full = walker.gProjectPrepared(context);
        const std::vector<TzMachineTimeline> projected = resumedWalker.gProjectPrepared(resumed);
        oExpectCarryTimelines(errors, problem, context.date, full, projected);
        if (qSample) {
            // A missing configuration ends the whole trial, and the date is not counted.
            if (!qExpectCarrySampleOrigin(errors, problem, context)) return;
        } else if (context.date != L"2026-09-07") {
            // The first date is left out, since no earlier day could have shifted its origin.
            if (!qExpectCarryShiftedOrigin(errors, problem, context, laterOrigin)) return;
        }
        // Counted after the checks, so the total tells how many dates were gone through to the
        // end.
        ++state.comparedDates;
        state.notes += L" " + context.date + word;
    }
}

void oOracleCarrySection(TqCliScheduleTestResult& record) {
    // The state refers to this record, so errors from the trials land in the same list as the
    // check below.
    TqCarryTrialState state{record, 0, {}};
    const TqCliScheduleCase overrun = gTimelineTestCase(L"m2c_calendar_overrun.json");
    oCarryDateOnlyTrial(state, overrun, false, false);
    oCarryDateOnlyTrial(state, overrun, true, false);
    oCarryDateOnlyTrial(state, gOracleTestSampleCase(), false, true);
    // Two dates come from the sample and six from the two trials of the overrun case. A walk that
    // stops early or skips a date changes the sum.
    oExpectInt(L"carry compared dates", state.comparedDates, 8, record.errors);
    record.caseName += L"; comparedDates=" + std::to_wstring(state.comparedDates) + L";" + state.notes;
}

}  // namespace zarncli
