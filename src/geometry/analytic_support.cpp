/*
 * Computes how far a convex part of a shape reaches along a direction, as an interval, and which
 * point reaches that far. Parts with corners go through one shared vertex walk, so both answers
 * see the same points in the same order; cylinders, frustums and spheres use closed formulas
 * instead. Lengths are doubled, so a half span or a radius equals the span or diameter in
 * micrometres, and shapes stand on y = 0. The directions need not have unit length, and the
 * interval then scales with them.
 */
#include "geometry/analytic_support.h"

#include <cmath>
#include <variant>

#include "foundation/micrometres.h"

namespace zarncli {
namespace {

// Tells the caller what its collected result is worth: complete, unusable, or to be replaced by a
// round formula.
enum class TqWalk { Done, Failed, Round };


// Calls f(x, y, z) for every vertex of a vertex-set part in the fixed order that decides ties
// between support points. Round parts (cylinder, frustum, sphere) answer Round; a part that
// does not match its descriptor or has no vertex answers Failed.
template <class F>
TqWalk gWalkPartVertices(const TqAnalyticPartRef& ref, F&& f) {
    const TqAnalyticShapeDescriptor* d = ref.descriptor;
    if (d == nullptr) return TqWalk::Failed;
    if (d->kind == TqAnalyticShapeKind::apexShape) {
        const auto* shape = std::get_if<TqLevelsShapeDefinition>(&d->definition);
        if (shape == nullptr || shape->levels.empty()) return TqWalk::Failed;
        // Doubling a level coordinate and subtracting the upper bound moves it to the centred
        // frame: with maxX 1000, an xUm of 0 becomes -1000 and 1000 becomes 1000. Heights are only
        // doubled, since they count from the base.
        const std::int64_t mx = d->boundsUm2.maxX;
        const std::int64_t mz = d->boundsUm2.maxZ;
        auto visit = [&](const TqLevelsShapeLevel& level, const TqShapeVertexUm& v) {
            f(gD(2 * v.xUm - mx), gD(2 * level.yUm), gD(2 * v.zUm - mz));
        };
        if (d->qApexConvex) {
            // A convex apex shape is one part made of all its level vertices, so index 0 is the
            // only valid one.
            if (ref.partIndex != 0) return TqWalk::Failed;
            bool qAny = false;
            for (const TqLevelsShapeLevel& level : shape->levels) {
                for (const TqShapeVertexUm& v : level.vertices) {
                    visit(level, v);
                    qAny = true;
                }
            }
            return qAny ? TqWalk::Done : TqWalk::Failed;
        }
        if (ref.partIndex >= d->apexTriangles.size()) return TqWalk::Failed;
        // Triangle indices count through the levels one after another, with the first level's
        // vertex count as the stride. With n = 4, index 9 means level 9 / 4 = 2 and vertex 9 % 4 =
        // 1.
        const std::uint64_t n = shape->levels.front().vertices.size();
        if (n == 0) return TqWalk::Failed;
        const std::uint64_t total = n * shape->levels.size();
        const TqLevelsShapeTriangle& t = d->apexTriangles[ref.partIndex];
        for (const std::uint32_t index : {t.i0, t.i1, t.i2}) {
            // An index below n * levels gives a level number within the list. A failure here can
            // come after some vertices were already passed to f, so callers must discard what they
            // gathered.
            if (index >= total) return TqWalk::Failed;
            const TqLevelsShapeLevel& level = shape->levels[index / n];
            // The stride comes from the first level alone, so a shorter level needs its own range
            // test.
            if (index % n >= level.vertices.size()) return TqWalk::Failed;
            visit(level, level.vertices[index % n]);
        }
        return TqWalk::Done;
    }
    // The cases are positions in the variant, counted from 0, while the kinds stored in a member
    // count from 1: a wedge is 4 here and 5 there.
    switch (d->definition.index()) {
        case 0:    // box
        case 3: {  // triangularPrism
            const std::optional<std::int64_t> top = gTqShapePrismTopUm2(d->definition);
            if (ref.partIndex != 0 || !top || d->footprintUm2.empty()) return TqWalk::Failed;
            // The footprint is walked as a whole, base before top at each point. For a horizontal
            // direction both heights tie, and the base point is met first.
            for (const TqAnalyticPointUm2& p : d->footprintUm2) {
                f(gD(p.x), 0.0, gD(p.z));
                f(gD(p.x), gD(*top), gD(p.z));
            }
            return TqWalk::Done;
        }
        case 2:    // lPrism
        case 6: {  // polygonPrism
            const std::optional<std::int64_t> top = gTqShapePrismTopUm2(d->definition);
            if (!top || ref.partIndex >= d->footprintTriangles.size()) return TqWalk::Failed;
            const std::vector<std::uint32_t>& list = d->footprintTriangles[ref.partIndex];
            if (list.empty()) return TqWalk::Failed;
            // All indices are tested before the first call of f, so a bad list fails without
            // having visited any vertex.
            for (const std::uint32_t index : list) {
                if (index >= d->footprintUm2.size()) return TqWalk::Failed;
            }
            for (const std::uint32_t index : list) {
                const TqAnalyticPointUm2& p = d->footprintUm2[index];
                f(gD(p.x), 0.0, gD(p.z));
                f(gD(p.x), gD(*top), gD(p.z));
            }
            return TqWalk::Done;
        }
        case 4: {  // wedge
            if (ref.partIndex != 0) return TqWalk::Failed;
            const auto& w = std::get<TqWedgeDefinition>(d->definition);
            // Spans are used undoubled because x runs from -span to +span: an xSpanUm of 1000
            // covers -1000 to 1000, which is 2000 doubled units. Heights start at 0 and so need
            // the factor 2.
            const double x = gD(w.xSpanUm);
            const double z = gD(w.zSpanUm);
            const double hh = gD(2 * w.highHeightUm);
            const double hl = gD(2 * w.lowHeightUm);
            f(-x, 0.0, -z);
            // The high side lies at negative x and the low side at positive x.
            f(-x, hh, -z);
            f(-x, 0.0, z);
            f(-x, hh, z);
            f(x, 0.0, -z);
            f(x, hl, -z);
            f(x, 0.0, z);
            f(x, hl, z);
            return TqWalk::Done;
        }
        case 1:
        case 5:
        case 8: return ref.partIndex == 0 ? TqWalk::Round : TqWalk::Failed;
        default:  // a levels definition under another kind
            return TqWalk::Failed;
    }
}

// Takes the maximum with zero at each end separately: {-2, 3} becomes {0, 3} and {-5, -1} becomes
// {0, 0}.
TqInterval gClampAtZero(const TqInterval& a) { return {a.lo > 0.0 ? a.lo : 0.0, a.hi > 0.0 ? a.hi : 0.0}; }

// An enumeration read from a member may hold any number, so without this test an unknown mount
// would be computed as laid down.
bool qMountKnown(TqShapeMount m) { return m == TqShapeMount::upright || m == TqShapeMount::laidDown; }

// Evaluates the support formula with intervals throughout and writes out only when it returns
// true. Diameters serve directly as radii and axis lengths as half lengths, because the frame is
// doubled.
bool qRoundSupport(const TqAnalyticShapeDescriptor& d, const TqIntervalBox3& dir, TqInterval& out) {
    const TqInterval dx = gTqIntervalX(dir);
    const TqInterval dy = gTqIntervalY(dir);
    const TqInterval dz = gTqIntervalZ(dir);
    if (const auto* c = std::get_if<TqCylinderDefinition>(&d.definition)) {
        if (!qMountKnown(c->mount)) return false;
        const double a = gD(c->axisLengthUm);
        const double r = gD(c->diameterUm);
        if (c->mount == TqShapeMount::upright) {
            // The two discs lie at y = 0 and y = 2a, so the axis adds max(0, 2a * dy) and the rim
            // adds r times the horizontal length. With a = 1000, r = 500 and direction (1, 1, 0)
            // this is 2000 + 500 = 2500; straight down it is 0.
            out = gTqIntervalAdd(gClampAtZero(gTqIntervalScale(2.0 * a, dy)),
                                 gTqIntervalScale(r, gTqIntervalNorm2(dx, dz)));
        } else {
            // The larger of a * dx and -a * dx is a * |dx|, the reach of the nearer end. The axis
            // itself lies at height r, which adds r * dy below.
            const TqInterval axial = gTqIntervalMax(gTqIntervalScale(a, dx), gTqIntervalScale(-a, dx));
            out = gTqIntervalAdd(gTqIntervalAdd(gTqIntervalScale(r, dy), axial),
                                 gTqIntervalScale(r, gTqIntervalNorm2(dy, dz)));
        }
        return true;
    }
    if (const auto* f = std::get_if<TqFrustumDefinition>(&d.definition)) {
        if (!qMountKnown(f->mount)) return false;
        const double a = gD(f->axisLengthUm);
        const double rl = gD(f->largeDiameterUm);
        const double rs = gD(f->smallDiameterUm);
        if (f->mount == TqShapeMount::upright) {
            const TqInterval h = gTqIntervalNorm2(dx, dz);
            // The larger disc lies at y = 0 and the smaller at y = 2a. The body is the hull of the
            // two, so its reach is the greater of theirs.
            out = gTqIntervalMax(gTqIntervalScale(rl, h),
                                 gTqIntervalAdd(gTqIntervalScale(2.0 * a, dy), gTqIntervalScale(rs, h)));
        } else {
            const TqInterval h = gTqIntervalNorm2(dy, dz);
            // Laid down, the large end is at -a and the small end at +a, both centred at height
            // rl. With a = 1000, rl = 600 and rs = 200, direction (0, 1, 0) gives 600 + max(600,
            // 200) = 1200, the top of the large disc.
            const TqInterval large = gTqIntervalAdd(gTqIntervalScale(-a, dx), gTqIntervalScale(rl, h));
            const TqInterval small = gTqIntervalAdd(gTqIntervalScale(a, dx), gTqIntervalScale(rs, h));
            out = gTqIntervalAdd(gTqIntervalScale(rl, dy), gTqIntervalMax(large, small));
        }
        return true;
    }
    if (const auto* s = std::get_if<TqSphereDefinition>(&d.definition)) {
        const double r = gD(s->diameterUm);
        // The centre is at height r, so straight down gives -r + r = 0, the ground, and straight
        // up gives 2r.
        out = gTqIntervalAdd(gTqIntervalScale(r, dy), gTqIntervalScale(r, gTqIntervalNorm3(dir)));
        return true;
    }
    return false;
}

// Point counterpart of qRoundSupport: picks the disc that reaches farther with plain doubles, then
// leaves the rim to gTqAnalyticRimSupportPoint. The ends and centre heights must stay the same in
// both functions, or the point would not belong to the interval.
bool qRoundSupportPoint(const TqAnalyticShapeDescriptor& d, double dx, double dy, double dz,
                        TqAnalyticSupportPoint& out) {
    if (const auto* c = std::get_if<TqCylinderDefinition>(&d.definition)) {
        if (!qMountKnown(c->mount)) return false;
        const double a = gD(c->axisLengthUm);
        const double r = gD(c->diameterUm);
        if (c->mount == TqShapeMount::upright) {
            // When dy is 0 both discs reach equally far and the top one is taken; the laid case
            // likewise takes the +a end when dx is 0.
            out = gTqAnalyticRimSupportPoint(false, 0.0, dy >= 0.0 ? 2.0 * a : 0.0, r, dx, dy, dz);
        } else {
            out = gTqAnalyticRimSupportPoint(true, dx >= 0.0 ? a : -a, r, r, dx, dy, dz);
        }
        return true;
    }
    if (const auto* f = std::get_if<TqFrustumDefinition>(&d.definition)) {
        if (!qMountKnown(f->mount)) return false;
        const double a = gD(f->axisLengthUm);
        const double rl = gD(f->largeDiameterUm);
        const double rs = gD(f->smallDiameterUm);
        if (f->mount == TqShapeMount::upright) {
            const double g = std::hypot(dx, dz);
            // Strictly less, so a tie stays with the large base. For rl = 600, rs = 200 and a =
            // 1000, direction (1, 0, 0) compares 600 < 200 and keeps the base, while (1, 1, 0)
            // compares 600 < 2200 and takes the top.
            const bool qTop = rl * g < rs * g + 2.0 * a * dy;
            out = gTqAnalyticRimSupportPoint(false, 0.0, qTop ? 2.0 * a : 0.0, qTop ? rs : rl, dx, dy, dz);
        } else {
            const double g = std::hypot(dy, dz);
            const bool qSmall = rl * g - a * dx < rs * g + a * dx;
            out = gTqAnalyticRimSupportPoint(true, qSmall ? a : -a, rl, qSmall ? rs : rl, dx, dy, dz);
        }
        return true;
    }
    if (const auto* s = std::get_if<TqSphereDefinition>(&d.definition)) {
        const double r = gD(s->diameterUm);
        const double dd = dx * dx + dy * dy + dz * dz;
        // Without a usable direction the division below is impossible, so the centre of the sphere
        // is returned.
        if (dd == 0.0) {
            out = {0.0, r, 0.0, gTqIntervalBox3Point(0.0, r, 0.0)};
            return true;
        }
        const double n = std::sqrt(dd);
        out.x = dx * r / n;
        out.y = r + dy * r / n;
        out.z = dz * r / n;
        const TqIntervalBox3 dir = gTqIntervalBox3Point(dx, dy, dz);
        // The plain coordinates above are rounded, so the box is computed separately from interval
        // values of r / |d|, then moved up by the centre height r.
        const TqIntervalBox3 sb = gTqIntervalScaleBox3(gTqIntervalQuotient(r, gTqIntervalNorm3(dir)), dir);
        out.box =
            gTqIntervalBox3(gTqIntervalAdd({0.0, 0.0}, gTqIntervalX(sb)), gTqIntervalAdd({r, r}, gTqIntervalY(sb)),
                            gTqIntervalAdd({0.0, 0.0}, gTqIntervalZ(sb)));
        return true;
    }
    return false;
}

}  // namespace

// Gives the doubled height of the four shapes with a flat top parallel to the base, so a heightUm
// of 500 returns 1000. A wedge has two heights and gets no value, like the round and levels
// shapes.
std::optional<std::int64_t> gTqShapePrismTopUm2(const TqShapeDefinition& definition) {
    if (const auto* b = std::get_if<TqBoxDefinition>(&definition)) return 2 * b->heightUm;
    if (const auto* l = std::get_if<TqLPrismDefinition>(&definition)) return 2 * l->heightUm;
    if (const auto* t = std::get_if<TqTriangularPrismDefinition>(&definition)) return 2 * t->heightUm;
    if (const auto* p = std::get_if<TqPolygonPrismDefinition>(&definition)) return 2 * p->heightUm;
    return std::nullopt;
}

bool qTqAnalyticPrismPartSupport(const TqAnalyticPartRef& part, const TqIntervalBox3& direction, TqInterval& out) {
    if (part.descriptor == nullptr || part.descriptor->kind == TqAnalyticShapeKind::apexShape) return false;
    const std::size_t alt = part.descriptor->definition.index();
    // Lets through the same four alternatives that gTqShapePrismTopUm2 knows, and the general
    // function does the rest.
    if (alt != 0 && alt != 2 && alt != 3 && alt != 6) return false;
    return qTqAnalyticLocalPartSupport(part, direction, out);
}

bool qTqAnalyticLocalPartSupport(const TqAnalyticPartRef& part, const TqIntervalBox3& direction, TqInterval& out) {
    bool qAny = false;
    TqInterval best;
    const TqWalk walk = gWalkPartVertices(part, [&](double x, double y, double z) {
        const TqInterval v = gTqIntervalDotPoint(x, y, z, direction);
        // The first vertex replaces the start value instead of being compared with it, since every
        // product may be negative and a starting zero would then win.
        best = qAny ? gTqIntervalMax(best, v) : v;
        qAny = true;
    });
    // Must be tested before best is used, because a walk can fail after visiting some vertices.
    if (walk == TqWalk::Failed) return false;
    if (walk == TqWalk::Round) return qRoundSupport(*part.descriptor, direction, out);
    if (!qAny) return false;
    out = best;
    return true;
}

bool qTqAnalyticLocalPartSupportPoint(const TqAnalyticPartRef& part, double dx, double dy, double dz,
                                      TqAnalyticSupportPoint& out) {
    bool qAny = false;
    double best = 0.0;
    double bx = 0.0;
    double by = 0.0;
    double bz = 0.0;
    const TqWalk walk = gWalkPartVertices(part, [&](double x, double y, double z) {
        const double dot = dx * x + dy * y + dz * z;
        // Only a strictly greater product replaces the choice, so among tied vertices the one
        // walked first wins. Changing this to >= or reordering the walk would move the reported
        // point.
        if (!qAny || dot > best) {
            best = dot;
            bx = x;
            by = y;
            bz = z;
        }
        qAny = true;
    });
    if (walk == TqWalk::Failed) return false;
    if (walk == TqWalk::Round) return qRoundSupportPoint(*part.descriptor, dx, dy, dz, out);
    if (!qAny) return false;
    // A corner is taken over as it stands, so its box is just that point, unlike the computed rim
    // points.
    out = {bx, by, bz, gTqIntervalBox3Point(bx, by, bz)};
    return true;
}

// Finds the farthest point on a circle in the x-z plane, or in the y-z plane when laid, with its
// centre at z = 0. In the upright case, r = 500 with dx = 3 and dz = 4 gives g = 5 and the offsets
// 300 and 400.
TqAnalyticSupportPoint gTqAnalyticRimSupportPoint(bool qLaid, double centreX, double centreY, double r, double dx,
                                                  double dy, double dz) {
    // The rim direction is the part of d that lies in the disk's plane.
    const double u = qLaid ? dy : dx;
    const double g = std::hypot(u, dz);
    // The direction is perpendicular to the disc, so all rim points tie and a fixed one is chosen:
    // +x when upright, the top when laid. The negated comparison also catches a NaN length.
    if (!(g > 0.0)) {
        const double x = qLaid ? centreX : r;
        const double y = qLaid ? centreY + r : centreY;
        return {x, y, 0.0, gTqIntervalBox3Point(x, y, 0.0)};
    }
    // The box repeats the calculation with intervals, while the returned coordinates are ordinary
    // rounded doubles.
    const TqInterval scale = gTqIntervalQuotient(r, gTqIntervalNorm2({u, u}, {dz, dz}));
    const TqInterval along = gTqIntervalScale(u, scale);
    const TqInterval across = gTqIntervalScale(dz, scale);
    if (qLaid) {
        return {centreX, centreY + dy * r / g, dz * r / g,
                gTqIntervalBox3({centreX, centreX}, gTqIntervalAdd({centreY, centreY}, along), across)};
    }
    return {dx * r / g, centreY, dz * r / g, gTqIntervalBox3(along, {centreY, centreY}, across)};
}

bool qTqAnalyticLocalSupportSample(const TqAnalyticShapeDescriptor& descriptor, double dx, double dy, double dz,
                                   TqAnalyticLocalSupportSample& out) {
    // The result is cleared before any test, so a false return leaves default values and not the
    // caller's earlier content.
    out = {};
    if (descriptor.kind != TqAnalyticShapeKind::apexShape && descriptor.kind != TqAnalyticShapeKind::sphere) {
        return false;
    }
    const TqIntervalBox3 dir = gTqIntervalBox3Point(dx, dy, dz);
    if (descriptor.kind == TqAnalyticShapeKind::apexShape && !descriptor.qApexConvex) {
        // The hull of every level vertex, not one boundary triangle.
        const auto* shape = std::get_if<TqLevelsShapeDefinition>(&descriptor.definition);
        if (shape == nullptr || shape->levels.empty()) return false;
        bool qAny = false;
        double best = 0.0;
        TqAnalyticLocalSupportSample sample;
        for (const TqLevelsShapeLevel& level : shape->levels) {
            for (const TqShapeVertexUm& v : level.vertices) {
                // The same shift to the centred frame as in gWalkPartVertices; the two must stay
                // equal for convex and other apex shapes to share one frame.
                const double x = gD(2 * v.xUm - descriptor.boundsUm2.maxX);
                const double y = gD(2 * level.yUm);
                const double z = gD(2 * v.zUm - descriptor.boundsUm2.maxZ);
                const TqInterval s = gTqIntervalDotPoint(x, y, z, dir);
                if (!qTqIntervalValid(s)) return false;
                const double dot = dx * x + dy * y + dz * z;
                if (!qAny || dot > best) {
                    best = dot;
                    sample.x = x;
                    sample.y = y;
                    sample.z = z;
                }
                // Both ends are raised separately, as in an interval maximum: [1, 4] and [2, 3]
                // give [2, 4]. The flag may be set only after all three tests, since each uses it
                // to recognise the first vertex.
                if (!qAny || s.lo > sample.supportLo) sample.supportLo = s.lo;
                if (!qAny || s.hi > sample.supportHi) sample.supportHi = s.hi;
                qAny = true;
            }
        }
        if (!qAny || !qTqIntervalValid({sample.supportLo, sample.supportHi})) return false;
        out = sample;
        return true;
    }
    // What remains is a sphere or a convex apex shape, and both consist of part 0 alone.
    const TqAnalyticPartRef part{&descriptor, 0};
    TqInterval support;
    if (!qTqAnalyticLocalPartSupport(part, dir, support) || !qTqIntervalValid(support)) return false;
    TqAnalyticSupportPoint point;
    if (!qTqAnalyticLocalPartSupportPoint(part, dx, dy, dz, point) || !qTqIntervalBox3Valid(point.box)) return false;
    out = {point.x, point.y, point.z, support.lo, support.hi};
    return true;
}

}  // namespace zarncli
