#pragma once
// Molds for the 3D layout tests: native box and round molds, imported voxel molds (an L and a
// frame around a cavity, with zero distance error so that occupied cells are the exact
// reference), and generated analytic molds built from shape definitions.
#include <cstdint>
#include <memory>
#include <string>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "geometry/geometry_asset.h"
#include "geometry/shape_definition.h"
#include "layout_state/solver_settings.h"

namespace zarntest {

TqMold gNativeBoxMold(double xMm, double zMm, double heightMm);
TqMold gNativeRoundMold(double diameterMm, double heightMm);
// A mold bound to the asset by id and revision.
TqMold gAssetMold(std::shared_ptr<const zarncli::TqGeometryAsset> asset);
// A mold that names an asset which is not loaded.
TqMold gMissingAssetMold();

// Imported L: search grid at 50 mm, refine grid at 30 mm (4 x 2 x 4 cells with a 2 x 2 notch
// at +x +z), distance error 0.
zarncli::TqGeometryAsset gImportedLAsset();
// Imported frame: a 5 x 2 x 5 ring of 30 mm cells around an empty 3 x 3 core.
zarncli::TqGeometryAsset gImportedFrameAsset();
// A generated asset carrying the analytic member of the definition and no orientation rows.
zarncli::TqGeometryAsset gGeneratedAsset(const zarncli::TqShapeDefinition& definition);

// A straight arm with the spider diameter and rotation envelope in millimetres.
TqArmSpec gStraightArm(double spiderDiameterMm, double envelopeDiameterMm);

// Mold-to-mold clearances of 20 mm minimum and 25 mm target, with the overhang switch.
TqLayoutRuleProfile gClearanceRules(bool qOverhang = false);

TqFootprintRect gRectAt(std::int32_t moldIndex, double xMm, double yMm, double wMm, double hMm,
                        std::int32_t angleMilliDeg = 0, bool qCircle = false);

}  // namespace zarntest
