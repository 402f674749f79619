#pragma once
// What a layout document must hold before layoutfile.save writes it, so that the workbook opens
// to the same molds, quantities and placed rects. The workbook keeps a placed rect and a
// quantity by the seq number and name of its mold and finds the mold again by them: a rect or
// end placement whose index names no mold of the document, a quantity beyond the molds, or a
// mold whose seq number and name repeat an earlier mold's would open on another mold, or on
// none, without a word; a quantity below 0 would open as 0.
#include <string>

#include "workbook/layout_document.h"

namespace zarncli {

// True when the document can be saved as it stands. False with the JSON path of the first
// member that cannot travel (below "$.params.doc"), its rule and a message naming it: molds
// first, then quantities, then the placed rects of the combined, upper and lower lists and
// the end placements, in document order.
bool qServeLayoutFileDocSavable(const TqLayoutDoc& doc, std::string& path, std::string& rule, std::string& message);

}  // namespace zarncli
