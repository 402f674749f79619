#pragma once
// The geometry contract suite: the geometry sub-suites and the suite's titled sections, run in a
// fixed order on the caller's thread, one record each. Nothing is caught around a section: an
// exception that leaves one ends the run, and no partial list is returned.
#include <memory>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "geometry/geometry_asset.h"
#include "layout_state/solver_settings.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// What one run keeps from a section for the sections after it: the mask boundary section makes
// the suite's default rule profile (300 mm clearance) and the 100 mm Cube asset. The
// referenced-shape section adds the 100 mm mold bound to the Cube asset, the generated cylinder
// asset of its version 3 archive, the wide straight arm it judges on and the default rule
// profile with a 600 mm clearance; the staircase section makes the staircase L (asset, mold, a
// list of two copies, and its straight arm); the round-in-frame section makes its mold and arm.
// Later sections only read them. Released when the run ends.
struct TqGeometryContractRun {
    TqLayoutRuleProfile defaultRuleProfile;
    std::shared_ptr<TqGeometryAsset> cubeAsset;
    TqMold cubeMold;
    std::shared_ptr<const TqGeometryAsset> generatedCylinderAsset;
    TqArmSpec wideArm;
    TqLayoutRuleProfile clearance600Profile;
    std::shared_ptr<TqGeometryAsset> staircaseLAsset;
    TqMold staircaseLMold;
    std::vector<TqMold> staircaseMolds;
    TqArmSpec staircaseArm;
    TqMold roundInFrameMold;
    TqArmSpec frameArm;
};

// One step of the run: a sub-suite or a section, returning its one record.
using TqGeometryContractStep = TqCliLayoutTestResult (*)(TqGeometryContractRun&);

// A step that needs nothing from the run.
template <TqCliLayoutTestResult (*Step)()>
TqCliLayoutTestResult gStepWithoutRun(TqGeometryContractRun&) {
    return Step();
}

// The steps of the run in their order: the native no-op sub-suite, the angle table, the five
// further sub-suites, then the sections in their numbered order.
const std::vector<TqGeometryContractStep>& gGeometryContractSteps();

// Runs the steps in order over one run's fixtures and returns their records. An exception from a
// step leaves at once and takes the records gathered so far with it.
std::vector<TqCliLayoutTestResult> gRunGeometryContractSteps(const std::vector<TqGeometryContractStep>& steps);

std::vector<TqCliLayoutTestResult> gGeometryContractTests();

}  // namespace zarncli
