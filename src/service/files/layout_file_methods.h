#pragma once
// The pieces of "layoutfile.save" and "layoutfile.open" that stand on their own: the params of
// both methods, the carrying of the geometry archives a saved layout uses, and the answers.
#include <string>
#include <string_view>

#include "foundation/json_reader.h"
#include "foundation/length_text.h"
#include "service/serve_envelope.h"
#include "workbook/layout_document.h"

namespace zarncli {

struct TqServeLayoutFileParams {
    // Only the three ids: the raw JSON texts, echoed by every answer.
    TqServeStatefulCase envelope;
    std::wstring path;
    std::wstring documentId;  // decoded
    std::wstring revision;    // the raw JSON texts as wide text
    std::wstring sequence;
    TqLengthUnit displayUnit = TqLengthUnit::Millimetres;  // exactly "in" gives inches
    std::string docText;  // the raw JSON of "doc"; empty when absent
};

// Fills `out` from the params object. A lacking "path", "documentId", "revision", "sequence" or
// "displayUnit" is returned as its key (the ids present are still copied), else empty. Params
// that are not an object, and a member of the wrong JSON kind, throw.
std::string gServeLayoutFileParams(std::string_view frame, const TqServeJsonReader& reader,
                                   const TqServeJsonValue& params, TqServeLayoutFileParams& out);

// Stores in doc.shapeArchives the library archive of every mold that holds a loaded geometry
// asset and that the layout uses, so that the workbook opens where the library lacks it. Throws
// when an archive file cannot be read.
void oCarryLayoutShapes(TqLayoutDoc& doc);

// The answers "zarn.desktop.layoutfile.save.v1" and "zarn.desktop.layoutfile.open.v1".
std::string gServeLayoutFileSaveJson(const TqServeStatefulCase& envelope);
std::string gServeLayoutFileOpenJson(const TqServeStatefulCase& envelope, const TqLayoutDoc& doc, TqLengthUnit unit);

}  // namespace zarncli
