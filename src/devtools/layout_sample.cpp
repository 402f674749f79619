/*
 * Builds a fixed arm and mold list, registers them in a factory and forms a request from what the
 * factory returns. The command solves that request in the process-wide factory, so running it
 * replaces what that factory held.
 */
#include "devtools/layout_sample.h"

#include <cstddef>

#include "devtools/layout_check.h"
#include "layout/entry/layout_solver.h"

namespace zarncli {
namespace {

// Sizes come in as whole millimetres and are stored as micrometres, so 720 becomes 720000.
TqMold gSampleBox(const wchar_t* name, std::int64_t xMm, std::int64_t zMm, std::int64_t heightMm, double kg) {
    TqMold mold;
    mold.name = name;
    mold.footprintXUm = xMm * kMicrometresPerMillimetre;
    mold.footprintZUm = zMm * kMicrometresPerMillimetre;
    mold.heightUm = heightMm * kMicrometresPerMillimetre;
    mold.weightKg = kg;
    return mold;
}

}  // namespace

TqCliSampleLayout gSampleLayout() {
    TqCliSampleLayout sample;
    sample.arm.model = L"Sample-2600";
    sample.arm.armType = TqArmType::Straight;
    sample.arm.straightSpiderDiameterUm = 2600000;
    sample.arm.spiderDiameterUm = 2600000;
    sample.arm.rotationEnvelopeDiameterUm = 2600000;
    sample.arm.centerDeadHeightUm = 420000;
    // The default spiders are asked of the arm itself, after its type and diameters have been
    // filled in.
    sample.arm.spiders = sample.arm.gDefaultSpiders();
    sample.molds = {gSampleBox(L"Box A", 720, 520, 420, 85), gSampleBox(L"Box B", 640, 610, 380, 70),
                    gSampleBox(L"Box C", 480, 450, 320, 45)};
    sample.quantities = {2, 2, 3};
    return sample;
}

TqLayoutRequest gSampleLayoutRequest(TqFactory& factory) {
    factory.oClear();
    const TqCliSampleLayout sample = gSampleLayout();
    TqLayoutRequest request;
    TqMachine machine;
    machine.machineId = L"SampleMachine";
    // The order follows the references: the machine arm needs what adding the arm specification
    // returns, and the request needs what adding the machine returns.
    machine.arms.push_back(TqMachineArm{L"A", 0, factory.armSpecMaster.oAdd(sample.arm)});
    request.arm = TqArmRef{factory.machineManager.oAdd(machine), 0};
    for (std::size_t i = 0; i < sample.molds.size(); ++i) {
        // Each copy is added as a mold of its own, so the quantities 2, 2 and 3 give seven
        // entries.
        for (std::int32_t copy = 0; copy < sample.quantities[i]; ++copy) {
            request.addITqMolds.push_back(factory.moldManager.oAdd(sample.molds[i]));
        }
    }
    return request;
}

TqLayoutRequest gSampleLayoutRequest() { return gSampleLayoutRequest(theTqFactory); }

int oRunLayoutSample(int count, const wchar_t* const* words) {
    const TqLayoutRequest request = gSampleLayoutRequest();
    const TqSolverSettings settings;
    const TqLayoutResult result = TqLayoutSolver(theTqFactory).gSolve(request, &settings);
    oEmitLayoutResult(result, count, words);
    return 0;
}

}  // namespace zarncli
