#pragma once
// The params of "schedule.snapshot", which "schedule.startBy" and "schedule.recordReading" read
// the same way: the document id, and the revision the client believes current when it sends
// one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/json_reader.h"
#include "service/schedule/schedule_request_fields.h"

namespace zarncli {

struct TqServeScheduleSnapshotParams {
    std::string documentId;
    // Read leniently when present: anything but a non-negative whole number reads as 0, which
    // no session has.
    std::optional<std::uint64_t> revision;
};

// False when the params are no object or "documentId" is absent or no string.
bool qServeScheduleSnapshotParams(std::string_view frame, const TqServeJsonReader& reader,
                                  const TqServeJsonValue& params, TqServeScheduleSnapshotParams& out,
                                  TqServeScheduleViolation& violation);

}  // namespace zarncli
