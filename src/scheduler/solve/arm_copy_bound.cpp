#include "scheduler/solve/arm_copy_bound.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

#include "factory/mold_orientation.h"
#include "foundation/int128.h"

namespace {

// The solver's own overlap and envelope tests allow slacks far below a micrometre; a margin of
// two micrometres on each size keeps the bound above anything they let through.
constexpr std::int64_t kSlackMarginUm = 2;

// The widest circle any spider of the arm may fill: the largest diameter the arm declares. The
// spider, the rotation envelope and an offset arm's sections all lie within it.
std::int64_t gWidestDiameterUm(const TqArmSpec& arm) {
    std::int64_t widest = 0;
    for (const std::int64_t d : {arm.diameterUm, arm.rotationEnvelopeDiameterUm, arm.spiderDiameterUm,
                                 arm.straightSpiderDiameterUm, arm.offsetArmSpiderDiameterUm,
                                 arm.offsetArmVertDiameterUm, arm.offsetArmHorzDiameterUm})
        widest = std::max(widest, d);
    for (const TqSpider& spider : arm.spiders) widest = std::max(widest, spider.diameterUm);
    return widest;
}

}  // namespace

std::optional<std::int32_t> gArmCopyBound(const TqArmSpec& armSpec, const TqMold& mold) {
    if (zarncli::qTqMoldHasUsableGeometryAsset(mold)) return std::nullopt;
    // Each footprint, a box or a circle at any angle, holds the disc of its shorter side; the
    // discs of one spider are disjoint and lie inside the widest circle, so a spider holds at
    // most (widest diameter / shorter side) squared copies.
    const std::int64_t side = std::min(mold.footprintXUm, mold.footprintZUm) - kSlackMarginUm;
    const std::int64_t widest = gWidestDiameterUm(armSpec);
    if (side < 1 || widest < 1) return std::nullopt;
    const zarncli::TqInt128 reach = zarncli::TqInt128{widest} + kSlackMarginUm;
    const zarncli::TqInt128 perSpider = reach * reach / (zarncli::TqInt128{side} * side);
    constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
    return perSpider >= kLargest / 2 ? kLargest : static_cast<std::int32_t>(2 * perSpider);
}
