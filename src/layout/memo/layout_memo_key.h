#pragma once
// Which layout questions may use the layout memo and the canonical byte key of one that may.
// A question qualifies only when its answer depends on nothing but the question: no live
// deadline, no profiling, no geometry asset without an id and no per-thread solver state set
// by a caller. The key holds every input that can change an answer and nothing else, so
// handles, instance ids and rows never split two equal questions.
#include <cstdint>
#include <span>
#include <string>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "layout/memo/layout_memo.h"
#include "layout/memo/layout_mold_copies.h"
#include "layout_state/placement_constraint.h"
#include "layout_state/solver_settings.h"

// The entry that asks; its value leads every key, so the three forms never share one.
enum TqLayoutMemoForm : std::int32_t {
    kMemoFormSingle = 0,
    kMemoFormConstrained = 1,
    kMemoFormBatch = 2,
};

// The first reason, in the order of the enumeration, that keeps the question from the memo.
TqLayoutMemoRefusal gLayoutMemoRefusal(std::span<const TqMold> molds, const TqLayoutOptions& options);
TqLayoutMemoRefusal gLayoutMemoRefusal(TqLayoutMoldCopies copies, const TqLayoutOptions& options);

// The key; `constraints` are read only for the constrained form.
std::string gLayoutMemoKey(TqLayoutMemoForm form, std::span<const TqMold> molds,
                           std::span<const std::int32_t> quantities, const TqArmSpec& arm,
                           std::span<const TqPlacementConstraint> constraints, const TqLayoutOptions& options);
std::string gLayoutMemoKey(TqLayoutMemoForm form, TqLayoutMoldCopies copies, const TqArmSpec& arm,
                           std::span<const TqPlacementConstraint> constraints, const TqLayoutOptions& options);
