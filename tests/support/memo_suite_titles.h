#pragma once
// The titles of the layout memo contract suite, in its order, as the runner's tests and the
// suite's adapter expect them. The imported batch title ends in run-time figures, so it is held
// up to and including the lead of those figures and compared as a prefix.
#include <cstddef>
#include <string>
#include <vector>

namespace zarntest {

inline constexpr std::size_t kMemoSuiteImportedBatchRecord = 10;
inline const std::wstring kMemoSuiteFiguresLead = L"; entry accounted=";

inline const std::vector<std::wstring> kMemoSuiteTitles = {
    L"layout memo key: every keyed field changes the key; handles, instances and unread fields do not",
    L"layout memo: the same content under other handles hits and carries the asker's handles; other names or "
    L"geometry never share",
    L"layout memo: a live deadline, a profiled request, an id-less asset, a solver scope or a caught allocation "
    L"failure never stores",
    L"layout memo asker: a failure after a miss refuses both result types and the next lookup misses",
    L"layout memo: reported bytes use host factors 4 and 1, share the store overhead and release it at zero entries",
    L"layout memo: the least recently used entry leaves first under a small budget and every answer stays the same",
    L"layout memo: lookup construction is skipped for unstorable calls and its failure preserves the answer and the "
    L"next lookup",
    L"layout memo: its own allocation failures at the key, the hit copy and the store are contained and leave it "
    L"consistent",
    L"layout memo: an answer over the per-entry limit is refused before it is cloned",
    L"layout memo: candidate batches and constrained answers are kept whole: off, cold, warm and after an eviction "
    L"give the same bytes",
    L"layout memo: native imported-angle batch bytes agree off, cold, warm and after eviction" + kMemoSuiteFiguresLead,
    L"layout memo fixture rule: a changed asset takes a new id; the key knows an asset only by its id",
};

}  // namespace zarntest
