/*
 * Holds one ordered list of wide-string titles as an inline constant, shared by all files that
 * include it. There is no logic here: a title is tied to its section only by its place and its
 * exact text, so adding, moving or rewording one has to go together with the same change in the
 * suite.
 */
#pragma once
// The titles of the schedule edit-invariant suite, in its order, as its adapter and the whole
// run expect them: one per section, two for the sections that run two passes.
#include <string>
#include <vector>

namespace zarntest {

// Each title is a single literal with its own comma. Dropping a comma still compiles but joins two
// neighbours into one, which leaves the list an entry short and moves every later title up a
// place.
inline const std::vector<std::wstring> kEditInvariantSuiteTitles = {
    L"adjacent scheduled loads admit and retain all thirteen shared mold poses",
    L"scheduler continuity protects manual poses, clearance and cycle boundaries",
    L"scheduler partial salvage revalidates a certified manual angle",
    L"discrete-angle scheduler retains the exact admitted layout",
    L"scheduler geometry identity survives reopen and fails closed",
    L"manual edit rejects cross-machine physical mold double-booking",
    L"manual edit permits simultaneous use when two mold copies exist",
    L"zero transfer lag permits next-cycle same-machine arm reuse",
    L"positive transfer lag rejects next-cycle same-machine arm reuse",
    L"zero transfer lag permits next-cycle cross-machine reuse",
    L"job room checks stretches, continuation and mold copies against exact assignments",
    L"room paints free stretches green with their valid begins",
    L"room leaves a start whose run reaches a loaded cycle to the full check",
    L"room leaves a run continuing onto its own source to the full check, which accepts it",
    L"room refuses for the dispatch a start on an issued day whose run reaches a loaded cycle",
    L"room honours the mold-copies ledger and its transfer lag",
    L"unscheduling the middle of a run revalidates transfer lag",
    L"removing the middle cycle revalidates a downstream mold remount",
    L"same-arm mold persistence remains legal with transfer lag",
    L"scheduler rejects molds without complete physical dimensions",
    L"historical manual pairing permits a declared-rule conflict with warning",
};

}  // namespace zarntest
