/*
 * Gives the copies of a shot to the entries of its load in one pass over the entries. A shared set
 * of claimed copies keeps a copy from being handed to a second entry, and required names enter it
 * before anything is handed out.
 */
#include "scheduler/plans/load_copy_names.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

namespace {

bool qPlainShortfall(const TzAllocatedShot& shot, const std::wstring& moldId) {
    // Counts only a shortfall entry without copy names; one that names its copies does not stop
    // the mold from being filled.
    return std::any_of(shot.unallocatedMolds.begin(), shot.unallocatedMolds.end(),
                       [&](const TzMoldQty& m) { return m.moldId == moldId && m.moldInstanceIds.empty(); });
}

bool qShotHolds(const TzAllocatedShot& shot, const std::wstring& instanceId) {
    return std::any_of(shot.loadCopies.begin(), shot.loadCopies.end(),
                       [&](const TzMoldCopy& c) { return c.instanceId == instanceId; });
}

// The first copy of the mold in the shot's order that no entry has claimed yet; empty when none.
std::wstring gFirstUnclaimed(const TzAllocatedShot& shot, const std::wstring& moldId, const std::set<std::wstring>& claimed) {
    for (const TzMoldCopy& c : shot.loadCopies)
        if (c.moldId == moldId && !claimed.contains(c.instanceId)) return c.instanceId;
    return {};
}

}  // namespace

void oNameLoadCopies(TzArmLoad& load, const TzAllocatedShot& shot) {
    std::vector<TzMoldQty>& entries = load.moldQtys;
    // Required names hold their copies against every other entry, whatever order they stand in.
    std::set<std::wstring> claimed;
    for (const TzMoldQty& q : entries)
        if (!q.qAnyCopy) claimed.insert(q.moldInstanceIds.begin(), q.moldInstanceIds.end());

    // The index advances only past an entry that stays; after a merge the next entry has moved
    // into its place.
    for (std::size_t i = 0; i < entries.size();) {
        TzMoldQty& q = entries[i];
        if (qPlainShortfall(shot, q.moldId) || (!q.moldInstanceIds.empty() && !q.qAnyCopy)) {
            ++i;
            continue;
        }
        if (!q.moldInstanceIds.empty()) {
            // Held names are all claimed before any gap is filled. If A and B are preferred and
            // the shot holds B and C, A is cleared, B is kept and the gap gets C; a single pass
            // would have given B to the first place.
            for (std::wstring& name : q.moldInstanceIds) {
                if (qShotHolds(shot, name) && !claimed.contains(name))
                    claimed.insert(name);
                else
                    name.clear();
            }
            for (std::wstring& name : q.moldInstanceIds) {
                if (!name.empty()) continue;
                name = gFirstUnclaimed(shot, q.moldId, claimed);
                if (!name.empty()) claimed.insert(name);
            }
        }
        // From here the names count as required, also for TzLaterCopyNames, which skips entries
        // with this flag set.
        q.qAnyCopy = false;
        for (const TzMoldCopy& c : shot.loadCopies) {
            // Stops at the entry's quantity: with a quantity of 3 and one name, at most two copies
            // are added.
            if (std::cmp_greater_equal(q.moldInstanceIds.size(), q.qty)) break;
            if (c.moldId != q.moldId || claimed.contains(c.instanceId)) continue;
            claimed.insert(c.instanceId);
            q.moldInstanceIds.push_back(c.instanceId);
        }
        const auto earlier = std::find_if(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(i),
                                          [&](const TzMoldQty& e) { return e.moldId == q.moldId; });
        if (earlier == entries.begin() + static_cast<std::ptrdiff_t>(i)) {
            ++i;
            continue;
        }
        // Quantity and names move together, so 2 and 1 become one entry of 3 with both lists of
        // names.
        earlier->qty += q.qty;
        earlier->moldInstanceIds.insert(earlier->moldInstanceIds.end(), q.moldInstanceIds.begin(), q.moldInstanceIds.end());
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
