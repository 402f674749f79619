#pragma once
// The memo question of one layout solve: built by the layout entry before it solves, it
// counts a refusal or builds the key, looks a stored answer up and hands the finished answer
// to the memo at most once. A failure inside this work is counted and leaves the solve to run
// as if the memo did not exist. A miss claims the key until the answer is handed over or the
// question ends, so that another thread asking it meanwhile waits for that answer rather than
// solving it again.
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "layout/memo/layout_candidate_batch.h"
#include "layout/memo/layout_memo_key.h"
#include "layout_state/layout_thread_state.h"

struct TqLayoutMemoAsk {
    bool qActive = false;                         // may still find or store
    std::string key;                              // empty while inactive
    std::uint64_t allocationFailureSnapshot = 0;  // the thread's count before the solve
    const std::string* claim = nullptr;           // the memo's claim of the key after a miss

    TqLayoutMemoAsk(TqLayoutMemoForm form, std::span<const TqMold> molds, std::span<const std::int32_t> quantities,
                    const TqArmSpec& arm, std::span<const TqPlacementConstraint> constraints,
                    const TqLayoutOptions& options);
    // The same question on a mold list given as copies.
    TqLayoutMemoAsk(TqLayoutMemoForm form, TqLayoutMoldCopies copies, const TqArmSpec& arm,
                    std::span<const TqPlacementConstraint> constraints, const TqLayoutOptions& options);
    TqLayoutMemoAsk(const TqLayoutMemoAsk&) = delete;
    TqLayoutMemoAsk& operator=(const TqLayoutMemoAsk&) = delete;
    // Ends the claim of a question that stored nothing (its solve threw, or it was left).
    ~TqLayoutMemoAsk();

    // True when the memo answered; `out` then holds the stored answer and the solve is spared.
    bool qFind(TqLayoutResult& out);
    bool qFind(TqLayoutCandidateBatch& out);
    // The same into an empty `out`, which stays empty when the memo did not answer.
    bool qFind(std::optional<TqLayoutResult>& out);
    bool qFind(std::optional<TqLayoutCandidateBatch>& out);
    // Hands the answer to the memo, which refuses it if the thread met an allocation failure
    // since the snapshot; a found or already stored question stores nothing.
    void oStore(const TqLayoutResult& answer);
    void oStore(const TqLayoutCandidateBatch& answer);

    // The memo-through solve: the stored answer when there is one, else `solve()` (a result or
    // a candidate batch), handed to the memo and returned. The snapshot is taken right before
    // `solve` runs, so that an allocation failure the solve catches refuses the store. A lookup
    // that fails for lack of memory is counted and the solve runs as after a miss; an exception
    // from `solve` itself passes through and counts nothing.
    template <typename Solve>
    std::decay_t<std::invoke_result_t<Solve&>> gSolve(Solve&& solve) {
        using Answer = std::decay_t<std::invoke_result_t<Solve&>>;
        if (qActive) {
            try {
                gLayoutMemo().oThrowIfFault(kMemoFaultLookupDestination);
                std::optional<Answer> found;
                if (qFind(found)) return std::move(*found);
            } catch (const std::bad_alloc&) {
                gLayoutMemo().oCountMemoFailure();
            } catch (const std::length_error&) {
                gLayoutMemo().oCountMemoFailure();
            }
        }
        allocationFailureSnapshot = gLayoutAllocationFailureCount;
        Answer answer = solve();
        oStore(answer);
        return answer;
    }

private:
    // Counts the refusal or builds the key, each computed only when the memo is on.
    template <typename Refusal, typename Key>
    void oOpen(Refusal refusal, Key key);
};
