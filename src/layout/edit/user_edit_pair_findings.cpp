#include "layout/edit/user_edit_pair_findings.h"

#include <algorithm>
#include <tuple>

namespace zarncli {

namespace {

// Findings are held until this many wait, then cut down to the first entries: the memory stays
// fixed, and a finding after the cut costs one comparison.
constexpr std::size_t kPairFindingBatch = 4096;

}  // namespace

bool qTqPairFindingBefore(const TqPairFinding& left, const TqPairFinding& right) {
    return std::tie(left.side, left.first, left.second) < std::tie(right.side, right.first, right.second);
}

bool qTqPairFindingSameEntry(const TqPairFinding& left, const TqPairFinding& right) {
    return left.code == right.code && left.classA == right.classA && left.classB == right.classB;
}

TqPairFindingKeeper::TqPairFindingKeeper(std::size_t room, bool qEntriesDistinct)
    : room_(room), qEntriesDistinct_(qEntriesDistinct), qFull_(room == 0) {
    held_.reserve(std::max(kPairFindingBatch, 2 * room));
}

void TqPairFindingKeeper::oAdd(const TqPairFinding& finding) {
    ++total_;
    if (room_ == 0 || (qFull_ && !qTqPairFindingBefore(finding, last_))) return;
    held_.push_back(finding);
    if (held_.size() >= std::max(kPairFindingBatch, 2 * room_)) oCompact();
}

void TqPairFindingKeeper::oCompact() {
    if (qEntriesDistinct_) {
        // Every finding is an entry of its own: the first `room` findings are the entries.
        if (held_.size() <= room_) return;
        const auto nth = held_.begin() + static_cast<std::ptrdiff_t>(room_ - 1);
        std::nth_element(held_.begin(), nth, held_.end(), qTqPairFindingBefore);
        held_.resize(room_);
        last_ = *nth;
        qFull_ = true;
        return;
    }
    std::sort(held_.begin(), held_.end(), qTqPairFindingBefore);
    std::size_t kept = 0;
    for (const TqPairFinding& finding : held_) {
        const auto end = held_.begin() + static_cast<std::ptrdiff_t>(kept);
        const bool qSeen = std::any_of(held_.begin(), end, [&finding](const TqPairFinding& earlier) {
            return qTqPairFindingSameEntry(earlier, finding);
        });
        if (qSeen) continue;
        held_[kept++] = finding;
        if (kept == room_) {
            last_ = finding;
            qFull_ = true;
            break;
        }
    }
    held_.resize(kept);
}

std::vector<TqPairFinding> TqPairFindingKeeper::gFirstEntries() {
    oCompact();
    std::sort(held_.begin(), held_.end(), qTqPairFindingBefore);
    return held_;
}

}  // namespace zarncli
