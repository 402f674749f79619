#include "selfcheck/geometry/exact_heading_seed_checks.h"

#include <vector>

#include "layout/core/deferred_placement.h"
#include "layout/packing/pack_rects.h"

namespace zarncli {

namespace {

constexpr std::int64_t kSeedSpiderRadiusUm = 1500000;

// Seeds the constraint for a one-mold list of the mold into empty bins: the upper and lower bins
// of a straight arm, or the single bin of an offset arm; then judges the (upper) bin.
void oCheckExactHeadingSeed(const TqExactHeadingSeedContext& context, const TqMold& mold, const std::wstring& label,
                            bool qSingleBin) {
    const std::vector<TqMold> molds = {mold};
    std::vector<tqlayout::TqPackRect> rects = {tqlayout::gPackRectFromMold(0, molds, context.arm, kSeedSpiderRadiusUm)};
    tqlayout::TqPackBin upper;
    tqlayout::TqPackBin lower;
    lower.qUpper = false;
    std::wstring message;
    const bool qSeeded =
        qSingleBin ? tqlayout::qSeedPlacementConstraintSingle(upper, rects, context.constraint, molds, context.arm,
                                                              kSeedSpiderRadiusUm, message, context.options, nullptr)
                   : tqlayout::qSeedPlacementConstraint(upper, lower, rects, context.constraint, molds, context.arm,
                                                        kSeedSpiderRadiusUm, message, context.options, nullptr);
    const bool qFollowed = qSeeded && upper.placed.size() == 1 && upper.placed.front().angleMilliDeg == 180000;
    if (!qFollowed) context.record.errors.push_back(label + L" did not follow the exact heading licence");
}

}  // namespace

void oCheckDualExactHeadingSeed(const TqExactHeadingSeedContext& context, const TqMold& mold,
                                const std::wstring& label) {
    oCheckExactHeadingSeed(context, mold, label, false);
}

void oCheckSingleExactHeadingSeed(const TqExactHeadingSeedContext& context, const TqMold& mold,
                                  const std::wstring& label) {
    oCheckExactHeadingSeed(context, mold, label, true);
}

}  // namespace zarncli
