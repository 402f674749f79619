#pragma once
// The titles of the built-in `layout test` entries in the runner's order: the length suites, the
// geometry contract suite, the orientation wire contract suite, the user-edit contract suite and
// the balance and round tests lead; the case files come next; the memo contract suite trails.
// The imported batch title of the memo suite ends in run-time figures and is held up to their
// lead, so it is compared as a prefix.
#include <string>
#include <vector>

#include "support/geometry_suite_titles.h"
#include "support/memo_suite_titles.h"
#include "support/orientation_wire_suite_titles.h"
#include "support/user_edit_suite_titles.h"

namespace zarntest {

inline const std::vector<std::wstring> kLayoutTestLeadingTitles = [] {
    std::vector<std::wstring> titles = {
        L"length 3.2 in is exact",
        L"length 0.01 in is exact",
        L"length 1/8 in decimal is exact",
        L"length 1/16 in rounds once to micrometres",
        L"negative 1/16 in rounds away from zero",
        L"length one micrometre round-trips",
        L"length formatters round-trip canonical micrometres across the supported range",
        L"over-range lengths are rejected at parse and validation",
        L"exponent and excess-precision length text is rejected",
        L"dual mm and inch aliases are rejected",
    };
    titles.insert(titles.end(), kGeometrySuiteTitles.begin(), kGeometrySuiteTitles.end());
    titles.insert(titles.end(), kOrientationWireSuiteTitles.begin(), kOrientationWireSuiteTitles.end());
    titles.insert(titles.end(), kUserEditSuiteTitles.begin(), kUserEditSuiteTitles.end());
    titles.insert(titles.end(), {
        L"rigid balance translation preserves spacing and respects native and shape envelopes",
        L"native final balance exchanges preserve quantities, limits and manual poses",
        L"native balance resolves a boundary-limited 64-mold group without losing placements",
        L"shared native balance candidates retain both independent stable winners",
        L"round automatic headings collapse without changing the protected proposal pair",
        L"round custom shapes preserve protected rectangular seeds with unchanged exact geometry",
    });
    return titles;
}();

inline const std::vector<std::wstring>& kLayoutTestTrailingTitles = kMemoSuiteTitles;

}  // namespace zarntest
