#pragma once
// The memo question of one layout solve: built by the layout entry before it solves, it
// counts a refusal or builds the key, looks a stored answer up and hands the finished answer
// to the memo at most once. A failure inside this work is counted and leaves the solve to run
// as if the memo did not exist.
#include <cstdint>
#include <span>
#include <string>

#include "layout/memo/layout_candidate_batch.h"
#include "layout/memo/layout_memo_key.h"

struct TqLayoutMemoAsk {
    bool qActive = false;                         // may still find or store
    std::string key;                              // empty while inactive
    std::uint64_t allocationFailureSnapshot = 0;  // the thread's count before the solve

    TqLayoutMemoAsk(TqLayoutMemoForm form, std::span<const TqMold> molds, std::span<const std::int32_t> quantities,
                    const TqArmSpec& arm, std::span<const TqPlacementConstraint> constraints,
                    const TqLayoutOptions& options);

    // True when the memo answered; `out` then holds the stored answer and the solve is spared.
    bool qFind(TqLayoutResult& out);
    bool qFind(TqLayoutCandidateBatch& out);
    // Hands the answer to the memo, which refuses it if the thread met an allocation failure
    // since the snapshot; a found or already stored question stores nothing.
    void oStore(const TqLayoutResult& answer);
    void oStore(const TqLayoutCandidateBatch& answer);
};
