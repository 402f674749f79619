/*
 * Keeps the expected transfer titles as one constant, so that a lost, added, renamed or moved case
 * shows up as a test failure.
 */
#pragma once
// The titles of the schedule transfer suite, in its order, as its adapter and the whole run
// expect them.
#include <string>
#include <vector>

namespace zarntest {

// The comparison goes by index, so one lost case fails many checks. If the third record were
// missing, 20 records would meet 21 titles: the count fails once and the titles at indexes 2 to 19
// fail too, 18 in all. Look at the first mismatch, since the later ones may only be shifted.
// Spelling and case count as well, as in the capital of "Stopped".
inline const std::vector<std::wstring> kTransferSuiteTitles = {
    L"K1c-2 crew eligibility reads the reconciled opening and excludes built owners",
    L"K1c-2 a crew release is an ownership event at the owner's origin",
    L"K1c-2 one assumption issue per crew-released copy",
    L"K1c-2 stored plans never derive a crew decision",
    L"K1c-2 unverifiable persisted crew releases preserve reconciled ownership",
    L"K1c-2 a persisted crew release names an owner the factory declares",
    L"K1c-2 a carried opening keeps an owner eligible on the next date",
    L"K1c-2 the crew works before a day that stops at once, and a crew-only day carries",
    L"K1c-2 frontier refuses every incoming operation of a multi-copy load",
    L"K1c-2 reached fixpoint retries reverse and tied frontiers within event bound",
    L"K1c-2 a changed trial cannot reuse the previous run's completed releases",
    L"K1c-2 two uses of one copy reference their own predecessor events",
    L"K1c-2 crew decision rolls back after a window refusal through publication and reopening",
    L"K1c-2 late first occupied cycle closes the arm and later visit leaves an empty pass",
    L"K1c-2 protected day keeps its named copies without rebinding",
    L"K1c-2 regression attribution prefers matching molds then configured order, without shot ends",
    L"K1c-2 a replay keeps surviving crew decisions in order through publication and reopening",
    L"K1c-2 stock, timely, late and circular predecessor admissions",
    L"K1c-2 a Stopped day's unfinished timing refuses no later load",
    L"K1c-2 crew and production exchange survives automatic publication and reopening",
    L"K1c-2 transfer default precedence, validation and outstanding issue",
};

}  // namespace zarntest
