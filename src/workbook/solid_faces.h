#pragma once
// The solids of the 3D layout picture turned into shaded polygons: the spider plates, the
// cylinders and boxes of the arm's structure, and the molds as cylinders or boxes with an
// orientation marker. The builders draw nothing; they append faces (and, for a plate seen
// edge-on, a thick segment) to the lists of the picture state, which the picture paints.

#include <cstdint>
#include <optional>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "workbook/view_projection.h"

// The faces of one mold solid, each list sorted farthest first.
struct TqSceneFaceGroup {
    double depth = 0;  // depth of the solid's centre
    std::vector<TqSceneFace> faces;
    std::vector<TqSceneFace> markerFaces;  // a box mold's orientation marker, or none
};

// What the builders read (the camera, the view and the arm's sizes) and the lists they fill.
struct TqScenePictureState {
    TqViewCamera camera;
    double angleHDeg = 0;
    double angleVDeg = 0;
    bool qFromAbove = true;  // the sine of the vertical angle is not negative
    bool qTopDown = false;   // within 2 degrees of straight down or up
    bool qEdgeOn = false;    // within half a degree of horizontal
    TqArmSpec arm;
    double spiderRadiusMm = 1;
    double centreGapMm = 0;
    double plateThicknessMm = 80;
    std::vector<TqSceneFace> upperPlateFaces;
    std::vector<TqSceneFace> lowerPlateFaces;
    std::vector<TqThickSegment> upperPlateSegments;
    std::vector<TqThickSegment> lowerPlateSegments;
    std::vector<TqSceneFace> structureFaces;
    std::vector<TqSceneFaceGroup> upperMoldGroups;
    std::vector<TqSceneFaceGroup> lowerMoldGroups;
};

// The view flags and angles of the state, from the two view angles in degrees.
void oSetSceneView(TqScenePictureState& state, double angleHDeg, double angleVDeg);

double gStateDepth(const TqScenePictureState& state, double x, double z, double h);

TqSceneFace gQuadFace(const TqViewCamera& camera, std::uint32_t fillColor, std::uint32_t edgeColor,
                      const TqWorldPoint& p1, const TqWorldPoint& p2, const TqWorldPoint& p3, const TqWorldPoint& p4,
                      double depth);

void oAddSpiderPlateFaces(TqScenePictureState& state, bool qUpper, std::uint32_t topColor, std::uint32_t sideColor);
// A vertical cylinder about the world's vertical axis; none when the radius or the height is
// 1 mm or less.
void oAddCylinderFaces(TqScenePictureState& state, double radius, double h0, double h1, std::uint32_t capColor,
                       std::uint32_t sideColor, std::uint32_t edgeColor);
void oAddBoxFaces(TqScenePictureState& state, double x0, double x1, double z0, double z1, double h0, double h1,
                  std::uint32_t color);
void oAddRoundMoldGroup(const TqScenePictureState& state, std::vector<TqSceneFaceGroup>& groups,
                        std::uint32_t fillColor, std::uint32_t edgeColor, double cx, double cz, double radius, double h0,
                        double h1);
// Throws std::invalid_argument for a rect whose angle is a quarter-turn multiple outside
// 0 to 270000 milli-degrees, when the marker would be built.
void oAddBoxMoldGroup(const TqScenePictureState& state, std::vector<TqSceneFaceGroup>& groups,
                      std::uint32_t fillColor, std::uint32_t edgeColor, const TqFootprintRect* rect, bool qUpper,
                      double x0, double x1, double z0, double z1, double h0, double h1);
