/*
 * Carries one question through the memo: opening it counts a refusal or builds the key, a find
 * answers it or leaves it active, and a store hands the answer over and ends the claim. The flag
 * `qActive` links these steps: it turns true only once a whole key exists, and a hit or a store
 * turns it false. An inactive question neither finds nor stores.
 */
#include "layout/memo/layout_memo_ask.h"

#include <new>
#include <stdexcept>
#include <utility>

#include "layout_state/layout_thread_state.h"

// The refusal is settled before the key, so a refused question never pays for building one.
template <typename Refusal, typename Key>
void TqLayoutMemoAsk::oOpen(Refusal gRefusal, Key gKey) {
    TqLayoutMemo& memo = gLayoutMemo();
    if (!memo.qEnabled()) return;
    const TqLayoutMemoRefusal refusal = gRefusal();
    if (refusal != kMemoRefusalNone) {
        memo.oCountRefusal(refusal);
        return;
    }
    // The two exceptions a growing string can raise fall through to the cleanup below; any other
    // leaves the constructor.
    try {
        memo.oThrowIfFault(kMemoFaultKeyBuild);
        key = gKey();
        qActive = true;
        return;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {}
    key.clear();
    memo.oCountMemoFailure();
}

TqLayoutMemoAsk::TqLayoutMemoAsk(TqLayoutMemoForm form, std::span<const TqMold> molds,
                                 std::span<const std::int32_t> quantities, const TqArmSpec& arm,
                                 std::span<const TqPlacementConstraint> constraints, const TqLayoutOptions& options) {
    oOpen([&] { return gLayoutMemoRefusal(molds, options); },
          [&] { return gLayoutMemoKey(form, molds, quantities, arm, constraints, options); });
}

TqLayoutMemoAsk::TqLayoutMemoAsk(TqLayoutMemoForm form, TqLayoutMoldCopies copies, const TqArmSpec& arm,
                                 std::span<const TqPlacementConstraint> constraints, const TqLayoutOptions& options) {
    oOpen([&] { return gLayoutMemoRefusal(copies, options); },
          [&] { return gLayoutMemoKey(form, copies, arm, constraints, options); });
}

TqLayoutMemoAsk::~TqLayoutMemoAsk() {
    if (claim != nullptr) gLayoutMemo().oEndClaim(claim);
}

namespace {

template <typename Answer>
bool qAskFind(TqLayoutMemoAsk& ask, Answer& out) {
    if (!ask.qActive) return false;
    if (gLayoutMemo().qFind(ask.key, out, ask.claim)) {
        ask.qActive = false;
        return true;
    }
    // Taken after the lookup, so that allocation failures met while looking up do not bar the
    // later store.
    ask.allocationFailureSnapshot = gLayoutAllocationFailureCount;
    return false;
}

template <typename Answer>
void oAskStore(TqLayoutMemoAsk& ask, const Answer& answer) {
    if (!ask.qActive) return;
    ask.qActive = false;
    TqLayoutMemo& memo = gLayoutMemo();
    // Stored before the claim ends, so that woken threads find the answer. `claim` points at the
    // memo's own copy of the key, which moving `key` leaves alone.
    memo.oStore(std::move(ask.key), answer, ask.allocationFailureSnapshot);
    // The exchange to null keeps the destructor from ending the same claim again.
    if (ask.claim != nullptr) memo.oEndClaim(std::exchange(ask.claim, nullptr));
}

}  // namespace

bool TqLayoutMemoAsk::qFind(TqLayoutResult& out) { return qAskFind(*this, out); }
bool TqLayoutMemoAsk::qFind(TqLayoutCandidateBatch& out) { return qAskFind(*this, out); }
bool TqLayoutMemoAsk::qFind(std::optional<TqLayoutResult>& out) { return qAskFind(*this, out); }
bool TqLayoutMemoAsk::qFind(std::optional<TqLayoutCandidateBatch>& out) { return qAskFind(*this, out); }
void TqLayoutMemoAsk::oStore(const TqLayoutResult& answer) { oAskStore(*this, answer); }
void TqLayoutMemoAsk::oStore(const TqLayoutCandidateBatch& answer) { oAskStore(*this, answer); }
