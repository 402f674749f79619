#pragma once
// The small software renderer of the 3D layout picture: an orthographic camera turned by two
// view angles, the projection of world points (millimetres; X and Z horizontal, H up) to
// pixels, a depth key along the view direction (larger is nearer), the polygon record, and the
// painting of polygons, polylines, thick segments and round corner markers onto a canvas.
// There is no depth buffer: lists are painted farthest first (painter's order).

#include <cstdint>
#include <vector>

#include "workbook/raster_canvas.h"

struct TqViewCamera {
    double angleHDeg = 0;  // turn about the vertical axis
    double angleVDeg = 0;  // elevation; positive looks from above
    double scale = 1;      // pixels per millimetre
    double originX = 0;    // screen position of the world origin
    double originY = 0;
};

struct TqScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;  // grows downward
    bool operator==(const TqScreenPoint&) const = default;
};

struct TqScreenPosition {
    double x = 0;
    double y = 0;
};

// A world point in millimetres.
struct TqWorldPoint {
    double x = 0;
    double z = 0;
    double h = 0;
};

// One closed polygon; the last point joins the first.
struct TqSceneFace {
    std::vector<TqScreenPoint> points;
    std::uint32_t fillColor = 0xDCDCDC;
    std::uint32_t edgeColor = 0x808080;
    std::int32_t edgeWidth = 1;
    double depth = 0;
};

struct TqThickSegment {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::uint32_t color = 0;
    std::int32_t width = 1;
};

struct TqCornerMarker {
    double depth = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t fillColor = 0;
    std::uint32_t edgeColor = 0;
};

// Screen extent of a scene under the bounding camera (scale 1, origin 0).
struct TqSceneBounds {
    double minX = 1e18;
    double maxX = -1e18;
    double minY = 1e18;
    double maxY = -1e18;
};

// Degrees as radians, the one conversion every angle of the picture goes through.
double gViewRadians(double degrees);
// The angle of step i of a full turn in `steps` equal steps, radians.
double gTurnRadians(int i, int steps);

TqScreenPosition gProjectPoint(const TqViewCamera& camera, double x, double z, double h);
// Rounded half away from zero and saturated (gPixelFromReal).
TqScreenPoint gScreenPoint(const TqViewCamera& camera, double x, double z, double h);
double gViewDepth(double angleHDeg, double angleVDeg, double x, double z, double h);
void oExtendSceneBounds(TqSceneBounds& bounds, const TqViewCamera& camera, double x, double z, double h);
// The 24 points of the horizontal circle of centre (cx, cz), radius and height.
std::vector<TqScreenPoint> gScreenCircle(const TqViewCamera& camera, double cx, double cz, double radius, double h);
TqSceneFace gTriangleFace(const TqViewCamera& camera, std::uint32_t fillColor, const TqWorldPoint& p1,
                          const TqWorldPoint& p2, const TqWorldPoint& p3, double depth);

// The picture camera for measured bounds: the scene fitted into the box (28, 28)-(1472, 926) of
// the 1500 x 980 picture at zoom 1, scaled about its centre by the zoom (at least 0.4).
TqViewCamera gFittedCamera(const TqSceneBounds& bounds, double angleHDeg, double angleVDeg, float zoom);

// Farthest first. Faces of equal depth come in no fixed order; a depth that is not a number
// sorts as the farthest, so the order stays a strict one.
void oSortFacesByDepth(std::vector<TqSceneFace>& faces);

// Scanline fill with the half-open rule, then the closed outline at `penWidth`; no canvas or
// no points paint nothing.
void oPaintSceneFace(TqRasterCanvas* canvas, const TqSceneFace& face, std::int32_t penWidth);
void oDrawPolyline(TqRasterCanvas* canvas, const std::vector<TqScreenPoint>& points, bool qClosed,
                   std::uint32_t color);
void oDrawThickSegments(TqRasterCanvas& canvas, const std::vector<TqThickSegment>& segments);
// Sorted by depth (a copy), each a filled ellipse of radius 4 around its point.
void oDrawCornerMarkers(TqRasterCanvas& canvas, const std::vector<TqCornerMarker>& markers);
