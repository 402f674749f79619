#pragma once
// The JSON form "zarn.layout.edit-document.v2" of a user-edit document, both ways: the writer
// puts every member in a fixed order with no white space; the readers look members up by
// decoded key (the last of repeated keys counts), read scalars leniently (a wrong kind reads as
// 0, false or an enumeration's fallback) and containers and texts strictly. They check no
// fingerprint or invariant: that is the work of whoever accepts a client-held document, by
// recomputing its canonical forms. Also here: the runtime bindings of an edit request and the
// pose reader that the operation form shares.
//
// Reading errors: TqServeJsonParseError "JSON value must be an object" / "... an array" at
// the value's offset; std::runtime_error "expected json string" (and the string decoder's
// errors) for a text member of another kind; std::runtime_error "missing json key: <key>" for
// an absent required member; std::invalid_argument "mold angle must be in [0, 360000)
// milli-degrees". The first failure in reading order wins, and nothing partly read is returned.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json_reader.h"
#include "layout/edit/user_edit_document.h"

namespace zarncli {

// A quote, the text escaped by gJsonEscape, a quote.
std::string gServeUserEditString(std::string_view text);
std::string gServeUserEditGeometryAuthorityJson(const TqUserEditGeometryAuthority& authority);
std::string gServeUserEditPoseJson(const TqUserEditPose& pose);
std::string gServeUserEditDocumentJson(const TqUserEditDocument& document);

TqUserEditDocument gServeUserEditDocument(std::string_view frame, const TqServeJsonReader& reader,
                                          const TqServeJsonValue& value);
std::vector<TqUserEditInstanceBinding> gServeUserEditRuntimeBindings(std::string_view frame,
                                                                     const TqServeJsonReader& reader,
                                                                     const TqServeJsonValue& value);
TqUserEditPose gServeUserEditPose(std::string_view frame, const TqServeJsonReader& reader,
                                  const TqServeJsonValue& value);
TqUserEditInstance gServeUserEditInstance(std::string_view frame, const TqServeJsonReader& reader,
                                          const TqServeJsonValue& value);
TqUserEditGeometryAuthority gServeUserEditGeometryAuthority(std::string_view frame, const TqServeJsonReader& reader,
                                                            const TqServeJsonValue& value);
TqUserEditAuthorityContext gServeUserEditAuthorityContext(std::string_view frame, const TqServeJsonReader& reader,
                                                          const TqServeJsonValue& value);
TqUserEditRequestedMold gServeUserEditRequestedMold(std::string_view frame, const TqServeJsonReader& reader,
                                                    const TqServeJsonValue& value);
TqUserEditArmContext gServeUserEditArmContext(std::string_view frame, const TqServeJsonReader& reader,
                                              const TqServeJsonValue& value);
TqUserEditSpider gServeUserEditSpider(std::string_view frame, const TqServeJsonReader& reader,
                                      const TqServeJsonValue& value);
TqUserEditRuleContext gServeUserEditRuleContext(std::string_view frame, const TqServeJsonReader& reader,
                                                const TqServeJsonValue& value);
TqUserEditLayoutContext gServeUserEditLayoutContext(std::string_view frame, const TqServeJsonReader& reader,
                                                    const TqServeJsonValue& value);

}  // namespace zarncli
