#pragma once
// The 3D picture of an arm layout: the rotation envelope, the spider plates, the arm's own
// members, the placed molds as solids in their colours, red dots at mold corners that leave
// the envelope, a pink band where a mold reaches into the centre gap, and the centre of
// gravity, seen with the view angles and zoom stored in the layout document and fitted into a
// 1500 x 980 picture. The steps are public so that their costs can be measured one by one;
// oWriteLayout3dPicture runs them all.

#include <string_view>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "workbook/layout_document.h"
#include "workbook/masterdata_workbook.h"
#include "workbook/solid_faces.h"

// One placed rect as the picture sees it.
struct TqMoldViewRecord {
    TqFootprintRect rect;
    bool qUpper = true;
    double hLowMm = 0;
    double hHighMm = 0;
    bool qOutsideEnvelope = false;
    bool qInCenterGap = false;
};

// Everything one picture computes before it paints.
struct TqLayout3dScene {
    TqScenePictureState state;  // camera, view, arm used for heights, sizes and face lists
    bool qHasArm = false;
    bool qSingleSpider = false;
    TqOffsetArmGeometry offsetGeometry;
    double spiderRadiusMm = 1;   // R_s
    double envelopeRadiusMm = 1; // R
    double centreGapMm = 0;      // g
    double plateThicknessMm = 80;
    double hubRadiusMm = 72;
    double shaftRadiusMm = 42;
    double axleRadiusMm = 18;
    double hubDiscHeightMm = 24;
    std::vector<TqMoldViewRecord> records;
    std::size_t shownCount = 0;  // the first records that are drawn
    std::vector<TqCornerMarker> upperMarkers;
    std::vector<TqCornerMarker> lowerMarkers;
    std::vector<TqSceneFace> upperMoldFaces;  // merged and sorted from the groups
    std::vector<TqSceneFace> lowerMoldFaces;
    bool qHasCentreOfGravity = false;
    TqWorldPoint centreOfGravity;
};

// Sizes, the view, the mold records, the scene bounds and the fitted camera.
void oPrepareLayout3dScene(TqLayout3dScene& scene, const TqLayoutDoc& doc, const TqWorkbookData& masterdata);
// The plates, the structure and the shown molds with their markers and centre-gap bands.
// Throws std::invalid_argument for a box mold at a quarter-turn angle outside 0 to 270000.
void oBuildLayout3dFaces(TqLayout3dScene& scene, const TqWorkbookData& masterdata);
// Every painted list in depth order.
void oSortLayout3dFaces(TqLayout3dScene& scene);
// The envelope disc and lines, the faces, markers and segments in painting order, and the
// centre of gravity.
void oPaintLayout3dScene(TqRasterCanvas& canvas, const TqLayout3dScene& scene);

// The faces and marker faces of the groups in one list, farthest first.
std::vector<TqSceneFace> gSortedGroupFaces(const std::vector<TqSceneFaceGroup>& groups);

// The whole picture on a new canvas; empty when no canvas could be made.
TqRasterCanvasSlot gLayout3dCanvas(const TqWorkbookData& masterdata, const TqLayoutDoc& doc);
// Draws the picture and writes it as a new BMP file. A failed write passes silently; a
// builder's error leaves with no file written.
void oWriteLayout3dPicture(std::wstring_view bmpPath, const TqWorkbookData& masterdata, const TqLayoutDoc& doc);
