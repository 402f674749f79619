/*
 * Supplies the steps around the document that the two layout-file handlers share or call: taking
 * the params apart, attaching geometry archives before a save, and building the answers. The
 * request's three ids are held as raw JSON text in the envelope, so that answers and refusals can
 * repeat them exactly as they came.
 */
#include "service/files/layout_file_methods.h"

#include <cstdint>
#include <vector>

#include "foundation/utf8.h"
#include "geometry/archive_reader.h"
#include "geometry/geometry_library.h"
#include "service/files/layout_file_doc_json.h"
#include "service/serve_json_object.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

// The ids go in without added quotes because they are raw JSON: a text id brings its own. The
// object is left open, so callers must append their members and the closing brace.
std::string gAnswerHead(std::string_view schema, const TqServeStatefulCase& envelope) {
    std::string out = "{\"schema\":\"";
    out += schema;
    out += "\",\"documentId\":";
    out += envelope.documentId;
    out += ",\"revision\":";
    out += envelope.revision;
    out += ",\"sequence\":";
    out += envelope.sequence;
    return out;
}

}  // namespace

std::string gServeLayoutFileParams(std::string_view frame, const TqServeJsonReader& reader,
                                   const TqServeJsonValue& params, TqServeLayoutFileParams& out) {
    // Comes before the check for missing members, so that the refusal can still echo whichever ids
    // were sent.
    gServeStatefulCaseMembers(frame, reader, params, out.envelope);
    std::string missing =
        gServeFirstMissingMember(frame, reader, params, {"path", "documentId", "revision", "sequence", "displayUnit"});
    if (!missing.empty()) return missing;
    const TqServeJsonObject object(frame, reader, params);
    out.documentId = gWideFromUtf8(gServeJsonObjectText(frame, object.gRequired("documentId")));
    out.revision = gWideFromUtf8(out.envelope.revision);
    out.sequence = gWideFromUtf8(out.envelope.sequence);
    out.path = gWideFromUtf8(gServeJsonObjectText(frame, object.gRequired("path")));
    out.displayUnit = gServeJsonObjectText(frame, object.gRequired("displayUnit")) == "in" ? TqLengthUnit::Inches
                                                                                           : TqLengthUnit::Millimetres;
    if (const TqServeJsonValue* doc = object.gFind("doc")) {
        // Copied out as a standalone JSON text, so offsets found when it is read later count from
        // the document's start, not the frame's.
        out.docText = std::string(frame.substr(doc->begin, doc->end - doc->begin));
    }
    return missing;
}

void oCarryLayoutShapes(TqLayoutDoc& doc) {
    for (std::size_t i = 0; i < doc.molds.size(); ++i) {
        const TqMold& mold = doc.molds[i];
        // The index, not the mold, tells whether the layout uses it, so doc.molds must still be in
        // document order.
        if (!mold.geometryAsset || !qTqLayoutDocUsesMold(doc, static_cast<std::int32_t>(i))) continue;
        const std::filesystem::path file = gGeometryLibraryAssetPath(mold.geometryAssetId);
        // Keyed by asset id: two used molds sharing an asset leave one archive, read twice.
        doc.shapeArchives[mold.geometryAssetId] = gGeometryPackageFileBytes(file.string());
    }
}

std::string gServeLayoutFileSaveJson(const TqServeStatefulCase& envelope) {
    return gAnswerHead("zarn.desktop.layoutfile.save.v1", envelope) + ",\"saved\":true}";
}

std::string gServeLayoutFileOpenJson(const TqServeStatefulCase& envelope, const TqLayoutDoc& doc, TqLengthUnit unit) {
    return gAnswerHead("zarn.desktop.layoutfile.open.v1", envelope) + ",\"doc\":" + gServeLayoutFileDocJson(doc, unit) +
           "}";
}

}  // namespace zarncli
