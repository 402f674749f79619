/*
 * Keeps the expected titles as plain data, filled in during static initialisation. A global in a
 * source file that does not include this header cannot rely on the list being ready while it is
 * itself initialised.
 */
#pragma once
// The titles of the schedule plan-follows-facts suite, in its order, as its adapter and the
// whole run expect them.
#include <string>
#include <vector>

namespace zarntest {

// Adjacent literals without a comma form one title, so the 14 literals here make 12 entries. The
// ninth, for example, ends its first literal with "the kept plan " and continues with "reopens";
// the trailing space belongs to the title.
inline const std::vector<std::wstring> kPlanFactsSuiteTitles = {
    L"HP-1 D1 a moved due date keeps the order's pieces while it still needs production",
    L"HP-1 an order deleted drops its share and keeps the stored mold beside the other order",
    L"HP-1 a shot shared by two orders keeps its mold and the other order's pieces when one is deleted",
    L"HP-1 a lowered order keeps every stored product start and recomputes its service",
    L"HP-1 the copy check takes one mold off the load that double-books it",
    L"HP-1 a stored load losing its order stays in the layout sequence",
    L"HP-1 a crew release the new facts contradict is dropped and listed",
    L"HP-1 the plan written from a take-off answer reopens without it to the same loads",
    L"HP-1 a group the layouts take off mid-run leaves no remount inside a transfer lag of two slots: the kept plan "
    L"reopens",
    L"HP-1 an order lowered at the Apply that also takes a group off for its layout keeps its pieces; the plain loader "
    L"refuses every place listed",
    L"HP-1 a product's extra good pieces remain surplus after the order is served",
    L"HP-1 a machine-day that leaves out one of its machine's arms is refused with its reason",
};

}  // namespace zarntest
