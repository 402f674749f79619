#pragma once
// The smallest layout on which the 3D geometry evaluation has real work to do, and deadline
// predicates that make its deadline pass never, at once, after a counted number of checks, or by
// moving a deadline record into the past. A suite asks how the geometry check decides a known
// gap, and how it behaves when its deadline passes at a chosen moment.
//
// The predicates have the production callback form: one untyped constant context pointer, true
// once the deadline has passed. Those with a context write into it through that pointer, so the
// caller owns a non-const context, keeps it alive while the production code may call, and uses it
// on one thread. Each predicate also comes in the form of the voxel checks' callbacks (a
// non-const context), which answers the same and writes the same context.
#include <cstdint>
#include <memory>

#include "geometry/geometry_asset.h"
#include "layout/evaluation/layout_geometry_eval.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

// Context of qGeometryDeadlineInsideCandidatePredicate.
struct TqCandidateDeadlineProbe {
    bool qArmed = false;
    std::int32_t remaining = 0;
    std::int32_t calls = 0;
};

// Context of qGeometryExpiresExternalDeadline.
struct TqExternalDeadlineProbe {
    bool qArmed = false;
    tqlayout::TqSearchDeadline* deadline = nullptr;
    std::int32_t calls = 0;
};

// The layout that evaluation judges: a feasible result whose upper spider holds the rects of mold
// 0 at x = 0 and mold 1 at x = (gap + 100) mm in whole micrometres (ties away from zero), both
// 100 mm squares at angle 0.
TqLayoutResult gGeometryGapLayout(double gapMm);

// Two 100 mm cube molds sharing `asset`, side by side on the upper spider of a straight arm far
// larger than the pair, `gapMm` apart face to face (negative: overlapping), evaluated under the
// profile and the deadline predicate; the evaluation is returned unchanged. The asset receives an
// identity on its first binding.
TqGeometryEvaluation gGeometryGapEvaluation(double gapMm, const std::shared_ptr<TqGeometryAsset>& asset,
                                            TqLayoutRuleProfile profile, TqGeometryCancel deadline,
                                            const void* deadlineContext);

// True at every call; the context is ignored and may be null.
bool qAlwaysGeometryDeadlineExpired(const void* context);
bool qAlwaysGeometryDeadlineExpired(void* context);
// Context: a std::int32_t count of checks still allowed. Above 0 it is lowered and the answer is
// false; at 0 or below the answer is true.
bool qGeometryDeadlineAfterChecks(const void* context);
bool qGeometryDeadlineAfterChecks(void* context);
// Context: a TqCandidateDeadlineProbe. Unarmed: false, nothing touched. Armed: counts the call,
// then lowers `remaining` and answers false while it is above 0, else answers true.
bool qGeometryDeadlineInsideCandidatePredicate(const void* context);
bool qGeometryDeadlineInsideCandidatePredicate(void* context);
// Context: a TqExternalDeadlineProbe. Unarmed: false, nothing touched. Armed: counts the call and
// moves the deadline's time point (when there is one) a millisecond into the past, so the code
// that reads that deadline sees it passed once it is active; the answer itself is always false.
bool qGeometryExpiresExternalDeadline(const void* context);
bool qGeometryExpiresExternalDeadline(void* context);

}  // namespace zarncli
