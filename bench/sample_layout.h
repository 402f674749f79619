#pragma once
// The built-in layout sample the layout benchmarks share: the straight 2600 mm "Sample-2600"
// arm and its three boxes (Box A, B and C, asked 2, 2 and 3 times).
#include <cstdint>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"

namespace zarnbench {

inline TqArmSpec gSampleArm() {
    TqArmSpec arm;
    arm.model = L"Sample-2600";
    arm.armType = TqArmType::Straight;
    arm.straightSpiderDiameterUm = 2600000;
    arm.spiderDiameterUm = 2600000;
    arm.rotationEnvelopeDiameterUm = 2600000;
    arm.centerDeadHeightUm = 420000;
    arm.spiders = arm.gDefaultSpiders();
    return arm;
}

inline TqMold gBox(const wchar_t* name, std::int64_t xMm, std::int64_t zMm, std::int64_t heightMm, double kg) {
    TqMold mold;
    mold.name = name;
    mold.footprintXUm = xMm * 1000;
    mold.footprintZUm = zMm * 1000;
    mold.heightUm = heightMm * 1000;
    mold.weightKg = kg;
    return mold;
}

inline std::vector<TqMold> gSampleMolds() {
    return {gBox(L"Box A", 720, 520, 420, 85), gBox(L"Box B", 640, 610, 380, 70), gBox(L"Box C", 480, 450, 320, 45)};
}

}  // namespace zarnbench
