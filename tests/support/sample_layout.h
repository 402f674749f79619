#pragma once
// The sample layout that the solver suites and the layout benchmark share: a straight arm
// "Sample-2600" (2600 mm spider and rotation envelope, 420 mm centre dead height) and three
// boxes, "Box A" twice, "Box B" twice and "Box C" three times; and the same sample put into a
// factory with one machine of one arm, as a request that adds every copy to the empty arm.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/factory.h"
#include "factory/layout_request.h"
#include "factory/mold.h"

namespace zarntest {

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

inline TqMold gSampleBox(const wchar_t* name, std::int64_t xMm, std::int64_t zMm, std::int64_t heightMm, double kg) {
    TqMold mold;
    mold.name = name;
    mold.footprintXUm = xMm * 1000;
    mold.footprintZUm = zMm * 1000;
    mold.heightUm = heightMm * 1000;
    mold.weightKg = kg;
    return mold;
}

inline std::vector<TqMold> gSampleMolds() {
    return {gSampleBox(L"Box A", 720, 520, 420, 85), gSampleBox(L"Box B", 640, 610, 380, 70),
            gSampleBox(L"Box C", 480, 450, 320, 45)};
}

inline std::vector<int> gSampleQuantities() { return {2, 2, 3}; }

// Fills the factory with the sample arm, a machine "SampleMachine" with one arm "A" on it and
// one factory mold per sample copy; the request adds every copy, in sample order.
inline TqLayoutRequest gSampleRequest(TqFactory& factory) {
    factory.oClear();
    TqLayoutRequest request;
    TqMachine machine;
    machine.machineId = L"SampleMachine";
    machine.arms.push_back({L"A", 0, factory.armSpecMaster.oAdd(gSampleArm())});
    request.arm = {factory.machineManager.oAdd(machine), 0};
    const std::vector<TqMold> molds = gSampleMolds();
    const std::vector<int> quantities = gSampleQuantities();
    for (std::size_t i = 0; i < molds.size(); ++i) {
        for (int copy = 0; copy < quantities[i]; ++copy)
            request.addITqMolds.push_back(factory.moldManager.oAdd(molds[i]));
    }
    return request;
}

}  // namespace zarntest
