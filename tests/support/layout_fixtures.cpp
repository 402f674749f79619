/*
 * Builds the molds, geometry assets, arms and clearance rules that layout tests start from,
 * converting millimetres to the micrometre fields on the way. Shape definitions feed two routes:
 * an analytic descriptor for a generated asset, and a column predicate that tells which plan
 * columns are solid and from which voxel grids are made. At heading 0 the predicate uses open
 * interval tests; for a turned box or L prism it tests squares against a rotated outline. Plan
 * shapes are centred on the origin, and the functions keep no state between calls.
 */
#include "support/layout_fixtures.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <variant>

#include "geometry/analytic_builder.h"
#include "support/voxel_fixtures.h"

namespace zarntest {

namespace {

std::int64_t gUm(double mm) { return static_cast<std::int64_t>(std::llround(mm * 1000.0)); }

std::vector<std::int32_t> gTwelveHeadings() {
    std::vector<std::int32_t> headings;
    // Stops before 360, which would repeat heading 0; the last entry is 330.
    for (std::int32_t d = 0; d < 360; d += 30) headings.push_back(d);
    return headings;
}

using TqOutline = std::vector<std::pair<double, double>>;

// The plan outline of a box or L prism at heading 0, millimetres; empty for other kinds.
TqOutline gOutline(const zarncli::TqShapeDefinition& definition) {
    if (const auto* box = std::get_if<zarncli::TqBoxDefinition>(&definition)) {
        // Dividing by 2000 halves the span and turns micrometres into millimetres at once: 300000
        // gives 150.
        const double a = box->xSpanUm / 2000.0;
        const double c = box->zSpanUm / 2000.0;
        return {{-a, -c}, {a, -c}, {a, c}, {-a, c}};
    }
    if (const auto* l = std::get_if<zarncli::TqLPrismDefinition>(&definition)) {
        const double a = l->outsideXSpanUm / 2000.0;
        const double c = l->outsideZSpanUm / 2000.0;
        const double nx = l->notchXSpanUm / 1000.0;
        const double nz = l->notchZSpanUm / 1000.0;
        // The outline below is written with its notch at the low x, low z corner; a sign of -1
        // mirrors it for a notch on the high side of that axis. One mirror reverses the vertex
        // order, which the tests below do not depend on.
        const double sx = l->notchQuadrant == zarncli::TqNotchQuadrant::negativeXNegativeZ ||
                                  l->notchQuadrant == zarncli::TqNotchQuadrant::negativeXPositiveZ
                              ? 1.0
                              : -1.0;
        const double sz = l->notchQuadrant == zarncli::TqNotchQuadrant::negativeXNegativeZ ||
                                  l->notchQuadrant == zarncli::TqNotchQuadrant::positiveXNegativeZ
                              ? 1.0
                              : -1.0;
        // For a 900 by 700 prism with a 450 by 350 notch this gives (0, -350), (450, -350), (450,
        // 350), (-450, 350), (-450, 0), (0, 0): the last point is the inner corner of the notch.
        TqOutline outline = {{-a + nx, -c}, {a, -c}, {a, c}, {-a, c}, {-a, -c + nz}, {-a + nx, -c + nz}};
        for (auto& [x, z] : outline) x *= sx, z *= sz;
        return outline;
    }
    // gTurnedColumnPredicate takes an empty outline as the sign to fall back on the unturned
    // predicate.
    return {};
}

// Rotates about the origin; a quarter turn takes (1, 0) to (0, -1), so a positive angle moves +x
// towards -z.
TqOutline gTurned(const TqOutline& outline, double turnRad) {
    const double c = std::cos(turnRad);
    const double s = std::sin(turnRad);
    TqOutline turned;
    for (const auto& [x, z] : outline) turned.push_back({x * c + z * s, -x * s + z * c});
    return turned;
}

// The sign tells on which side of the line from o to a the point b lies, and zero means the three
// are collinear. With o (0, 0), a (1, 0) and b (0, 1) it is 1.
double gCross(std::pair<double, double> o, std::pair<double, double> a, std::pair<double, double> b) {
    return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
}

// Closed segments that meet (collinear overlaps included).
bool qSegmentsMeet(std::pair<double, double> p, std::pair<double, double> q, std::pair<double, double> r,
                   std::pair<double, double> t) {
    // Checks only the bounding box of a and b, so it proves that m lies on the segment only once
    // the cross product is known to be zero.
    const auto within = [](std::pair<double, double> a, std::pair<double, double> b, std::pair<double, double> m) {
        return std::min(a.first, b.first) <= m.first && m.first <= std::max(a.first, b.first) &&
               std::min(a.second, b.second) <= m.second && m.second <= std::max(a.second, b.second);
    };
    const double d1 = gCross(r, t, p);
    const double d2 = gCross(r, t, q);
    const double d3 = gCross(p, q, r);
    const double d4 = gCross(p, q, t);
    // A proper crossing needs each segment's ends strictly on opposite sides of the other;
    // touching ends and collinear overlaps give a zero and are left to the return below.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    return (d1 == 0 && within(r, t, p)) || (d2 == 0 && within(r, t, q)) || (d3 == 0 && within(p, q, r)) ||
           (d4 == 0 && within(p, q, t));
}

bool qInsideOutline(const TqOutline& outline, double x, double z) {
    bool qInside = false;
    // j trails i and starts at the last vertex, so the closing edge is included. An empty outline
    // never enters the loop and yields false.
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const auto [xi, zi] = outline[i];
        const auto [xj, zj] = outline[j];
        // Even-odd count of edges crossed to the right of the point. Comparing both ends with the
        // same strict test counts a shared vertex once and skips horizontal edges, so the division
        // never sees zj equal to zi.
        if ((zi > z) != (zj > z) && x < (xj - xi) * (z - zi) / (zj - zi) + xi) qInside = !qInside;
    }
    return qInside;
}

// The closed square and the closed polygon share a point.
bool qSquareMeetsOutline(const TqOutline& outline, double x0, double x1, double z0, double z1) {
    const TqOutline square = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
    // Finds an outline lying wholly inside the square, where no edges would meet.
    for (const auto& [x, z] : outline) {
        if (x0 <= x && x <= x1 && z0 <= z && z <= z1) return true;
    }
    // Finds the opposite case, a square wholly inside the outline; any remaining contact must
    // involve two edges.
    if (qInsideOutline(outline, (x0 + x1) / 2, (z0 + z1) / 2)) return true;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        for (std::size_t k = 0; k < 4; ++k) {
            if (qSegmentsMeet(outline[i], outline[(i + 1) % outline.size()], square[k], square[(k + 1) % 4])) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

TqMold gNativeBoxMold(double xMm, double zMm, double heightMm) {
    TqMold mold;
    mold.footprintXUm = gUm(xMm);
    mold.footprintZUm = gUm(zMm);
    mold.heightUm = gUm(heightMm);
    mold.weightKg = 10.0;
    return mold;
}

TqMold gNativeRoundMold(double diameterMm, double heightMm) {
    // A round mold still carries a square footprint with the diameter as both sides; the flag
    // marks it as a circle.
    TqMold mold = gNativeBoxMold(diameterMm, diameterMm, heightMm);
    mold.qCircleFootprint = true;
    return mold;
}

TqMold gAssetMold(std::shared_ptr<const zarncli::TqGeometryAsset> asset) {
    // The footprint and height are fixed nominal values and are not derived from the asset's
    // geometry.
    TqMold mold = gNativeBoxMold(300.0, 300.0, 150.0);
    mold.geometryAssetId = asset->assetId;
    mold.geometryAssetRevision = asset->revision;
    mold.shapeDefinitionId = asset->shapeDefinitionId;
    // Moved last, because the lines above still read through the pointer.
    mold.geometryAsset = std::move(asset);
    return mold;
}

TqMold gMissingAssetMold() {
    TqMold mold = gNativeBoxMold(300.0, 300.0, 150.0);
    mold.geometryAssetId = kTqFixtureAssetId;
    mold.geometryAssetRevision = "r1";
    return mold;
}

zarncli::TqGeometryAsset gImportedLAsset() {
    std::vector<TqVoxelCell> cells;
    for (std::uint32_t y = 0; y < 2; ++y) {
        for (std::uint32_t z = 0; z < 4; ++z) {
            for (std::uint32_t x = 0; x < 4; ++x) {
                // Leaves 12 of 16 cells in each layer, 24 in all. The grid origin lies two cells
                // below zero, so indices 2 and 3 are the positive side.
                if (x >= 2 && z >= 2) continue;  // the notch
                cells.push_back({x, y, z});
            }
        }
    }
    const zarncli::TqGeometryVoxelGrid refine = gVoxelGridWithCells(30, {-2, 0, -2}, {4, 2, 4}, cells);
    // The search grid is completely filled, so the notch shows only in the finer refine grid.
    const zarncli::TqGeometryVoxelGrid search = gFullVoxelGrid(50, {-2, 0, -2}, {4, 2, 4});
    return gImportedVoxelAsset({{0, search, refine}});
}

zarncli::TqGeometryAsset gImportedFrameAsset() {
    std::vector<TqVoxelCell> cells;
    for (std::uint32_t y = 0; y < 2; ++y) {
        for (std::uint32_t z = 0; z < 5; ++z) {
            for (std::uint32_t x = 0; x < 5; ++x) {
                // Leaves 16 of 25 cells in each layer, 32 in all; as with the L, the full search
                // grid does not show the gap.
                if (x >= 1 && x <= 3 && z >= 1 && z <= 3) continue;  // the cavity
                cells.push_back({x, y, z});
            }
        }
    }
    const zarncli::TqGeometryVoxelGrid refine = gVoxelGridWithCells(30, {-3, 0, -3}, {5, 2, 5}, cells);
    const zarncli::TqGeometryVoxelGrid search = gFullVoxelGrid(50, {-2, 0, -2}, {4, 2, 4});
    zarncli::TqGeometryAsset asset = gImportedVoxelAsset({{0, search, refine}});
    asset.assetId = "sha256:ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100";
    return asset;
}

zarncli::TqGeometryAsset gGeneratedAsset(const zarncli::TqShapeDefinition& definition) {
    // The id and hash are computed once and given to both the asset and its descriptor, so the two
    // agree.
    const std::string id = zarncli::gTqGeneratedShapeDefinitionId(definition);
    const std::string sha = zarncli::gTqGeneratedShapeDefinitionSha256(definition);
    zarncli::TqGeometryAsset asset;
    // A constant, so generated assets of different definitions share this id and differ in their
    // shape definition fields.
    asset.assetId = "sha256:aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    asset.revision = "r1";
    asset.shapeDefinitionId = id;
    asset.shapeDefinitionSha256 = sha;
    asset.analytic = zarncli::gBuildTqAnalyticShapeDescriptor(definition, id, sha, gTwelveHeadings());
    asset.qAuthoritative = true;
    asset.qConservativeSolid = true;
    asset.qValidated = true;
    return asset;
}

zarncli::TqGeometryColumnPredicate gShapeColumnPredicate(const zarncli::TqShapeDefinition& definition) {
    if (const auto* box = std::get_if<zarncli::TqBoxDefinition>(&definition)) {
        const double a = box->xSpanUm / 2000.0;
        const double c = box->zSpanUm / 2000.0;
        // The strict comparisons leave out columns that only share an edge: with a at 150, a
        // column from 120 to 150 counts and one from 150 to 180 does not.
        return [a, c](double x0, double x1, double z0, double z1) { return x0 < a && x1 > -a && z0 < c && z1 > -c; };
    }
    if (const auto* cylinder = std::get_if<zarncli::TqCylinderDefinition>(&definition)) {
        if (cylinder->mount != zarncli::TqShapeMount::upright) throw std::invalid_argument("cylinder not upright");
        const double r = cylinder->diameterUm / 2000.0;
        return [r](double x0, double x1, double z0, double z1) {
            // The distance from the centre to the nearest point of the interval: 30 for 30 to 60
            // and for -60 to -30, and 0 when the interval spans the centre.
            const double dx = std::max({x0, -x1, 0.0});
            const double dz = std::max({z0, -z1, 0.0});
            // A column that only touches the circle is out: radius 50 with nearest point (30, 40)
            // gives 2500 < 2500, which is false.
            return dx * dx + dz * dz < r * r;
        };
    }
    if (const auto* l = std::get_if<zarncli::TqLPrismDefinition>(&definition)) {
        const double a = l->outsideXSpanUm / 2000.0;
        const double c = l->outsideZSpanUm / 2000.0;
        const double nx = l->notchXSpanUm / 1000.0;
        const double nz = l->notchZSpanUm / 1000.0;
        const bool qLowX = l->notchQuadrant == zarncli::TqNotchQuadrant::negativeXNegativeZ ||
                           l->notchQuadrant == zarncli::TqNotchQuadrant::negativeXPositiveZ;
        const bool qLowZ = l->notchQuadrant == zarncli::TqNotchQuadrant::negativeXNegativeZ ||
                           l->notchQuadrant == zarncli::TqNotchQuadrant::positiveXNegativeZ;
        return [=](double x0, double x1, double z0, double z1) {
            if (!(x0 < a && x1 > -a && z0 < c && z1 > -c)) return false;
            // Inside the box but wholly within the notch's closure: empty.
            const bool qNotchX = qLowX ? x1 <= -a + nx : x0 >= a - nx;
            const bool qNotchZ = qLowZ ? z1 <= -c + nz : z0 >= c - nz;
            // Both axes must lie in the notch range, as a column reaching past it on either axis
            // touches solid. With a 900 by 700 prism and a 450 by 350 notch at the low corner, x
            // -30 to 0 with z -30 to 0 is empty, while x -20 to 10 is solid.
            return !(qNotchX && qNotchZ);
        };
    }
    throw std::invalid_argument("no column predicate for this shape kind");
}

zarncli::TqGeometryColumnPredicate gTurnedColumnPredicate(const zarncli::TqShapeDefinition& definition,
                                                          double turnRad) {
    const TqOutline outline = gOutline(definition);
    // A zero turn keeps the open test, where edge contact does not count. Cylinders also end here,
    // since turning an upright one changes nothing, and unsupported kinds throw.
    if (turnRad == 0.0 || outline.empty()) return gShapeColumnPredicate(definition);
    const TqOutline forward = gTurned(outline, turnRad);
    const TqOutline backward = gTurned(outline, -turnRad);
    // The outlines are captured by value because the returned predicate outlives this call.
    return [forward, backward](double x0, double x1, double z0, double z1) {
        return qSquareMeetsOutline(forward, x0, x1, z0, z1) || qSquareMeetsOutline(backward, x0, x1, z0, z1);
    };
}

double gShapePlanHalfSpanMm(const zarncli::TqShapeDefinition& definition) {
    if (const auto* box = std::get_if<zarncli::TqBoxDefinition>(&definition)) {
        return std::max(box->xSpanUm, box->zSpanUm) / 2000.0;
    }
    if (const auto* cylinder = std::get_if<zarncli::TqCylinderDefinition>(&definition)) {
        return cylinder->diameterUm / 2000.0;
    }
    if (const auto* l = std::get_if<zarncli::TqLPrismDefinition>(&definition)) {
        // Uses the outer spans and ignores the notch. Taking the larger span for both axes gives a
        // square extent that still holds the shape after a quarter turn.
        return std::max(l->outsideXSpanUm, l->outsideZSpanUm) / 2000.0;
    }
    throw std::invalid_argument("no plan span for this shape kind");
}

double gShapeHeightMm(const zarncli::TqShapeDefinition& definition) {
    if (const auto* box = std::get_if<zarncli::TqBoxDefinition>(&definition)) return box->heightUm / 1000.0;
    if (const auto* cylinder = std::get_if<zarncli::TqCylinderDefinition>(&definition)) {
        // The axis length is the height only when the cylinder stands upright; the mount is not
        // tested here but in gShapeColumnPredicate.
        return cylinder->axisLengthUm / 1000.0;
    }
    if (const auto* l = std::get_if<zarncli::TqLPrismDefinition>(&definition)) return l->heightUm / 1000.0;
    throw std::invalid_argument("no height for this shape kind");
}

zarncli::TqGeometryAsset gGeneratedGridAsset(const zarncli::TqShapeDefinition& definition) {
    // Built first, so an unsupported shape or a cylinder that is not upright throws before any
    // grid is made.
    const zarncli::TqGeometryColumnPredicate qSolid = gShapeColumnPredicate(definition);
    const auto grid = [&](std::int32_t cell) {
        // Rounding up keeps the grid symmetric and covering: a half span of 200 with 30 mm cells
        // needs 7 cells, so it runs from -210 to 210.
        const auto cells = static_cast<std::int32_t>(std::ceil(gShapePlanHalfSpanMm(definition) / cell));
        return zarncli::gGeometryColumnMaskFixture(static_cast<std::uint32_t>(cell), -cells * cell, cells * cell,
                                                   std::ceil(gShapeHeightMm(definition)), qSolid);
    };
    const zarncli::TqGeometryAsset generated = gGeneratedAsset(definition);
    zarncli::TqGeometryAsset asset = gImportedVoxelAsset({{0, grid(50), grid(30)}});
    // The voxel asset takes over the identity and descriptor of the generated one, while its grids
    // and remaining fields stay as gImportedVoxelAsset made them.
    asset.assetId = generated.assetId;
    asset.shapeDefinitionId = generated.shapeDefinitionId;
    asset.shapeDefinitionSha256 = generated.shapeDefinitionSha256;
    asset.analytic = generated.analytic;
    return asset;
}

TqArmSpec gStraightArm(double spiderDiameterMm, double envelopeDiameterMm) {
    TqArmSpec arm;
    arm.armType = TqArmType::Straight;
    // Each diameter goes into two fields, so code reading either one sees the same size.
    arm.straightSpiderDiameterUm = gUm(spiderDiameterMm);
    arm.spiderDiameterUm = gUm(spiderDiameterMm);
    arm.rotationEnvelopeDiameterUm = gUm(envelopeDiameterMm);
    arm.diameterUm = gUm(envelopeDiameterMm);
    return arm;
}

// Lengths are in millimetres, but the angle is passed through in thousandths of a degree: a
// quarter turn is 90000.
TqFootprintRect gRectAt(std::int32_t moldIndex, double xMm, double yMm, double wMm, double hMm,
                        std::int32_t angleMilliDeg, bool qCircle) {
    TqFootprintRect rect;
    rect.moldIndex = moldIndex;
    rect.xUm = gUm(xMm);
    rect.yUm = gUm(yMm);
    rect.wUm = gUm(wMm);
    rect.hUm = gUm(hMm);
    rect.angleMilliDeg = angleMilliDeg;
    rect.qCircle = qCircle;
    return rect;
}

TqArmSpec gUniformOffsetArm(double diameterMm) {
    TqArmSpec arm;
    arm.armType = TqArmType::OffsetArm;
    arm.rotationEnvelopeDiameterUm = gUm(diameterMm);
    arm.spiderDiameterUm = gUm(diameterMm);
    arm.offsetArmSpiderDiameterUm = gUm(diameterMm);
    arm.offsetArmHorzDiameterUm = gUm(diameterMm);
    return arm;
}

TqLayoutRuleProfile gOverhangClearanceRules(std::int64_t minimumUm, std::int64_t targetUm) {
    // Starts from the common rules and replaces both clearances, so other settings made in
    // gClearanceRules carry over. The arguments are already micrometres.
    TqLayoutRuleProfile rules = gClearanceRules(true);
    rules.moldToMoldClearanceMinUm = minimumUm;
    rules.moldToMoldClearanceTargetUm = targetUm;
    return rules;
}

TqLayoutRuleProfile gClearanceRules(bool qOverhang) {
    TqLayoutRuleProfile rules;
    rules.moldToMoldClearanceMinUm = 20000;
    rules.moldToMoldClearanceTargetUm = 25000;
    rules.qAllowOverhangWithinEnvelope = qOverhang;
    return rules;
}

}  // namespace zarntest
