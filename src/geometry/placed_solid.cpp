/*
 * Places an analytic solid by turning it about the vertical axis and shifting it in X and Z, then
 * answers with integer boxes, support intervals and base footprints rounded outward. Queries take
 * cosine and sine from qTqAnalyticHeadingTrig, work in intervals, and turn the ends into integers
 * by floor and ceiling. Boxes of convex parts come from six support queries, while a non-convex
 * apexShape is boxed from its vertices. Exact shortcuts bypass the intervals where the answer is
 * an integer. Failure is reported by returning false, and an output may then be partly written, so
 * callers must test the result before reading it.
 */
#include "geometry/placed_solid.h"

#include <cmath>
#include <limits>
#include <variant>

#include "foundation/micrometres.h"

namespace zarncli {
namespace {

constexpr double kTwoPow63 = 9223372036854775808.0;


bool qNonConvexApex(const TqAnalyticShapeDescriptor& d) {
    return d.kind == TqAnalyticShapeKind::apexShape && !d.qApexConvex;
}

// floor / ceiling of a certified end, refused outside the coordinate range.
bool qFloorInRange(double v, std::int64_t& out) {
    const double f = std::floor(v);
    // The negated form also refuses NaN, for which both comparisons are false. The test has to
    // come before the cast, because converting a double outside the 64-bit range is undefined. An
    // input of -7.25 gives -8.
    if (!(f >= -gD(kTqAnalyticCoordLimitUm2) && f <= gD(kTqAnalyticCoordLimitUm2))) return false;
    out = static_cast<std::int64_t>(f);
    return true;
}

bool qCeilInRange(double v, std::int64_t& out) {
    const double c = std::ceil(v);
    if (!(c >= -gD(kTqAnalyticCoordLimitUm2) && c <= gD(kTqAnalyticCoordLimitUm2))) return false;
    out = static_cast<std::int64_t>(c);
    return true;
}

// An inverted box, min above max on every axis, so the first oTakeIn replaces all six ends. If
// nothing is taken in it stays inverted, and callers must not pass it on as a result.
void oStartEmpty(TqAnalyticBoxUm2& box) {
    box.minX = box.minY = box.minZ = std::numeric_limits<std::int64_t>::max();
    box.maxX = box.maxY = box.maxZ = std::numeric_limits<std::int64_t>::min();
}

void oTakeIn(TqAnalyticBoxUm2& box, std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1, std::int64_t z0,
             std::int64_t z1) {
    // Both ends are tested independently, with no else, because the first value taken into an
    // inverted box has to set min and max together.
    if (x0 < box.minX) box.minX = x0;
    if (x1 > box.maxX) box.maxX = x1;
    if (y0 < box.minY) box.minY = y0;
    if (y1 > box.maxY) box.maxY = y1;
    if (z0 < box.minZ) box.minZ = z0;
    if (z1 > box.maxZ) box.maxZ = z1;
}

bool qBoxInRange(const TqAnalyticBoxUm2& b) {
    return qTqAnalyticCoordInRange(b.minX) && qTqAnalyticCoordInRange(b.minY) && qTqAnalyticCoordInRange(b.minZ) &&
           qTqAnalyticCoordInRange(b.maxX) && qTqAnalyticCoordInRange(b.maxY) && qTqAnalyticCoordInRange(b.maxZ);
}

// A turned local point plus the position, rounded outward to integers.
bool qPlacedVertex(const TqCertifiedAngleTrig& trig, const TqAnalyticPlacedSolid& solid, std::int64_t x, std::int64_t z,
                   std::int64_t& x0, std::int64_t& x1, std::int64_t& z0, std::int64_t& z1) {
    TqInterval ox;
    TqInterval oz;
    if (!qTqAnalyticRotateLocalPoint(trig, x, z, ox, oz)) return false;
    const double px = gD(solid.xUm2);
    const double pz = gD(solid.zUm2);
    // The position joins before rounding, so outward rounding to integers happens once: an offset
    // of [10.2, 10.3] with xUm2 = 5 becomes [15.2, 15.3] and then 15..16.
    const TqInterval sx = gTqIntervalAdd(ox, {px, px});
    const TqInterval sz = gTqIntervalAdd(oz, {pz, pz});
    if (!qTqIntervalValid(sx) || !qTqIntervalValid(sz)) return false;
    return qFloorInRange(sx.lo, x0) && qCeilInRange(sx.hi, x1) && qFloorInRange(sz.lo, z0) && qCeilInRange(sz.hi, z1);
}

// The six axis supports of one part: min = floor(-hi(-axis)), max = ceil(hi(+axis)).
bool qPartBoundsFromSupports(const TqAnalyticPartRef& part, const TqAnalyticPlacedSolid& solid, TqAnalyticBoxUm2& out) {
    static constexpr double kDirs[6][3] = {{1, 0, 0},        {-1, -0.0, -0.0}, {0, 1, 0},
                                           {-0.0, -1, -0.0}, {0, 0, 1},        {-0.0, -0.0, -1}};
    double hi[6];
    for (int i = 0; i < 6; ++i) {
        TqInterval s;
        if (!qTqAnalyticPlacedPartSupport(part, solid, kDirs[i][0], kDirs[i][1], kDirs[i][2], s)) return false;
        if (!std::isfinite(s.hi) || s.hi > kTwoPow63) return false;
        hi[i] = s.hi;
    }
    // A support along -X is the largest value of -x, so its negated upper end bounds x from below:
    // hi[1] = 12.4 gives minX = floor(-12.4) = -13.
    return qFloorInRange(-hi[1], out.minX) && qCeilInRange(hi[0], out.maxX) && qFloorInRange(-hi[3], out.minY) &&
           qCeilInRange(hi[2], out.maxY) && qFloorInRange(-hi[5], out.minZ) && qCeilInRange(hi[4], out.maxZ);
}

// Boxes the whole solid from its level vertices, which is enough because the extremes of a solid
// with flat faces lie at vertices. The caller must have checked solid.descriptor, which is
// dereferenced at once.
bool qNonConvexApexBounds(const TqAnalyticPlacedSolid& solid, TqAnalyticBoxUm2& out) {
    const TqAnalyticShapeDescriptor& d = *solid.descriptor;
    const auto* shape = std::get_if<TqLevelsShapeDefinition>(&d.definition);
    if (shape == nullptr || shape->levels.empty()) return false;
    TqCertifiedAngleTrig trig;
    // Besides giving the trigonometry, this refuses headings outside 0..359999, which keeps q
    // below within 0..3.
    if (!qTqAnalyticHeadingTrig(solid.headingMilliDeg, trig)) return false;
    const bool qQuarter = solid.headingMilliDeg % 90000 == 0;
    const int q = solid.headingMilliDeg / 90000;
    oStartEmpty(out);
    bool qAny = false;
    for (const TqLevelsShapeLevel& level : shape->levels) {
        if (level.vertices.empty()) continue;
        const std::int64_t y = 2 * level.yUm;
        for (const TqShapeVertexUm& v : level.vertices) {
            // Doubling turns micrometres into half micrometres, and subtracting the box maximum
            // puts the origin in the middle of a footprint that starts at 0: with boundsUm2.maxX =
            // 1000, xUm = 0 gives -1000 and xUm = 1000 gives +1000.
            const std::int64_t lx = 2 * v.xUm - d.boundsUm2.maxX;
            const std::int64_t lz = 2 * v.zUm - d.boundsUm2.maxZ;
            std::int64_t x0, x1, z0, z1;
            if (qQuarter) {
                // Quarter turns are exact in integers.
                const std::int64_t tx = q == 0 ? lx : q == 1 ? lz : q == 2 ? -lx : -lz;
                // This is the integer form of qTqAnalyticRotateLocalPoint and must agree with it:
                // at 90000 (q = 1) the local point (3, 5) goes to (5, -3).
                const std::int64_t tz = q == 0 ? lz : q == 1 ? -lx : q == 2 ? -lz : lx;
                x0 = x1 = tx + solid.xUm2;
                z0 = z1 = tz + solid.zUm2;
            } else if (!qPlacedVertex(trig, solid, lx, lz, x0, x1, z0, z1)) {
                return false;
            }
            oTakeIn(out, x0, x1, y, y, z0, z1);
            qAny = true;
        }
    }
    return qAny;
}

// Shape data comes from part.descriptor, and solid supplies only heading and position.
// solid.descriptor is not read here, so the caller has to pass a matching pair.
bool qTriangleBounds(const TqAnalyticPartRef& part, const TqAnalyticPlacedSolid& solid, TqAnalyticBoxUm2& out) {
    const TqAnalyticShapeDescriptor& d = *part.descriptor;
    if (part.partIndex >= d.apexTriangles.size()) return false;
    const auto* shape = std::get_if<TqLevelsShapeDefinition>(&d.definition);
    if (shape == nullptr || shape->levels.empty() || shape->levels.front().vertices.empty()) return false;
    TqCertifiedAngleTrig trig;
    if (!qTqAnalyticHeadingTrig(solid.headingMilliDeg, trig)) return false;
    // Triangle indices count through the levels in order, n vertices to a level: with n = 4, index
    // 9 means vertex 1 of level 2, both counted from 0.
    const std::uint64_t n = shape->levels.front().vertices.size();
    const std::uint64_t total = n * shape->levels.size();
    const TqLevelsShapeTriangle& t = d.apexTriangles[part.partIndex];
    oStartEmpty(out);
    for (const std::uint32_t index : {t.i0, t.i1, t.i2}) {
        if (index >= total) return false;
        const TqLevelsShapeLevel& level = shape->levels[index / n];
        // n is the size of the first level, so a later level with fewer vertices needs its own
        // check.
        if (index % n >= level.vertices.size()) return false;
        const TqShapeVertexUm& v = level.vertices[index % n];
        std::int64_t x0, x1, z0, z1;
        if (!qPlacedVertex(trig, solid, 2 * v.xUm - d.boundsUm2.maxX, 2 * v.zUm - d.boundsUm2.maxZ, x0, x1, z0, z1)) {
            return false;
        }
        const std::int64_t y = 2 * level.yUm;
        oTakeIn(out, x0, x1, y, y, z0, z1);
    }
    return true;
}

bool qIsZero(double v) { return v == 0.0; }  // -0 counts as 0

// Support values that need no intervals: axis directions of a sphere (never turned) and of a
// convex apexShape at quarter turns or vertically. False when d is not such a case.
bool qExactAxisSupport(const TqAnalyticShapeDescriptor& d, std::int32_t heading, double dx, double dy, double dz,
                       double& value) {
    const bool qSphere = d.kind == TqAnalyticShapeKind::sphere;
    const bool qConvexApex = d.kind == TqAnalyticShapeKind::apexShape && d.qApexConvex;
    if (!qSphere && !qConvexApex) return false;
    const bool qAlongX = (dx == 1.0 || dx == -1.0) && qIsZero(dy) && qIsZero(dz);
    const bool qAlongY = qIsZero(dx) && (dy == 1.0 || dy == -1.0) && qIsZero(dz);
    const bool qAlongZ = qIsZero(dx) && qIsZero(dy) && (dz == 1.0 || dz == -1.0);
    if (qAlongY) {
        value = dy > 0.0 ? gD(d.boundsUm2.maxY) : -gD(d.boundsUm2.minY);
        return true;
    }
    if (!qAlongX && !qAlongZ) return false;
    bool qSwap = false;
    if (qConvexApex) {
        if (heading % 90000 != 0) return false;
        // At 90000 and 270000 the spider X axis runs along local Z, so the extents trade places: a
        // shape with maxX = 30 and maxZ = 50 reaches 50 along X.
        qSwap = (heading / 90000) % 2 == 1;
    }
    // One value serves both directions of an axis, which relies on boundsUm2 being symmetric about
    // the origin in X and Z.
    value = gD(qAlongX != qSwap ? d.boundsUm2.maxX : d.boundsUm2.maxZ);
    return true;
}

}  // namespace

bool qTqAnalyticHeadingTrig(std::int32_t headingMilliDeg, TqCertifiedAngleTrig& out) {
    // The unsigned view turns a negative heading into a huge number, so one comparison refuses
    // both sides of the range: -1 becomes 4294967295.
    if (static_cast<std::uint32_t>(headingMilliDeg) > 359999u) return false;
    if (headingMilliDeg % 30000 != 0) return qTqCertifiedAngleTrig(headingMilliDeg, out);
    // The twelve catalogue headings take exact values: 0, 1/2, 1 are exact doubles and
    // sqrt(3)/2 gets a two-step bracket around the double nearest it.
    const int k = headingMilliDeg / 30000;
    enum Mag { kZero, kHalf, kOne, kRoot };
    static constexpr Mag kCosMag[12] = {kOne, kRoot, kHalf, kZero, kHalf, kRoot,
                                        kOne, kRoot, kHalf, kZero, kHalf, kRoot};
    static constexpr int kCosSign[12] = {1, 1, 1, 0, -1, -1, -1, -1, -1, 0, 1, 1};
    static constexpr int kSinSign[12] = {0, 1, 1, 1, 1, 1, 0, -1, -1, -1, -1, -1};
    const double root3 = 1.7320508075688772;
    const double rootLo = gTqStepDown(gTqStepDown(root3) / 2.0);
    const double rootHi = gTqStepUp(gTqStepUp(root3) / 2.0);
    auto fill = [&](Mag m, int sign, double& nominal, double& lo, double& hi) {
        double mLo = 0.0;
        double mHi = 0.0;
        double mNom = 0.0;
        switch (m) {
            case kZero: break;
            case kHalf: mLo = mHi = mNom = 0.5; break;
            case kOne: mLo = mHi = mNom = 1.0; break;
            case kRoot:
                mLo = rootLo;
                mHi = rootHi;
                mNom = 0.8660254037844386;
                break;
        }
        if (sign == 0) {
            nominal = lo = hi = 0.0;
        } else if (sign > 0) {
            nominal = mNom;
            lo = mLo;
            hi = mHi;
        } else {
            nominal = -mNom;
            lo = -mHi;
            hi = -mLo;
        }
    };
    TqCertifiedAngleTrig t;
    fill(kCosMag[k], kCosSign[k], t.cos, t.cosLo, t.cosHi);
    // A sine is the cosine 90 degrees earlier, which is three table steps back with wraparound.
    // For 30000, k = 1 reads entry 10, kHalf, with sign 1, which gives 0.5.
    fill(kCosMag[k < 3 ? k + 9 : k - 3], kSinSign[k], t.sin, t.sinLo, t.sinHi);
    out = t;
    return true;
}

// The null test comes first, so later code may dereference the descriptor. The trigonometry is
// thrown away: a heading counts as valid when it can be certified.
bool qTqAnalyticPlacedSolidValid(const TqAnalyticPlacedSolid& solid) {
    TqCertifiedAngleTrig trig;
    return solid.descriptor != nullptr && qTqAnalyticCoordInRange(solid.xUm2) && qTqAnalyticCoordInRange(solid.zUm2) &&
           qTqAnalyticCoordInRange(solid.baseYUm2) && (solid.verticalSign == 1 || solid.verticalSign == -1) &&
           qTqAnalyticHeadingTrig(solid.headingMilliDeg, trig);
}

// Turns by x' = x cos + z sin and z' = -x sin + z cos, in intervals. The quarter-turn shortcut in
// qNonConvexApexBounds and the inverse turn in qTqAnalyticPlacedPartSupport follow this sign
// convention, so the three must change together.
bool qTqAnalyticRotateLocalPoint(const TqCertifiedAngleTrig& trig, std::int64_t x, std::int64_t z, TqInterval& outX,
                                 TqInterval& outZ) {
    const TqInterval cosI{trig.cosLo, trig.cosHi};
    const TqInterval sinI{trig.sinLo, trig.sinHi};
    outX = gTqIntervalAdd(gTqIntervalScale(gD(x), cosI), gTqIntervalScale(gD(z), sinI));
    outZ = gTqIntervalAdd(gTqIntervalScale(-gD(x), sinI), gTqIntervalScale(gD(z), cosI));
    return qTqIntervalValid(outX) && qTqIntervalValid(outZ);
}

std::uint64_t gTqAnalyticPartCount(const TqAnalyticShapeDescriptor& descriptor) {
    switch (descriptor.kind) {
        case TqAnalyticShapeKind::lPrism:
        case TqAnalyticShapeKind::polygonPrism: return descriptor.footprintTriangles.size();
        case TqAnalyticShapeKind::apexShape: return descriptor.qApexConvex ? 1 : descriptor.apexTriangles.size();
        default: return 1;
    }
}

bool qTqAnalyticPlacedSolidBounds(const TqAnalyticPlacedSolid& solid, TqAnalyticBoxUm2& out) {
    out = {};
    if (!qTqAnalyticPlacedSolidValid(solid)) return false;
    const TqAnalyticShapeDescriptor& d = *solid.descriptor;
    if (qNonConvexApex(d)) {
        // One pass over the level vertices rather than one box per boundary triangle.
        if (!qNonConvexApexBounds(solid, out)) return false;
    } else {
        const std::uint64_t n = gTqAnalyticPartCount(d);
        if (n == 0) return false;
        oStartEmpty(out);
        for (std::uint64_t i = 0; i < n; ++i) {
            TqAnalyticBoxUm2 part;
            if (!qPartBoundsFromSupports({&d, i}, solid, part)) return false;
            oTakeIn(out, part.minX, part.maxX, part.minY, part.maxY, part.minZ, part.maxZ);
        }
    }
    // Strict comparisons refuse a box without volume as well as an inverted one;
    // qTqAnalyticPlacedPartBounds is looser for single parts.
    return out.minX < out.maxX && out.minY < out.maxY && out.minZ < out.maxZ && qBoxInRange(out);
}

bool qTqAnalyticPlacedPartBounds(const TqAnalyticPartRef& part, const TqAnalyticPlacedSolid& solid,
                                 TqAnalyticBoxUm2& out) {
    if (part.descriptor == nullptr) return false;
    // A part may be flat, for example a horizontal boundary triangle with minY equal to maxY, so
    // equal ends pass here and the support route refuses only inverted ones.
    if (qNonConvexApex(*part.descriptor)) {
        if (!qTriangleBounds(part, solid, out)) return false;
    } else if (!qPartBoundsFromSupports(part, solid, out) || out.minX > out.maxX || out.minY > out.maxY ||
               out.minZ > out.maxZ) {
        return false;
    }
    return qBoxInRange(out);
}

// The support is the largest dot product of the direction with any point of the part. Instead of
// turning the part, the direction is turned back into the local frame, and the position then adds
// dx * xUm2 + dz * zUm2.
bool qTqAnalyticPlacedPartSupport(const TqAnalyticPartRef& part, const TqAnalyticPlacedSolid& solid, double dx,
                                  double dy, double dz, TqInterval& out) {
    TqCertifiedAngleTrig trig;
    if (part.descriptor == nullptr || !qTqAnalyticHeadingTrig(solid.headingMilliDeg, trig)) return false;
    const TqAnalyticShapeDescriptor& d = *part.descriptor;
    const double px = gD(solid.xUm2);
    const double pz = gD(solid.zUm2);
    double exact = 0.0;
    // A sphere and a convex apexShape have a single part, index 0; any other index falls through
    // to the general path.
    if (part.partIndex == 0 && qExactAxisSupport(d, solid.headingMilliDeg, dx, dy, dz, exact)) {
        const double v = exact + dx * px + dz * pz;  // integers far below 2^53: exact
        out = {v, v};
        return true;
    }
    TqIntervalBox3 local;
    if (d.kind == TqAnalyticShapeKind::sphere) {
        local = gTqIntervalBox3Point(dx, dy, dz);
    } else {
        const TqInterval cosI{trig.cosLo, trig.cosHi};
        const TqInterval sinI{trig.sinLo, trig.sinHi};
        // This is the inverse of qTqAnalyticRotateLocalPoint: at heading 90000 the direction (1,
        // 0, 0) becomes (0, 0, 1), since local Z then points along spider X.
        const TqInterval lx = gTqIntervalSub(gTqIntervalScale(dx, cosI), gTqIntervalScale(dz, sinI));
        const TqInterval lz = gTqIntervalAdd(gTqIntervalScale(dx, sinI), gTqIntervalScale(dz, cosI));
        local = gTqIntervalBox3(lx, {dy, dy}, lz);
    }
    TqInterval s;
    if (!qTqAnalyticLocalPartSupport(part, local, s)) return false;
    const TqInterval shift = gTqIntervalAdd(gTqIntervalAround(dx * px), gTqIntervalAround(dz * pz));
    out = gTqIntervalAdd(s, shift);
    return std::isfinite(out.lo) && std::isfinite(out.hi);
}

bool qTqAnalyticFootprintVertexAtHeading(const TqAnalyticShapeDescriptor& descriptor, std::int32_t headingMilliDeg,
                                         std::uint64_t index, TqInterval& outX, TqInterval& outZ) {
    if (index >= descriptor.footprintUm2.size()) return false;
    // A row for the heading decides the answer: if its vertex count differs from the footprint,
    // the call fails instead of falling back to trigonometry.
    for (const TqAnalyticHeadingVertices& row : descriptor.headingTable) {
        if (row.headingMilliDeg != static_cast<std::uint32_t>(headingMilliDeg)) continue;
        if (row.vertices.size() != descriptor.footprintUm2.size()) return false;
        const TqAnalyticVertexBoxUm2& b = row.vertices[index];
        outX = {gD(b.minX), gD(b.maxX)};
        outZ = {gD(b.minZ), gD(b.maxZ)};
        return true;
    }
    TqCertifiedAngleTrig trig;
    if (!qTqAnalyticHeadingTrig(headingMilliDeg, trig)) return false;
    const TqAnalyticPointUm2& p = descriptor.footprintUm2[index];
    return qTqAnalyticRotateLocalPoint(trig, p.x, p.z, outX, outZ);
}

bool qTqAnalyticPlacedFullBaseFootprint(const TqAnalyticPlacedSolid& solid, TqAnalyticPlacedFootprint& out) {
    out.qRound = false;
    out.xUm2 = out.zUm2 = out.radiusUm2 = 0;
    std::vector<TqAnalyticVertexBoxUm2>().swap(out.vertices);
    if (!qTqAnalyticPlacedSolidValid(solid) || !solid.descriptor->qFullBaseFootprint) return false;
    const TqAnalyticShapeDescriptor& d = *solid.descriptor;
    out.xUm2 = solid.xUm2;
    out.zUm2 = solid.zUm2;
    if (d.kind == TqAnalyticShapeKind::cylinder || d.kind == TqAnalyticShapeKind::frustum) {
        out.qRound = true;
        out.radiusUm2 = d.boundsUm2.maxX;
        return out.radiusUm2 > 0;
    }
    if (d.footprintUm2.size() < 3) return false;
    bool qTable = false;
    // This repeats the search of qTqAnalyticFootprintVertexAtHeading to learn whether its
    // intervals will be stored integers or computed values, as the two are added to the position
    // differently.
    for (const TqAnalyticHeadingVertices& row : d.headingTable) {
        if (row.headingMilliDeg == static_cast<std::uint32_t>(solid.headingMilliDeg)) {
            qTable = true;
            break;
        }
    }
    out.vertices.reserve(d.footprintUm2.size());
    const double px = gD(solid.xUm2);
    const double pz = gD(solid.zUm2);
    for (std::uint64_t i = 0; i < d.footprintUm2.size(); ++i) {
        TqInterval ox;
        TqInterval oz;
        if (!qTqAnalyticFootprintVertexAtHeading(d, solid.headingMilliDeg, i, ox, oz)) return false;
        // Plain addition keeps whole numbers whole, so floor and ceiling leave them alone: a
        // stored [10, 12] at position 5 gives 15..17.
        if (qTable) {
            // Stored integer boxes plus an integer position: exact.
            ox = {ox.lo + px, ox.hi + px};
            oz = {oz.lo + pz, oz.hi + pz};
        } else {
            ox = gTqIntervalAdd(ox, {px, px});
            oz = gTqIntervalAdd(oz, {pz, pz});
        }
        if (!qTqIntervalValid(ox) || !qTqIntervalValid(oz)) return false;
        TqAnalyticVertexBoxUm2 v;
        if (!qFloorInRange(ox.lo, v.minX) || !qCeilInRange(ox.hi, v.maxX) || !qFloorInRange(oz.lo, v.minZ) ||
            !qCeilInRange(oz.hi, v.maxZ)) {
            return false;
        }
        out.vertices.push_back(v);
    }
    return true;
}

}  // namespace zarncli
