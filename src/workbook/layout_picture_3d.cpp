/*
 * Draws the layout in 3D on a raster canvas by turning solids into projected faces that are sorted
 * and painted over one another. Four stages share one scene and must run in order: preparing sets
 * the measures and fits the camera, building projects the faces with that camera, sorting orders
 * each layer by depth, and painting lays the layers down. World points are x, z and height h in
 * millimetres, with the plan's y negated into z and the spider axis along h.
 */
#include "workbook/layout_picture_3d.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "factory/layout_geometry.h"
#include "factory/layout_metrics.h"
#include "foundation/micrometres.h"
#include "workbook/layout_rules.h"

namespace {

constexpr std::uint32_t kStructureEdge = 0x84776C;
constexpr std::uint32_t kEnvelopeRing = 0xDBB68E;
constexpr std::uint32_t kEnvelopeCircle = 0xE5CDB6;
constexpr std::uint32_t kEnvelopeAxis = 0xC4B3A7;
// Colours hold blue in the high byte and red in the low one: crimson, DC143C in web order, is
// 3C14DC here.
constexpr std::uint32_t kCrimson = 0x3C14DC;


// The offset arm's members: a post beside the column, an outer beam and the arm to the hub.
struct TqOffsetMembers {
    // The x values are positions along x, the a values and postTop are heights. w1 is half the
    // post's width along x; w2, w3 and w4 are half widths along z of the post, the arm and the
    // outer beam, and w4 is also half that beam's height.
    double w1, w2, w3, w4, x1, x2, x3, a1, a2, a3, postTop;
};

// Takes the sizes as shares of the spider radius, the plate thickness or the shaft radius, each
// with a floor in millimetres that keeps a small machine's members from shrinking to slivers. Both
// the bounds and the faces use this result, which keeps the fitted frame in step with the drawing.
TqOffsetMembers gOffsetMembers(const TqLayout3dScene& scene) {
    const double rs = scene.spiderRadiusMm;
    const double t = scene.plateThicknessMm;
    const TqOffsetArmGeometry& g = scene.offsetGeometry;
    TqOffsetMembers m{};
    m.w1 = std::max(0.05 * rs, 36.0);
    m.w2 = std::max(0.10 * rs, 70.0);
    m.w3 = std::max(0.08 * rs, 54.0);
    m.w4 = std::max(0.62 * scene.shaftRadiusMm, 28.0);
    // From here the positions run outward along negative x: a spider radius of 1000 and a column
    // radius of 600 give x1 -720, x2 -770 and x3 -850.
    m.x1 = -g.columnRadiusMm - std::max(0.12 * rs, 80.0);
    m.x2 = m.x1 - m.w1;
    m.x3 = m.x2 - std::max(0.08 * rs, 80.0);
    // The arm passes below the plate: with a plate of 80 mm its top lies 104 mm and its underside
    // 162 mm under the spider's height.
    m.a1 = g.spiderWorldHMm - t - std::max(0.18 * t, 24.0);
    m.a2 = m.a1 - std::max(0.54 * t, 58.0);
    // Never above a2, so the post reaches down at least to the arm's underside.
    m.a3 = std::min(g.spiderWorldHMm - 1.15 * t, m.a2);
    m.postTop = std::max(0.0, g.gWorldHMm(g.gColumnTopLocalUMm()));
    return m;
}

// Samples the rim of both the mounting face and the back, since the view angle decides which of
// them reaches further on the screen.
void oBoundSpiderPlate(const TqLayout3dScene& scene, bool qUpper, TqSceneBounds& bounds, const TqViewCamera& camera) {
    const TqScenePictureState& s = scene.state;
    const double rs = scene.spiderRadiusMm;
    for (const double h : {gSpiderMountHMm(qUpper, s.arm, scene.centreGapMm),
                           gSpiderPlateBackHMm(qUpper, s.arm, scene.centreGapMm, scene.plateThicknessMm)}) {
        for (int i = 0; i < 24; ++i) {
            oExtendSceneBounds(bounds, camera, rs * std::cos(gTurnRadians(i, 24)), rs * std::sin(gTurnRadians(i, 24)), h);
        }
    }
}

// Gathers the extents from which the camera is fitted. A solid added to the drawing has to be
// added here too, or it may run off the canvas.
void oBoundScene(const TqLayout3dScene& scene, TqSceneBounds& bounds) {
    // A provisional camera with unit scale, since the real one is only fitted from these bounds.
    // It reads the angles from the state, so oSetSceneView must have run before.
    const TqViewCamera camera{scene.state.angleHDeg, scene.state.angleVDeg, 1, 0, 0};
    const double r = scene.envelopeRadiusMm;
    const TqOffsetArmGeometry& g = scene.offsetGeometry;
    if (!scene.qSingleSpider) {
        // One level and two upright great circles stand for the whole sphere.
        for (int i = 0; i < 48; ++i) {
            const double c = r * std::cos(gTurnRadians(i, 48));
            const double s = r * std::sin(gTurnRadians(i, 48));
            oExtendSceneBounds(bounds, camera, c, s, 0);
            oExtendSceneBounds(bounds, camera, c, 0, s);
            oExtendSceneBounds(bounds, camera, 0, c, s);
        }
    } else if (g.qValid()) {
        // Nine rings from local height 0 to the top sample the envelope; a ring of 1 mm or less
        // shrinks to one point on the axis. If the geometry is not valid the envelope adds
        // nothing, and the other solids alone set the bounds.
        for (int k = 0; k <= 8; ++k) {
            const double u = g.gTopLocalUMm() * k / 8;
            const double ring = g.gRadiusAtLocalHeightMm(u);
            const double h = g.gWorldHMm(u);
            if (ring <= 1) {
                oExtendSceneBounds(bounds, camera, 0, 0, h);
                continue;
            }
            for (int i = 0; i < 24; ++i) {
                oExtendSceneBounds(bounds, camera, ring * std::cos(gTurnRadians(i, 24)), ring * std::sin(gTurnRadians(i, 24)), h);
            }
        }
    }
    oBoundSpiderPlate(scene, true, bounds, camera);
    if (!scene.qSingleSpider) oBoundSpiderPlate(scene, false, bounds, camera);
    // The same condition as for drawing the hub and the straight beam. The beam ends at -1.08
    // times the envelope radius, so for 1000 mm it sticks out by 80 and widens the frame.
    if (scene.centreGapMm > 0) {
        const double s = scene.shaftRadiusMm;
        for (const double x : {-1.08 * r, 0.0}) {
            for (const double z : {-s, s}) {
                for (const double h : {-s, s}) oExtendSceneBounds(bounds, camera, x, z, h);
            }
        }
    }
    if (scene.qSingleSpider) {
        const TqOffsetMembers m = gOffsetMembers(scene);
        // Opposite corners of the boxes drawn by oAddOffsetMembers: first the post, then the arm,
        // then both ends of the outer beam.
        const TqWorldPoint points[] = {{m.x2, -m.w2, m.a3},   {m.x1 + m.w1, m.w2, m.postTop}, {m.x1, -m.w3, m.a2},
                                       {0, m.w3, m.a1},       {m.x3, -m.w4, -m.w4},           {m.x3, m.w4, m.w4},
                                       {m.x2, -m.w4, -m.w4}, {m.x2, m.w4, m.w4}};
        for (const TqWorldPoint& p : points) oExtendSceneBounds(bounds, camera, p.x, p.z, p.h);
    }
    // Covers the records beyond the shown count as well, so the framing stays the same while molds
    // are shown step by step.
    for (const TqMoldViewRecord& record : scene.records) {
        const double x = gMm(record.rect.xUm);
        const double z = -gMm(record.rect.yUm);
        const double halfX = gMm(record.rect.wUm) / 2;
        const double halfZ = gMm(record.rect.hUm) / 2;
        for (const double px : {x - halfX, x + halfX}) {
            for (const double pz : {z - halfZ, z + halfZ}) {
                for (const double h : {record.hLowMm, record.hHighMm}) oExtendSceneBounds(bounds, camera, px, pz, h);
            }
        }
    }
}

// The straight arm's beam: a regular octagonal bar from the hub out along negative X.
void oAddStraightBeam(TqLayout3dScene& scene) {
    TqScenePictureState& state = scene.state;
    // The tangent of 22.5 degrees. With the flats at distance 1 from the axis, the corners of a
    // regular octagon lie at plus and minus q along them. The corners must stay in order round the
    // outline, because the loop joins each with the next and the last with the first. Scaled by s,
    // a shaft radius of 67.2 gives a bar 134.4 mm across the flats.
    constexpr double q = 0.41421356237309515;
    constexpr double v[8][2] = {{-q, 1}, {q, 1}, {1, q}, {1, -q}, {q, -1}, {-q, -1}, {-1, -q}, {-1, q}};
    const double s = scene.shaftRadiusMm;
    const double x0 = -1.08 * scene.envelopeRadiusMm;
    for (int i = 0; i < 8; ++i) {
        const double* a = v[i];
        const double* b = v[(i + 1) % 8];
        const double mx = (a[0] + b[0]) / 2;
        const double my = (a[1] + b[1]) / 2;
        // The middle of the edge serves as the face's direction for shading: the top flat, with mx
        // 0 and my 1, gets 0.90 and the bottom flat 0.62, so undersides look darker.
        const double f = std::clamp(0.76 + 0.14 * my + 0.05 * mx, 0.56, 1.0);
        const auto channel = [f](double c) { return static_cast<std::uint32_t>(gPixelFromReal(c * f)); };
        const std::uint32_t color = (channel(177) << 16) | (channel(164) << 8) | channel(150);
        // The depth is taken at the middle of the face, because faces are sorted as a whole.
        state.structureFaces.push_back(gQuadFace(state.camera, color, kStructureEdge, {x0, s * a[0], s * a[1]},
                                                 {0, s * a[0], s * a[1]}, {0, s * b[0], s * b[1]},
                                                 {x0, s * b[0], s * b[1]}, gStateDepth(state, x0 / 2, s * mx, s * my)));
    }
    // Closes the outer end only; the end at x 0 lies on the hub's axis.
    TqSceneFace cap;
    for (const auto& corner : v) cap.points.push_back(gScreenPoint(state.camera, x0, s * corner[0], s * corner[1]));
    cap.fillColor = 0xD7CEC4;
    cap.edgeColor = kStructureEdge;
    cap.edgeWidth = 1;
    cap.depth = gStateDepth(state, x0, 0, 0);
    state.structureFaces.push_back(std::move(cap));
}

// Builds the hub between the backs of the two plates: a disc against each back, a shaft between
// the discs and a thinner axle over the full height.
void oAddHubAndBeam(TqLayout3dScene& scene) {
    TqScenePictureState& state = scene.state;
    const double g = scene.centreGapMm;
    const double e = scene.hubDiscHeightMm;
    const double u = gSpiderPlateBackHMm(true, state.arm, g, scene.plateThicknessMm);
    const double l = gSpiderPlateBackHMm(false, state.arm, g, scene.plateThicknessMm);
    oAddCylinderFaces(state, scene.hubRadiusMm, u - e, u, 0xE4DDD6, 0xCBC1B6, kStructureEdge);
    oAddCylinderFaces(state, scene.hubRadiusMm, l, l + e, 0xE4DDD6, 0xCBC1B6, kStructureEdge);
    // With backs at 110 and -110 and discs of 54 mm the shaft runs from -56 to 56. If the discs
    // leave 1 mm or less between them, or overlap, there is no shaft to draw.
    if ((u - e) - (l + e) > 1) oAddCylinderFaces(state, scene.shaftRadiusMm, l + e, u - e, 0xD7CEC4, 0xB1A496, kStructureEdge);
    oAddCylinderFaces(state, scene.axleRadiusMm, l, u, 0xBEB3A8, 0x8E8276, kStructureEdge);
    oAddStraightBeam(scene);
}

// The members join along x: the outer beam ends at x2, where the post begins, and the arm starts
// at x1, the middle of the post, and runs to the axis.
void oAddOffsetMembers(TqLayout3dScene& scene) {
    const TqOffsetMembers m = gOffsetMembers(scene);
    oAddBoxFaces(scene.state, m.x2, m.x1 + m.w1, -m.w2, m.w2, m.a3, m.postTop, 0xB1A496);
    oAddBoxFaces(scene.state, m.x3, m.x2, -m.w4, m.w4, -m.w4, m.w4, 0xADA193);
    oAddBoxFaces(scene.state, m.x1, 0, -m.w3, m.w3, m.a2, m.a1, 0xA69A8D);
}

// Tests a single point, while the record's flag judges the whole footprint. Comparing squares
// saves the root, and the small margin keeps a corner lying on the sphere from being reported
// through rounding.
bool qCornerOutside(const TqLayout3dScene& scene, double x, double z, double h) {
    if (scene.qSingleSpider) return !scene.offsetGeometry.qPointWithinEnvelope(x, z, h);
    const double r = scene.envelopeRadiusMm;
    return x * x + z * z + h * h > r * r + 1e-6;
}

// Adds the mold's solid to the list of its spider, then markers at corners outside the envelope
// and a slab for the part inside the centre gap. The camera must be fitted by now, since screen
// points are computed here and stored.
void oAddMold(TqLayout3dScene& scene, const TqMoldViewRecord& record, const TqWorkbookData& masterdata) {
    TqScenePictureState& state = scene.state;
    std::vector<TqSceneFaceGroup>& groups = record.qUpper ? state.upperMoldGroups : state.lowerMoldGroups;
    const TqFootprintRect& rect = record.rect;
    const double x = gMm(rect.xUm);
    // The scene's z runs against the plan's y. oBoundScene and the centre of gravity use the same
    // sign, so all of them have to change together.
    const double z = -gMm(rect.yUm);
    const double xMin = x - gMm(rect.wUm) / 2;
    const double xMax = x + gMm(rect.wUm) / 2;
    const double zMin = z - gMm(rect.hUm) / 2;
    const double zMax = z + gMm(rect.hUm) / 2;
    const std::uint32_t fill = gMoldFillColor(masterdata.molds, rect.moldIndex);
    const std::uint32_t edge = gMoldEdgeColor(masterdata.molds, rect.moldIndex);
    if (rect.qCircle) {
        oAddRoundMoldGroup(state, groups, fill, edge, x, z, gMm(rect.wUm) / 2, record.hLowMm, record.hHighMm);
    } else {
        oAddBoxMoldGroup(state, groups, fill, edge, &rect, record.qUpper, xMin, xMax, zMin, zMax, record.hLowMm,
                         record.hHighMm);
    }
    // Round molds have no corners to mark. For a box the flag only opens the search: of its eight
    // corners, just those that lie outside themselves get a marker.
    if (!rect.qCircle && record.qOutsideEnvelope) {
        std::vector<TqCornerMarker>& markers = record.qUpper ? scene.upperMarkers : scene.lowerMarkers;
        for (const double cx : {xMin, xMax}) {
            for (const double cz : {zMin, zMax}) {
                for (const double h : {record.hLowMm, record.hHighMm}) {
                    if (!qCornerOutside(scene, cx, cz, h)) continue;
                    const TqScreenPoint p = gScreenPoint(state.camera, cx, cz, h);
                    markers.push_back({gStateDepth(state, cx, cz, h), p.x, p.y, 0x4444EF, 0x1B1B99});
                }
            }
        }
    }
    const double g = scene.centreGapMm;
    if (record.qInCenterGap && g > 0) {
        // Clips the mold to the gap, which reaches from -g/2 to g/2. With a gap of 300, a mold
        // from 100 to 400 leaves a slab from 100 to 150.
        const double lo = std::max(record.hLowMm, -g / 2);
        const double hi = std::min(record.hHighMm, g / 2);
        // Slabs of 6 mm or less are not drawn: a mold starting at 146 in that gap shows none.
        if (hi - lo > 6) {
            if (rect.qCircle) {
                oAddRoundMoldGroup(state, groups, 0xD7D7FF, 0x1C1CB9, x, z, gMm(rect.wUm) / 2, lo, hi);
            } else {
                oAddBoxMoldGroup(state, groups, 0xD7D7FF, 0x1C1CB9, nullptr, record.qUpper, xMin, xMax, zMin, zMax,
                                 lo, hi);
            }
        }
    }
}

// Draws the envelope's cross-section at local height u. A radius of 1 mm or less draws nothing, as
// the ring would be little more than a dot.
void oDrawEnvelopeRing(TqRasterCanvas& canvas, const TqLayout3dScene& scene, double u, std::uint32_t color) {
    const TqOffsetArmGeometry& g = scene.offsetGeometry;
    const double r = g.gRadiusAtLocalHeightMm(u);
    if (r <= 1) return;
    std::vector<TqScreenPoint> points;
    for (int i = 0; i < 56; ++i) {
        points.push_back(gScreenPoint(scene.state.camera, r * std::cos(gTurnRadians(i, 56)), r * std::sin(gTurnRadians(i, 56)),
                                      g.gWorldHMm(u)));
    }
    oDrawPolyline(&canvas, points, true, color);
}

// Follows the envelope's profile from its base to its top at the angle phi. Where the radius falls
// to 1 mm or less the point moves onto the axis, so meridians of different angles meet there.
void oDrawEnvelopeMeridian(TqRasterCanvas& canvas, const TqLayout3dScene& scene, double phi, std::uint32_t color) {
    const TqOffsetArmGeometry& g = scene.offsetGeometry;
    std::vector<TqScreenPoint> points;
    for (int k = 0; k <= 48; ++k) {
        const double u = g.gTopLocalUMm() * k / 48;
        const double r = g.gRadiusAtLocalHeightMm(u);
        points.push_back(r > 1 ? gScreenPoint(scene.state.camera, r * std::cos(phi), r * std::sin(phi), g.gWorldHMm(u))
                               : gScreenPoint(scene.state.camera, 0, 0, g.gWorldHMm(u)));
    }
    oDrawPolyline(&canvas, points, false, color);
}

void oDrawAxisLine(TqRasterCanvas& canvas, const TqViewCamera& camera, double h0, double h1) {
    const TqScreenPoint a = gScreenPoint(camera, 0, 0, h0);
    const TqScreenPoint b = gScreenPoint(camera, 0, 0, h1);
    oDrawLine(canvas, a.x, a.y, b.x, b.y, kEnvelopeAxis, 1);
}

void oDrawEnvelopeLines(TqRasterCanvas& canvas, const TqLayout3dScene& scene) {
    const TqViewCamera& camera = scene.state.camera;
    if (!scene.qSingleSpider) {
        const double r = scene.envelopeRadiusMm;
        std::vector<TqScreenPoint> circles[3];
        for (int i = 0; i < 56; ++i) {
            const double c = r * std::cos(gTurnRadians(i, 56));
            const double s = r * std::sin(gTurnRadians(i, 56));
            circles[0].push_back(gScreenPoint(camera, c, s, 0));
            circles[1].push_back(gScreenPoint(camera, c, 0, s));
            circles[2].push_back(gScreenPoint(camera, 0, c, s));
        }
        oDrawPolyline(&canvas, circles[0], true, kEnvelopeRing);
        oDrawPolyline(&canvas, circles[1], true, kEnvelopeCircle);
        oDrawPolyline(&canvas, circles[2], true, kEnvelopeCircle);
        oDrawAxisLine(canvas, camera, -r, r);
        const double g = scene.centreGapMm;
        if (g > 0) {
            // Marks both faces of the gap at the spider's radius: a gap of 300 gives circles at
            // 150 and -150.
            for (const double h : {g / 2, -g / 2}) {
                std::vector<TqScreenPoint> gapCircle;
                for (int i = 0; i < 40; ++i) {
                    gapCircle.push_back(gScreenPoint(camera, scene.spiderRadiusMm * std::cos(gTurnRadians(i, 40)),
                                                     scene.spiderRadiusMm * std::sin(gTurnRadians(i, 40)), h));
                }
                oDrawPolyline(&canvas, gapCircle, true, 0xD8D0C8);
            }
        }
        return;
    }
    const TqOffsetArmGeometry& g = scene.offsetGeometry;
    const double top = g.gTopLocalUMm();
    const double ct = g.gColumnTopLocalUMm();
    oDrawEnvelopeRing(canvas, scene, 0, kEnvelopeRing);
    // The limits keep this ring clear of the base and the top. With the column top at 600 and the
    // envelope's top at 1000 it is drawn, and so is the one halfway between them, at 800; with the
    // column top at 970 this ring still fits but the halfway one, at 985, does not.
    if (40 < ct && ct < top - 20) oDrawEnvelopeRing(canvas, scene, ct, kEnvelopeRing);
    const double half = (ct + top) / 2;
    if (ct + 40 < half && half < top - 20) oDrawEnvelopeRing(canvas, scene, half, kEnvelopeCircle);
    oDrawAxisLine(canvas, camera, g.gWorldHMm(0), g.gWorldHMm(top));
    // Each angle gives half a profile, and the one opposite completes it, as 180 does for 0.
    for (const double degrees : {0.0, 180.0, 45.0, 225.0, 90.0, 270.0, 135.0, 315.0}) {
        oDrawEnvelopeMeridian(canvas, scene, gViewRadians(degrees), 0xB5AA99);
    }
}

// Paints in the order given, later faces covering earlier ones, so the list must already be
// sorted. Edge widths below 1 are raised to 1.
void oPaintFaces(TqRasterCanvas& canvas, const std::vector<TqSceneFace>& faces) {
    for (const TqSceneFace& face : faces) oPaintSceneFace(&canvas, face, std::max(face.edgeWidth, 1));
}

}  // namespace

// Fills the scene from the document and ends with the fitted camera, but creates no faces yet.
void oPrepareLayout3dScene(TqLayout3dScene& scene, const TqLayoutDoc& doc, const TqWorkbookData& masterdata) {
    const TqLayoutResult& result = doc.layout;
    const std::optional<TqArmSpec> arm = gLayoutArmInForce(doc, masterdata);
    scene.qHasArm = arm.has_value();
    scene.qSingleSpider = arm && arm->qSingleSpider();
    // Each measure may build on those before it, so the order matters. A spider radius of 2000
    // gives a plate of 90, a hub of 240, a shaft of 134.4 and an axle of about 56.4; the floors
    // take over for small or zero radii. The envelope is never smaller than the spider.
    scene.spiderRadiusMm = std::max(gMm(result.spiderRadiusUm), 1.0);
    scene.envelopeRadiusMm = std::max(scene.spiderRadiusMm, std::max(gMm(result.sphereRadiusUm), 1.0));
    scene.centreGapMm = gMm(std::max<std::int64_t>(result.centerGapUm, 0));
    scene.plateThicknessMm = std::max(0.045 * scene.spiderRadiusMm, 80.0);
    scene.hubRadiusMm = std::max(0.12 * scene.spiderRadiusMm, 72.0);
    scene.shaftRadiusMm = std::max(0.56 * scene.hubRadiusMm, 42.0);
    scene.axleRadiusMm = std::max(0.42 * scene.shaftRadiusMm, 18.0);
    // With a plate of 80, a gap of 300 gives discs of 54, and a gap of 100 would give 18 and is
    // raised to 24.
    scene.hubDiscHeightMm = std::max(std::min(0.9 * scene.plateThicknessMm, 0.18 * scene.centreGapMm), 24.0);

    TqScenePictureState& state = scene.state;
    state.arm = arm ? gLayoutActiveArm(result, *arm) : TqArmSpec{};
    state.spiderRadiusMm = scene.spiderRadiusMm;
    state.centreGapMm = scene.centreGapMm;
    state.plateThicknessMm = scene.plateThicknessMm;
    oSetSceneView(state, doc.viewAngleH, doc.viewAngleV);
    // Depends on the arm set above, which already carries the layout's riser.
    scene.offsetGeometry = state.arm.gOffsetArmGeometry(scene.spiderRadiusMm);

    const std::vector<TqFootprintRect>& upper = gUpperPlacedRects(result);
    const std::vector<TqFootprintRect>& lower = gLowerPlacedRects(result);
    scene.records.reserve(upper.size() + lower.size());
    // Upper footprints are recorded before lower ones, and the shown count cuts this sequence:
    // with 6 upper and 4 lower molds, a count of 7 shows the whole upper spider and one lower
    // mold.
    for (const auto& [rects, qUpper] : {std::pair{&upper, true}, std::pair{&lower, false}}) {
        for (const TqFootprintRect& rect : *rects) {
            TqMoldViewRecord record;
            record.rect = rect;
            record.qUpper = qUpper;
            oMoldHRangeMm(qUpper, state.arm, scene.centreGapMm, gVisualHeightMm(doc.molds, rect.moldIndex),
                          record.hLowMm, record.hHighMm);
            // Without an arm the envelope test is not called and the flag is set; the corner test
            // in oAddMold then decides alone about the markers.
            record.qOutsideEnvelope = !arm || !qRectWithinEnvelope3d(rect, qUpper, record.hLowMm, record.hHighMm,
                                                                     state.arm, scene.envelopeRadiusMm);
            record.qInCenterGap = qRectInvadesCenterGap(rect, qUpper, scene.centreGapMm, doc.molds);
            scene.records.push_back(record);
        }
    }
    // A count from 1 to below the number of placed rects limits the molds; other values show them
    // all. Of 10 molds, a count of 4 shows 4, while 0 or 12 shows 10.
    std::size_t shown = result.placedRects.size();
    if (shown >= 1 && doc.viewShownCount >= 1 && static_cast<std::size_t>(doc.viewShownCount) < shown) {
        shown = static_cast<std::size_t>(doc.viewShownCount);
    }
    // The records come from the upper and lower lists, not the combined one, so this limit keeps
    // the building loop inside the vector.
    scene.shownCount = std::min(shown, scene.records.size());

    // The camera is fitted last because the records count towards the bounds. It must not change
    // afterwards, since the faces keep the screen points computed with it.
    TqSceneBounds bounds;
    oBoundScene(scene, bounds);
    state.camera = gFittedCamera(bounds, doc.viewAngleH, doc.viewAngleV, doc.viewZoom);

    // With nothing placed there is no centre of gravity to mark.
    scene.qHasCentreOfGravity = result.placedCount > 0;
    scene.centreOfGravity = {result.centerOfGravityXMm, -result.centerOfGravityYMm, result.centerOfGravityHMm};
}

// Appends to the scene's lists, so it may run only once per scene; a second run would double the
// markers and the beam's faces.
void oBuildLayout3dFaces(TqLayout3dScene& scene, const TqWorkbookData& masterdata) {
    TqScenePictureState& state = scene.state;
    state.upperPlateFaces.reserve(41);
    oAddSpiderPlateFaces(state, true, 0xFCF8F2, 0xF3ECE3);
    if (!scene.qSingleSpider) oAddSpiderPlateFaces(state, false, 0xF8F2EA, 0xF0E5D8);
    if (scene.centreGapMm > 0) oAddHubAndBeam(scene);
    if (scene.qSingleSpider) oAddOffsetMembers(scene);
    state.upperMoldGroups.reserve(scene.shownCount);
    for (std::size_t i = 0; i < scene.shownCount; ++i) oAddMold(scene, scene.records[i], masterdata);
}

// Orders faces within a layer only; which layer covers which is settled in oPaintLayout3dScene.
// Plates and structure are sorted in place, while the mold groups are merged into the two lists
// that get painted.
void oSortLayout3dFaces(TqLayout3dScene& scene) {
    oSortFacesByDepth(scene.state.upperPlateFaces);
    oSortFacesByDepth(scene.state.lowerPlateFaces);
    oSortFacesByDepth(scene.state.structureFaces);
    scene.upperMoldFaces = gSortedGroupFaces(scene.state.upperMoldGroups);
    scene.lowerMoldFaces = gSortedGroupFaces(scene.state.lowerMoldGroups);
}

// Paints the envelope first as a background, then the solids layer by layer from the far side to
// the near one.
void oPaintLayout3dScene(TqRasterCanvas& canvas, const TqLayout3dScene& scene) {
    const TqScenePictureState& state = scene.state;
    const TqViewCamera& camera = state.camera;
    if (!scene.qSingleSpider) {
        const TqScreenPosition o = gProjectPoint(camera, 0, 0, 0);
        // The sphere's outline is drawn as the same circle for any view angle, so the projected
        // centre and the scaled radius are enough.
        const double d = scene.envelopeRadiusMm * camera.scale;
        oDrawFilledEllipse(canvas, gPixelFromReal(o.x - d), gPixelFromReal(o.y - d), gPixelFromReal(o.x + d),
                           gPixelFromReal(o.y + d), 0xFFF8F0, 0xF0DCC6, 1);
    }
    oDrawEnvelopeLines(canvas, scene);
    const auto paintLower = [&] {
        oPaintFaces(canvas, scene.lowerMoldFaces);
        oDrawCornerMarkers(canvas, scene.lowerMarkers);
    };
    const auto paintLowerPlate = [&] {
        if (scene.qSingleSpider) return;
        oPaintFaces(canvas, state.lowerPlateFaces);
        oDrawThickSegments(canvas, state.lowerPlateSegments);
    };
    const auto paintUpperPlate = [&] {
        oPaintFaces(canvas, state.upperPlateFaces);
        oDrawThickSegments(canvas, state.upperPlateSegments);
    };
    const auto paintUpper = [&] {
        oPaintFaces(canvas, scene.upperMoldFaces);
        oDrawCornerMarkers(canvas, scene.upperMarkers);
    };
    // From above, the lower spider is farthest away and goes down first; from below the sequence
    // is reversed. Corner markers are painted right after their own molds, so layers that follow
    // can cover them.
    if (state.qFromAbove) {
        paintLower();
        paintLowerPlate();
        oPaintFaces(canvas, state.structureFaces);
        paintUpperPlate();
        paintUpper();
    } else {
        paintUpper();
        paintUpperPlate();
        oPaintFaces(canvas, state.structureFaces);
        paintLowerPlate();
        paintLower();
    }
    // Comes after the solids so that no mold hides it: two nested squares, 12 and 6 pixels wide,
    // around the projected point.
    if (scene.qHasCentreOfGravity) {
        const TqWorldPoint& c = scene.centreOfGravity;
        const TqScreenPoint p = gScreenPoint(camera, c.x, c.z, c.h);
        oDrawRectOutline(&canvas, p.x - 6, p.y - 6, p.x + 6, p.y + 6, kCrimson);
        oDrawRectOutline(&canvas, p.x - 3, p.y - 3, p.x + 3, p.y + 3, kCrimson);
    }
}

// Joins the groups before sorting, so that faces of neighbouring molds are ordered against one
// another and not mold by mold. The faces are copied and the groups stay as they were.
std::vector<TqSceneFace> gSortedGroupFaces(const std::vector<TqSceneFaceGroup>& groups) {
    std::size_t count = 0;
    for (const TqSceneFaceGroup& group : groups) count += group.faces.size() + group.markerFaces.size();
    std::vector<TqSceneFace> faces;
    faces.reserve(count);
    for (const TqSceneFaceGroup& group : groups) {
        faces.insert(faces.end(), group.faces.begin(), group.faces.end());
        faces.insert(faces.end(), group.markerFaces.begin(), group.markerFaces.end());
    }
    oSortFacesByDepth(faces);
    return faces;
}

// Runs the four stages on a scene that lives only for this call. If no canvas could be created,
// the empty slot is returned and nothing is prepared.
TqRasterCanvasSlot gLayout3dCanvas(const TqWorkbookData& masterdata, const TqLayoutDoc& doc) {
    TqRasterCanvasSlot slot = gNewRasterCanvas(kLayoutPictureWidth, kLayoutPictureHeight);
    if (!slot) return slot;
    TqLayout3dScene scene;
    oPrepareLayout3dScene(scene, doc, masterdata);
    oBuildLayout3dFaces(scene, masterdata);
    oSortLayout3dFaces(scene);
    oPaintLayout3dScene(*slot, scene);
    return slot;
}

// The picture is finished in memory before the path is used, so an exception while drawing leaves
// the file at that path untouched.
void oWriteLayout3dPicture(std::wstring_view bmpPath, const TqWorkbookData& masterdata, const TqLayoutDoc& doc) {
    TqRasterCanvasSlot slot = gLayout3dCanvas(masterdata, doc);
    oSaveCanvasBmp(slot, bmpPath);
}
