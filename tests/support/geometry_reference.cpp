/*
 * Builds plain reference solids in millimetres, as sampled surface points or as boxes of occupied
 * voxels, and measures the gap between two of them pair by pair. A definition first becomes a
 * local outline or circle, which is then turned, moved and sampled; grid cells go through the same
 * turn and shift. Both ways keep a bounding box along with the contents, and the distance search
 * relies on it to drop far items. Since samples are only part of a shape, a distance between
 * sampled solids can come out larger than the true one, but not smaller beyond rounding.
 */
#include "support/geometry_reference.h"

#include <algorithm>
#include <variant>

namespace zarntest {
namespace {

void oGrow(TqReferenceBox& b, Real x, Real y, Real h) {
    b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
    b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
    b.h0 = std::min(b.h0, h), b.h1 = std::max(b.h1, h);
}

// The local height comes last, after both plan coordinates. A sign of 1 builds upward from base
// and -1 downward. At 90 degrees (c = 0, s = 1) the local point (1, 0) lands at (x0, y0 - 1), so
// local +x turns towards plan -y. gCellSolid repeats this convention and must change with it.
void oAddPlaced(TqReferenceSolid& out, Real lx, Real lz, Real ly, Real x0, Real y0, Real c, Real s, Real base,
                Real sign) {
    const Real x = x0 + lx * c + lz * s;
    const Real y = y0 - lx * s + lz * c;
    const Real h = base + sign * ly;
    out.points.push_back({x, y, h});
    oGrow(out.bound, x, y, h);
}

// At most one difference is positive: for 0..10 and 15..20 it is 15 - 10 = 5. Overlapping or
// touching ranges give 0.
Real gAxisGap(Real a0, Real a1, Real b0, Real b1) { return std::max<Real>({b0 - a1, a0 - b1, 0}); }

Real gBoxGap(const TqReferenceBox& a, const TqReferenceBox& b) {
    return std::hypot(gAxisGap(a.x0, a.x1, b.x0, b.x1), gAxisGap(a.y0, a.y1, b.y0, b.y1),
                      gAxisGap(a.h0, a.h1, b.h0, b.h1));
}

// A point as a box of no size lets one gap function serve points and cells alike.
TqReferenceBox gPointBox(const TqReferencePoint& p) { return {p.x, p.x, p.y, p.y, p.h, p.h}; }

}  // namespace

// Micrometres become millimetres, and a division by 2000 also halves the span because shapes are
// centred on the origin: 600000 gives 300. An outline left empty marks a round shape, which
// gSampledSolid then draws from the radius.
TqLocalShape gLocalShape(const zarncli::TqShapeDefinition& definition) {
    TqLocalShape s;
    if (const auto* box = std::get_if<zarncli::TqBoxDefinition>(&definition)) {
        const Real a = box->xSpanUm / 2000.0L;
        const Real c = box->zSpanUm / 2000.0L;
        s.outline = {{-a, -c}, {a, -c}, {a, c}, {-a, c}};
        s.height = box->heightUm / 1000.0L;
    } else if (const auto* cylinder = std::get_if<zarncli::TqCylinderDefinition>(&definition)) {
        // The mount is not read here, so the circle stands for a cylinder with its axis vertical.
        s.radius = cylinder->diameterUm / 2000.0L;
        s.height = cylinder->axisLengthUm / 1000.0L;
    } else if (const auto* l = std::get_if<zarncli::TqLPrismDefinition>(&definition)) {
        const Real a = l->outsideXSpanUm / 2000.0L;
        const Real c = l->outsideZSpanUm / 2000.0L;
        // Notch spans are whole lengths measured from the corner, not half spans: an outside span
        // of 500 mm with a notch of 200 puts the notch's inner edge at -250 + 200 = -50.
        const Real nx = l->notchXSpanUm / 1000.0L;
        const Real nz = l->notchZSpanUm / 1000.0L;
        // Notch at the -x -z corner.
        s.outline = {{-a + nx, -c}, {a, -c}, {a, c}, {-a, c}, {-a, -c + nz}, {-a + nx, -c + nz}};
        s.height = l->heightUm / 1000.0L;
    } else if (const auto* wedge = std::get_if<zarncli::TqWedgeDefinition>(&definition)) {
        // Only the part below the low edge: those points lie in the wedge whichever way it slopes.
        const Real a = wedge->xSpanUm / 2000.0L;
        const Real c = wedge->zSpanUm / 2000.0L;
        s.outline = {{-a, -c}, {a, -c}, {a, c}, {-a, c}};
        s.height = wedge->lowHeightUm / 1000.0L;
    } else if (const auto* frustum = std::get_if<zarncli::TqFrustumDefinition>(&definition)) {
        // The small circle through the whole height lies in the frustum whichever end is down.
        s.radius = frustum->smallDiameterUm / 2000.0L;
        s.height = frustum->axisLengthUm / 1000.0L;
    }
    return s;
}

TqReferenceSolid gSampledSolid(const TqLocalShape& shape, const TqFootprintRect& rect, Real base, Real sign) {
    TqReferenceSolid out;
    const Real theta = rect.angleMilliDeg / 1000.0L * 3.14159265358979323846264338327950288L / 180.0L;
    const Real c = std::cos(theta);
    const Real s = std::sin(theta);
    const Real x0 = rect.xUm / 1000.0L;
    const Real y0 = rect.yUm / 1000.0L;
    const Real step = 1.0L;
    // Two layers mean three levels: bottom, half height and top.
    const int layers = 2;
    for (int k = 0; k <= layers; ++k) {
        const Real ly = shape.height * k / layers;
        if (shape.outline.empty()) {
            // The extra 8 keeps the spacing below 1 mm and gives even a tiny circle some points: a
            // radius of 125 mm has a circumference of about 785 and gets 793 points.
            const int n = static_cast<int>(2 * 3.1416L * shape.radius / step) + 8;
            for (int i = 0; i < n; ++i) {
                const Real t = 2 * 3.14159265358979323846264338327950288L * i / n;
                oAddPlaced(out, shape.radius * std::cos(t), shape.radius * std::sin(t), ly, x0, y0, c, s, base, sign);
            }
            continue;
        }
        for (std::size_t i = 0; i < shape.outline.size(); ++i) {
            const auto [ax, az] = shape.outline[i];
            const auto [bx, bz] = shape.outline[(i + 1) % shape.outline.size()];
            const Real length = std::hypot(bx - ax, bz - az);
            // Adding 1 keeps each piece under 1 mm and avoids dividing by zero on an edge of no
            // length. The loop includes both ends, so corners are sampled exactly, once from each
            // adjoining edge.
            const int n = static_cast<int>(length / step) + 1;
            for (int j = 0; j <= n; ++j) {
                const Real t = static_cast<Real>(j) / n;
                oAddPlaced(out, ax + t * (bx - ax), az + t * (bz - az), ly, x0, y0, c, s, base, sign);
            }
        }
    }
    return out;
}

TqReferenceSolid gCellSolid(const zarncli::TqGeometryVoxelGrid& grid, const TqFootprintRect& rect, Real base,
                            Real sign) {
    TqReferenceSolid out;
    // Only 0, 90000, 180000 and 270000 are meant to arrive here: the division would drop the rest
    // of any angle in between. Quarter turns keep cells parallel to the axes, so the boxes need no
    // widening.
    const int quarter = rect.angleMilliDeg / 90000;
    const Real c = quarter == 0 ? 1 : quarter == 2 ? -1 : 0;
    const Real s = quarter == 1 ? 1 : quarter == 3 ? -1 : 0;
    const Real cell = grid.cellSizeMm;
    for (std::uint32_t y = 0; y < grid.countY; ++y) {
        for (std::uint32_t z = 0; z < grid.countZ; ++z) {
            for (std::uint32_t x = 0; x < grid.countX; ++x) {
                if (!grid.qOccupied(x, y, z)) continue;
                // Starts inside out, so the first corner sets both ends of every range.
                TqReferenceBox b{INFINITY, -INFINITY, INFINITY, -INFINITY, INFINITY, -INFINITY};
                for (int dx = 0; dx < 2; ++dx) {
                    for (int dz = 0; dz < 2; ++dz) {
                        for (int dy = 0; dy < 2; ++dy) {
                            // The origin counts cells, not millimetres: origin -3, index 2 and 5
                            // mm cells give a cell from -5 to 0.
                            const Real lx = (grid.originX + static_cast<Real>(x) + dx) * cell;
                            const Real lz = (grid.originZ + static_cast<Real>(z) + dz) * cell;
                            const Real ly = (grid.originY + static_cast<Real>(y) + dy) * cell;
                            const Real px = rect.xUm / 1000.0L + lx * c + lz * s;
                            const Real py = rect.yUm / 1000.0L - lx * s + lz * c;
                            oGrow(b, px, py, base + sign * ly);
                        }
                    }
                }
                out.boxes.push_back(b);
                oGrow(out.bound, b.x0, b.y0, b.h0);
                oGrow(out.bound, b.x1, b.y1, b.h1);
            }
        }
    }
    return out;
}

// An item at least limit away from the other solid's bound cannot be part of a closer pair, so a
// result below limit is the true minimum over all items. Any other result, INFINITY included, only
// says that the gap is at least limit.
Real gReferenceDistance(const TqReferenceSolid& a, const TqReferenceSolid& b, Real limit) {
    Real best = INFINITY;
    if (gBoxGap(a.bound, b.bound) >= limit) return best;
    const auto near = [&](const TqReferenceBox& box, const TqReferenceSolid& other) {
        return gBoxGap(box, other.bound) < limit;
    };
    std::vector<TqReferenceBox> left;
    std::vector<TqReferenceBox> right;
    for (const TqReferencePoint& p : a.points)
        if (near(gPointBox(p), b)) left.push_back(gPointBox(p));
    for (const TqReferenceBox& box : a.boxes)
        if (near(box, b)) left.push_back(box);
    for (const TqReferencePoint& p : b.points)
        if (near(gPointBox(p), a)) right.push_back(gPointBox(p));
    for (const TqReferenceBox& box : b.boxes)
        if (near(box, a)) right.push_back(box);
    for (const TqReferenceBox& l : left) {
        for (const TqReferenceBox& r : right) best = std::min(best, gBoxGap(l, r));
    }
    return best;
}

}  // namespace zarntest
