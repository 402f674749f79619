/*
 * Maps world points to pixels and depth keys through two rotations, then paints polygons, lines
 * and markers. Screen points, circles, triangles and bounds all go through gProjectPoint, so they
 * agree on one projection. Fitting takes two passes: the scene is measured with
 * oExtendSceneBounds, then gFittedCamera turns the extent into the final camera. Painting a face
 * does no depth test, so faces must be put through oSortFacesByDepth first.
 */
#include "workbook/view_projection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Not-a-number as the farthest depth, so sorting never meets an unordered pair.
double gSortDepth(double depth) { return std::isnan(depth) ? -std::numeric_limits<double>::infinity() : depth; }

}  // namespace

double gViewRadians(double degrees) { return degrees * (std::numbers::pi / 2) / 90; }

// The product is already a double when it is divided, so no step is truncated: step 6 of 24 gives
// a quarter turn.
double gTurnRadians(int i, int steps) { return i * 2 * std::numbers::pi / steps; }

// The horizontal turn splits x and z into u, to the right, and w, towards the viewer; the vertical
// angle then tilts w and h into v, upwards. At 0 and 0 degrees this is a front view with u = x and
// v = h. At 90 degrees vertical v becomes -w, a plan in which nearer points lie lower. originY
// minus v flips to rows that grow downward.
TqScreenPosition gProjectPoint(const TqViewCamera& camera, double x, double z, double h) {
    const double a = gViewRadians(camera.angleHDeg);
    const double b = gViewRadians(camera.angleVDeg);
    const double u = x * std::cos(a) - z * std::sin(a);
    const double w = x * std::sin(a) + z * std::cos(a);
    const double v = h * std::cos(b) - w * std::sin(b);
    return {camera.originX + camera.scale * u, camera.originY - camera.scale * v};
}

TqScreenPoint gScreenPoint(const TqViewCamera& camera, double x, double z, double h) {
    const TqScreenPosition p = gProjectPoint(camera, x, z, h);
    return {gPixelFromReal(p.x), gPixelFromReal(p.y)};
}

// Uses the same w as gProjectPoint, so the two must change together. Looking level the depth is w
// alone; looking straight down it is h, and higher points count as nearer.
double gViewDepth(double angleHDeg, double angleVDeg, double x, double z, double h) {
    const double a = gViewRadians(angleHDeg);
    const double b = gViewRadians(angleVDeg);
    const double w = x * std::sin(a) + z * std::cos(a);
    return w * std::cos(b) + h * std::sin(b);
}

// The bounds start inverted, so the first point sets all four sides. The old bound stands first in
// min and max, which makes a coordinate that is not a number leave it unchanged.
void oExtendSceneBounds(TqSceneBounds& bounds, const TqViewCamera& camera, double x, double z, double h) {
    const TqScreenPosition p = gProjectPoint(camera, x, z, h);
    bounds.minX = std::min(bounds.minX, p.x);
    bounds.maxX = std::max(bounds.maxX, p.x);
    bounds.minY = std::min(bounds.minY, p.y);
    bounds.maxY = std::max(bounds.maxY, p.y);
}

std::vector<TqScreenPoint> gScreenCircle(const TqViewCamera& camera, double cx, double cz, double radius, double h) {
    std::vector<TqScreenPoint> points;
    points.reserve(24);
    for (int i = 0; i < 24; ++i) {
        const double t = gTurnRadians(i, 24);
        // Steps of 15 degrees. The first point is not repeated at the end, since faces and closed
        // polylines join last to first themselves.
        points.push_back(gScreenPoint(camera, cx + radius * std::cos(t), cz + radius * std::sin(t), h));
    }
    return points;
}

TqSceneFace gTriangleFace(const TqViewCamera& camera, std::uint32_t fillColor, const TqWorldPoint& p1,
                          const TqWorldPoint& p2, const TqWorldPoint& p3, double depth) {
    TqSceneFace face;
    for (const TqWorldPoint* p : {&p1, &p2, &p3}) face.points.push_back(gScreenPoint(camera, p->x, p->z, p->h));
    face.fillColor = fillColor;
    face.edgeColor = 0x63554B;
    face.edgeWidth = 1;
    face.depth = depth;
    return face;
}

// The bounds must be measured at scale 1 and origin 0 with these same two angles. Example: x from
// 0 to 2888 and y from 0 to 898 at zoom 1 give scale 0.5, originX 28 and originY 252.5, so the
// spare height is split evenly.
TqViewCamera gFittedCamera(const TqSceneBounds& bounds, double angleHDeg, double angleVDeg, float zoom) {
    // A scene with no extent counts as one pixel wide and high, which keeps the divisions finite.
    const double spanX = std::max(bounds.maxX - bounds.minX, 1.0);
    const double spanY = std::max(bounds.maxY - bounds.minY, 1.0);
    const double fit = std::min(1444 / spanX, 898 / spanY);
    // Written as a negation so that a zoom that is not a number also becomes 0.4. There is no
    // upper limit, so a large zoom can push the scene past the box.
    if (!(zoom >= 0.4f)) zoom = 0.4f;
    TqViewCamera camera;
    camera.angleHDeg = angleHDeg;
    camera.angleVDeg = angleVDeg;
    camera.scale = fit * static_cast<double>(zoom);
    camera.originX = (1444 - spanX * camera.scale) / 2 - camera.scale * bounds.minX + 28;
    camera.originY = (898 - spanY * camera.scale) / 2 - camera.scale * bounds.minY + 28;
    return camera;
}

void oSortFacesByDepth(std::vector<TqSceneFace>& faces) {
    std::sort(faces.begin(), faces.end(), [](const TqSceneFace& a, const TqSceneFace& b) {
        return gSortDepth(a.depth) < gSortDepth(b.depth);
    });
}

void oPaintSceneFace(TqRasterCanvas* canvas, const TqSceneFace& face, std::int32_t penWidth) {
    if (canvas == nullptr || face.points.empty()) return;
    const std::vector<TqScreenPoint>& points = face.points;
    const std::size_t n = points.size();
    std::int32_t minY = points[0].y;
    std::int32_t maxY = points[0].y;
    for (const TqScreenPoint& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    std::vector<std::int32_t> crossings;
    crossings.reserve(n);
    // Only rows on the canvas are scanned, however far the polygon reaches beyond it.
    for (std::int32_t y = std::max(minY, 0); y <= std::min(maxY, canvas->height - 1); ++y) {
        crossings.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const TqScreenPoint& p0 = points[i];
            const TqScreenPoint& p1 = points[(i + 1) % n];
            // Each edge owns its upper end but not its lower one, so a vertex between two edges is
            // not counted twice where the outline passes through, and crossings come in pairs.
            // Horizontal edges never match, which also rules out a division by zero. A square from
            // row 10 to 20 is filled on rows 10 to 19; the outline covers row 20.
            if ((p0.y <= y && y < p1.y) || (p1.y <= y && y < p0.y)) {
                const double x = p0.x + static_cast<double>(y - p0.y) / (static_cast<double>(p1.y) - p0.y) *
                                            (static_cast<double>(p1.x) - p0.x);
                crossings.push_back(gPixelFromReal(x));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        // Filling between alternate crossings also handles concave polygons. A span wholly off the
        // canvas ends up with from greater than to and paints nothing.
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const std::int32_t from = std::max(crossings[k], 0);
            const std::int32_t to = std::min(crossings[k + 1], canvas->width - 1);
            for (std::int32_t x = from; x <= to; ++x) oPlotPixel(*canvas, x, y, face.fillColor);
        }
    }
    // Drawn after the fill so the edge stays visible. The width is the caller's penWidth; the
    // face's own edgeWidth is not read here.
    for (std::size_t i = 0; i < n; ++i) {
        const TqScreenPoint& p0 = points[i];
        const TqScreenPoint& p1 = points[(i + 1) % n];
        oDrawLine(*canvas, p0.x, p0.y, p1.x, p1.y, face.edgeColor, penWidth);
    }
}

void oDrawPolyline(TqRasterCanvas* canvas, const std::vector<TqScreenPoint>& points, bool qClosed,
                   std::uint32_t color) {
    if (canvas == nullptr || points.size() < 2) return;
    for (std::size_t i = 1; i < points.size(); ++i) {
        oDrawLine(*canvas, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, color, 1);
    }
    if (qClosed) oDrawLine(*canvas, points.back().x, points.back().y, points[0].x, points[0].y, color, 1);
}

// Segments carry no depth and are painted in list order, so later ones cover earlier ones.
void oDrawThickSegments(TqRasterCanvas& canvas, const std::vector<TqThickSegment>& segments) {
    for (const TqThickSegment& s : segments) oDrawLine(canvas, s.x0, s.y0, s.x1, s.y1, s.color, s.width);
}

void oDrawCornerMarkers(TqRasterCanvas& canvas, const std::vector<TqCornerMarker>& markers) {
    // Sorting a copy leaves the caller's order alone; nearer markers are then painted over farther
    // ones where they overlap.
    std::vector<TqCornerMarker> sorted = markers;
    std::sort(sorted.begin(), sorted.end(), [](const TqCornerMarker& a, const TqCornerMarker& b) {
        return gSortDepth(a.depth) < gSortDepth(b.depth);
    });
    for (const TqCornerMarker& m : sorted) {
        oDrawFilledEllipse(canvas, m.x - 4, m.y - 4, m.x + 4, m.y + 4, m.fillColor, m.edgeColor, 1);
    }
}
