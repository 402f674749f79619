#pragma once
// What the layout memo tests share: the memo test question (two small molds on a 2600 mm
// straight arm under the default options in English), its solve through the memo, its key,
// its fresh answer with the memo switched off, the guard that empties the process-wide memo
// around a test and restores its budget, and the layout case and handle-range check of the
// handle test. The fixtures raise no failure text and catch nothing; they run on the calling
// thread, and nothing else may use the memo while a memo test runs.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/memo/layout_memo.h"
#include "layout/memo/layout_memo_key.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

// The budget and charge factor a memo test works under; the guard opens on them.
inline constexpr std::uint64_t kLayoutMemoTestBudgetBytes = 67108864;
inline constexpr std::uint64_t kLayoutMemoTestChargeFactor = 4;

// The arguments of one layout solve through the memo. A mold's position is its handle. Copies
// share the molds' geometry assets, so a change to an asset goes into a copy of it first.
struct TqLayoutMemoTestCall {
    std::vector<TqMold> molds;
    std::vector<std::int32_t> quantities;
    TqArmSpec arm;
    std::vector<TqPlacementConstraint> constraints;
    TqLayoutOptions options;
};

// A 180 mm high mold of 25 kg with the given footprint in millimetres; everything else at the
// record's defaults (no colour, heat minutes -1, one part per cycle, full yield, available).
TqMold gLayoutMemoTestMold(const std::wstring& name, std::int32_t footprintXMm, std::int32_t footprintZMm);

// "memo-a" (300 x 200 mm) and "memo-b" (400 x 300 mm) once each on the straight arm
// "memo-test-arm" of 2600 mm with a 420 mm dead height, no constraints, default options with
// English texts. A new question on every call.
TqLayoutMemoTestCall gLayoutMemoTestCall();

// The quantities as the layout entries take them.
std::vector<int> gLayoutMemoTestQuantities(const TqLayoutMemoTestCall& call);

// The constrained entry (memo form 1) when the call has a constraint, else the plain one (0).
TqLayoutResult gLayoutMemoTestSolve(const TqLayoutMemoTestCall& call);
std::string gLayoutMemoTestKey(const TqLayoutMemoTestCall& call, TqLayoutMemoForm form);

// The same solve with the memo off: stored answers are dropped, the budget comes back with
// charge factor 4, and hits, misses, stores and the other counters stay as they were. A solve
// that throws leaves the memo off.
TqLayoutResult gLayoutMemoTestFresh(const TqLayoutMemoTestCall& call);

// Opens on an empty memo of 64 MiB at charge factor 4; closes by disarming any fault, emptying
// the memo and restoring the budget and charge factor it found.
class TqLayoutMemoStateGuard {
public:
    TqLayoutMemoStateGuard();
    ~TqLayoutMemoStateGuard();
    TqLayoutMemoStateGuard(const TqLayoutMemoStateGuard&) = delete;
    TqLayoutMemoStateGuard& operator=(const TqLayoutMemoStateGuard&) = delete;

private:
    TqLayoutMemoCounters opened_;
};

// A version 3 case on the straight arm "memo-arm" of 2600 mm: `moldsText` between the brackets
// of "molds" and `addText` between those of "addITqMolds", both as given, without checks.
std::string gLayoutMemoCaseJson(const std::string& moldsText, const std::string& addText);

// The case read into a factory of its own and solved by the layout solver, whose answer names
// the request's own mold handles.
TqLayoutResult gLayoutMemoCaseSolve(const std::string& caseText);

// True when the result has an end placement and every end placement and every diagnostic
// naming a mold lies in [first, last]; diagnostics of index -1 name none.
bool qLayoutMemoHandlesWithin(const TqLayoutResult& result, std::int32_t first, std::int32_t last);

}  // namespace zarncli
