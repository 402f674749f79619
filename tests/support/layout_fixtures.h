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
#include "selfcheck/geometry/mesh_voxel_fixtures.h"
#include "support/voxel_fixtures.h"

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

// The plan columns a generated box, upright cylinder or L prism touches (open overlap with its
// outline at heading 0); throws std::invalid_argument for other kinds.
zarncli::TqGeometryColumnPredicate gShapeColumnPredicate(const zarncli::TqShapeDefinition& definition);
// The same turned by `turnRad` (either way round, so that the grid covers the shape whichever
// sense a grid heading has); columns that touch the turned outline count.
zarncli::TqGeometryColumnPredicate gTurnedColumnPredicate(const zarncli::TqShapeDefinition& definition,
                                                          double turnRad);
// Half the larger plan span and the height of such a shape, millimetres.
double gShapePlanHalfSpanMm(const zarncli::TqShapeDefinition& definition);
double gShapeHeightMm(const zarncli::TqShapeDefinition& definition);
// The generated asset of the definition with voxel grids that cover its shape (search 50 mm,
// refine 30 mm, from the column predicate) at the four quarter turns, so that the packing
// engine proposes and samples it like a published asset.
zarncli::TqGeometryAsset gGeneratedGridAsset(const zarncli::TqShapeDefinition& definition);

// A straight arm with the spider diameter and rotation envelope in millimetres.
TqArmSpec gStraightArm(double spiderDiameterMm, double envelopeDiameterMm);

// An offset arm whose envelope, spider, offset spider and horizontal diameters are all D.
TqArmSpec gUniformOffsetArm(double diameterMm);

// Mold-to-mold clearances of 20 mm minimum and 25 mm target, with the overhang switch.
TqLayoutRuleProfile gClearanceRules(bool qOverhang = false);
// The given minimum and target clearances, overhang allowed.
TqLayoutRuleProfile gOverhangClearanceRules(std::int64_t minimumUm, std::int64_t targetUm);

TqFootprintRect gRectAt(std::int32_t moldIndex, double xMm, double yMm, double wMm, double hMm,
                        std::int32_t angleMilliDeg = 0, bool qCircle = false);

}  // namespace zarntest
