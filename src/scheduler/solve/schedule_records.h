#pragma once
// The plain value records of a schedule that every stage after the solve reads: one machine
// on one date (`TzMachineDay`) with its cycle slots, each slot's arm loads with their molds,
// services and product starts, the active arm ranges, the arm cycle bounds and how far they
// could be read; the layout record of one arm load; one machine-day candidate of the beam
// search; and the records of a reopened stored plan (a refusal or removal, what was taken
// off, and the positions that earlier log lines protect). Cycles are counted from 1
// everywhere.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "factory/layout_request.h"
#include "factory/layout_result.h"
#include "scheduler/demand/schedule_score.h"
#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/problem/sharing_records.h"
#include "scheduler/solve/arm_cycle_bounds.h"
#include "scheduler/solve/fit_judgement.h"
#include "scheduler/solve/load_key.h"

// Good pieces of one load that go to one owner.
struct TzLoadService {
    std::wstring ownerId;
    std::wstring productId;
    std::wstring moldId;
    std::int64_t goodQty = 0;

    bool operator==(const TzLoadService&) const = default;
};

struct TzArmLoad {
    TqArmRef arm;  // machine index in the factory and arm index within the machine
    std::wstring armId;
    // Names the load's record in the candidate's armCycleLayouts; empty when it has none.
    std::wstring layoutRecordKey;
    std::vector<TzMoldQty> moldQtys;
    std::vector<TzLoadService> services;
    std::vector<TzProductStarts> products;

    bool operator==(const TzArmLoad&) const = default;
};

struct TzCycleSlot {
    std::int32_t cycleIndex = 0;  // from 1
    std::vector<TzArmLoad> armLoads;

    bool operator==(const TzCycleSlot&) const = default;
};

// The first cycle of a range.
struct TzCycleBegin {
    std::wstring date;
    std::int32_t cycleIndex = 0;

    bool operator==(const TzCycleBegin&) const = default;
};

struct TzCycleRange {
    TzCycleBegin begin;
    std::int32_t cycleCount = 0;

    bool operator==(const TzCycleRange&) const = default;
};

struct TzArmRange {
    TqArmRef arm;
    TzCycleRange cycleRange;

    bool operator==(const TzArmRange&) const = default;
};

struct TzMachineDay {
    // A day made from a machine-day candidate carries its candId; seeded and empty days carry
    // date "|" machine id and "|stored" or "|manual_empty".
    std::wstring machineDayId;
    std::wstring date;
    std::wstring machineId;
    bool qOpen = true;
    std::int32_t cycleSlotCount = 0;
    TzScore score;
    std::vector<TzArmRange> activeArmRanges;
    std::vector<TzCycleSlot> cycleSlots;
    std::vector<TzArmCycleBound> armCycleBounds;
    TzBoundReading boundReading;
    std::vector<TzCrewRelease> crewReleases;

    bool operator==(const TzMachineDay&) const = default;
};

// The answer of a layout record that has none of its own yet, shared by all of them.
const std::shared_ptr<const TqLayoutResult>& gNoLayoutResult();

// The layout of one arm load with its fit judgement. The layout answer, of more than a kilobyte,
// is shared read-only by the records that carry the same one: a reopened plan lays out
// thousands of loads with a handful of answers. It is never null, and a record that changes its
// answer takes a new one. Records compare by value, their answers too, whether they share one
// or hold equal ones; a member added here joins the comparison in schedule_records.cpp.
struct TzArmCycleLayout {
    std::wstring layoutRecordKey;
    TqArmRef arm;
    std::wstring date;
    std::int32_t cycleIndex = 0;
    std::vector<TzMoldQty> moldQtys;
    std::shared_ptr<const TqLayoutResult> layoutResult = gNoLayoutResult();
    std::vector<TzMoldFitRepresentation> fitRepresentations;
    TzFitFidelity fitFidelity = TzFitFidelity::Conservative;
    TzFitFailureClass fitFailureClass = TzFitFailureClass::Inconclusive;
    TzFitClaim fitClaim = TzFitClaim::Inconclusive;

    bool operator==(const TzArmCycleLayout& other) const;
};

// One candidate of the machine-day beam search; its score is set from the beam state's when
// the candidate is ranked. A candidate made empty reads "applied": it has no cycle whose bounds
// could still be in doubt. The search itself starts its states at "none" until a cycle is closed.
struct TzMachineDayCand {
    std::wstring candId;
    std::wstring date;
    std::wstring machineId;
    TzScore score;
    std::vector<TzCycleSlot> cycleSlots;  // one per closed cycle, in cycle order
    std::vector<TzArmCycleBound> armCycleBounds;
    TzBoundReading boundReading{TzBoundReadingState::Applied, {}, {}};
    std::vector<TzCrewRelease> crewReleases;

    bool operator==(const TzMachineDayCand&) const = default;
};

// Where and why a stored plan, or part of it, was refused or taken off. armId is the carrier
// of a crew release and empty for a whole machine day; cycleIndex is a crew release's
// afterCycle and 0 for a whole machine day. `sharing` is explained only for a sharing refusal.
struct TzStoredPlanRejection {
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    std::int32_t cycleIndex = 0;
    std::wstring reasonCode;
    std::wstring message;
    TzBoxedSharingExplanation sharing;

    bool operator==(const TzStoredPlanRejection&) const = default;
};

// One removal with the molds it took off; none for a crew release or a copy release.
struct TzTakenOffEntry : TzStoredPlanRejection {
    std::vector<TzMoldQty> molds;

    bool operator==(const TzTakenOffEntry&) const = default;
};

// A position that a production log line dated before the plan window protects. Like the
// protection's own positions it holds the cycles cycleIndex to cycleIndex + cycleCount - 1, so a
// long run of reported cycles stays one record.
struct TzProtectedPosition {
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    std::int32_t cycleIndex = 0;
    std::wstring lineId;
    std::int64_t cycleCount = 1;

    bool operator==(const TzProtectedPosition&) const = default;
};
