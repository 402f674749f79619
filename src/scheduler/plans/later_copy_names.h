#pragma once
// Which carriers the loads of later dates name a copy on as required. The copy allocation of a
// date hands a free copy out last where a later load on another carrier names it; one walk over
// every date reads that of the later dates here, indexed once, instead of reading their loads
// again at every date, which grew with the square of the dates.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scheduler/plans/copy_text_index.h"
#include "scheduler/solve/schedule_records.h"

// (machine id, carrier id), as texts that outlive the index.
using TzCarrierView = std::pair<std::wstring_view, std::wstring_view>;

class TzLaterCopyNames {
public:
    TzLaterCopyNames() = default;
    // The required names of the loads of the machine days (of those dated on or after `from`
    // alone, when given: the dates a walk asks about lie after its first), each name's copy found
    // among the `copyCount` copies by `instanceIds`; a name it does not find names no copy.
    TzLaterCopyNames(const std::vector<TzMachineDay>& machineDays, const TzAllocTextIndex& instanceIds,
                     std::size_t copyCount, const std::wstring* from = nullptr);

    // The first of the index's dates after `date`, as the queries take it.
    std::int32_t giFirstAfter(const std::wstring& date) const;
    // Whether a load dated at or after the `first` of the index's dates names the copy as
    // required on a carrier other than `carrier`.
    bool qNamedElsewhere(int copy, std::int32_t first, const TzCarrierView& carrier) const;

private:
    // A name, with the first two different carriers that the copy's names from it on give.
    struct TzName {
        std::int32_t dateRank = 0;
        TzCarrierView carrier;
        TzCarrierView first;
        TzCarrierView second;
        bool qSecond = false;
    };
    std::vector<std::wstring_view> dates_;  // distinct, in text order
    std::vector<std::uint32_t> begin_;      // by copy, where its names begin; one more at the end
    std::vector<TzName> names_;             // by copy, in date order
};
