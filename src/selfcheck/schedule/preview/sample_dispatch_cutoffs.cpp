/*
 * Reopens the sample's stored plan, turns the clock of one machine day into a dispatch line and
 * uses it to find the minute from which an unschedule is refused. Each probe reopens the plan
 * twice under that dispatch and a withdrawal, and the two runs differ in the withdrawal's minute
 * alone. A last step frees a load on a copy of the candidate and times the preview that fills the
 * gap. Lookups for a clock or an arm throw when nothing matches, while the load lookup returns
 * null and leaves the decision to its caller.
 */
#include "selfcheck/schedule/preview/sample_dispatch_cutoffs.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "devtools/expect_checks.h"
#include "devtools/layout_cases.h"
#include "devtools/schedule_cases.h"
#include "foundation/utf8.h"
#include "scheduler/edits/manual_edit_wrappers.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "selfcheck/schedule/expect/schedule_clocks_expect.h"

namespace zarncli {
namespace {

const wchar_t* const kSampleDate = L"2026-09-07";
const wchar_t* const kSampleMachine = L"TQ-4";

// One probed cycle: its arm and index, the probe's "now", the begin the clock must give it and
// the begin of its grid slot; all minutes of the day.
struct TqSampleProbe {
    const wchar_t* armId;
    std::int32_t cycleIndex;
    std::int32_t now;
    std::int64_t clockBegin;
    std::int64_t gridBegin;
};

// For arm A's cycle 3, 634 (10:34) falls after the grid begin 630 and before the clock begin 638.
// A cutoff read from the grid would already protect the cycle at 634, one read from the clock
// would not, so a "now" between the two tells them apart. Arm C does the same with 1005, 1030 and
// 1071.
const TqSampleProbe kSampleProbes[] = {
    {L"A", 3, 634, 638, 630},
    {L"C", 8, 1030, 1071, 1005},
};

std::string gSampleText(const std::wstring& text) { return gUtf8FromWide(text); }

// The reference points into the candidate's clocks, so the candidate must outlive it.
const TzMachineDayClock& gSampleClock(const TzFactoryScheduleCand& candidate) {
    for (const TzMachineDayClock& clock : candidate.clocks)
        if (clock.date == kSampleDate && clock.machineId == kSampleMachine) return clock;
    throw std::runtime_error("no TQ-4 clock on 2026-09-07 in the sample");
}

const TzArmClock& gSampleArmClock(const TzMachineDayClock& clock, const std::wstring& armId) {
    for (const TzArmClock& arm : clock.armClocks)
        if (arm.armId == armId) return arm;
    throw std::runtime_error("no arm clock " + gSampleText(armId) + " on TQ-4 2026-09-07 in the sample");
}

// The stored load of the sample's TQ-4 day on the arm and cycle, the first in plan order.
const TzStoredPlanLoadEntry* gSampleLoad(const TzStoredPlan& plan, const std::wstring& armId, std::int32_t cycle) {
    // The pointer refers into `plan.loads` and holds as long as that list is not changed; null
    // means that no load matches.
    for (const TzStoredPlanLoadEntry& load : plan.loads)
        if (load.date == kSampleDate && load.machineId == kSampleMachine && load.armId == armId &&
            load.cycleIndex == cycle)
            return &load;
    return nullptr;
}

// Every clock cycle of the day as one position sent at its own minutes, with the stored loads
// of the day; entered a minute before the shift.
TzProductionLogLine gSampleDispatch(const TzMachineDayClock& clock, const TzStoredPlan& plan) {
    TzProductionLogLine dispatch;
    // The withdrawal of each probe names this id in `replaces`, which ties the two lines together.
    dispatch.lineId = L"l1-1";
    dispatch.kind = L"dispatch";
    // 479 is 07:59, well before the earliest withdrawal at 634, so the dispatch stands first in
    // time as well as in the log.
    dispatch.enteredAt = {clock.date, 479};
    dispatch.date = clock.date;
    dispatch.machineId = clock.machineId;
    // The positions come from the clock, not from the loads, so a cycle that carries no load is
    // dispatched too.
    for (const TzArmClock& arm : clock.armClocks) {
        for (const TzClockCycle& cycle : arm.clockCycles) {
            TzDispatchPosition position;
            position.armId = arm.armId;
            position.cycleIndex = cycle.cycleIndex;
            position.beginMinuteOfDay = cycle.startMinuteOfDay;
            position.endMinuteOfDay = cycle.endMinuteOfDay;
            position.basis = gClockCycleSourceName(cycle.source);
            dispatch.positions.push_back(std::move(position));
        }
    }
    for (const TzStoredPlanLoadEntry& load : plan.loads)
        if (load.date == clock.date && load.machineId == clock.machineId) dispatch.loads.push_back(load);
    return dispatch;
}

// The run a probe unschedules: the mold of its stored load, else that of the problem's first job.
TzAssignmentUnschedule gSampleProtectionUnschedule(const TqCliScheduleCase& sample, const TqSampleProbe& probe) {
    // The mold is left open here and filled by one of the two branches below; the trailing numbers
    // are the cycle, a run of one cycle and one copy.
    TzAssignmentUnschedule unschedule{kSampleDate, kSampleMachine, probe.armId, L"", probe.cycleIndex, 1, 1};
    if (const TzStoredPlanLoadEntry* load = gSampleLoad(sample.plan, probe.armId, probe.cycleIndex)) {
        // Tested before front(), which is undefined on an empty vector; the job list below is
        // guarded for the same reason.
        if (load->molds.empty())
            throw std::runtime_error("the sample's TQ-4 load on arm " + gSampleText(probe.armId) + " cycle " +
                                     std::to_string(probe.cycleIndex) + " names no mold");
        unschedule.moldId = load->molds.front().moldId;
    } else {
        if (sample.problem.jobs.empty()) throw std::runtime_error("no job in the sample for a probe's mold");
        unschedule.moldId = sample.problem.jobs.front().moldId;
    }
    return unschedule;
}

// First confirms that the clock still gives the minutes the probe was built on, then withdraws the
// dispatch at two minutes and looks at how the same unschedule is answered.
void oCheckSampleProbe(const TqCliScheduleCase& sample, const TzMachineDayClock& clock,
                       const TzProductionLogLine& dispatch, const TqSampleProbe& probe, TqCliErrorList& errors) {
    const TzArmClock& arm = gSampleArmClock(clock, probe.armId);
    // Cycles count from 1 and the vector from 0, so cycle 3 is element 2. at() throws when the arm
    // has fewer cycles.
    oExpectInt(L"sample clock begin",
               arm.clockCycles.at(static_cast<std::size_t>(probe.cycleIndex) - 1).startMinuteOfDay, probe.clockBegin,
               errors);
    // The three numbers come from the probe table, and the check above ties `clockBegin` to the
    // real clock. Without this order the first withdrawal could not separate grid from clock.
    oExpectBool(L"sample clock/grid straddle now", probe.gridBegin <= probe.now && probe.now < probe.clockBegin, true,
                errors);

    const TzProblem problem = sample.problem;
    const TzAssignmentUnschedule unschedule = gSampleProtectionUnschedule(sample, probe);
    TzProductionLogLine withdrawal;
    withdrawal.lineId = L"l2-1";
    withdrawal.kind = L"withdrawal";
    withdrawal.replaces = dispatch.lineId;
    // The probe's "now" is widened because a braced list needs one element type.
    for (const std::int64_t minute : {std::int64_t{probe.now}, probe.clockBegin}) {
        withdrawal.enteredAt = {clock.date, static_cast<std::int32_t>(minute)};
        // The log handed over is just these two lines, dispatch first; the sample's own log is not
        // passed.
        const TzResult reopened = gLoadScheduleFromStoredPlan(problem, sample.plan, false, {dispatch, withdrawal});
        oExpectBool(L"sample dispatch reopens", reopened.qStoredPlanRejected, false, errors);
        const TzScheduleEditResult check =
            gCheckAssignmentUnschedule(reopened.factoryScheduleCands.at(0), problem, unschedule, false);
        // Expected false at 634 and true at 638 for arm A. The reason code alone is compared, not
        // whether the check accepted.
        oExpectBool(L"sample dispatch protects at its own begin", check.reasonCode == L"dispatch_protected",
                    minute == probe.clockBegin, errors);
    }
}

// Unschedules arm A's cycle-8 load and times the preview of its first product back into it.
void oCheckSampleAssignmentPreview(const TqCliScheduleCase& sample, const TzFactoryScheduleCand& candidate,
                                   TqCliErrorList& errors) {
    const TzStoredPlanLoadEntry* load = gSampleLoad(sample.plan, L"A", 8);
    if (load == nullptr) throw std::runtime_error("no stored load on TQ-4/A cycle 8 on 2026-09-07 in the sample");
    if (load->products.empty()) throw std::runtime_error("the sample's TQ-4 load on arm A cycle 8 names no product");
    const TzProductStarts& product = load->products.front();
    const TzAssignmentUnschedule unschedule{load->date, load->machineId, load->armId, product.moldId, 8, 1, 1};
    const TzJobAssignment assignment{load->date, load->machineId, load->armId, product.productId, product.moldId, 8, 1,
                                     1};

    // The unschedule changes this copy, so the caller's candidate keeps its load.
    TzFactoryScheduleCand edited = candidate;
    const TzProblem problem = sample.problem;
    const TzScheduleEditResult freed = gApplyAssignmentUnschedule(edited, problem, unschedule, false);
    oExpectBool(L"sample cost setup unschedule", freed.accepted, true, errors);

    TzFactoryScheduleCand previewed;
    // The clock is read directly around the call, which keeps the setup and the expectations out
    // of the figure. steady_clock does not jump when the system time is set.
    const auto started = std::chrono::steady_clock::now();
    const TzScheduleEditResult preview = gPreviewJobAssignment(edited, problem, assignment, previewed, false);
    const auto nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
    oExpectBool(L"sample assignment preview accepted", preview.accepted, true, errors);

    std::wostringstream line;
    // A new stream takes the global locale. The classic one keeps the decimal point and leaves out
    // digit grouping, and must be set before the number is written.
    line.imbue(std::locale::classic());
    // Nanoseconds divided by a million are milliseconds: 2500000 gives 2.5. The figure is printed
    // and no limit is held against it.
    line << L"  K1b-3 TQ-4 assignment preview: " << static_cast<double>(nanoseconds) / 1000000.0
         << L" ms (validation, mutation, availability, one prospective refresh and timing report)\n";
    std::wcout << line.str();
}

}  // namespace

// parent_path drops the last component, so ".../cases" leads to ".../desktop". With a trailing
// separator it would drop just the separator and stay inside the case folder.
std::filesystem::path gPreviewTestSamplePath() {
    return std::filesystem::path(gUtf8FromWide(gDefaultScheduleCasesPath())).parent_path() / "desktop" /
           "sample_factory_stored.json";
}

void oCheckSampleDispatchCutoffs(TqCliScheduleTestResult& result) {
    TqCliErrorList& errors = result.errors;
    const std::filesystem::path path = gPreviewTestSamplePath();
    if (!std::filesystem::exists(path)) throw std::runtime_error("missing sample_factory_stored.json");
    const std::vector<TqCliScheduleCase> cases = gScheduleCasesFromPath(gWideFromUtf8(path.string()));
    const TqCliScheduleCase& sample = cases.at(0);

    const TzProblem& problem = sample.problem;
    const TzResult base = gLoadScheduleFromStoredPlan(problem, sample.plan, false, problem.productionLog);
    oExpectBool(L"sample stored accepted", base.qStoredPlanRejected, false, errors);
    if (base.factoryScheduleCands.empty()) return;
    // The candidate and the clock below refer into `base`, which therefore has to live until the
    // last check.
    const TzFactoryScheduleCand& candidate = base.factoryScheduleCands.front();

    const TzMachineDayClock& clock = gSampleClock(candidate);
    const TzProductionLogLine dispatch = gSampleDispatch(clock, sample.plan);
    // The probes share one dispatch and reopen plans of their own, so the candidate reaches the
    // timed preview unchanged.
    for (const TqSampleProbe& probe : kSampleProbes) oCheckSampleProbe(sample, clock, dispatch, probe, errors);
    oCheckSampleAssignmentPreview(sample, candidate, errors);
}

}  // namespace zarncli
