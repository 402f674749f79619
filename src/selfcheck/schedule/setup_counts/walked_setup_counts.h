#pragma once
// An independent recount of a schedule candidate's two setup counters. The solver keeps
// `moldChangeoverCount` and `setupPersistenceCount` up to date cycle by cycle; this walk counts
// them again from the finished candidate alone: arm by arm, load by load in date and cycle
// order, each date starting from the plate the projected timeline has on the arm at the
// opening. Every load falls into one of five rows, and only rows 4 (the arm keeps its plate) and
// 5 (the arm changes its plate) are the counters the candidate carries.
#include <cstdint>
#include <string>
#include <string_view>

#include "devtools/expect_checks.h"
#include "scheduler/solve/schedule_candidates.h"

namespace zarncli {

// What an arm holds while it is walked. Known with the empty key is a bare arm; not known means
// nothing can be told about the arm, which is never taken for a bare one.
struct TqCliHeldPlate {
    bool qKnown = false;
    std::wstring key;

    bool operator==(const TqCliHeldPlate&) const = default;
};

// The walk's counters, one per counted row; countedLoads is their sum (idle cycles excluded).
struct TqCliWalkedSetupCounts {
    std::int32_t changes = 0;          // row 5: another plate than the known, non-empty one held
    std::int32_t keptPlates = 0;       // row 4: the plate the arm holds
    std::int32_t mounts = 0;           // row 3: onto a known bare arm
    std::int32_t unknownOpenings = 0;  // row 2: the arm's plate is not known
    std::int32_t countedLoads = 0;

    bool operator==(const TqCliWalkedSetupCounts&) const = default;
};

// The row of a load with `loadKey` on an arm holding `held`: 1 idle (empty key), 2 unknown
// opening, 3 mount, 4 kept plate, 5 change (a copy count alone changes the plate).
std::int32_t gSetupCountRow(const TqCliHeldPlate& held, std::wstring_view loadKey);

// Classifies the load and leaves on the arm what the row says: row 1 leaves `held` exactly as
// it was, every other row leaves the load's plate held and known. Returns the row.
std::int32_t oHoldSetupLoad(TqCliHeldPlate& held, const std::wstring& loadKey);

// The walk over the candidate's arm schedules; reads its timelines for each date's opening.
TqCliWalkedSetupCounts gWalkedSetupCounts(const TzFactoryScheduleCand& candidate);

// Nothing when the walked changes and kept plates equal the candidate's counters; otherwise the
// one line "<label>: the walk counted <c> changes and <k> kept plates, the counter <c'> and <k'>".
void oExpectWalkedSetupCounts(std::wstring_view label, const TzFactoryScheduleCand& candidate,
                              TqCliErrorList& errors);

}  // namespace zarncli
