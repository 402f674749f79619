/*
 * Draws the molds of a layout as a flat plan and marks where their weight balances. Each panel
 * scales footprints from micrometres to pixels about its disc centre, tests them one by one for a
 * violation, and sums weights and moments in the same loop, so the balance mark can only be drawn
 * after it. The panels of a picture share one context, whose pointers borrow from the document,
 * the masterdata and a local arm. Those must outlive the drawing calls.
 */
#include "workbook/spider_plan.h"

#include <algorithm>

#include "factory/layout_geometry.h"
#include "factory/layout_metrics.h"
#include "workbook/layout_rules.h"

namespace {

// Colours are packed as 0xBBGGRR: crimson, RGB (220, 20, 60), is written 0x3C14DC.
constexpr std::uint32_t kDiscFill = 0xFCF8F2;
constexpr std::uint32_t kDiscOutline = 0xB48246;
constexpr std::uint32_t kCrossHair = 0xDEC4B0;
constexpr std::uint32_t kCrimson = 0x3C14DC;

// The empty list is static, so the returned reference stays valid after the call even when no list
// was given.
const std::vector<TqMold>& gMoldsOrNone(const std::vector<TqMold>* molds) {
    static const std::vector<TqMold> kNone;
    return molds != nullptr ? *molds : kNone;
}

// Without a masterdata arm neither the envelope nor the centre-gap test runs, and nothing is
// marked. Otherwise the mold's visual height first gives the range low to high that the envelope
// test needs; the gap test runs only for a rect that passed the envelope.
bool qViolates(const TqPlanPanelContext& context, const TqFootprintRect& rect, bool qFromAbove) {
    if (context.masterArm == nullptr) return false;
    const std::vector<TqMold>& molds = gMoldsOrNone(context.layoutMolds);
    double low = 0;
    double high = 0;
    oMoldHRangeMm(qFromAbove, context.activeArm, context.centreGapMm, gVisualHeightMm(molds, rect.moldIndex), low,
                  high);
    if (!qRectWithinEnvelope3d(rect, qFromAbove, low, high, context.activeArm, context.sphereRadiusMm)) return true;
    return qRectInvadesCenterGap(rect, qFromAbove, context.centreGapMm, molds);
}

}  // namespace

void oDrawSpiderPlanPanel(const TqPlanPanelContext& context, const std::vector<TqFootprintRect>& rects,
                          bool qFromAbove, double left, double width) {
    // Leaves at least 14 pixels on either side and caps the radius. A 693-wide panel would allow
    // 332.5 and a 1416-wide one 694, so both get 325 and share one scale.
    const double r = std::min(325.0, (width - 28) / 2);
    const double cx = left + width / 2;
    const double cy = kPlanDiscCentreRow;
    // Canvas rows grow downward, so -1 puts positive y at the top when seen from above; +1 mirrors
    // it for the view from below.
    const double sign = qFromAbove ? -1.0 : 1.0;
    // Pixels per millimetre. With r = 325 and a spider radius of 1300 mm, s is 0.25, and a mold at
    // x = 400 mm lies 100 pixels right of the centre.
    const double s = r / context.spiderRadiusMm;
    TqRasterCanvas* canvas = context.canvas;
    if (canvas != nullptr) {
        oDrawFilledEllipse(*canvas, gPixelFromReal(cx - r), gPixelFromReal(cy - r), gPixelFromReal(cx + r),
                           gPixelFromReal(cy + r), kDiscFill, kDiscOutline, 2);
        oDrawLine(*canvas, gPixelFromReal(cx - r), kPlanDiscCentreRow, gPixelFromReal(cx + r), kPlanDiscCentreRow,
                  kCrossHair, 1);
        oDrawLine(*canvas, gPixelFromReal(cx), gPixelFromReal(cy - r), gPixelFromReal(cx), gPixelFromReal(cy + r),
                  kCrossHair, 1);
    }
    const std::vector<TqMold>& layoutMolds = gMoldsOrNone(context.layoutMolds);
    const std::vector<TqMold>& masterMolds = gMoldsOrNone(context.masterMolds);
    double totalKg = 0;
    double sumX = 0;
    double sumY = 0;
    for (const TqFootprintRect& rect : rects) {
        const double x = static_cast<double>(rect.xUm) / 1000;
        const double y = static_cast<double>(rect.yUm) / 1000;
        if (canvas != nullptr) {
            const double px = cx + s * x;
            const double py = cy + sign * s * y;
            const double pw = s * (static_cast<double>(rect.wUm) / 1000);
            const double ph = s * (static_cast<double>(rect.hUm) / 1000);
            const bool qViolation = qViolates(context, rect, qFromAbove);
            const std::uint32_t fill = gMoldFillColor(masterMolds, rect.moldIndex);
            // A violation changes only the edge; the fill keeps the mold's colour so it can still
            // be recognised.
            const std::uint32_t edge = qViolation ? kCrimson : gMoldEdgeColor(masterMolds, rect.moldIndex);
            const std::int32_t edgeWidth = qViolation ? 3 : 2;
            // xUm and yUm are the footprint's centre. Each corner is rounded from its real
            // position, so rounding errors do not add up.
            const std::int32_t x0 = gPixelFromReal(px - pw / 2);
            const std::int32_t y0 = gPixelFromReal(py - ph / 2);
            const std::int32_t x1 = gPixelFromReal(px + pw / 2);
            const std::int32_t y1 = gPixelFromReal(py + ph / 2);
            if (rect.qCircle) {
                oDrawFilledEllipse(*canvas, x0, y0, x1, y1, fill, edge, edgeWidth);
            } else {
                oDrawFilledRect(*canvas, x0, y0, x1, y1, fill, edge, edgeWidth);
            }
        }
        // Weights come from the layout's own molds, while the colours above come from the
        // masterdata.
        const double m = gPlacedRectWeightKg(layoutMolds, rect);
        totalKg += m;
        sumX += m * x;
        sumY += m * y;
    }
    // No rects, or only weightless ones, leave nothing to divide by, so no mark is drawn. Example:
    // 100 kg at x = -300 and 300 kg at x = 100 give sumX = 0, and the mark sits on the vertical
    // cross hair.
    if (totalKg > 0) {
        const std::int32_t gx = gPixelFromReal(cx + s * sumX / totalKg);
        const std::int32_t gy = gPixelFromReal(cy + sign * s * sumY / totalKg);
        oDrawRectOutline(canvas, gx - 6, gy - 6, gx + 6, gy + 6, kCrimson);
        oDrawRectOutline(canvas, gx - 3, gy - 3, gx + 3, gy + 3, kCrimson);
    }
}

TqRasterCanvasSlot gLayoutPlanCanvas(const TqWorkbookData& masterdata, const TqLayoutDoc& doc) {
    TqRasterCanvasSlot slot = gNewRasterCanvas(kLayoutPictureWidth, kLayoutPictureHeight);
    if (!slot) return slot;
    const TqLayoutResult& result = doc.layout;
    const bool qFinal = qTqLayoutFinal(result);
    oDrawFilledRect(*slot, 0, 0, kLayoutPictureWidth, 8, 0x9E6E2B, 0x9E6E2B, 1);
    oDrawFilledRect(*slot, 1000, 16, 1462, 58, qFinal ? 0xEDF3E7 : 0xECECFD, qFinal ? 0x5A7A24 : 0x2626DC, 2);

    const std::optional<TqArmSpec> arm = gLayoutArmInForce(doc, masterdata);
    TqPlanPanelContext context;
    context.canvas = slot.get();
    context.spiderRadiusMm = std::max(static_cast<double>(result.spiderRadiusUm) / 1000, 1.0);
    // Points into the local optional, which lives until the panels are drawn.
    context.masterArm = arm ? &*arm : nullptr;
    context.activeArm = arm ? gLayoutActiveArm(result, *arm) : TqArmSpec{};
    context.centreGapMm = static_cast<double>(std::max<std::int64_t>(result.centerGapUm, 0)) / 1000;
    // The envelope sphere is never taken smaller than the spider: a stored radius of 0 with a 1300
    // mm spider gives 1300.
    context.sphereRadiusMm =
        std::max(context.spiderRadiusMm, std::max(static_cast<double>(result.sphereRadiusUm) / 1000, 1.0));
    context.layoutMolds = &doc.molds;
    context.masterMolds = &masterdata.molds;
    // An unknown arm falls to the two-panel case. Both layouts span columns 42 to 1458, the pair
    // with 30 pixels between them.
    if (arm && arm->qSingleSpider()) {
        oDrawSpiderPlanPanel(context, gUpperPlacedRects(result), true, 42, 1416);
    } else {
        oDrawSpiderPlanPanel(context, gUpperPlacedRects(result), true, 42, 693);
        oDrawSpiderPlanPanel(context, gLowerPlacedRects(result), false, 765, 693);
    }
    return slot;
}

void oWriteLayout2dPicture(std::wstring_view bmpPath, const TqWorkbookData& masterdata, const TqLayoutDoc& doc) {
    TqRasterCanvasSlot slot = gLayoutPlanCanvas(masterdata, doc);
    oSaveCanvasBmp(slot, bmpPath);
}
