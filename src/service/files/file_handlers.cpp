#include "service/files/file_handlers.h"

// The layout file methods are not served yet: each answers as an unexpected
// failure would, so that the protocol stays whole.

namespace zarncli {

std::string gHandleServeLayoutFileSave(std::string_view, const TqServeJsonReader&, const std::string& idText,
                                       const TqServeJsonValue&) {
    return gServeInternalError(idText);
}

std::string gHandleServeLayoutFileOpen(std::string_view, const TqServeJsonReader&, const std::string& idText,
                                       const TqServeJsonValue&, const TqServeMasterdataState&) {
    return gServeInternalError(idText);
}

}  // namespace zarncli
