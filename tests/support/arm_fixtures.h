#pragma once
// Arms that the factory suites measure layouts on: a straight arm of a given spider and dead
// height, and an offset arm with a 1200 mm spider whose plate lies 300 mm below the rotation
// centre of a 1000 mm sphere, with a 600 mm column; and an offset arm whose sphere is an odd
// number of micrometres across.
#include <cstdint>

#include "factory/arm_specs.h"

namespace zarntest {

inline TqArmSpec gDeadHeightStraightArm(std::int64_t spiderMm, std::int64_t deadHeightMm) {
    TqArmSpec arm;
    arm.straightSpiderDiameterUm = spiderMm * 1000;
    arm.centerDeadHeightUm = deadHeightMm * 1000;
    return arm;
}

inline TqArmSpec gOffsetArm() {
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.offsetArmSpiderDiameterUm = 1200000;
    arm.rotationEnvelopeDiameterUm = 2000000;
    arm.offsetArmSpiderYOffsetUm = 300000;
    arm.offsetArmHorzDiameterUm = 1200000;
    return arm;
}

// A 2000 mm spider under a 3150.001 mm envelope, risers of 150 and 470 mm, none selected: the
// solver rounds its sphere radius to the nearest micrometre (1575001), a user-edit document's
// form to the micrometre below (1575000).
inline TqArmSpec gOddEnvelopeOffsetArm() {
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.offsetArmSpiderDiameterUm = 2000000;
    arm.offsetArmVertDiameterUm = 3150001;
    arm.rotationEnvelopeDiameterUm = 3150001;
    arm.offsetArmSpiderYOffsetUm = 300000;
    arm.offsetArmHorzDiameterUm = 1200000;
    arm.offsetArmRiserHeightsUm = {150000, 470000};
    arm.spiders = arm.gDefaultSpiders();
    return arm;
}

}  // namespace zarntest
