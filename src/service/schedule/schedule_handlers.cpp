#include "service/schedule/schedule_handlers.h"

// The schedule methods not served yet: each answers as an unexpected failure would, so that the
// protocol stays whole and the sessions stay as they were. The methods served have files of
// their own.

namespace zarncli {

std::string gHandleServeScheduleRecordReading(std::string_view, const TqServeJsonReader&, const std::string& idText,
                                              const TqServeJsonValue&, TqServeScheduleSessionMap&) {
    return gServeInternalError(idText);
}

std::string gHandleServeScheduleStartBy(std::string_view, const TqServeJsonReader&, const std::string& idText,
                                        const TqServeJsonValue&, TqServeScheduleSessionMap&) {
    return gServeInternalError(idText);
}

std::string gHandleServeScheduleLayout(std::string_view, const TqServeJsonReader&, const std::string& idText,
                                       const TqServeJsonValue&, const TqServeScheduleSessionMap&, std::string&) {
    return gServeInternalError(idText);
}

}  // namespace zarncli
