#include "service/layout/layout_handlers.h"

// These layout methods are not served yet: each answers as an unexpected failure would, so that
// the protocol stays whole and a client learns the method exists.

namespace zarncli {

std::string gHandleServeEditTransaction(std::string_view, const TqServeJsonReader&, const std::string& idText,
                                        const TqServeJsonValue&, bool, const std::string&) {
    return gServeInternalError(idText);
}

}  // namespace zarncli
