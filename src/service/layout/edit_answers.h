#pragma once
// The answers of the interactive edits: the reject object a refused move or action carries
// (shaped like an error object: code, message, params), the reject of a footprint's reject
// reason, and the move-check, edit-action and edit-metrics documents. Compact UTF-8 JSON; the
// echoed ids, layout and reject texts are pasted as they are.
#include <string>
#include <string_view>

#include "factory/layout_result.h"
#include "layout/edit/edit_feasibility.h"
#include "service/layout/edit_context.h"

namespace zarncli {

// `extraMembers` is empty or members each beginning with a comma, pasted into "params".
std::string gServeEditReject(const TqServeEditParams& params, std::string_view code, std::string_view message,
                             std::string_view extraMembers);
// null for no reason; the messages are fixed English texts whatever the case's language.
std::string gServeRectReject(const TqServeEditParams& params, TqRectRejectReason reason);

// The reason a move check answers: the full target's own reason, or "position unavailable" when
// the target is feasible by itself but the straight path stopped short of it.
TqRectRejectReason gServeMoveCheckReason(TqRectRejectReason targetReason, bool qReachedTarget);

std::string gServeMoveCheckResult(const TqServeEditParams& params, bool qReachedTarget,
                                  const TqFootprintRect& acceptedRect, std::string_view rejectText,
                                  const TqLayoutResult& metrics);
std::string gServeEditActionResult(const TqServeEditParams& params, bool qAccepted, std::string_view layoutText,
                                   std::string_view rejectText, const TqLayoutResult& metrics);
std::string gServeEditMetricsResult(const TqServeEditParams& params, const TqLayoutResult& metrics);

// The answer line of a refused edit action: the client's layout as it was sent, the reject and
// the metrics of `metricsLayout`.
std::string gServeRejectedEditAction(std::string_view idText, const TqServeEditParams& params,
                                     const TqLayoutResult& metricsLayout, std::string_view code,
                                     std::string_view message, std::string_view extraMembers);
// The edit actions that turn the selected footprint; `resolveCounter`, when given, counts the
// constrained re-solves.
std::string gHandleServeRotateAction(std::string_view idText, const TqServeEditParams& params,
                                     const TqServeEditContext& context, std::int32_t* resolveCounter);
std::string gHandleServeMakeRoomAction(std::string_view idText, const TqServeEditParams& params,
                                       const TqServeEditContext& context);

// The whole success line {"id":…,"result":…}.
std::string gServeResultLine(std::string_view idText, std::string_view resultText);

}  // namespace zarncli
