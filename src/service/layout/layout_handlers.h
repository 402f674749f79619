#pragma once
// Request handlers of the layout methods. Each is given the frame, the reader over it, the id
// text and the "params" value, and returns the complete response line. None keeps state
// between requests. The trailing narrow text is not passed by the dispatcher and not used.
#include <string>
#include <string_view>

#include "factory/layout_result.h"
#include "foundation/json_reader.h"
#include "service/serve_envelope.h"

namespace zarncli {

// The success line of layout.solve and layout.check: the echoed ids and the compact layout.
std::string gServeLayoutSuccess(std::string_view idText, const TqServeStatefulCase& statefulCase,
                                const TqLayoutResult& result);
// "layout.solve" and "layout.check", handled alike.
std::string gHandleServeLayout(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                               const TqServeJsonValue& params, const std::string& unused = std::string());
// "layout.needProbes".
std::string gHandleServeNeedProbes(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                   const TqServeJsonValue& params, const std::string& unused = std::string());
// "layout.frontier".
std::string gHandleServeClearanceFrontier(std::string_view frame, const TqServeJsonReader& reader,
                                          const std::string& idText, const TqServeJsonValue& params,
                                          const std::string& unused = std::string());
// "layout.moveCheck".
std::string gHandleServeMoveCheck(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                  const TqServeJsonValue& params, const std::string& unused = std::string());
// "layout.editAction".
std::string gHandleServeEditAction(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                   const TqServeJsonValue& params, const std::string& unused = std::string());
// "layout.editMetrics".
std::string gHandleServeEditMetrics(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                    const TqServeJsonValue& params, const std::string& unused = std::string());
// "layout.editAssess".
std::string gHandleServeEditAssess(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                   const TqServeJsonValue& params, const std::string& unused = std::string());
// "layout.editPreview" (qApply false) and "layout.editApply" (qApply true).
std::string gHandleServeEditTransaction(std::string_view frame, const TqServeJsonReader& reader,
                                        const std::string& idText, const TqServeJsonValue& params, bool qApply,
                                        const std::string& unused = std::string());
// "layout.editRecover".
std::string gHandleServeEditRecovery(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                     const TqServeJsonValue& params, const std::string& unused = std::string());

}  // namespace zarncli
