#pragma once
// Reads back a layout result that the desktop client kept from an earlier answer (the
// "zarn.layout.result.v3" object) into a TqLayoutResult. Scalars are read leniently (a number
// where a flag belongs is false, a malformed integer is 0) unless the caller reads them itself;
// structure is strict: a member that must be an object, array or string and is not one fails the
// whole read by throwing, and so does a missing required member. The interactive edits, the
// layout files and the schedule side all read client layouts through here.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "factory/layout_request.h"
#include "factory/layout_result.h"
#include "factory/layout_scalar_readers.h"
#include "foundation/json_reader.h"

namespace zarncli {

// Fills `result` from the JSON object in `layoutJson`. Fields the object does not mention keep
// the values they had; on a throw the record is left partly filled. The readers a caller who
// keeps the layout gives read every integer member and the values a saved layout carries: its
// feasible flag, the placed rects' positions and sizes, the offset-arm riser height, and its
// reason, algorithm and notes. Without them the lenient rule holds: the low 32 bits of a leading
// integer, false for anything but true, 0 for a length that does not read, a string decoded as
// it stands.
void oServeLayoutResult(std::string_view layoutJson, TqLayoutResult& result,
                        const TqLayoutScalarReaders& readers = {});

// The code of a result code text; a text that is none of them gives code 0.
TqLayoutResultCode gServeLayoutResultCode(std::string_view text);
// The code of a diagnostic code text; only the five placement codes are known, every other
// text (the geometry codes included) reads as invalid input.
TqLayoutDiagnosticCode gServeLayoutDiagnosticCode(std::string_view text);

TqFootprintRect gServeLayoutRect(std::string_view text, const TqServeJsonReader& reader, const TqServeJsonValue& value);
std::vector<TqFootprintRect> gServeLayoutRects(std::string_view text, const TqServeJsonReader& reader,
                                               const TqServeJsonValue& value);
TqMoldPlacement gServeLayoutPlacement(std::string_view text, const TqServeJsonReader& reader,
                                      const TqServeJsonValue& value);
std::vector<TqMoldPlacement> gServeLayoutEnd(std::string_view text, const TqServeJsonReader& reader,
                                             const TqServeJsonValue& value);
void oServeLayoutClearanceMetrics(std::string_view text, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                                  TqLayoutResult& result);

}  // namespace zarncli
