#pragma once
// The copy allocation's working state, which its runs over one date read and write shot by
// shot: the order of the shots, each copy's state on the date, the log of the copies that left
// their carriers on it, from which the shots read the copies still in transfer, and the working
// lists of one shot. Only the allocation itself includes it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "factory/mold.h"
#include "scheduler/plans/copy_allocation_records.h"

// (date, cycle, machine, arm) of a load: the order in which shots are allocated and in which
// named uses are compared. The texts live in the candidate; the date, the machine id and the
// arm id also have their place among the candidate's dates, machine ids and arm ids, which
// orders them as the texts do without comparing them.
struct TzShotOrder {
    const std::wstring* date;
    std::int32_t cycleIndex;
    const std::wstring* machineId;
    const std::wstring* armId;
    std::int32_t dateRank;
    std::int32_t machineRank;
    std::int32_t armRank = 0;  // set once every carrier of the candidate is known
};

inline bool qShotBefore(const TzShotOrder& a, const TzShotOrder& b) {
    if (a.dateRank != b.dateRank) return a.dateRank < b.dateRank;
    if (a.cycleIndex != b.cycleIndex) return a.cycleIndex < b.cycleIndex;
    if (a.machineRank != b.machineRank) return a.machineRank < b.machineRank;
    return a.armRank < b.armRank;
}

// The place of each text among the distinct texts, in text order.
inline std::vector<std::int32_t> gTextRanks(const std::vector<std::wstring_view>& texts) {
    std::vector<std::int32_t> ranks;
    ranks.reserve(texts.size());
    // The days of one date list their date alone and their machines mostly in order: such texts
    // are ranked in one pass rather than sorted at every run.
    if (std::is_sorted(texts.begin(), texts.end())) {
        std::int32_t rank = -1;
        for (std::size_t k = 0; k < texts.size(); ++k) {
            if (k == 0 || texts[k] != texts[k - 1]) ++rank;
            ranks.push_back(rank);
        }
        return ranks;
    }
    std::vector<std::wstring_view> sorted = texts;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (const std::wstring_view text : texts)
        ranks.push_back(static_cast<std::int32_t>(std::lower_bound(sorted.begin(), sorted.end(), text) - sorted.begin()));
    return ranks;
}

// A copy's working state on one date. Carriers are interned (index into the run's carrier
// keys, -1 for none), so moving a copy compares and copies no text.
struct TzCopyState {
    bool qAvailable = true;
    std::int32_t location = -1;
    std::int32_t releaseSlot = -1;
    std::int64_t blockedUntilSlot = 0;
    std::int32_t holdingKind = 0;
    // The shot id or release key of the holding by its place: the shot's among the shots of the
    // carrier day of holdingCarrier, the key's among the run's release keys; -1 for none. Places
    // rather than pointers, so that a run resumed from a checkpoint finds them in its own lists.
    std::int32_t holdingShot = -1;
    std::int32_t holdingKey = -1;
    std::int32_t holdingCarrier = -1;
};

// Where a copy stands when a date opens beyond what the mold manager says of it: the carrier
// of the openings that holds it, asked the first time the date reads the copy.
class TzCopyOpening {
public:
    virtual void oOpen(std::size_t copy, TzCopyState& state) = 0;

protected:
    ~TzCopyOpening() = default;
};

// The copies' states on the date being allocated, each as the mold manager has it (and the
// opening, when given, places it) until the date first reads it: a date starts every copy
// afresh without writing them all, so that a walk over many dates costs the copies each date
// touches, not every copy at every date.
class TzCopyStates {
public:
    void oStartDate(const std::vector<TqMold>& molds, TzCopyOpening* opening = nullptr) {
        molds_ = &molds;
        opening_ = opening;
        if (stamps_.size() != molds.size()) {
            states_.resize(molds.size());
            stamps_.assign(molds.size(), 0);
            stamp_ = 0;
        }
        ++stamp_;
    }
    TzCopyState& operator[](std::size_t i) {
        if (stamps_[i] != stamp_) {
            stamps_[i] = stamp_;
            states_[i] = TzCopyState{};
            states_[i].qAvailable = (*molds_)[i].qAvailable;
            if (opening_ != nullptr) opening_->oOpen(i, states_[i]);
        }
        return states_[i];
    }
    // The date's opening is not asked again once its run is over.
    void oEndOpening() { opening_ = nullptr; }

private:
    const std::vector<TqMold>* molds_ = nullptr;
    TzCopyOpening* opening_ = nullptr;  // the date's, while its run lasts
    std::vector<TzCopyState> states_;
    std::vector<std::uint32_t> stamps_;  // a state is the date's when its stamp is the date's
    std::uint32_t stamp_ = 0;
};

// The copies that left a carrier on the date being allocated, as the date's log that the shots
// read their blocked copies from. The cycles of a date only rise, so the entries before the
// first one still in transfer at the cycle are never listed again and no shot reads them.
struct TzReleasedCopies {
    std::shared_ptr<TzBlockedLog> log;
    std::uint32_t firstLive = 0;
    std::vector<std::uint32_t> lastLeaving;  // by copy index: its latest entry of the log

    // A walk keeps the list from date to date: only the copies of the last date's log are
    // marked in it.
    void oClear(std::size_t copyCount) {
        if (log)
            for (const TzBlockedSlot& entry : log->entries)
                lastLeaving[static_cast<std::size_t>(entry.copy)] = TzBlockedLog::kNoLaterLeaving;
        if (lastLeaving.size() != copyCount) lastLeaving.assign(copyCount, TzBlockedLog::kNoLaterLeaving);
        log = std::make_shared<TzBlockedLog>();
        firstLive = 0;
    }
    void oMark(std::size_t rank, const TzBlockedSlot& slot) {
        const auto entry = static_cast<std::uint32_t>(log->entries.size());
        if (entry == TzBlockedLog::kNoLaterLeaving) throw std::length_error("too many copies left their carriers");
        log->entries.push_back(slot);
        log->ranks.push_back(rank);
        log->nextLeaving.push_back(TzBlockedLog::kNoLaterLeaving);
        std::uint32_t& last = lastLeaving[static_cast<std::size_t>(slot.copy)];
        if (last != TzBlockedLog::kNoLaterLeaving) log->nextLeaving[last] = entry;
        last = entry;
    }
    // The shot of cycle c reads the entries from the first still in transfer to the last so far.
    void oListBlocked(TzBlockedCopies& blocked, const std::shared_ptr<const std::vector<TzMoldCopy>>& table,
                      std::int32_t c) {
        const auto end = static_cast<std::uint32_t>(log->entries.size());
        while (firstLive < end && log->entries[firstLive].blockedUntilSlot <= c) ++firstLive;
        if (firstLive == end) return;
        blocked.table = table;
        blocked.log = log;
        blocked.begin = firstLive;
        blocked.end = end;
        blocked.cycle = c;
    }
};

// The copies of one mold that a load still lacks, with the mold's group (-1 when the mold
// manager holds no copy of it).
struct TzNeed {
    const std::wstring* moldId;
    std::int32_t group;
    std::int64_t n;
};

// The working lists of one shot; they live in the run and are cleared for every shot, so
// that a shot allocates nothing for them once the first shots have sized them.
struct TzShotScratch {
    std::vector<int> taken;  // kept sorted: the instance ids the load has claimed, as copy indexes
    std::vector<TzNeed> need;  // one per mold id, unordered
    std::vector<int> retained, removed, added, free, reserved;
    // The copies whose holdings join the shot's holders, in order; true for a copy that this
    // very shot has taken, which it lists as mounted by the shot.
    std::vector<std::pair<int, bool>> holders;

    void oClear() {
        taken.clear();
        need.clear();
        retained.clear();
        removed.clear();
        added.clear();
        holders.clear();
    }
};
