#pragma once
// The records of a mold copy allocation: which physical copy is on which carrier in which
// cycle of a date. Per carrier and date the mounted sets at the opening and at the end, one
// allocated shot per arm load with the copies retained, removed and added, the copies still
// inside their transfer lag, the holders of copies a load could not get, and the timing
// findings; for the whole date the crew releases carried out before the shift. The allocation
// itself and the timeline projection read and fill them; here they are only declared.
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scheduler/plans/copy_facts.h"
#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/problem/process_records.h"
#include "scheduler/solve/load_key.h"
#include "scheduler/timing/timing_vocabulary.h"

// The last holding of a copy. kind 0 is no holding yet; 1 taken off by a shot or by a crew
// release after a cycle (releaseId the taking shot's id or the take-off key); 2 released by a
// crew before the shift (releaseId the crew release key); 3 mounted on a carrier (releaseId the
// mounting shot's id, empty when mounted at the opening).
struct TzCopyHolding {
    TzMoldCopy copy;
    std::int32_t kind = 0;
    std::wstring releaseId;
    std::wstring machineId;
    std::wstring carrierId;

    bool operator==(const TzCopyHolding&) const = default;
};

// A copy inside its transfer lag: left a carrier for cycle releaseSlot, free from
// blockedUntilSlot on.
struct TzBlockedCopy {
    TzMoldCopy copy;
    std::int32_t releaseSlot = 0;
    std::int64_t blockedUntilSlot = 0;

    bool operator==(const TzBlockedCopy&) const = default;
};

// A copy inside its transfer lag as its place in the copy table of the allocation.
struct TzBlockedSlot {
    std::int32_t copy = 0;
    std::int32_t releaseSlot = 0;
    std::int64_t blockedUntilSlot = 0;

    bool operator==(const TzBlockedSlot&) const = default;
};

// The copies inside their transfer lag at the shots of one cycle. The shots of a cycle list
// nearly the same copies, so they share every entry that one of them lists, in the order the
// copies left their carriers, and each shot keeps a row of marks, one bit per entry.
struct TzBlockedCycle {
    std::vector<TzBlockedSlot> entries;
    std::vector<std::uint32_t> order;    // the entries in ascending instance id
    std::vector<std::uint64_t> marks;    // the rows, one after the other
    std::vector<std::uint32_t> rowEnds;  // where each row ends in marks
};

// The copies inside their transfer lag at one shot, in ascending instance id. A shot of a busy
// date lists dozens of them, so each is kept as its place in a copy table that every shot of
// the allocation shares, and read back as a TzBlockedCopy. The places are a list of the shot's
// own (slots), or, as the allocation writes them, a row of the shared entries of the cycle.
struct TzBlockedCopies {
    std::shared_ptr<const std::vector<TzMoldCopy>> table;
    std::vector<TzBlockedSlot> slots;
    std::shared_ptr<const TzBlockedCycle> cycle;  // when set, slots is not read
    std::uint32_t row = 0;
    std::uint32_t rowSize = 0;  // the entries marked in the row

    bool empty() const { return size() == 0; }
    std::size_t size() const { return cycle ? rowSize : slots.size(); }
    // Calls visit with each place in ascending instance id.
    template <class Visit>
    void oVisitSlots(Visit&& visit) const {
        if (!cycle) {
            for (const TzBlockedSlot& slot : slots) visit(slot);
            return;
        }
        const std::size_t begin = row == 0 ? 0 : cycle->rowEnds[row - 1];
        const std::size_t words = cycle->rowEnds[row] - begin;
        const std::uint64_t* marks = cycle->marks.data() + begin;
        for (const std::uint32_t entry : cycle->order)
            if (entry / 64 < words && (marks[entry / 64] >> (entry % 64) & 1) != 0) visit(cycle->entries[entry]);
    }
    TzBlockedCopy operator[](std::size_t k) const {
        if (!cycle) return gCopy(slots[k]);
        std::optional<TzBlockedCopy> found;
        std::size_t seen = 0;
        oVisitSlots([&](const TzBlockedSlot& slot) {
            if (seen++ == k) found = gCopy(slot);
        });
        return found.value();
    }
    std::vector<TzBlockedCopy> gCopies() const {
        std::vector<TzBlockedCopy> copies;
        copies.reserve(size());
        oVisitSlots([&](const TzBlockedSlot& slot) { copies.push_back(gCopy(slot)); });
        return copies;
    }

    friend bool operator==(const TzBlockedCopies& a, const TzBlockedCopies& b) {
        const bool same = a.table == b.table && a.cycle == b.cycle &&
                          (a.cycle ? a.row == b.row : a.slots == b.slots);
        return same || a.gCopies() == b.gCopies();
    }
    friend bool operator==(const TzBlockedCopies& a, const std::vector<TzBlockedCopy>& b) { return a.gCopies() == b; }

private:
    TzBlockedCopy gCopy(const TzBlockedSlot& slot) const {
        return {(*table)[static_cast<std::size_t>(slot.copy)], slot.releaseSlot, slot.blockedUntilSlot};
    }
};

// A crew release carried out before the shift, with the unmounting window of its mold on the
// release's machine.
struct TzOpeningRelease {
    TzCrewRelease release;
    TzMoldCopy copy;
    std::wstring stationId;  // empty when unknown
    TzDurationWindow unmounting;

    bool operator==(const TzOpeningRelease&) const = default;
};

// The cycle slot that a shot allocates.
struct TzSourceCycle {
    TzSharedText date;
    std::int32_t cycleIndex = 0;

    bool operator==(const TzSourceCycle&) const = default;
};

// The date, machine and carrier are texts that the shots of a carrier day share.
struct TzAllocatedShot {
    TzSharedText date;
    TzSharedText machineId;
    TzSharedText carrierId;  // the arm id of the load
    std::wstring shotId;
    std::optional<TzSourceCycle> sourceCycle;  // absent for the shot a carrier holds at the opening
    std::vector<TzMoldCopy> retained;          // mounted copies that stay for this load
    std::vector<TzMoldCopy> removed;           // mounted copies taken off by this shot
    std::vector<TzMoldCopy> added;             // copies mounted by this shot; sorted when complete
    std::vector<TzMoldCopy> mountedAfter;      // the carrier's mounted set after the shot, sorted
    TzBlockedCopies blockedCopies;             // every copy inside its transfer lag at this cycle
    bool provisional = false;                  // the carrier's mounted set at the opening was not known
    TzTimelineStatus status = TzTimelineStatus::Complete;
    std::vector<TzTimingDiagnostic> diagnostics;
    std::vector<TzCopyHolding> copyHolders;  // previous holdings of copies taken from elsewhere, and
                                             // the holdings that held the shot up
    std::vector<TzMoldCopy> loadCopies;      // retained followed by added
    std::vector<TzMoldQty> unallocatedMolds;

    bool operator==(const TzAllocatedShot&) const = default;
};

// One carrier on one date.
struct TzCarrierDayAllocation {
    bool openingKnown = false;
    bool mountedKnown = false;
    std::optional<TzCarrierOpeningState> openingState;
    std::vector<TzMoldCopy> mountedAtOpening;  // sorted
    std::vector<TzMoldCopy> mountedAtEnd;      // sorted, updated shot by shot
    std::vector<TzAllocatedShot> shots;        // in allocation order
    std::vector<TzCrewRelease> executedReleases;
    TzTimelineStatus status = TzTimelineStatus::Complete;
    std::vector<TzTimingDiagnostic> diagnostics;

    bool operator==(const TzCarrierDayAllocation&) const = default;
};

// (date, machine id, carrier id), compared member by member.
struct TzCarrierDayKey {
    std::wstring date;
    std::wstring machineId;
    std::wstring carrierId;

    auto operator<=>(const TzCarrierDayKey&) const = default;
    bool operator==(const TzCarrierDayKey&) const = default;
};

struct TzCopyAllocation {
    std::map<TzCarrierDayKey, TzCarrierDayAllocation> carrierDays;
    std::vector<TzOpeningRelease> openingReleases;  // in execution order
    TzTimelineStatus status = TzTimelineStatus::Complete;
    std::vector<TzTimingDiagnostic> diagnostics;

    bool operator==(const TzCopyAllocation&) const = default;
};
