/*
 * Turns plates, cylinders, boxes and molds into flat polygons, each projected to the screen and
 * tagged with a depth by which faces can be ordered. World points hold x and z in the ground plane
 * and h as height, in millimetres. oSetSceneView has to run before the builders, which read its
 * angles and flags; the camera in the state is separate and is not touched here. Plates and
 * structures go into lists inside the state, unsorted, while a mold becomes one group in the
 * caller's list, sorted within itself and carrying a depth of its own.
 */
#include "workbook/solid_faces.h"

#include <algorithm>
#include <cmath>

#include "factory/layout_geometry.h"
#include "factory/mold_orientation.h"

namespace {

// Canvas colours, with blue in the high byte: 0xB48246 is red 0x46, green 0x82, blue 0xB4.
constexpr std::uint32_t kPlateRimEdge = 0xC1A78A;
constexpr std::uint32_t kSteelBlue = 0xB48246;
constexpr std::uint32_t kSolidStructureEdge = 0x84776C;
constexpr std::uint32_t kSeaGreen = 0x578B2E;
constexpr std::uint32_t kMarkerWhite = 0xFDFDFD;

// The caller supplies the depth because it cannot be recovered from the projected points. The
// points must follow the outline in order, since they are taken over as they come.
TqSceneFace gPolygonFace(const TqViewCamera& camera, const std::vector<TqWorldPoint>& points, std::uint32_t fill,
                         std::uint32_t edge, std::int32_t edgeWidth, double depth) {
    TqSceneFace face;
    face.points.reserve(points.size());
    for (const TqWorldPoint& p : points) face.points.push_back(gScreenPoint(camera, p.x, p.z, p.h));
    face.fillColor = fill;
    face.edgeColor = edge;
    face.edgeWidth = edgeWidth;
    face.depth = depth;
    return face;
}

// The six faces of a box with the given face colours (x0, x1, z0, z1, h0, h1 sides), the h1
// face lifted by half a millimetre in depth so a lid wins over the walls it meets.
void oAppendBox(const TqScenePictureState& state, std::vector<TqSceneFace>& faces, const std::uint32_t (&colors)[6],
                std::uint32_t edge, double x0, double x1, double z0, double z1, double h0, double h1) {
    // Depth is taken at the middle of a face, so two coordinates are midpoints and the third is
    // the side itself. No face is culled: hidden ones are added too and rely on the depth order to
    // be covered.
    const double xm = (x0 + x1) / 2;
    const double zm = (z0 + z1) / 2;
    const double hm = (h0 + h1) / 2;
    const TqViewCamera& c = state.camera;
    faces.push_back(gQuadFace(c, colors[0], edge, {x0, z0, h0}, {x0, z1, h0}, {x0, z1, h1}, {x0, z0, h1},
                              gStateDepth(state, x0, zm, hm)));
    faces.push_back(gQuadFace(c, colors[1], edge, {x1, z0, h0}, {x1, z1, h0}, {x1, z1, h1}, {x1, z0, h1},
                              gStateDepth(state, x1, zm, hm)));
    faces.push_back(gQuadFace(c, colors[2], edge, {x0, z0, h0}, {x1, z0, h0}, {x1, z0, h1}, {x0, z0, h1},
                              gStateDepth(state, xm, z0, hm)));
    faces.push_back(gQuadFace(c, colors[3], edge, {x0, z1, h0}, {x1, z1, h0}, {x1, z1, h1}, {x0, z1, h1},
                              gStateDepth(state, xm, z1, hm)));
    faces.push_back(gQuadFace(c, colors[4], edge, {x0, z0, h0}, {x1, z0, h0}, {x1, z1, h0}, {x0, z1, h0},
                              gStateDepth(state, xm, zm, h0)));
    faces.push_back(gQuadFace(c, colors[5], edge, {x0, z0, h1}, {x1, z0, h1}, {x1, z1, h1}, {x0, z1, h1},
                              gStateDepth(state, xm, zm, h1) + 0.5));
}

// Puts two triangles, one green and one white, just outside the two walls that face the viewer.
// Their direction and colours tell how the mold is turned, and they go to markerFaces, apart from
// the body.
void oAddOrientationMarker(const TqScenePictureState& state, TqSceneFaceGroup& group, const TqFootprintRect& rect,
                           bool qUpper, double h0, double h1) {
    const std::int32_t angle = rect.angleMilliDeg;
    // Only quarter turns get a marker: 90000, -180000 and 0 pass, 45000 does not.
    if (angle % 90000 != 0) return;
    const zarncli::TqOrientMarker marker = zarncli::gTqOrientMarkerAssignment(angle);
    const bool qFlipped = marker.qVerticalReversed;
    // The footprint is centred on xUm and yUm in micrometres, so dividing a full width by 2000
    // gives half of it in millimetres. With xUm 100000 and wUm 50000 the sides are at 75 and 125.
    const double rx0 = static_cast<double>(rect.xUm) / 1000 - static_cast<double>(rect.wUm) / 2000;
    const double rx1 = static_cast<double>(rect.xUm) / 1000 + static_cast<double>(rect.wUm) / 2000;
    // The layout's y axis runs against the scene's z axis, hence the sign.
    const double zc = -static_cast<double>(rect.yUm) / 1000;
    const double rz0 = zc - static_cast<double>(rect.hUm) / 2000;
    const double rz1 = zc + static_cast<double>(rect.hUm) / 2000;
    const double rcx = (rx0 + rx1) / 2;
    const double rcz = (rz0 + rz1) / 2;
    const double a = gViewRadians(state.angleHDeg);
    const double b = gViewRadians(state.angleVDeg);
    // The sign tells which of the two opposite walls is turned to the viewer; the triangle then
    // stands 6 mm outside that wall so it does not coincide with it.
    const double fx = std::cos(b) * std::sin(a) >= 0 ? rx1 + 6 : rx0 - 6;
    const double fz = std::cos(b) * std::cos(a) >= 0 ? rz1 + 6 : rz0 - 6;
    // The triangle keeps 12 percent of the height free at both ends: with h0 = 0 and h1 = 100 it
    // runs from 12 to 88.
    const double low = h0 + 0.12 * (h1 - h0);
    const double high = h0 + 0.88 * (h1 - h0);
    const double hm = (h0 + h1) / 2;
    // Being an upper mold and being reversed cancel out: upper and not reversed points to h1, and
    // so does lower and reversed; the other two cases point to h0.
    const bool qPointsUp = qUpper != qFlipped;
    const double base = qPointsUp ? low : high;
    const double tip = qPointsUp ? high : low;
    const bool qZSideGreen = marker.firstFace == 1;
    // The base spans 10 to 90 percent of the wall with the tip over its middle. The extra 0.02 in
    // depth puts the triangle slightly ahead of its own plane.
    TqSceneFace zSide = gTriangleFace(state.camera, qZSideGreen ? kSeaGreen : kMarkerWhite,
                                      {rx0 + 0.1 * (rx1 - rx0), fz, base}, {rx0 + 0.9 * (rx1 - rx0), fz, base},
                                      {rcx, fz, tip}, gStateDepth(state, rcx, fz, hm) + 0.02);
    TqSceneFace xSide = gTriangleFace(state.camera, qZSideGreen ? kMarkerWhite : kSeaGreen,
                                      {fx, rz0 + 0.1 * (rz1 - rz0), base}, {fx, rz0 + 0.9 * (rz1 - rz0), base},
                                      {fx, rcz, tip}, gStateDepth(state, fx, rcz, hm) + 0.02);
    // Either way the green triangle enters the list first; the caller sorts the list by depth
    // afterwards.
    if (qZSideGreen) {
        group.markerFaces.push_back(std::move(zSide));
        group.markerFaces.push_back(std::move(xSide));
    } else {
        group.markerFaces.push_back(std::move(xSide));
        group.markerFaces.push_back(std::move(zSide));
    }
}

}  // namespace

// The flags are derived only here, so changing an angle in the state directly would leave them
// stale. A level view counts as from above, because its sine is 0.
void oSetSceneView(TqScenePictureState& state, double angleHDeg, double angleVDeg) {
    state.angleHDeg = angleHDeg;
    state.angleVDeg = angleVDeg;
    const double b = gViewRadians(angleVDeg);
    state.qFromAbove = std::sin(b) >= 0;
    // An angle of 89 degrees has a cosine of about 0.017 and counts as top-down; 85 degrees gives
    // 0.087 and does not.
    state.qTopDown = std::fabs(std::cos(b)) <= 0.03489949670250097;
    // Edge-on is the narrower band: 0.3 degrees gives a sine of about 0.005 and passes, 1 degree
    // gives 0.017 and does not.
    state.qEdgeOn = std::fabs(std::sin(b)) <= 0.008726535498373935;
}

double gStateDepth(const TqScenePictureState& state, double x, double z, double h) {
    return gViewDepth(state.angleHDeg, state.angleVDeg, x, z, h);
}

// The corners must go round the quad, as every caller does; swapping two neighbours would make the
// outline cross itself. The edge width is not set here and stays as a new TqSceneFace has it.
TqSceneFace gQuadFace(const TqViewCamera& camera, std::uint32_t fillColor, std::uint32_t edgeColor,
                      const TqWorldPoint& p1, const TqWorldPoint& p2, const TqWorldPoint& p3, const TqWorldPoint& p4,
                      double depth) {
    TqSceneFace face;
    face.points.reserve(4);
    for (const TqWorldPoint* p : {&p1, &p2, &p3, &p4}) face.points.push_back(gScreenPoint(camera, p->x, p->z, p->h));
    face.fillColor = fillColor;
    face.edgeColor = edgeColor;
    face.depth = depth;
    return face;
}

// Adds the rim of a round plate as 40 wall strips and then the one flat side that shows, either as
// a polygon or, seen edge-on, as a thick line.
void oAddSpiderPlateFaces(TqScenePictureState& state, bool qUpper, std::uint32_t topColor, std::uint32_t sideColor) {
    std::vector<TqSceneFace>& faces = qUpper ? state.upperPlateFaces : state.lowerPlateFaces;
    std::vector<TqThickSegment>& segments = qUpper ? state.upperPlateSegments : state.lowerPlateSegments;
    const double r = state.spiderRadiusMm;
    const double hMount = gSpiderMountHMm(qUpper, state.arm, state.centreGapMm);
    const double hBack = gSpiderPlateBackHMm(qUpper, state.arm, state.centreGapMm, state.plateThicknessMm);
    // The flat side to draw: the upper plate shows its mount side from above and its back from
    // below, the lower plate the other way round.
    const double hFace = qUpper == state.qFromAbove ? hMount : hBack;
    const double a = gViewRadians(state.angleHDeg);
    const double b = gViewRadians(state.angleVDeg);
    // Looking straight down, the rim walls shrink to slivers, so they are left out.
    if (!state.qTopDown) {
        for (int i = 1; i <= 40; ++i) {
            const double t0 = gTurnRadians(i - 1, 40);
            const double t1 = gTurnRadians(i, 40);
            // The height stays 0 here; only x and z are used, once with hMount and once with
            // hBack.
            const TqWorldPoint p0{r * std::cos(t0), r * std::sin(t0), 0};
            const TqWorldPoint p1{r * std::cos(t1), r * std::sin(t1), 0};
            const double mx = (p0.x + p1.x) / 2;
            const double mz = (p0.z + p1.z) / 2;
            // How far the strip's middle lies towards the viewer. The plate is centred on the
            // axis, so a positive value also means that the strip faces the viewer. With both
            // angles 0 this is just mz, and the 20 strips with positive z remain.
            const double v = std::cos(b) * (mx * std::sin(a) + mz * std::cos(a));
            if (!(v > 0)) continue;
            faces.push_back(gQuadFace(state.camera, sideColor, kPlateRimEdge, {p0.x, p0.z, hMount},
                                      {p1.x, p1.z, hMount}, {p1.x, p1.z, hBack}, {p0.x, p0.z, hBack},
                                      v + std::sin(b) * (hMount + hBack) / 2));
        }
    }
    // Edge-on, the disc would project to a polygon of almost no height. The diameter at right
    // angles to the view direction replaces it; for angleHDeg 0 it runs from x = -r to x = r at z
    // = 0.
    if (state.qEdgeOn && !state.qTopDown) {
        const TqScreenPoint from = gScreenPoint(state.camera, -r * std::cos(a), r * std::sin(a), hFace);
        const TqScreenPoint to = gScreenPoint(state.camera, r * std::cos(a), -r * std::sin(a), hFace);
        segments.push_back({from.x, from.y, to.x, to.y, kSteelBlue, 2});
        return;
    }
    std::vector<TqWorldPoint> rim;
    rim.reserve(40);
    for (int i = 0; i < 40; ++i) rim.push_back({r * std::cos(gTurnRadians(i, 40)), r * std::sin(gTurnRadians(i, 40)), hFace});
    // The disc's centre has x and z at 0, so only height adds to the depth. The extra 0.5 lets the
    // disc win over the rim walls it meets.
    faces.push_back(gPolygonFace(state.camera, rim, topColor, kSteelBlue, 2, hFace * std::sin(b) + 0.5));
}

void oAddCylinderFaces(TqScenePictureState& state, double radius, double h0, double h1, std::uint32_t capColor,
                       std::uint32_t sideColor, std::uint32_t edgeColor) {
    // Skips cylinders of 1 mm or less in radius or height. Written as negated comparisons so that
    // NaN is skipped as well.
    if (!(radius > 1) || !(std::fabs(h1 - h0) > 1)) return;
    // Callers may give the two heights in either order.
    const double lo = std::min(h0, h1);
    const double hi = std::max(h0, h1);
    const double mid = (lo + hi) / 2;
    const double sinB = std::sin(gViewRadians(state.angleVDeg));
    std::vector<TqSceneFace>& faces = state.structureFaces;
    // 22 strips go all the way round, including those turned away from the viewer, and share their
    // corners with the caps.
    for (int i = 1; i <= 22; ++i) {
        const double t0 = gTurnRadians(i - 1, 22);
        const double t1 = gTurnRadians(i, 22);
        const double x0 = radius * std::cos(t0), z0 = radius * std::sin(t0);
        const double x1 = radius * std::cos(t1), z1 = radius * std::sin(t1);
        faces.push_back(gQuadFace(state.camera, sideColor, edgeColor, {x0, z0, lo}, {x1, z1, lo}, {x1, z1, hi},
                                  {x0, z0, hi}, gStateDepth(state, (x0 + x1) / 2, (z0 + z1) / 2, mid)));
    }
    for (const double h : {lo, hi}) {
        std::vector<TqWorldPoint> cap;
        cap.reserve(22);
        for (int i = 0; i < 22; ++i) cap.push_back({radius * std::cos(gTurnRadians(i, 22)), radius * std::sin(gTurnRadians(i, 22)), h});
        // The cylinder stands on the axis, so height alone sets the depth of a cap; unlike a
        // plate's disc it gets no extra lift.
        faces.push_back(gPolygonFace(state.camera, cap, capColor, edgeColor, 1, h * sinB));
    }
}

void oAddBoxFaces(TqScenePictureState& state, double x0, double x1, double z0, double z1, double h0, double h1,
                  std::uint32_t color) {
    // One shade per side, in the order oAppendBox expects: x0, x1, z0, z1, h0, h1. The h1 side is
    // the brightest; a channel of 200 becomes 184 there and 112 on the z0 side.
    const std::uint32_t colors[6] = {gShadedColor(color, 0.62), gShadedColor(color, 0.82), gShadedColor(color, 0.56),
                                     gShadedColor(color, 0.72), gShadedColor(color, 0.68), gShadedColor(color, 0.92)};
    oAppendBox(state, state.structureFaces, colors, kSolidStructureEdge, x0, x1, z0, z1, h0, h1);
}

// Builds 24 wall strips and two caps as one group, whose depth is that of the body's middle, so
// the mold can be ordered against others as a whole.
void oAddRoundMoldGroup(const TqScenePictureState& state, std::vector<TqSceneFaceGroup>& groups,
                        std::uint32_t fillColor, std::uint32_t edgeColor, double cx, double cz, double radius, double h0,
                        double h1) {
    const double hm = (h0 + h1) / 2;
    const std::uint32_t dark = gShadedColor(fillColor, 0.52);
    const std::uint32_t side = gShadedColor(fillColor, 0.62);
    TqSceneFaceGroup group;
    group.depth = gStateDepth(state, cx, cz, hm);
    group.faces.reserve(26);
    for (int i = 1; i <= 24; ++i) {
        const double t0 = gTurnRadians(i - 1, 24);
        const double t1 = gTurnRadians(i, 24);
        const double x0 = cx + radius * std::cos(t0), z0 = cz + radius * std::sin(t0);
        const double x1 = cx + radius * std::cos(t1), z1 = cz + radius * std::sin(t1);
        group.faces.push_back(gQuadFace(state.camera, side, edgeColor, {x0, z0, h0}, {x1, z1, h0}, {x1, z1, h1},
                                        {x0, z0, h1}, gStateDepth(state, (x0 + x1) / 2, (z0 + z1) / 2, hm)));
    }
    for (const bool qHighCap : {false, true}) {
        const double h = qHighCap ? h1 : h0;
        TqSceneFace cap;
        cap.points = gScreenCircle(state.camera, cx, cz, radius, h);
        // The cap turned to the viewer gets the full colour and the hidden one the dark shade:
        // from above that is h1, from below h0. This expects h1 to be the higher end.
        cap.fillColor = qHighCap == state.qFromAbove ? fillColor : dark;
        cap.edgeColor = edgeColor;
        cap.edgeWidth = 1;
        cap.depth = gStateDepth(state, cx, cz, h) + 0.5;
        group.faces.push_back(std::move(cap));
    }
    // Sorted before the move, since the local group must not be relied on afterwards.
    oSortFacesByDepth(group.faces);
    groups.push_back(std::move(group));
}

// A null rect means no orientation marker; it affects nothing else, as the box itself comes from
// the six coordinates.
void oAddBoxMoldGroup(const TqScenePictureState& state, std::vector<TqSceneFaceGroup>& groups,
                      std::uint32_t fillColor, std::uint32_t edgeColor, const TqFootprintRect* rect, bool qUpper,
                      double x0, double x1, double z0, double z1, double h0, double h1) {
    const std::uint32_t dark = gShadedColor(fillColor, 0.52);
    const std::uint32_t lowColor = state.qFromAbove ? dark : fillColor;
    const std::uint32_t highColor = state.qFromAbove ? fillColor : dark;
    const double xm = (x0 + x1) / 2;
    const double zm = (z0 + z1) / 2;
    TqSceneFaceGroup group;
    group.depth = gStateDepth(state, xm, zm, (h0 + h1) / 2);
    // From straight above or below only the near lid is visible, so one face is enough, and the
    // marker is dropped along with the walls it would stand on.
    if (state.qTopDown) {
        const double h = state.qFromAbove ? h1 : h0;
        group.faces.push_back(gQuadFace(state.camera, fillColor, edgeColor, {x0, z0, h}, {x1, z0, h}, {x1, z1, h},
                                        {x0, z1, h}, gStateDepth(state, xm, zm, h) + 0.5));
    } else {
        group.faces.reserve(6);
        // The walls have fixed shades, while the last two entries depend on the view so that the
        // visible lid shows the unshaded fill colour.
        const std::uint32_t colors[6] = {gShadedColor(fillColor, 0.56), gShadedColor(fillColor, 0.78),
                                         gShadedColor(fillColor, 0.48), gShadedColor(fillColor, 0.62), lowColor,
                                         highColor};
        oAppendBox(state, group.faces, colors, edgeColor, x0, x1, z0, z1, h0, h1);
        if (rect != nullptr) oAddOrientationMarker(state, group, *rect, qUpper, h0, h1);
    }
    oSortFacesByDepth(group.faces);
    // Sorted on its own, so markers are never mixed in among the body's faces.
    oSortFacesByDepth(group.markerFaces);
    groups.push_back(std::move(group));
}
