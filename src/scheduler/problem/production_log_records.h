#pragma once
// The lines of a production log: what the floor was handed (dispatch, withdrawal) and what it
// reports back (counts, deliveries, cycles run, stops, mold copies seen). Every line read is
// kept in log order, corrected ones included; a line is out of force once a later line
// replaces it. Also the position key by which log facts are found: one arm cycle of one
// machine day.
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/timing/calendar.h"

// (date, machine id, arm id, cycle index counted from 1), ordered in that order, texts by
// character code.
struct TzPositionKey {
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;
    std::int32_t cycleIndex = 0;

    auto operator<=>(const TzPositionKey&) const = default;
    bool operator==(const TzPositionKey&) const = default;
};

struct TzDispatchOwner {
    std::wstring ownerId;
    std::int64_t unmetRequiredGoodQty = 0;
    std::int64_t lateRequiredGoodQty = 0;
    std::int64_t lateRequiredPieceDays = 0;

    bool operator==(const TzDispatchOwner&) const = default;
};

// The arm cycles cycleIndex to cycleIndex + cycleCount - 1: a dispatch sends one cycle each, the
// protection that a cycles report gives holds a whole run of reported cycles in one.
struct TzDispatchPosition {
    std::wstring armId;
    std::int32_t cycleIndex = 0;
    std::int64_t beginMinuteOfDay = 0;
    std::int64_t endMinuteOfDay = 0;
    std::wstring basis;
    std::int64_t cycleCount = 1;

    bool operator==(const TzDispatchPosition&) const = default;
};

bool qPositionHolds(const TzDispatchPosition& position, const std::wstring& armId, std::int32_t cycleIndex);

// A crew release handed to the floor, with the minute of the day at which it begins.
struct TzDispatchMoldRemoval : TzCrewRelease {
    std::int64_t beginMinuteOfDay = 0;

    bool operator==(const TzDispatchMoldRemoval&) const = default;
};

struct TzReportedProduct {
    std::wstring productId;
    std::int32_t goodQty = 0;
    std::optional<std::int32_t> nonConformingQty;

    bool operator==(const TzReportedProduct&) const = default;
};

// When a line was entered: a date and a minute of that day.
struct TzLogEnteredAt {
    std::wstring date;
    std::int32_t minuteOfDay = 0;

    bool operator==(const TzLogEnteredAt&) const = default;
};

// One line of any kind; the members a kind does not use stay empty, zero or absent.
struct TzProductionLogLine {
    std::wstring lineId;
    std::wstring kind;
    TzLogEnteredAt enteredAt;
    std::wstring replaces;
    std::wstring date;
    std::wstring machineId;
    std::vector<TzDispatchPosition> positions;
    std::vector<TzStoredPlanLoadEntry> loads;
    std::vector<TzDispatchMoldRemoval> moldRemovals;
    std::vector<TzDispatchOwner> owners;
    std::wstring productId;
    std::int32_t goodQty = 0;
    std::wstring throughDay;
    std::wstring orderId;
    std::wstring armId;
    std::int32_t beginCycleIndex = 0;
    std::int32_t endCycleIndex = 0;
    std::wstring status;
    std::vector<TzReportedProduct> products;
    std::wstring reason;
    std::optional<std::int64_t> beginMinuteOfDay;
    std::optional<std::int64_t> endMinuteOfDay;
    std::int64_t minuteOfDay = 0;
    std::optional<std::int32_t> afterCycle;
    std::optional<TzCalendarInstant> estimatedEnd;
    std::optional<TzCalendarInstant> confirmedEnd;
    std::wstring moldInstanceId;
    std::wstring event;
    std::vector<std::wstring> moldInstanceIds;

    bool operator==(const TzProductionLogLine&) const = default;
};

// (date, machine id, arm id): one arm on one machine day.
struct TzArmDayKey {
    std::wstring date;
    std::wstring machineId;
    std::wstring armId;

    auto operator<=>(const TzArmDayKey&) const = default;
    bool operator==(const TzArmDayKey&) const = default;
};

// A run of reported cycles from the key it is filed under to endCycleIndex, both included.
struct TzReportedCycles {
    std::int32_t endCycleIndex = 0;
    std::wstring lineId;

    bool operator==(const TzReportedCycles&) const = default;
};

// The cycles line in force that reports each position, held as disjoint runs of cycles per arm
// and machine day, filed by their first cycle: a line may report two billion cycles, and then
// it is one entry, not two billion.
struct TzCyclesLinesByPosition {
    std::map<TzArmDayKey, std::map<std::int32_t, TzReportedCycles>> ranges;

    bool contains(const TzPositionKey& position) const;
    bool empty() const { return ranges.empty(); }
    bool operator==(const TzCyclesLinesByPosition&) const = default;
};

// The id of the line that reports the position; null when none does.
const std::wstring* gCyclesLineAtPosition(const TzCyclesLinesByPosition& positions, const TzPositionKey& position);

// Files the line's cycles begin to end (nothing when begin is greater) where no line is filed
// yet: on overlaps the line filed first keeps its cycles.
void oAddReportedCycles(TzCyclesLinesByPosition& positions, const TzArmDayKey& armDay, std::int32_t beginCycleIndex,
                        std::int32_t endCycleIndex, const std::wstring& lineId);

// How many positions are filed.
std::uint64_t gReportedCycleCount(const TzCyclesLinesByPosition& positions);
