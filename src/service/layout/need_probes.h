#pragma once
// The need probes: for each listed case mold, whether the arm could take one more copy of it.
// Each probe runs the clearance frontier search with the copy added and reports the layout of
// the frontier's first point. These are the params reader, the cutting of the case's mold texts
// and the answer object; the handler runs the probes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "factory/layout_result.h"
#include "foundation/json_reader.h"
#include "service/serve_envelope.h"

namespace zarncli {

// The stateful case, then every "moldIndexes" item by the lenient integer rule (the low 32
// bits), appended in array order. A "moldIndexes" that is not an array throws the parse error
// "JSON value must be an array"; a missing one throws "missing json key: moldIndexes".
void oServeNeedProbeParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                           TqServeStatefulCase& statefulCase, std::vector<std::int32_t>& moldIndexes);

// The texts of the objects of the case's "factory"."molds" array, in order. Throws a runtime
// error when the case has no factory object or the factory no molds array.
std::vector<std::string> gServeCaseMoldTexts(std::string_view caseText);

std::string gServeNeedProbesJson(const TqServeStatefulCase& statefulCase, const std::vector<std::int32_t>& moldIndexes,
                                 const std::vector<TqLayoutResult>& probes);

}  // namespace zarncli
