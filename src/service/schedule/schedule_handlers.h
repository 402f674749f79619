#pragma once
// Request handlers of the schedule methods over the host's resident schedule sessions. Each is
// given the frame, the reader over it, the id text, the "params" value and the sessions, and
// returns the complete response line; sessions a handler adds, changes or removes stay for the
// following requests.
#include <string>
#include <string_view>

#include "foundation/json_reader.h"
#include "service/schedule/schedule_session.h"
#include "service/serve_envelope.h"

namespace zarncli {

// "schedule.open".
std::string gHandleServeScheduleOpen(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                     const TqServeJsonValue& params, TqServeScheduleSessionMap& sessions);
// "schedule.recordReading".
std::string gHandleServeScheduleRecordReading(std::string_view frame, const TqServeJsonReader& reader,
                                              const std::string& idText, const TqServeJsonValue& params,
                                              TqServeScheduleSessionMap& sessions);
// "schedule.snapshot".
std::string gHandleServeScheduleSnapshot(std::string_view frame, const TqServeJsonReader& reader,
                                         const std::string& idText, const TqServeJsonValue& params,
                                         const TqServeScheduleSessionMap& sessions);
// "schedule.startBy".
std::string gHandleServeScheduleStartBy(std::string_view frame, const TqServeJsonReader& reader,
                                        const std::string& idText, const TqServeJsonValue& params,
                                        TqServeScheduleSessionMap& sessions);
// "schedule.layout": catches its own failures and puts their text into `internalError`, which
// the request loop writes to standard error.
std::string gHandleServeScheduleLayout(std::string_view frame, const TqServeJsonReader& reader,
                                       const std::string& idText, const TqServeJsonValue& params,
                                       const TqServeScheduleSessionMap& sessions, std::string& internalError);
// "schedule.targets".
std::string gHandleServeScheduleTargets(std::string_view frame, const TqServeJsonReader& reader,
                                        const std::string& idText, const TqServeJsonValue& params,
                                        const TqServeScheduleSessionMap& sessions);
// "schedule.preview".
std::string gHandleServeSchedulePreview(std::string_view frame, const TqServeJsonReader& reader,
                                        const std::string& idText, const TqServeJsonValue& params,
                                        TqServeScheduleSessionMap& sessions);
// "schedule.check".
std::string gHandleServeScheduleCheck(std::string_view frame, const TqServeJsonReader& reader,
                                      const std::string& idText, const TqServeJsonValue& params,
                                      const TqServeScheduleSessionMap& sessions);
// "schedule.apply".
std::string gHandleServeScheduleApply(std::string_view frame, const TqServeJsonReader& reader,
                                      const std::string& idText, const TqServeJsonValue& params,
                                      TqServeScheduleSessionMap& sessions);

}  // namespace zarncli
