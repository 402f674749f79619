#include "service/files/file_handlers.h"

// The file and settings methods that are not served yet: each answers as an unexpected failure
// would, so that the protocol stays whole. The masterdata methods live in masterdata_handlers.cpp.

namespace zarncli {

std::string gHandleServeGeometryImport(std::string_view, const TqServeJsonReader&, const std::string& idText,
                                       const TqServeJsonValue&) {
    return gServeInternalError(idText);
}

std::string gHandleServeLayoutFileSave(std::string_view, const TqServeJsonReader&, const std::string& idText,
                                       const TqServeJsonValue&) {
    return gServeInternalError(idText);
}

std::string gHandleServeLayoutFileOpen(std::string_view, const TqServeJsonReader&, const std::string& idText,
                                       const TqServeJsonValue&, const TqServeMasterdataState&) {
    return gServeInternalError(idText);
}

std::string gHandleServeSettingLoad(std::string_view, const TqServeJsonReader&, const std::string& idText,
                                    const TqServeJsonValue&) {
    return gServeInternalError(idText);
}

std::string gHandleServeSettingSave(std::string_view, const TqServeJsonReader&, const std::string& idText,
                                    const TqServeJsonValue&) {
    return gServeInternalError(idText);
}

}  // namespace zarncli
