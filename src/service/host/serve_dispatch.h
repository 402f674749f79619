#pragma once
// Method dispatch of the request protocol: reads the request envelope of one frame, echoes its
// id and hands it to the handler of its method.
#include <string>
#include <string_view>

#include "service/files/masterdata_state.h"
#include "service/schedule/schedule_session.h"

namespace zarncli {

// The response line of one frame. Exceptions of the JSON reader and of the handlers pass
// through to the caller; `internalError` is handed to the handlers that report a failure
// they caught themselves.
std::string gHandleServeFrame(std::string_view frame, TqServeMasterdataState& masterdata,
                              TqServeScheduleSessionMap& sessions, std::string& internalError);

}  // namespace zarncli
