#include "service/files/file_handlers.h"

// The file, masterdata and settings methods are not served yet: each answers as an unexpected
// failure would, so that the protocol stays whole and the resident masterdata stays unloaded.

namespace zarncli {

std::string gHandleServeMasterdataLoad(std::string_view, const TqServeJsonReader&, const std::string& idText,
                                       const TqServeJsonValue&, TqServeMasterdataState&) {
    return gServeInternalError(idText);
}

std::string gHandleServeGeometryImport(std::string_view, const TqServeJsonReader&, const std::string& idText,
                                       const TqServeJsonValue&) {
    return gServeInternalError(idText);
}

std::string gHandleServeSaveMolds(std::string_view, const TqServeJsonReader&, const std::string& idText,
                                  const TqServeJsonValue&, TqServeMasterdataState&) {
    return gServeInternalError(idText);
}

std::string gHandleServeSaveArms(std::string_view, const TqServeJsonReader&, const std::string& idText,
                                 const TqServeJsonValue&, TqServeMasterdataState&) {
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

}  // namespace zarncli
