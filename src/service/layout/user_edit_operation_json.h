#pragma once
// The JSON form of one user-edit operation, both ways. The reader checks only JSON shapes:
// whether the members fit the kind is the transaction's business, and no kind text is refused
// (an unknown one reads as PlaceInstance). Its errors are those of the document form's
// readers; an absent "kind", or an arrangement entry without "editInstanceId" or "pose",
// throws std::runtime_error "missing json key: <key>".
#include <string>
#include <string_view>

#include "foundation/json_reader.h"
#include "layout/edit/user_edit_operation.h"

namespace zarncli {

// "SetAsideInstance" for any value outside 2 to 5.
std::string_view gServeUserEditOperationKindKey(TqUserEditOperationKind kind);
// PlaceInstance for any text that names no other kind exactly.
TqUserEditOperationKind gServeUserEditOperationKind(std::string_view text);

TqUserEditOperation gServeUserEditOperation(std::string_view frame, const TqServeJsonReader& reader,
                                            const TqServeJsonValue& value);
std::string gServeUserEditOperationJson(const TqUserEditOperation& operation);

}  // namespace zarncli
