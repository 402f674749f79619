/*
 * Indexes, for each copy, the dates and carriers of the loads that name it as required, so that a
 * query costs two binary searches at most. The constructor gathers the names, sorts them by copy
 * and date, and then summarizes them backwards. A caller turns a date into a rank with
 * giFirstAfter and passes that to qNamedElsewhere. Dates and carriers are views into the machine
 * days, which must outlive the index unchanged.
 */
#include "scheduler/plans/later_copy_names.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

TzLaterCopyNames::TzLaterCopyNames(const std::vector<TzMachineDay>& machineDays, const TzAllocTextIndex& instanceIds,
                                   std::size_t copyCount, const std::wstring* from) {
    const auto qRead = [&](const TzMachineDay& day) { return from == nullptr || day.date >= *from; };
    for (const TzMachineDay& day : machineDays)
        if (qRead(day)) dates_.push_back(day.date);
    std::sort(dates_.begin(), dates_.end());
    dates_.erase(std::unique(dates_.begin(), dates_.end()), dates_.end());

    // (copy, name) in the order of the loads; then by copy and date, a copy's names of one date
    // in load order.
    std::vector<std::pair<int, TzName>> named;
    for (const TzMachineDay& day : machineDays) {
        if (!qRead(day)) continue;
        const auto rank =
            static_cast<std::int32_t>(std::lower_bound(dates_.begin(), dates_.end(), std::wstring_view(day.date)) -
                                      dates_.begin());
        for (const TzCycleSlot& slot : day.cycleSlots)
            for (const TzArmLoad& load : slot.armLoads)
                for (const TzMoldQty& q : load.moldQtys) {
                    if (q.qAnyCopy) continue;
                    for (const std::wstring& id : q.moldInstanceIds) {
                        const int copy = instanceIds.giFind(id);
                        if (copy < 0) continue;
                        // The copy serves as an index into begin_ below, so one past the count
                        // would write outside it.
                        if (static_cast<std::size_t>(copy) >= copyCount) throw std::logic_error("a copy index past the copies");
                        TzName name;
                        name.dateRank = rank;
                        name.carrier = {day.machineId, load.armId};
                        named.emplace_back(copy, name);
                    }
                }
    }
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        return std::tie(a.first, a.second.dateRank) < std::tie(b.first, b.second.dateRank);
    });
    // Counts per copy, shifted by one, become start offsets once summed: two names for copy 0,
    // none for copy 1 and one for copy 2 give 0, 2, 2, 3, so copy 1 has an empty range.
    begin_.assign(copyCount + 1, 0);
    names_.reserve(named.size());
    for (const auto& [copy, name] : named) {
        ++begin_[static_cast<std::size_t>(copy) + 1];
        names_.push_back(name);
    }
    for (std::size_t k = 1; k < begin_.size(); ++k) begin_[k] += begin_[k - 1];
    // From each copy's last name back to its first.
    for (std::size_t copy = 0; copy < copyCount; ++copy) {
        for (std::uint32_t k = begin_[copy + 1]; k-- > begin_[copy];) {
            TzName& name = names_[k];
            if (k + 1 == begin_[copy + 1]) {
                name.first = name.carrier;
                continue;
            }
            const TzName& next = names_[k + 1];
            name.first = next.first;
            name.second = next.second;
            name.qSecond = next.qSecond;
            // Two different carriers are enough, since at least one must differ from whichever
            // carrier is asked about. Names on A, B, B in date order give B alone for the last
            // two, and B with A for the first.
            if (!name.qSecond && name.carrier != name.first) {
                name.second = name.carrier;
                name.qSecond = true;
            }
        }
    }
}

std::int32_t TzLaterCopyNames::giFirstAfter(const std::wstring& date) const {
    // May equal the number of dates when none is later; the query then finds no name.
    return static_cast<std::int32_t>(std::upper_bound(dates_.begin(), dates_.end(), std::wstring_view(date)) -
                                     dates_.begin());
}

bool TzLaterCopyNames::qNamedElsewhere(int copy, std::int32_t first, const TzCarrierView& carrier) const {
    if (copy < 0 || static_cast<std::size_t>(copy) + 1 >= begin_.size()) return false;
    const auto from = names_.begin() + begin_[static_cast<std::size_t>(copy)];
    const auto to = names_.begin() + begin_[static_cast<std::size_t>(copy) + 1];
    // The first name at or after the rank already sums up all that follow, so no further name is
    // read.
    const auto at = std::lower_bound(from, to, first, [](const TzName& name, std::int32_t rank) { return name.dateRank < rank; });
    return at != to && (at->first != carrier || at->qSecond);
}
