#pragma once
// The 2D plan of a layout: one panel per spider, a disc with the molds' footprints on it as
// seen from above (upper spider) or from below (lower spider), crimson edges on footprints that
// leave the rotation envelope or reach into the centre gap, and the spider's centre of gravity;
// and the whole 1500 x 980 plan picture (banner, final or draft status box, the panels) that
// the layout workbook embeds. The pictures carry no text; their captions are sheet cells.

#include <optional>
#include <string_view>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "workbook/layout_document.h"
#include "workbook/masterdata_workbook.h"
#include "workbook/raster_canvas.h"

// What every panel of one picture shares. The pointers are borrowed for the drawing calls; a
// null mold list counts as empty.
struct TqPlanPanelContext {
    TqRasterCanvas* canvas = nullptr;  // the picture's canvas; none skips every drawing step
    double spiderRadiusMm = 1;         // at least 1
    const TqArmSpec* masterArm = nullptr;  // the layout's arm as the masterdata has it; none: no envelope check
    TqArmSpec activeArm;               // the arm with the layout's riser applied
    double centreGapMm = 0;
    double sphereRadiusMm = 1;
    const std::vector<TqMold>* layoutMolds = nullptr;  // heights and weights
    const std::vector<TqMold>* masterMolds = nullptr;  // colours
};

inline constexpr std::int32_t kPlanDiscCentreRow = 503;

// One spider's panel: left edge and width in pixels; later rects cover earlier ones.
void oDrawSpiderPlanPanel(const TqPlanPanelContext& context, const std::vector<TqFootprintRect>& rects,
                          bool qFromAbove, double left, double width);

// The plan picture of a layout document whose result has been recomputed: a white canvas with
// the banner, the status box (final or draft by qTqLayoutFinal) and one panel for a
// single-spider arm, else the upper and the lower panel. Empty when no canvas could be made.
TqRasterCanvasSlot gLayoutPlanCanvas(const TqWorkbookData& masterdata, const TqLayoutDoc& doc);

// Draws the plan picture and writes it as a new BMP file; failures pass silently (the caller
// notices the missing file).
void oWriteLayout2dPicture(std::wstring_view bmpPath, const TqWorkbookData& masterdata, const TqLayoutDoc& doc);
