#pragma once
// The records of the four manual schedule edits (a move of copies between arm runs, a job
// assignment, an unschedule and a run resize), the result every edit gives with its fit signal
// and the timing of the machine days it touched, the positions and exposure mappings that an
// edit hands to its post-edit step, and the builders of refused and annotated results. A range
// given as a begin and a count covers begin through begin + count - 1, cycles counted from 1.
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "scheduler/problem/diagnostics.h"
#include "scheduler/solve/fit_judgement.h"
#include "scheduler/timing/machine_day_clock.h"
#include "scheduler/timing/timing_vocabulary.h"

struct TzAssignmentMove {
    std::wstring sourceDate;
    std::wstring sourceMachineId;
    std::wstring sourceArmId;
    std::wstring targetDate;
    std::wstring targetMachineId;
    std::wstring targetArmId;
    std::wstring moldId;
    std::int32_t sourceBeginCycleIndex = 0;
    std::int32_t targetBeginCycleIndex = 0;
    std::int32_t cycleCount = 0;
    std::int32_t copyCount = 1;

    bool operator==(const TzAssignmentMove&) const = default;
};

// A job assignment as an edit, and the part of a move's or a job's target that falls on one
// machine day (a target segment; productId empty for a move's).
struct TzJobAssignment {
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    std::wstring productId;
    std::wstring moldId;
    std::int32_t beginCycleIndex = 0;
    std::int32_t cycleCount = 0;
    std::int32_t copyCount = 1;

    bool operator==(const TzJobAssignment&) const = default;
};

// The run selected on one machine day.
struct TzAssignmentUnschedule {
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    std::wstring moldId;
    std::int32_t beginCycleIndex = 0;
    std::int32_t cycleCount = 0;
    std::int32_t copyCount = 1;

    bool operator==(const TzAssignmentUnschedule&) const = default;
};

struct TzRunResize {
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    std::wstring moldId;
    std::int32_t beginCycleIndex = 0;
    std::int32_t cycleCount = 0;
    std::int32_t copyCount = 1;
    std::int32_t newCycleCount = 0;

    bool operator==(const TzRunResize&) const = default;
};

// The timing of one machine day after an edit. Only the first four members reach the answers;
// the timeline's status, drain and stop texts serve the comparison before and after the edit.
struct TzScheduleEditTiming {
    std::wstring date;
    std::wstring machineId;
    TzClockTimingState timingState = TzClockTimingState::Unknown;
    std::vector<TzArmClock> arms;
    TzTimelineStatus timelineStatus = TzTimelineStatus::NotSupported;  // no timeline of the day
    bool qDrained = false;
    std::wstring stopEvidence;
    std::wstring stopEvidencePlace;

    bool operator==(const TzScheduleEditTiming&) const = default;
};

// The outcome of one edit. A refusal is never accepted and always red; the reasons of an
// accepted edit are its warnings and notes, the first of which also gives reasonCode and
// message. The edited candidate is written elsewhere, never into the result.
struct TzScheduleEditResult {
    bool accepted = false;
    TzFitSignal fitSignal = TzFitSignal::Unset;
    std::wstring reasonCode;
    std::wstring message;
    std::vector<TzDiagnostic> reasons;
    std::vector<TzScheduleEditTiming> timing;  // kept only by previews

    bool operator==(const TzScheduleEditResult&) const = default;
};

// Red over none over yellow over green: any red gives red, else any none gives none, else any
// yellow gives yellow. A fold over the checks of an edit starts at green.
TzFitSignal gFoldFitSignal(TzFitSignal a, TzFitSignal b);

// One cycle of one arm for one mold. Positions order by date, machine, arm, cycle, then mold
// (texts by character codes, a text before the longer ones it begins).
struct TzEditPosition {
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    std::int32_t cycleIndex = 0;
    std::wstring moldId;

    auto operator<=>(const TzEditPosition&) const = default;
    bool operator==(const TzEditPosition&) const = default;
};

// Each target position of an edit with the position its copies came from; no source for the
// new positions of a job assignment or a grown run, and an empty map for an unschedule.
using TzExposureMapping = std::map<TzEditPosition, std::optional<TzEditPosition>>;

// One machine day, named by its date and machine.
struct TzEditDayKey {
    std::wstring date;
    std::wstring machineId;

    auto operator<=>(const TzEditDayKey&) const = default;
    bool operator==(const TzEditDayKey&) const = default;
};

// The machine days an edit takes copies from, then every day its post-edit step touches.
using TzEditDays = std::set<TzEditDayKey>;

// Accepted and green, with no reasons: what a check that finds nothing to say gives.
TzScheduleEditResult gAcceptedScheduleEdit();

// Not accepted, red, with the one reason {code, message, ref} as its first.
TzScheduleEditResult gRefusedScheduleEdit(const std::wstring& code, const std::wstring& message,
                                          const std::wstring& ref);

// Not accepted, red, with these reasons; the first gives reasonCode and message (empty when
// there is none).
TzScheduleEditResult gRefusedScheduleEditFromReasons(const std::vector<TzDiagnostic>& reasons);

// The verdict of an edit's layout checks: refused with the findings a preview gathered when
// there are any, else accepted with the fold of their fit signals and their warnings.
TzScheduleEditResult gEditChecksVerdict(TzFitSignal fold, const std::vector<TzDiagnostic>& warnings,
                                        const std::vector<TzDiagnostic>& findings);

// Appends the reasons; a result without a reason code then takes the first reason's code and
// message. Neither acceptance nor the fit signal changes.
void oAppendEditReasons(TzScheduleEditResult& result, const std::vector<TzDiagnostic>& reasons);
