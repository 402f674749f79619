#pragma once
// The params objects of the file service's error answers that concern a file or a setting
// rather than one member of the request: the method's name, and for the layout-file methods
// also the three document ids exactly as the request wrote them.
#include <string>
#include <string_view>

#include "service/serve_envelope.h"

namespace zarncli {

// {"operation":"<operation>"}
std::string gServeOperationParams(std::string_view operation);
// {"operation":"<operation>","documentId":..,"revision":..,"sequence":..}; an id the request
// lacked is written as null so that the answer stays JSON.
std::string gServeStatefulOperationParams(std::string_view operation, const TqServeStatefulCase& statefulCase);

}  // namespace zarncli
