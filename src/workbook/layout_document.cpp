/*
 * Decides whether a mold is in use by trying the requested quantity first and then scanning the
 * three placed-rect lists, stopping at the first hit.
 */
#include "workbook/layout_document.h"

#include <algorithm>

namespace {

bool qListNames(const std::vector<TqFootprintRect>& rects, std::int32_t moldIndex) {
    return std::any_of(rects.begin(), rects.end(),
                       [moldIndex](const TqFootprintRect& rect) { return rect.moldIndex == moldIndex; });
}

}  // namespace

bool qTqLayoutDocUsesMold(const TqLayoutDoc& doc, std::int32_t moldIndex) {
    // Refused before the cast: as std::size_t, -1 would turn into a huge index.
    if (moldIndex < 0) return false;
    const auto index = static_cast<std::size_t>(moldIndex);
    if (index < doc.quantities.size() && doc.quantities[index] > 0) return true;
    return qListNames(doc.layout.placedRects, moldIndex) || qListNames(doc.layout.upperPlacedRects, moldIndex) ||
           qListNames(doc.layout.lowerPlacedRects, moldIndex);
}
