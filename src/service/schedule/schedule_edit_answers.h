#pragma once
// The answers of a manual schedule edit: the preview document "zarn.schedule.preview.v1" that
// schedule.preview answers, the apply document "zarn.schedule.apply.v1" that the preview writes
// at once and schedule.apply later returns unchanged, and the "response_too_large" error line of
// an edit answer over its byte limit (gServeScheduleApplyByteLimit).
#include <cstdint>
#include <string>
#include <string_view>

// The fit signal text and the acceptance rule these answers share with schedule.check.
#include "service/schedule/schedule_check.h"

namespace zarncli {

struct TqServeScheduleSession;

// The preview document over the open session; "applyToken" and "delta" are written only for an
// accepted result (null otherwise), "timing" only when the result has timings.
std::string gServeSchedulePreviewResultJson(const TqServeScheduleSession& session, std::uint64_t sequence,
                                            const TzScheduleEditResult& editResult, std::string_view applyToken,
                                            std::string_view delta);
// The apply document over the edited working copy, whose revision is already the next one.
std::string gServeScheduleApplyResultJson(const TqServeScheduleSession& session, std::uint64_t sequence,
                                          const TzScheduleEditResult& editResult, std::string_view delta,
                                          std::string_view snapshot);
// The whole error line of an edit answer of `responseBytes` over `limitBytes`.
std::string gServeScheduleEditTooLarge(std::string_view idText, const TqServeScheduleSession& session,
                                       std::uint64_t responseBytes, std::uint64_t limitBytes);

}  // namespace zarncli
