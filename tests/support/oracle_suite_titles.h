#pragma once
// The titles of the schedule oracle suite, in its order, as its adapter and the whole run expect
// them. Six records carry their measurements in their names: their titles hold, after
// kSegmentFormMark, the form of everything after the first "; " of the name.
#include <string>
#include <vector>

#include "support/schedule_test_titles_marks.h"

namespace zarntest {

inline const std::vector<std::wstring> kOracleSuiteTitles = {
    std::wstring(L"K1b-2a oracle prefix shots never end after their completion") + kSegmentFormMark +
        L"prefixShotComparisons=[0-9]+; armAdditionComparisons=[0-9]+",
    L"K1b-2a a stopped prefix is no bound",
    std::wstring(L"K1b-2a oracle cost on the sample") + kSegmentFormMark +
        L"date=2026-09-07; repetitions=100"
        L"(; [^ ;]+ completedCycleBoundaries=[0-9]+"
        L"( \\[(prefix|complete)=[0-9]+ prepareUs=[0-9]+\\.[0-9]{3} projectUs=[0-9]+\\.[0-9]{3}\\])+)*"
        L"; singleLineageCompletedCycleBoundaries=[0-9]+ if every slot is reached; total states over paths and "
        L"reached boundaries is K1b-2b's multiplier, not measured here",
    std::wstring(L"K1b-2b cascade ledgers and lag-two replay") + kSegmentFormMark +
        L"remaining=5; accepted=19; releasedCopies=2; transferSlot=9",
    L"K1b-2b stopped reading preserves an earlier closure",
    std::wstring(L"K1b-2b carry resumes on a date-only trial") + kSegmentFormMark +
        L"comparedDates=[0-9]+;( [0-9]{4}-[0-9]{2}-[0-9]{2} (shifted|missing-middle|sample))*",
    std::wstring(L"K1b-2b same-date partial TQ-2 reading") + kSegmentFormMark + L"comparedShots=6",
    std::wstring(L"K1b-2b bound cost per completed-cycle boundary") + kSegmentFormMark +
        L"[^ ;]+ cycle=[0-9]+ prepareUs=[0-9]+ projectUs=[0-9]+ replayUs=[0-9]+ counterfactualUs=[0-9]+ "
        L"counterfactualReadings=[0-9]+ totalUs=[0-9]+ readings=[0-9]+ refusals=[0-9]+"
        L"(; [^ ;]+ cycle=[0-9]+ prepareUs=[0-9]+ projectUs=[0-9]+ replayUs=[0-9]+ counterfactualUs=[0-9]+ "
        L"counterfactualReadings=[0-9]+ totalUs=[0-9]+ readings=[0-9]+ refusals=[0-9]+)*",
};

}  // namespace zarntest
