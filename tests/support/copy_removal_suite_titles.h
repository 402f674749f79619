/*
 * Keeps two ordered lists of wide-string titles as inline constants, so all files that include
 * them share one copy of each list. The titles are plain data: position and exact wording are all
 * they carry.
 */
#pragma once
// The titles of the run-layout and copy-removal suites, in their order, as their adapters and
// the whole run expect them.
#include <string>
#include <vector>

namespace zarntest {

// One title made of two adjacent literals, which the language joins; the comma comes only after
// the second.
inline const std::vector<std::wstring> kRunLayoutSuiteTitles = {
    L"K3-UN taking production off a shared load: (d) a load whose copies an edit changed no longer names its old "
    L"layout",
};

// Without its closing comma a title would silently merge with the next one.
inline const std::vector<std::wstring> kCopyRemovalSuiteTitles = {
    L"HP-5 a drop whose copy idles on another arm removes it there, yellow",
    L"HP-5 under the shift-start rule that removal is warned",
    L"HP-5 a copy inside the lag refuses the drop",
    L"HP-5 a copy no removal frees refuses the drop, replayed too; with no lag the machines' order decides",
    L"HP-5 a busy arm holding the copy at the opening gives it before the shift",
    L"HP-5 a plan holding a shot without its copy stays editable",
    L"HP-5 a drop that adds a copy to a shot already without its copy removes every copy the shot needs, yellow",
    L"HP-5 a mold with two copies gives the one that idles",
    L"HP-5 Apply gives a run its copy where a removal does and takes off what none helps",
    L"HP-5 an arm opening with a part in its mold gives way to a free copy",
};

}  // namespace zarntest
