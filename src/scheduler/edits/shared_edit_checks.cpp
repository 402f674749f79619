/*
 * Turns a requested edit of scheduled cycles into day-by-day segments and decides whether those
 * cycles may be changed. qEditTargetSegments splits a target over the machine's configured days,
 * capping each day at the arm's cycle limit. The position checks then refuse cycles held by
 * dispatch lines or stop facts, and qCheckEditLayoutCycles tries the resulting plate on each
 * cycle. Refusals travel as TzScheduleEditResult values, either returned or written to an out
 * parameter beside a false result. Day lookups work by plain search or through a prebuilt
 * TzEditTargetLookups, and both ways must select the same days in the same order.
 */
#include "scheduler/edits/shared_edit_checks.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <span>

#include "scheduler/edits/edit_mutations.h"
#include "scheduler/plans/copy_refusals.h"
#include "scheduler/plans/dispatch_protection.h"
#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/validate_manual_edit.h"
#include "scheduler/solve/schedule_check.h"

namespace {

// An unknown arm and an unavailable one give the same false, which is why the refusal built on it
// names both cases.
bool qArmAvailableIn(const TzMachineDayConfig& config, const std::wstring& armId) {
    return std::any_of(config.arms.begin(), config.arms.end(),
                       [&](const TzMachineArm& arm) { return arm.armId == armId && arm.qAvailable; });
}

// The first cycle of first..last that a position of a line on the day dispatches for the arm;
// above last when none does. A position holds a run of cycleCount cycles from its own index.
std::int64_t gFirstDispatchedCycle(const std::vector<TzProductionLogLine>& lines, const TzMachineDay& day,
                                   const std::wstring& armId, std::int64_t first, std::int64_t last) {
    // Starting one past the range doubles as the "none" answer. With an empty range, last is first
    // - 1, no run can qualify, and the result still lies above last.
    std::int64_t found = last + 1;
    for (const TzProductionLogLine& line : lines) {
        if (line.date != day.date || line.machineId != day.machineId) continue;
        for (const TzDispatchPosition& p : line.positions) {
            if (p.armId != armId || p.cycleCount < 1) continue;
            // Clips the run to the range. For the range 3..6, a run of 4 cycles from 5 has its end
            // cut to 6 and yields 5; a run of 2 from 1 ends at 2, below its clipped start 3, and
            // is ignored.
            const std::int64_t from = std::max<std::int64_t>(p.cycleIndex, first);
            // The run's own end, kept inside the range whatever its count.
            const std::int64_t runEnd =
                p.cycleCount - 1 > last - p.cycleIndex ? last : p.cycleIndex + (p.cycleCount - 1);
            // Lines and positions come in no assumed order, so the minimum is kept over all of
            // them instead of stopping at the first hit.
            if (from <= std::min(runEnd, last)) found = std::min(found, from);
        }
    }
    return found;
}

}  // namespace

// Searches the days for the one matching the configuration's date and machine, then applies the
// same rule as gEditArmCycleLimitOf. Callers that already hold the day or an index should use that
// function and skip the scan.
std::int32_t gEditArmCycleLimit(const std::vector<TzMachineDay>& machineDays, const TzMachineDayConfig& config,
                                const std::wstring& armId) {
    const auto day = std::find_if(machineDays.begin(), machineDays.end(), [&](const TzMachineDay& d) {
        return d.date == config.date && d.machineId == config.machineId;
    });
    return gEditArmCycleLimitOf(day == machineDays.end() ? nullptr : &*day, config, armId);
}

// The last cycle the arm may use on the day. A scheduled day overrides its configuration: the
// arm's first bound wins, then the day's own slot count. The configured slot count applies only
// when no day is given.
std::int32_t gEditArmCycleLimitOf(const TzMachineDay* day, const TzMachineDayConfig& config,
                                  const std::wstring& armId) {
    if (day == nullptr) return config.cycleSlotCount;
    for (const TzArmCycleBound& bound : day->armCycleBounds)
        if (bound.armId == armId) return bound.cycleLimit;
    return day->cycleSlotCount;
}

// Builds the indexes that replace repeated scans while targets are resolved. The entries made here
// point into the problem's configurations and the candidate's machine days, so both must outlive
// the lookups, and adding or removing elements in either vector calls for a rebuild.
TzEditTargetLookups gEditTargetLookups(const TzProblem& problem, const TzFactoryScheduleCand& candidate) {
    TzEditTargetLookups lookups;
    lookups.configs = gMachineDayConfigIndex(problem);
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        lookups.machineConfigs[config.machineId].push_back(&config);
    }
    // The stable sort keeps same-date configurations in the problem's order, matching
    // gSameMachineConfigsFrom, and gives gLookedUpConfigsFrom the date order its binary searches
    // rely on.
    for (auto& [machineId, configs] : lookups.machineConfigs)
        std::stable_sort(configs.begin(), configs.end(),
                         [](const TzMachineDayConfig* a, const TzMachineDayConfig* b) { return a->date < b->date; });
    // try_emplace keeps the first day of a repeated date and machine, the same one the linear
    // search in gEditArmCycleLimit finds.
    for (const TzMachineDay& day : candidate.machineDays) lookups.days.try_emplace({day.date, day.machineId}, &day);
    return lookups;
}

const TzMachineDay* gLookedUpEditMachineDay(const TzEditTargetLookups& lookups, const std::wstring& date,
                                            const std::wstring& machineId) {
    const auto day = lookups.days.find({date, machineId});
    return day == lookups.days.end() ? nullptr : day->second;
}

namespace {

// The machine's configurations dated from the target's date and inside the plan window, stably
// by date, as gSameMachineConfigsFrom lists them.
std::span<const TzMachineDayConfig* const> gLookedUpConfigsFrom(const TzProblem& problem,
                                                                const TzEditTargetLookups& lookups,
                                                                const std::wstring& machineId,
                                                                const TzJobAssignment& target) {
    // A machine without configurations gives an empty span, which the caller later reports as
    // missing capacity if cycles remain to be placed.
    const auto machine = lookups.machineConfigs.find(machineId);
    if (machine == lookups.machineConfigs.end()) return {};
    const std::vector<const TzMachineDayConfig*>& configs = machine->second;
    // Dates are compared as text here and throughout, so their text order has to be their calendar
    // order.
    const std::wstring& first = std::max(target.date, problem.firstDate);
    const auto begin = std::lower_bound(configs.begin(), configs.end(), first,
                                        [](const TzMachineDayConfig* c, const std::wstring& d) { return c->date < d; });
    // Searching from begin rather than from the start keeps the end from falling before it, so a
    // start later than the plan's last date gives an empty span. With configurations on days 1, 3,
    // 5 and 7, a target on day 2 and a plan ending on day 5, the span holds days 3 and 5.
    const auto end = std::upper_bound(begin, configs.end(), problem.lastDate,
                                      [](const std::wstring& d, const TzMachineDayConfig* c) { return d < c->date; });
    return {begin, end};
}

}  // namespace

// The scan counterpart of the indexed lookup, used when no lookups are passed. The returned
// pointers refer to the problem's own configurations and hold only while that vector is unchanged.
std::vector<const TzMachineDayConfig*> gSameMachineConfigsFrom(const TzProblem& problem, const std::wstring& machineId,
                                                               const TzJobAssignment& target) {
    std::vector<const TzMachineDayConfig*> configs;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs)
        if (config.machineId == machineId && config.date >= target.date && config.date >= problem.firstDate &&
            config.date <= problem.lastDate)
            configs.push_back(&config);
    std::stable_sort(configs.begin(), configs.end(),
                     [](const TzMachineDayConfig* a, const TzMachineDayConfig* b) { return a->date < b->date; });
    return configs;
}

// Adds the arm's limit only when it is tighter than the day's slot count: a limit of 6 on a day of
// 10 slots appends that the arm is limited through cycle 6, while a limit of 10 leaves the message
// as it is.
std::wstring gArmLimitSentence(const std::wstring& message, const std::wstring& armId, std::int32_t limit,
                               std::int32_t cycleSlotCount) {
    if (limit >= cycleSlotCount) return message;
    return message + L" Arm " + armId + L" is limited through cycle " + std::to_wstring(limit) + L".";
}

// Validates the target's own day and start cycle first, then fills days in date order until the
// requested count is placed. It returns true with the segments, or false with the refusal set;
// after a capacity refusal the segments already placed remain in the list, so use them only on
// true. A null lookups means plain searches. A count below 1 passes the checks with no segments.
bool qEditTargetSegments(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                         const TzJobAssignment& target, bool qMove, std::vector<TzJobAssignment>& segments,
                         TzScheduleEditResult& refusal, const TzEditTargetLookups* lookups) {
    segments.clear();
    const auto oConfig = [&]() -> const TzMachineDayConfig* {
        return gMachineDayConfig(problem, lookups == nullptr ? nullptr : &lookups->configs, target.date,
                                 target.machineId);
    };
    // The limit comes from the candidate's current day, not just the configuration, so bounds
    // already set on an arm count for every day the run spills into.
    const auto gLimit = [&](const TzMachineDayConfig& day) {
        return lookups == nullptr ? gEditArmCycleLimit(candidate.machineDays, day, target.armId)
                                  : gEditArmCycleLimitOf(gLookedUpEditMachineDay(*lookups, day.date, day.machineId),
                                                         day, target.armId);
    };
    const TzMachineDayConfig* config = oConfig();
    if (target.date < problem.firstDate || target.date > problem.lastDate || config == nullptr || !config->qAvailable) {
        refusal =
            gRefusedScheduleEdit(L"target_machine_day_not_available", L"Target machine-day is not available.", {});
        return false;
    }
    if (!qArmAvailableIn(*config, target.armId)) {
        refusal = gRefusedScheduleEdit(L"target_arm_not_found", L"Target arm was not found or is not available.", {});
        return false;
    }
    const std::int32_t limit = gLimit(*config);
    // Only the start is tested against the first day's limit. A run that extends past it is not an
    // error, since the rest carries over to later days.
    if (target.beginCycleIndex > limit) {
        const std::wstring text = qMove ? L"Assignment move starts outside the target machine-day cycle range."
                                        : L"Job assignment starts outside the target machine-day cycle range.";
        refusal = gRefusedScheduleEdit(L"cycle_range_out_of_bounds",
                                       gArmLimitSentence(text, target.armId, limit, config->cycleSlotCount), {});
        return false;
    }
    // Kept in 64 bits, like the start and limit below, so the differences and sums cannot overflow
    // 32-bit cycle numbers.
    std::int64_t remaining = target.cycleCount;
    std::vector<const TzMachineDayConfig*> listed;
    if (lookups == nullptr) listed = gSameMachineConfigsFrom(problem, target.machineId, target);
    const std::span<const TzMachineDayConfig* const> days =
        lookups == nullptr ? std::span<const TzMachineDayConfig* const>(listed)
                           : gLookedUpConfigsFrom(problem, *lookups, target.machineId, target);
    // With a limit of 10 on both days, a target of 7 cycles from cycle 8 takes 8..10 on its own
    // day (10 - 8 + 1 = 3), leaving 4, which become cycles 1..4 on the next usable day.
    for (const TzMachineDayConfig* day : days) {
        if (remaining < 1) break;
        // An unavailable day or arm is stepped over rather than ending the run, so the segments
        // need not fall on consecutive dates.
        if (!day->qAvailable || !qArmAvailableIn(*day, target.armId)) continue;
        const std::int64_t start = day->date == target.date ? target.beginCycleIndex : 1;
        const std::int64_t dayLimit = gLimit(*day);
        // A day with no room from its start, such as one whose limit is 0, must be skipped: the
        // count below would otherwise be zero or negative and make an empty segment or raise the
        // remainder.
        if (dayLimit < start) continue;
        const std::int64_t count = std::min(dayLimit - start + 1, remaining);
        // Copying the whole target carries its other fields into each segment; only date, start
        // and count differ.
        TzJobAssignment segment = target;
        segment.date = day->date;
        segment.beginCycleIndex = static_cast<std::int32_t>(start);
        segment.cycleCount = static_cast<std::int32_t>(count);
        segments.push_back(std::move(segment));
        remaining -= count;
    }
    // The run is all or nothing: any cycle left after the last listed day refuses the whole edit,
    // with wording chosen by whether it is a move.
    if (remaining >= 1) {
        refusal = qMove ? gRefusedScheduleEdit(L"assignment_move_capacity_short",
                                               L"Configured same-machine same-arm machine-days do not have enough "
                                               L"cycle slots for the selected assignment move.",
                                               {})
                        : gRefusedScheduleEdit(L"job_assignment_capacity_short",
                                               L"Configured same-machine same-arm machine-days do not have enough "
                                               L"cycle slots for the requested job assignment.",
                                               {});
        return false;
    }
    return true;
}

// Builds the refusal without checking anything; the caller must already know that the line
// protects the day. A line of kind "cycles" is worded as a report, every other kind as a dispatch.
TzScheduleEditResult gDispatchProtectedEdit(const TzMachineDay& machineDay, const TzProductionLogLine& line) {
    const std::wstring sentence = line.kind == L"cycles"
                                      ? L"Report {line} protects {machine} on {date}; schedule changes are blocked."
                                      : L"Dispatch {line} protects {machine} on {date}; schedule changes are blocked.";
    return gRefusedScheduleEdit(
        L"dispatch_protected",
        gEditSentence(sentence,
                      {{L"{line}", line.lineId}, {L"{machine}", machineDay.machineId}, {L"{date}", machineDay.date}}),
        {});
}

namespace {

// The cycles from first through last at which a stop fact holds the arm or a copy of the plate,
// ascending.
std::set<std::int32_t> gStopFactCycles(const TzStoppedPositions& stopped, const TzMachineDay& machineDay,
                                       const std::wstring& armId, const std::vector<TzMoldQty>& plate,
                                       std::int64_t first, std::int64_t last) {
    std::set<std::int32_t> cycles;
    // Leaves before the narrowing below when the range ends before cycle 1 or begins beyond the
    // largest 32-bit cycle.
    if (last < 1 || first > std::numeric_limits<std::int32_t>::max()) return cycles;
    const auto low = static_cast<std::int32_t>(std::max<std::int64_t>(first, std::numeric_limits<std::int32_t>::min()));
    // The facts are ordered by date, machine, arm and cycle, so one arm's cycles on a day lie next
    // to each other. The walk starts at the first cycle in range and stops when any key part
    // changes or the cycle passes last, so its cost follows the facts found, not the length of the
    // range.
    auto collect = [&](const std::map<TzPositionKey, TzStopRef>& facts) {
        for (auto it = facts.lower_bound({machineDay.date, machineDay.machineId, armId, low});
             it != facts.end() && it->first.date == machineDay.date && it->first.machineId == machineDay.machineId &&
             it->first.armId == armId && it->first.cycleIndex <= last;
             ++it)
            cycles.insert(it->first.cycleIndex);
    };
    // Facts on the arm itself and facts on individual copies of the plate go into one set, so a
    // cycle named by both is examined once.
    collect(stopped.stoppedPositions);
    for (const TzMoldQty& entry : plate)
        for (const std::wstring& instanceId : entry.moldInstanceIds)
            if (const auto copy = stopped.stoppedCopies.find(instanceId); copy != stopped.stoppedCopies.end())
                collect(copy->second);
    return cycles;
}

}  // namespace

// Convenience form that checks against the candidate's own dispatch lines.
TzScheduleEditResult gCheckEditPositions(const TzFactoryScheduleCand& candidate, const TzMachineDay& machineDay,
                                         const std::wstring& armId, std::int32_t begin, std::int32_t count,
                                         const TzStoppedPositions* stopped, const std::vector<TzMoldQty>& plate) {
    return gCheckEditPositionsAgainst(candidate.dispatchLines, machineDay, armId, begin, count, stopped, plate);
}

// Tests the range in a fixed order: dispatched cycles, then mold removals, then stops, and the
// first hit decides the refusal. A null stopped skips the stop test. A count below 1 puts last
// before first, so nothing can match and the edit is accepted.
TzScheduleEditResult gCheckEditPositionsAgainst(const std::vector<TzProductionLogLine>& lines,
                                                const TzMachineDay& machineDay, const std::wstring& armId,
                                                std::int32_t begin, std::int32_t count,
                                                const TzStoppedPositions* stopped, const std::vector<TzMoldQty>& plate) {
    const std::int64_t first = begin;
    const std::int64_t last = first + std::int64_t{count} - 1;
    const std::int64_t dispatched = gFirstDispatchedCycle(lines, machineDay, armId, first, last);
    if (dispatched <= last) {
        // The first protected cycle in range order; of the lines that hold it, the first listed.
        const TzProductionLogLine* line = gLogLineAtPosition(lines, machineDay.date, machineDay.machineId, armId,
                                                             static_cast<std::int32_t>(dispatched));
        if (line != nullptr) return gDispatchProtectedEdit(machineDay, *line);
    }
    for (const TzProductionLogLine& line : lines) {
        for (const TzDispatchMoldRemoval& release : line.moldRemovals) {
            if (release.date != machineDay.date || release.machineId != machineDay.machineId ||
                release.carrierId != armId || release.afterCycle < 1)
                continue;
            // A removal after cycle n protects cycle n + 1. A removal after cycle 4 refuses an
            // edit of 5..8, but lets 1..4 and 6..8 through this test. The sum is widened first so
            // that the largest cycle number cannot overflow.
            const std::int64_t next = std::int64_t{release.afterCycle} + 1;
            if (first <= next && next <= last) return gDispatchProtectedEdit(machineDay, line);
        }
    }
    if (stopped != nullptr && count >= 1) {
        // Only the cycles that a stop fact names can be impossible, so the range is never walked.
        for (const std::int32_t cycle : gStopFactCycles(*stopped, machineDay, armId, plate, first, last)) {
            const TzStopRef* stop =
                gStoppedRefAtPosition(*stopped, machineDay.date, machineDay.machineId, armId, cycle, plate);
            // A fact alone is not a refusal: the position must resolve to a stop that is in force
            // there, otherwise the next cycle is tried.
            if (stop == nullptr || !stop->qInStop) continue;
            return gRefusedScheduleEdit(
                L"stop_impossible",
                gStopImpossibleSentence(*stop, machineDay.date, machineDay.machineId, armId, cycle), {});
        }
    }
    TzScheduleEditResult accepted;
    accepted.accepted = true;
    accepted.fitSignal = TzFitSignal::Green;
    return accepted;
}

// Refuses taking only some copies of a mold when the load lists two or more product entries for
// that mold. With 4 copies held for two products, selecting 2 is refused; selecting all 4 passes,
// as does selecting 2 when the mold has a single product.
TzScheduleEditResult gCheckPartialProductLoad(const TzArmLoad& load, const std::wstring& moldId,
                                              std::int32_t copyCount) {
    // Summed over all entries, since one mold may appear in several of them.
    std::int64_t held = 0;
    for (const TzMoldQty& q : load.moldQtys)
        if (q.moldId == moldId) held += q.qty;
    const auto products = std::count_if(load.products.begin(), load.products.end(),
                                        [&](const TzProductStarts& p) { return p.moldId == moldId; });
    if (copyCount < held && products >= 2)
        return gRefusedScheduleEdit(L"partial_product_load_not_supported",
                                    L"Select every mold copy of a load with several products.", {});
    TzScheduleEditResult accepted;
    accepted.accepted = true;
    accepted.fitSignal = TzFitSignal::Green;
    return accepted;
}

// Returns the segment's scheduled day, or the caller's scratch labelled with its date and machine
// when none exists. The result refers to one of the two arguments, so both must outlive its use.
// Only those two fields of scratch are set, so pass a fresh one to get a day without cycle slots.
const TzMachineDay& gEditMachineDay(const std::vector<TzMachineDay>& machineDays, const TzJobAssignment& segment,
                                    TzMachineDay& scratch) {
    for (const TzMachineDay& day : machineDays)
        if (day.date == segment.date && day.machineId == segment.machineId) return day;
    scratch.date = segment.date;
    scratch.machineId = segment.machineId;
    return scratch;
}

// Checks the plate each cycle would carry after the addition. Outside a preview the first failing
// cycle sets the refusal and returns false, leaving the fold and warnings of the cycles handled so
// far. In a preview every failure goes to findings and the result is true, so the caller must read
// findings to learn of them. The out lists are appended to, not cleared.
bool qCheckEditLayoutCycles(const TzProblem& problem, const TzMachineDay& machineDay, const TzJobAssignment& segment,
                            const std::wstring& operation, const TzMoldQty& added, bool qPreview, TzFitSignal& fold,
                            std::vector<TzDiagnostic>& warnings, std::vector<TzDiagnostic>& findings,
                            TzScheduleEditResult& refusal, const TzMachineDayConfigIndex* configs) {
    for (std::int64_t i = 0; i < segment.cycleCount; ++i) {
        const std::int64_t cycle64 = std::int64_t{segment.beginCycleIndex} + i;
        // Cycle numbers only rise, so once one exceeds the 32-bit range all later ones would too.
        if (cycle64 > std::numeric_limits<std::int32_t>::max()) break;  // no cycle has such a number
        const auto cycle = static_cast<std::int32_t>(cycle64);
        TzManualEdit edit;
        edit.operation = operation;
        edit.date = segment.date;
        edit.machineId = segment.machineId;
        edit.cycleIndex = cycle;
        edit.armId = segment.armId;
        const auto slot = std::find_if(machineDay.cycleSlots.begin(), machineDay.cycleSlots.end(),
                                       [&](const TzCycleSlot& s) { return s.cycleIndex == cycle; });
        if (slot != machineDay.cycleSlots.end()) {
            const auto load = std::find_if(slot->armLoads.begin(), slot->armLoads.end(),
                                           [&](const TzArmLoad& l) { return l.armId == segment.armId; });
            // Starts from what the arm already holds in this cycle; without a slot or load the
            // plate is the added quantity alone. The edit works on its own copy, so the machine
            // day stays unchanged.
            if (load != slot->armLoads.end()) edit.moldQtys = load->moldQtys;
        }
        oAddMoldQty(edit.moldQtys, added);
        const TzCheckResult check = gCheckScheduleForValidatedProblem(problem, edit, configs);
        // Folded before the outcome is tested, so a failing cycle also counts toward the overall
        // signal.
        fold = gFoldFitSignal(fold, check.fitSignal);
        if (check.ok) {
            // A passing check may still carry diagnostics, and these are kept as warnings.
            warnings.insert(warnings.end(), check.diagnostics.begin(), check.diagnostics.end());
            continue;
        }
        if (!qPreview) {
            refusal = gRefusedScheduleEditFromReasons(check.diagnostics);
            return false;
        }
        const std::wstring where =
            segment.date + L"|" + segment.machineId + L"|" + segment.armId + L"|" + std::to_wstring(cycle);
        // Taken by value because the reference is rewritten. Each finding gets its position in
        // front, so cycle 4 of arm A on machine M gives "date|M|A|4", followed by "|" and the
        // finding's own reference if it had one; this tells equal findings of different cycles
        // apart.
        for (TzDiagnostic finding : check.diagnostics) {
            finding.ref = finding.ref.empty() ? where : where + L"|" + finding.ref;
            findings.push_back(std::move(finding));
        }
    }
    return true;
}
