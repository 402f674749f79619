#pragma once
// A layout question's mold list given as copies: `counts[i]` copies of `molds[i]`, grouped by
// mold in list order, each copy asked once (a count below 1 adds none). Such a question is the
// one on the list of the copies with quantity 1 each, to the memo as to the solver, and lets a
// caller that holds each mold once ask without copying it.
#include <cstdint>
#include <span>

#include "factory/mold.h"

struct TqLayoutMoldCopies {
    std::span<const TqMold> molds;
    std::span<const std::int32_t> counts;  // one per mold
};
