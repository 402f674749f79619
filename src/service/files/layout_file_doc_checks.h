#pragma once
// What a layout document must hold before layoutfile.save writes it, so that the workbook opens
// to the same molds, quantities, placed rects and texts. The workbook keeps a placed rect and a
// quantity by the seq number and name of its mold and finds the mold again by them: a rect or
// end placement whose index names no mold of the document, a quantity beyond the molds, a mold
// whose seq number and name repeat an earlier mold's, or more rects of a mold than its quantity
// would open on another mold, on none, or as a layout no planner asked for, without a word; a
// quantity below 0 would open as 0. And it keeps the spider lists of a layout that has them, so a
// combined list that is not those rects would open as another. The values themselves are read as
// sent by the document's reader.
#include <string>

#include "workbook/layout_document.h"

namespace zarncli {

// True when the document can be saved as it stands. False with the JSON path of the first
// member that cannot travel (below "$.params.doc"), its rule and a message naming it: molds
// first, then quantities, then the placed rects of the combined, upper and lower lists and
// the end placements, in document order, then a combined list that is not the spider lists'
// rects (rule "consistent"), then each mold's placed rects and end placements against its
// quantity, in mold order.
bool qServeLayoutFileDocSavable(const TqLayoutDoc& doc, std::string& path, std::string& rule, std::string& message);

}  // namespace zarncli
