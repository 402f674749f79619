#pragma once
// The first record of a schedule candidate's list (machine days, timelines, clocks) that belongs
// to one machine on one date; the checkers look their records up this way, dates and machine ids
// compared exactly.
#include <string>
#include <vector>

namespace zarncli {

template <class TqDated>
const TqDated* gDatedRecord(const std::vector<TqDated>& records, const std::wstring& date,
                            const std::wstring& machineId) {
    for (const TqDated& record : records) {
        if (record.date == date && record.machineId == machineId) return &record;
    }
    return nullptr;
}

}  // namespace zarncli
