#pragma once
// The records of a mold copy allocation: which physical copy is on which carrier in which
// cycle of a date. Per carrier and date the mounted sets at the opening and at the end, one
// allocated shot per arm load with the copies retained, removed and added, the copies still
// inside their transfer lag, the holders of copies a load could not get, and the timing
// findings; for the whole date the crew releases carried out before the shift. The allocation
// itself and the timeline projection read and fill them; here they are only declared.
#include <algorithm>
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

// The copies that left their carriers on one date, one entry per leaving in the order they
// left, each with the interval of its transfer lag. A shot's blocked copies are a stretch of
// these read at the shot's cycle, so that a date whose copies stay in transfer long keeps one
// entry per leaving rather than a list per shot, which grew with the square of the shots.
struct TzBlockedLog {
    static constexpr std::uint32_t kNoLaterLeaving = 0xffffffffu;
    std::vector<TzBlockedSlot> entries;
    std::vector<std::size_t> ranks;          // of each entry's copy in instance-id order
    std::vector<std::uint32_t> nextLeaving;  // the entry at which the same copy leaves again
};

// The copies inside their transfer lag at one shot, in ascending instance id. A shot of a busy
// date lists dozens of them, so each is kept as its place in a copy table that every shot of
// the allocation shares, and read back as a TzBlockedCopy. The places are a list of the shot's
// own (slots), or, as the allocation writes them, the entries [begin, end) of the date's log
// whose copy does not leave again before end and is in transfer at the cycle.
struct TzBlockedCopies {
    std::shared_ptr<const std::vector<TzMoldCopy>> table;
    std::vector<TzBlockedSlot> slots;
    std::shared_ptr<const TzBlockedLog> log;  // when set, slots is not read
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::int32_t cycle = 0;

    bool empty() const { return size() == 0; }
    std::size_t size() const {
        if (!log) return slots.size();
        std::size_t count = 0;
        for (std::uint32_t e = begin; e < end; ++e) count += qListed(e) ? 1 : 0;
        return count;
    }
    // Calls visit with each place in ascending instance id.
    template <class Visit>
    void oVisitSlots(Visit&& visit) const {
        if (!log) {
            for (const TzBlockedSlot& slot : slots) visit(slot);
            return;
        }
        std::vector<std::uint32_t> listed;
        for (std::uint32_t e = begin; e < end; ++e)
            if (qListed(e)) listed.push_back(e);
        // A copy is listed once, so its place alone orders the entries.
        std::sort(listed.begin(), listed.end(), [&](std::uint32_t x, std::uint32_t y) { return log->ranks[x] < log->ranks[y]; });
        for (const std::uint32_t e : listed) visit(log->entries[e]);
    }
    TzBlockedCopy operator[](std::size_t k) const {
        if (!log) return gCopy(slots[k]);
        std::optional<TzBlockedCopy> found;
        std::size_t seen = 0;
        oVisitSlots([&](const TzBlockedSlot& slot) {
            if (seen++ == k) found = gCopy(slot);
        });
        return found.value();
    }
    std::vector<TzBlockedCopy> gCopies() const {
        std::vector<TzBlockedCopy> copies;
        oVisitSlots([&](const TzBlockedSlot& slot) { copies.push_back(gCopy(slot)); });
        return copies;
    }

    friend bool operator==(const TzBlockedCopies& a, const TzBlockedCopies& b) {
        const bool same = a.table == b.table && a.log == b.log &&
                          (a.log ? a.begin == b.begin && a.end == b.end && a.cycle == b.cycle : a.slots == b.slots);
        return same || a.gCopies() == b.gCopies();
    }
    friend bool operator==(const TzBlockedCopies& a, const std::vector<TzBlockedCopy>& b) { return a.gCopies() == b; }

private:
    // The entry's copy has not left again by the end of the stretch and is in transfer at the
    // cycle (a copy that left in this very cycle within a lag of none is not).
    bool qListed(std::uint32_t e) const {
        const TzBlockedSlot& slot = log->entries[e];
        return log->nextLeaving[e] >= end && slot.releaseSlot >= 0 && slot.releaseSlot <= cycle &&
               slot.blockedUntilSlot > cycle;
    }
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
