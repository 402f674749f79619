#pragma once
// The one JSON form of a mold at the file service's edge: each element of the "molds" arrays
// of the masterdata snapshot and of the layout-file document. The masterdata form adds the
// geometry source kind, the shape definition id and the mark of a shape that could not be
// used; the layout-file form is read back member for member. Lengths are millimetres.
#include <string>

#include "factory/mold.h"
#include "foundation/json_reader.h"

namespace zarncli {

// The record as compact UTF-8 JSON; `qIncludeGeometrySource` true gives the masterdata form.
std::string gServeMoldJson(const TqMold& mold, bool qIncludeGeometrySource);
// The same, appended to `out`.
void oAppendServeMoldJson(std::string& out, const TqMold& mold, bool qIncludeGeometrySource);

// Reads one layout-file record at `value` of `text` into a fresh `mold`, attaching the asset
// that the geometry library holds for its id and taking the asset's revision. `path` is the
// record's JSON path. False, with the three error texts, when an integer member is not a whole
// number within 32 bits as sent, the name is no Unicode text, a footprint side or the height is
// no length, the weight is no JSON number or the round flag is no JSON true or false (the rules
// of layout_file_sent_values.h),
// when a member every record carries is missing (rule "required"), when the asset cannot be
// looked up (rule "geometryAsset") or when the stated revision is not the asset's (rule
// "geometryAssetIdentity"). A record that is not an object, or a text member that is not a JSON
// string, throws.
bool qServeLayoutFileMold(const std::string& text, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                          const std::string& path, TqMold& mold, std::string& errorPath, std::string& errorRule,
                          std::string& errorMessage);

}  // namespace zarncli
