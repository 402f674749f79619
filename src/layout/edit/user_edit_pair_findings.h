#pragma once
// The pair findings of a strict assessment in bounded memory. A crowded layout can make a
// finding of nearly every pair of its molds (200 million for 20,000 molds on one spot), while
// the ledger holds 64 entries. The ledger takes findings in pair order and keeps the first of
// each distinct entry until it is full; later findings only count. The keeper therefore holds
// the first finding of each of the first entries in that order, up to the room left in the
// ledger, and counts every finding, whatever order the findings come in.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/edit/user_edit_strict.h"

namespace zarncli {

// One pair finding: where it stands in pair order (the side, then the two indexes of the pair
// in that side's list, first below second) and the ledger entry it makes, told by its code and
// the id classes of its two molds. Two molds of one class carry the same edit instance id;
// -1 stands for no id.
struct TqPairFinding {
    std::uint32_t side = 0;
    std::size_t first = 0;
    std::size_t second = 0;
    TqUserEditViolationCode code = TqUserEditViolationCode::SolidOverlap;
    std::int32_t classA = -1;
    std::int32_t classB = -1;
};

// Whether `left` comes before `right` in pair order.
bool qTqPairFindingBefore(const TqPairFinding& left, const TqPairFinding& right);
// Whether two findings make the same ledger entry: the same code and the same ids.
bool qTqPairFindingSameEntry(const TqPairFinding& left, const TqPairFinding& right);

class TqPairFindingKeeper {
public:
    // `room` is how many entries the ledger can still take. With `qEntriesDistinct` the caller
    // vouches that no two findings make the same entry (every mold has an id of its own).
    TqPairFindingKeeper(std::size_t room, bool qEntriesDistinct);

    void oAdd(const TqPairFinding& finding);
    // Every finding added.
    std::int64_t gTotal() const { return total_; }
    // The first finding of each of the first entries, at most `room`, in pair order.
    std::vector<TqPairFinding> gFirstEntries();

private:
    void oCompact();

    std::size_t room_;
    bool qEntriesDistinct_;
    std::int64_t total_ = 0;
    // Once the first `room` entries are known, a finding after `last_` cannot be among them.
    bool qFull_ = false;
    TqPairFinding last_;
    std::vector<TqPairFinding> held_;
};

}  // namespace zarncli
