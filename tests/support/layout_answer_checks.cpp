/*
 * Judges a finished layout by recomputing what it claims and collecting a line of text for each
 * disagreement. The entry function at the end derives the arm's sizes, splits the placed rects by
 * spider, and runs the placement, clearance, count, end state and summary checks over one shared
 * fault collector. The checks do not stop at the first fault, so one bad rect can show up in
 * several lines. Clearance takes one of two paths: whole-micrometre footprint gaps for native
 * quarter-turn pairs, and distances between reference solids for the rest.
 */
#include "support/layout_answer_checks.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "factory/layout_geometry.h"
#include "factory/layout_metrics.h"
#include "factory/mold_orientation.h"
#include "geometry/analytic_descriptor.h"
#include "support/geometry_reference.h"

namespace zarntest {
namespace {

// Positions are printed in micrometres and the angle in thousandths of a degree, as the rect
// stores them.
std::string gRectText(const TqFootprintRect& rect) {
    return "mold " + std::to_string(rect.moldIndex) + " at (" + std::to_string(rect.xUm) + ", " +
           std::to_string(rect.yUm) + ") angle " + std::to_string(rect.angleMilliDeg);
}

// The arm's own sizes, never the ones the answer reports about itself.
struct TqArmFrame {
    TqArmSpec active;  // with the answer's riser in force
    std::int64_t spiderRadiusUm = 0;
    double sphereRadiusMm = 0;
    double gapMm = 0;
};

// The layout helpers read their sizes from a result, so they are given a bare one that holds only
// the spider radius from the arm and the riser height from the answer. Passing the answer itself
// would let its own reported sizes decide whether it passes.
TqArmFrame gArmFrame(const TqLayoutResult& result, const TqLayoutAnswerContext& context) {
    TqLayoutResult bare;
    bare.spiderRadiusUm = context.arm.gSpiderDiameterUm() / 2;
    bare.offsetArmRiserHeightUm = result.offsetArmRiserHeightUm;
    TqArmFrame frame;
    frame.active = gLayoutActiveArm(bare, context.arm);
    frame.spiderRadiusUm = bare.spiderRadiusUm;
    frame.sphereRadiusMm = static_cast<double>(gLayoutSphereRadiusUm(bare, context.arm)) / 1000.0;
    // With the dead height rule off the gap is zero, and this feeds into the height range of each
    // mold.
    frame.gapMm =
        context.rules.qUseCenterDeadHeight ? static_cast<double>(gLayoutCenterGapUm(bare, context.arm)) / 1000.0 : 0.0;
    return frame;
}

// Null means the index is negative or past the last mold. Callers must test for it before using
// the mold.
const TqMold* gMoldOf(const TqLayoutAnswerContext& context, const TqFootprintRect& rect) {
    if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= context.molds.size()) return nullptr;
    return &context.molds[static_cast<std::size_t>(rect.moldIndex)];
}

// Gives the mold's lowest and highest point in millimetres for its spider. A negative mold height
// is treated as zero.
void oHeightRange(const TqArmFrame& frame, const TqMold& mold, bool upper, double& low, double& high) {
    oMoldHRangeMm(upper, frame.active, frame.gapMm, std::max(static_cast<double>(mold.heightUm) / 1000.0, 0.0), low,
                  high);
}

// The mold as independent solids that each hold its true shape: the sampled surface of a
// generated shape or of a native box or drum; for an imported mold, the exact occupied cells of
// its search grid and of its refine grid, both conservative covers of the same object, so that
// a pair proven apart at either level is apart.
std::vector<TqReferenceSolid> gSolids(const TqArmFrame& frame, const TqMold& mold, const TqFootprintRect& rect,
                                      bool upper, bool& qSampled) {
    double low = 0;
    double high = 0;
    oHeightRange(frame, mold, upper, low, high);
    // The solid is drawn from the spider outwards. On the lower spider of a two-spider arm it
    // starts at the high end and runs down: a range of -400 to -100 starts at -100 and covers 300
    // mm downwards.
    const Real base = upper || frame.active.qSingleSpider() ? low : high;
    const Real sign = upper || frame.active.qSingleSpider() ? 1 : -1;
    if (zarncli::qTqMoldHasUsableGeometryAsset(mold)) {
        const zarncli::TqGeometryAsset& asset = *mold.geometryAsset;
        if (asset.analytic) {
            // The flag is only ever set here, not cleared, so a caller can pass the same variable
            // for both molds of a pair and learn whether either one was sampled.
            qSampled = true;
            return {gSampledSolid(gLocalShape(asset.analytic->definition), rect, base, sign)};
        }
        // Headings must match exactly; there is no nearest-row fallback. A missing row or a
        // missing grid ends in the empty list below.
        for (const zarncli::TqGeometryOrientation& row : asset.orientations) {
            if (row.angleMilliDeg != rect.angleMilliDeg) continue;
            const zarncli::TqGeometryVoxelGrid* search = zarncli::gTqGeometryVoxelGrid(asset, row.searchMember);
            const zarncli::TqGeometryVoxelGrid* refine = zarncli::gTqGeometryVoxelGrid(asset, row.refineMember);
            if (search == nullptr || refine == nullptr) break;
            TqFootprintRect turned = rect;
            // A row's grid may already be stored turned, so only the remaining turn is applied.
            // Adding a full turn before the second remainder keeps the result in 0 to 359999: a
            // rect at 0 with a grid at 90000 gives -90000, which becomes 270000.
            turned.angleMilliDeg = ((rect.angleMilliDeg - row.gridAngleMilliDeg) % 360000 + 360000) % 360000;
            // Search comes first and refine second in both molds of a pair, because the distance
            // function matches levels by position.
            return {gCellSolid(*search, turned, base, sign), gCellSolid(*refine, turned, base, sign)};
        }
        return {};  // no grids at this heading: reported by the caller
    }
    qSampled = true;
    TqLocalShape shape;
    shape.height = static_cast<Real>(mold.heightUm) / 1000;
    // Dividing micrometres by 2000 gives half the side in millimetres, so 400000 becomes 200 and
    // the outline is centred on the origin.
    const Real a = static_cast<Real>(mold.footprintXUm) / 2000;
    const Real c = static_cast<Real>(mold.footprintZUm) / 2000;
    if (mold.qCircleFootprint) {
        // A drum takes its diameter from the X footprint, and its outline stays empty, which marks
        // the shape as a disk.
        shape.radius = a;
    } else {
        shape.outline = {{-a, -c}, {a, -c}, {a, c}, {-a, c}};
    }
    return {gSampledSolid(shape, rect, base, sign)};
}

// The largest distance any level pair proves, looked for up to `enough`.
Real gProvenDistance(const std::vector<TqReferenceSolid>& a, const std::vector<TqReferenceSolid>& b, Real enough,
                     Real limit) {
    // Each level gives a lower bound on the true distance, so the larger one may be used. A mold
    // with a single solid is compared with both levels of the other, because its index is held at
    // the last entry. Neither list may be empty, as size() - 1 would wrap around. The loop ends
    // early once `enough` is reached, which saves the refine pass.
    Real best = -INFINITY;
    for (std::size_t k = 0; k < std::max(a.size(), b.size()) && best < enough; ++k) {
        best = std::max(best, gReferenceDistance(a[std::min(k, a.size() - 1)], b[std::min(k, b.size() - 1)], limit));
    }
    return best;
}

class TqFaults {
public:
    void oAdd(std::string line) { lines_.push_back(std::move(line)); }
    // Callable only on an expiring collector, since it moves the lines out and leaves the object
    // spent.
    std::vector<std::string> gLines() && { return std::move(lines_); }

private:
    std::vector<std::string> lines_;
};

void oCheckPlacements(const TqLayoutAnswerContext& context, const TqArmFrame& frame,
                      const std::vector<TqFootprintRect>& rects, bool upper, TqFaults& faults) {
    for (const TqFootprintRect& rect : rects) {
        const TqMold* mold = gMoldOf(context, rect);
        if (mold == nullptr) {
            faults.oAdd("placed rect names no mold: " + gRectText(rect));
            continue;
        }
        // A native footprint keeps the mold's size, turned by its quarter turn.
        if (!zarncli::qTqMoldHasUsableGeometryAsset(*mold) && rect.angleMilliDeg % 90000 == 0) {
            // An odd number of quarter turns swaps the sides: a 400 x 500 mold at 90000 must be
            // 500 wide and 400 deep, while at 180000 it is 400 x 500 again. A drum is compared by
            // width alone.
            const bool qTurned = rect.angleMilliDeg / 90000 % 2 == 1 && !mold->qCircleFootprint;
            const std::int64_t w = qTurned ? mold->footprintZUm : mold->footprintXUm;
            const std::int64_t h = qTurned ? mold->footprintXUm : mold->footprintZUm;
            if (rect.wUm != w || (!mold->qCircleFootprint && rect.hUm != h))
                faults.oAdd("footprint size differs from the mold: " + gRectText(rect));
        }
        double low = 0;
        double high = 0;
        oHeightRange(frame, *mold, upper, low, high);
        if (context.rules.qRequireEnvelope &&
            !qRectWithinEnvelope3d(rect, upper, low, high, frame.active, frame.sphereRadiusMm))
            faults.oAdd("outside the arm envelope: " + gRectText(rect));
        if (!context.rules.qAllowOverhangWithinEnvelope && !qRectInsideCircle(rect, frame.spiderRadiusUm))
            faults.oAdd("outside the spider: " + gRectText(rect));
    }
}

void oCheckClearances(const TqLayoutAnswerContext& context, const TqArmFrame& frame,
                      const std::vector<TqFootprintRect>& rects, bool upper, TqFaults& faults) {
    // A negative minimum counts as zero.
    const std::int64_t clearanceUm = std::max<std::int64_t>(context.rules.moldToMoldClearanceMinUm, 0);
    const Real clearanceMm = static_cast<Real>(clearanceUm) / 1000;
    // The list holds one spider's rects, so molds on different spiders are not compared. Starting
    // j after i takes each pair once.
    for (std::size_t i = 0; i < rects.size(); ++i) {
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const TqMold* a = gMoldOf(context, rects[i]);
            const TqMold* b = gMoldOf(context, rects[j]);
            // The placement check has already reported a rect without a mold.
            if (a == nullptr || b == nullptr) continue;
            // One asset mold or one free angle is enough to send the pair to the reference solids.
            const bool qNative = !zarncli::qTqMoldHasUsableGeometryAsset(*a) &&
                                 !zarncli::qTqMoldHasUsableGeometryAsset(*b) && rects[i].angleMilliDeg % 90000 == 0 &&
                                 rects[j].angleMilliDeg % 90000 == 0;
            if (qNative) {
                const std::int64_t gapUm = gPairClearanceUm(rects[i], rects[j]);
                // Both values are whole micrometres, so a gap equal to the minimum passes without
                // any tolerance.
                if (gapUm < clearanceUm)
                    faults.oAdd("footprints " + std::to_string(gapUm) + " um apart: " + gRectText(rects[i]) + " and " +
                                gRectText(rects[j]));
                continue;
            }
            bool qSampled = false;
            const std::vector<TqReferenceSolid> sa = gSolids(frame, *a, rects[i], upper, qSampled);
            const std::vector<TqReferenceSolid> sb = gSolids(frame, *b, rects[j], upper, qSampled);
            if (sa.empty() || sb.empty()) {
                faults.oAdd("no reference solid at the heading of " + gRectText(rects[i]) + " or " +
                            gRectText(rects[j]));
                continue;
            }
            // For a 300 mm minimum the floor is 299.25 mm when either solid is sampled, and the
            // full 300 mm when both are made of cells.
            const Real floorMm = clearanceMm - (qSampled ? kSampledSurfaceSlackMm : 0);
            // The search limit lies 1 mm above the minimum, so it is above the floor too. A pair
            // farther apart comes back as infinity and passes.
            const Real distance = gProvenDistance(sa, sb, floorMm, clearanceMm + 1);
            if (distance < floorMm)
                faults.oAdd("solids " + std::to_string(static_cast<double>(distance)) +
                            " mm apart: " + gRectText(rects[i]) + " and " + gRectText(rects[j]));
        }
    }
}

// The end state as the front door must have rebuilt it from the placed rects.
void oCheckEndState(const TqLayoutResult& result, const TqLayoutAnswerContext& context,
                    const std::vector<TqFootprintRect>& upper, const std::vector<TqFootprintRect>& lower,
                    TqFaults& faults) {
    std::vector<TqMoldPlacement> end;
    // Upper rects go first, then lower ones. The order matters because the vectors are compared
    // element by element below.
    for (const auto* list : {&upper, &lower}) {
        for (const TqFootprintRect& rect : *list) {
            if (rect.moldIndex < 0 || static_cast<std::size_t>(rect.moldIndex) >= context.solveList.size()) continue;
            end.push_back({context.solveList[static_cast<std::size_t>(rect.moldIndex)],
                           rect.angleMilliDeg,
                           {list == &upper, rect.xUm, rect.yUm}});
        }
    }
    if (result.endPlacements != end) faults.oAdd("end placements differ from the placed rects");
    std::int32_t removals = 0;
    std::int32_t mounts = 0;
    // An unchanged mold costs nothing, a missing one is a removal, and a moved or turned one is a
    // removal plus a mount. If A and B were there and the end has A moved and a new C, the counts
    // are two removals and two mounts, C being added by the next loop.
    for (const TqMoldPlacement& b : context.begin) {
        const auto e = std::find_if(end.begin(), end.end(), [&](const auto& p) { return p.iTqMold == b.iTqMold; });
        if (e == end.end()) {
            ++removals;
        } else if (!(*e == b)) {
            ++removals;
            ++mounts;
        }
    }
    for (const TqMoldPlacement& e : end) {
        if (std::none_of(context.begin.begin(), context.begin.end(),
                         [&](const auto& b) { return b.iTqMold == e.iTqMold; }))
            ++mounts;
    }
    if (result.endUnmountCount != removals || result.endMountCount != mounts)
        faults.oAdd("change counts " + std::to_string(result.endUnmountCount) + "/" +
                    std::to_string(result.endMountCount) + ", rebuilt " + std::to_string(removals) + "/" +
                    std::to_string(mounts));
    if (result.endRiserHeightUm != result.offsetArmRiserHeightUm) faults.oAdd("end riser differs from the answer's");
}

void oCheckCounts(const TqLayoutResult& result, const TqLayoutAnswerContext& context, std::size_t placed,
                  const std::vector<TqFootprintRect>& all, TqFaults& faults) {
    std::int64_t requested = 0;
    // When quantities are given there must be one for each mold, because they are read by mold
    // index.
    for (std::size_t i = 0; i < context.molds.size(); ++i)
        requested += context.quantities.empty() ? 1 : context.quantities[i];
    if (result.requestedCount != requested)
        faults.oAdd("requested " + std::to_string(result.requestedCount) + ", asked " + std::to_string(requested));
    if (static_cast<std::size_t>(result.placedCount) != placed)
        faults.oAdd("placed count " + std::to_string(result.placedCount) + " for " + std::to_string(placed) + " rects");
    // Every requested copy has to be accounted for, either as a rect or as an unplaced index.
    if (static_cast<std::int64_t>(placed + result.unplacedRectIndexes.size()) != requested)
        faults.oAdd("placed + unplaced = " + std::to_string(placed + result.unplacedRectIndexes.size()) +
                    ", requested " + std::to_string(requested));
    std::vector<int> copies(context.molds.size(), 0);
    double kg = 0;
    for (const TqFootprintRect& rect : all) {
        if (gMoldOf(context, rect) == nullptr) continue;
        const auto i = static_cast<std::size_t>(rect.moldIndex);
        // Counted before comparing, so with a quantity of 2 the third copy is the first to be
        // reported.
        if (++copies[i] > (context.quantities.empty() ? 1 : context.quantities[i]))
            faults.oAdd("more copies placed than asked: " + gRectText(rect));
        // A negative weight counts as zero and cannot offset the load of other molds.
        kg += std::max(context.molds[i].weightKg, 0.0);
    }
    // A limit of zero or less turns the weight check off. The small margin absorbs rounding in the
    // floating-point sum.
    if (context.arm.maxLoadWeightKg > 0 && kg > context.arm.maxLoadWeightKg + 0.0001)
        faults.oAdd("placed weight " + std::to_string(kg) + " kg above the limit");
}

void oCheckGeometrySummary(const TqLayoutResult& result, TqFaults& faults) {
    if (result.geometryViolationCount != 0)
        faults.oAdd("geometryViolationCount " + std::to_string(result.geometryViolationCount));
    // The violation count above must be zero in any answer; conflicts and geometry diagnostics
    // count as faults only in one that calls itself feasible.
    if (!result.feasible) return;
    if (result.pairConflictCount != 0 || result.envelopeConflictCount != 0)
        faults.oAdd("feasible answer with geometry conflicts");
    for (const TqLayoutDiagnostic& d : result.diagnostics) {
        if (d.code == TqLayoutDiagnosticCode::GeometryPairConflict ||
            d.code == TqLayoutDiagnosticCode::GeometryEnvelopeConflict ||
            d.code == TqLayoutDiagnosticCode::GeometryDeadlineExpired)
            faults.oAdd("feasible answer with a geometry diagnostic");
    }
}

}  // namespace

std::vector<std::string> gLayoutAnswerFaults(const TqLayoutResult& result, const TqLayoutAnswerContext& context) {
    TqFaults faults;
    const TqArmFrame frame = gArmFrame(result, context);
    // If either spider list has rects, those two lists are used and `placedRects` is not read for
    // positions. Otherwise `placedRects` is taken as the upper spider and the lower list is empty.
    const bool qDual = !result.upperPlacedRects.empty() || !result.lowerPlacedRects.empty();
    const std::vector<TqFootprintRect>& upper = qDual ? result.upperPlacedRects : result.placedRects;
    const std::vector<TqFootprintRect>& lower = result.lowerPlacedRects;
    if (frame.active.qSingleSpider() && !lower.empty()) faults.oAdd("molds on the lower spider of a single-spider arm");
    // Copies and weight are limits of the whole arm, so the count check needs both spiders
    // together.
    std::vector<TqFootprintRect> all = upper;
    all.insert(all.end(), lower.begin(), lower.end());
    oCheckPlacements(context, frame, upper, true, faults);
    oCheckPlacements(context, frame, lower, false, faults);
    oCheckClearances(context, frame, upper, true, faults);
    oCheckClearances(context, frame, lower, false, faults);
    oCheckCounts(result, context, all.size(), all, faults);
    if (!context.solveList.empty()) oCheckEndState(result, context, upper, lower, faults);
    oCheckGeometrySummary(result, faults);
    return std::move(faults).gLines();
}

}  // namespace zarntest
