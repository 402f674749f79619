#pragma once
// The facts that the production log's lines in force give about positions and physical mold
// copies, resolved once when a problem is read: which positions stop lines hold, and where
// each copy was last seen.
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scheduler/problem/production_log_records.h"
#include "scheduler/problem/shared_text.h"

// The stop that holds a position. qInStop is false for a cycle that lies only after the end
// of a stop whose end is not confirmed; stopIndex is the stop's place among the stop lines.
struct TzStopRef {
    std::wstring lineId;
    bool qInStop = false;
    std::int32_t stopIndex = 0;

    bool operator==(const TzStopRef&) const = default;
};

struct TzStoppedPositions {
    std::map<TzPositionKey, TzStopRef> stoppedPositions;  // machine and arm stops
    // Copy stops, by mold instance id.
    std::map<std::wstring, std::map<TzPositionKey, TzStopRef>> stoppedCopies;

    bool operator==(const TzStoppedPositions&) const = default;
};

// One physical copy of a mold. Its ids are shared texts: a copy is listed again and again by
// the allocated shots, and each listing only points at the texts.
struct TzMoldCopy {
    TzSharedText instanceId;
    TzSharedText moldId;

    bool operator==(const TzMoldCopy&) const = default;
};

// One applied sighting of copies on an arm; date is the first machine day of the machine
// that starts at or after it, empty when there is none.
struct TzMoldCopiesLine {
    std::wstring machineId;
    std::wstring armId;
    std::wstring event;
    std::wstring date;
    std::vector<TzMoldCopy> copies;

    bool operator==(const TzMoldCopiesLine&) const = default;
};

// state is "unknown", "takenOff" or "arm"; machine and arm are filled only for "arm".
struct TzMoldCopyLocation {
    std::wstring state = L"unknown";
    std::wstring machineId;
    std::wstring armId;

    bool operator==(const TzMoldCopyLocation&) const = default;
};

struct TzMoldCopyLocations {
    std::vector<TzMoldCopiesLine> moldCopiesLines;
    std::map<std::wstring, TzMoldCopyLocation> copyLocations;

    bool operator==(const TzMoldCopyLocations&) const = default;
};
