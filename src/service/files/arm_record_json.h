#pragma once
// The one JSON form of an arm specification at the file service's edge: each element of the
// "arms" arrays of the masterdata snapshot and of the layout-file document. A straight arm
// carries its envelope, spider diameter and dead height, an offset arm its two envelope
// diameters, spider, spider offset and riser heights; what the record leaves out is derived
// again when it is read. Lengths are millimetres.
#include <string>

#include "factory/arm_specs.h"
#include "foundation/json_reader.h"

namespace zarncli {

// The record as compact UTF-8 JSON.
std::string gServeArmJson(const TqArmSpec& arm);
// The same, appended to `out`.
void oAppendServeArmJson(std::string& out, const TqArmSpec& arm);

// Reads one record at `value` of `text` into a fresh `arm` and derives the spider diameter,
// the arm's diameter and spiders, and for an offset arm its envelope and dead height. `path` is
// the record's JSON path. Throws when the record is not an object, when "rowExcel", "model",
// "armType" or "maxLoadWeightKg" is missing ("missing json key: <key>"), when a text member is no
// JSON string or when the riser heights are no array; throws TqUnkeptValueError at its member
// when "rowExcel" is not a whole number within 32 bits, when the model, which a layout workbook
// keeps, is no Unicode text, when a length it keeps (the envelopes, spiders, spider offset, dead
// height and each riser height) is no length, and when the maximum load is no JSON number (rule
// "type").
void oServeLayoutFileArm(const std::string& text, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                         const std::string& path, TqArmSpec& arm);

}  // namespace zarncli
