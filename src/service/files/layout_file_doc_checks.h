#pragma once
// What a layout document must hold before layoutfile.save writes it, so that the workbook opens
// to the same molds, quantities, placed rects and texts. The workbook keeps a placed rect and a
// quantity by the seq number and name of its mold and finds the mold again by them: a rect or
// end placement whose index names no mold of the document, a quantity beyond the molds, a mold
// whose seq number and name repeat an earlier mold's, or more rects of a mold than its quantity
// would open on another mold, on none, or as a layout no planner asked for, without a word; a
// quantity below 0 would open as 0. And what the lenient readers of the document would have made
// of a value before the workbook saw it must be seen as sent: a mold index or quantity that is no
// whole 32-bit number, a text that is no Unicode text.
#include <string>

#include "workbook/layout_document.h"

namespace zarncli {

// True when every value of the document's JSON text that the workbook keeps reads as sent: each
// quantity, each placed rect's "moldIndex" and each end placement's "iTqMold" a JSON number that
// is exactly a whole number within 32 bits, and the layout and stub note names, the mold names,
// the arm models and the layout's reason, algorithm and notes well-formed UTF-8 without a lone
// surrogate escape. False with the JSON path (below "$.params.doc"), rule and message of the
// first value that is not, in document order. `text` is a document that qServeLayoutFileDoc read.
bool qServeLayoutFileDocSentAsKept(const std::string& text, std::string& path, std::string& rule,
                                   std::string& message);

// True when the document can be saved as it stands. False with the JSON path of the first
// member that cannot travel (below "$.params.doc"), its rule and a message naming it: molds
// first, then quantities, then the placed rects of the combined, upper and lower lists and
// the end placements, in document order, then each mold's placed rects and end placements
// against its quantity, in mold order.
bool qServeLayoutFileDocSavable(const TqLayoutDoc& doc, std::string& path, std::string& rule, std::string& message);

}  // namespace zarncli
