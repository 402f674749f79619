#pragma once
// The params of layout.editAssess and their reader. The method turns a layout the client holds
// (normally the answer of layout.solve) into the solver-baseline user-edit document; its
// handler, gHandleServeEditAssess, is declared with the other layout handlers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_reader.h"
#include "layout/edit/user_edit_document.h"

namespace zarncli {

struct TqServeEditAssessParams {
    std::string documentId;
    std::int32_t operationSequence = 0;  // 0 unless the subject is an authority baseline
    std::string caseText;                // the raw JSON of "case"
    std::vector<TqUserEditInstanceBinding> runtimeBindings;
    std::string layoutText;  // the raw JSON of "subject"."layout"
    std::vector<TqUserEditUnplacedReason> unplacedReasons;
};

// The subject kind whose operation sequence is read; every other kind builds at sequence 0.
inline constexpr std::string_view kServeAuthorityBaselineKind = "AuthorityBaseline";

// The first member the method needs that the params lack, as a dotted key below "params"
// ("case", "subject.layout", ...), or empty. Members inside a "subject" that is not an object,
// or after a "kind" that is not a string, are left to the reader to refuse. Params that are not
// an object throw the parse error.
std::string gServeEditAssessMissingMember(std::string_view frame, const TqServeJsonReader& reader,
                                          const TqServeJsonValue& params);

// Throws TqServeJsonParseError "JSON value must be an object" / "... an array" at the value,
// the string decoder's errors for a text of another kind, std::runtime_error "missing json key:
// <key>" for an absent member, and std::runtime_error "AuthorityBaseline operationSequence must
// be an integer in 0..2147483647".
void oServeEditAssessParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                            TqServeEditAssessParams& out);

}  // namespace zarncli
