#pragma once
// Request frames of the edit-method tests and the callers that deliver them. The tests talk to
// layout.editAssess, layout.editPreview, layout.editApply and layout.editRecover the way the
// desktop client does: whole compact frames assembled from fixed pieces and texts the test holds
// (a case, the runtime bindings, documents taken from earlier answers), answered as one response
// line. A direct caller hands the frame's first "params" to one handler with a fixed id; the
// dispatcher callers send the whole frame through the serve dispatcher with a fresh host state,
// so nothing carries over between frames. The builders insert what they are given verbatim and
// check nothing: an empty text yields a frame that is not JSON, which the callers' reader throws
// on.
#include <string>
#include <string_view>
#include <vector>

#include "factory/layout_result.h"

namespace zarncli {

// The edit-assess case: one straight arm and two copies of one native box mold.
inline constexpr std::string_view kEditAssessCaseText =
    R"({"schema":"zarn.layout.case.v3","factory":{"arm":{"model":"edit-assess-arm","armType":"Straight",)"
    R"("straightSpiderDiameterMm":2600,"spiderDiameterMm":2600,"rotationEnvelopeDiameterMm":2600,)"
    R"("centerDeadHeightMm":420},"molds":[{"name":"edit-assess-mold","footprintXMm":300,"footprintZMm":200,)"
    R"("heightMm":180,"weightKg":25,"quantity":2}]},"request":{"arm":{"iTqMachine":0,"iArm":0},)"
    R"("change":{"addITqMolds":[0,1],"removeITqMolds":[]}}})";

// The runtime bindings of both straight-arm tests: copy-b (request ordinal 2, the only one with
// a physical instance) listed before copy-a.
inline constexpr std::string_view kEditRpcBindingsText =
    R"([{"editInstanceId":"copy-b","moldTypeId":"mold-a","requestOrdinal":2,"moldInstanceId":"physical-b"},)"
    R"({"editInstanceId":"copy-a","moldTypeId":"mold-a","requestOrdinal":1}])";

// The transaction test's straight-arm case: the edit-assess case under other names.
inline constexpr std::string_view kEditTransactionCaseText =
    R"({"schema":"zarn.layout.case.v3","factory":{"arm":{"model":"edit-transaction-arm","armType":"Straight",)"
    R"("straightSpiderDiameterMm":2600,"spiderDiameterMm":2600,"rotationEnvelopeDiameterMm":2600,)"
    R"("centerDeadHeightMm":420},"molds":[{"name":"edit-transaction-mold","footprintXMm":300,"footprintZMm":200,)"
    R"("heightMm":180,"weightKg":25,"quantity":2}]},"request":{"arm":{"iTqMachine":0,"iArm":0},)"
    R"("change":{"addITqMolds":[0,1],"removeITqMolds":[]}}})";

// The transaction test's offset arm with its one riser of 470 mm, and one copy of the mold.
inline constexpr std::string_view kOffsetTransactionCaseText =
    R"({"schema":"zarn.layout.case.v3","factory":{"arm":{"model":"edit-transaction-offset-arm",)"
    R"("armType":"OffsetArm","offsetArmSpiderDiameterMm":2600,"offsetArmVertDiameterMm":3150,)"
    R"("offsetArmSpiderYOffsetMm":430,"offsetArmHorzDiameterMm":2600,"offsetArmRiserHeightsMm":[470]},)"
    R"("molds":[{"name":"edit-transaction-offset-mold","footprintXMm":300,"footprintZMm":200,"heightMm":180,)"
    R"("weightKg":25,"quantity":1}]},"request":{"arm":{"iTqMachine":0,"iArm":0},)"
    R"("change":{"addITqMolds":[0],"removeITqMolds":[]}}})";
inline constexpr std::string_view kOffsetTransactionBindingsText =
    R"([{"editInstanceId":"offset-copy","moldTypeId":"offset-mold","requestOrdinal":1}])";

inline constexpr std::string_view kSetAsideCopyAOperation = R"({"kind":"SetAsideInstance","editInstanceId":"copy-a"})";
inline constexpr std::string_view kRestoreSolverBaselineOperation = R"({"kind":"RestoreSolverBaseline"})";
inline constexpr std::string_view kOffsetSetAsideOperation =
    R"({"kind":"SetAsideInstance","editInstanceId":"offset-copy"})";
inline constexpr std::string_view kArmedConflictPermissions =
    R"({"allowMoldConflicts":true,"ignoreSpiderEdge":false,"allowEnvelopeOverflow":false})";

// The opening of every edit-assessment frame, up to the case text.
inline constexpr std::string_view kEditAssessFrameHead =
    R"({"id":815,"method":"layout.editAssess","params":{"documentId":"edit-assess-doc","case":)";
// The openings of the transaction test's own assess frames, straight and offset arm.
inline constexpr std::string_view kTransactionAssessFrameHead =
    R"({"id":821,"method":"layout.editAssess","params":{"documentId":"edit-transaction-doc","case":)";
inline constexpr std::string_view kOffsetTransactionAssessFrameHead =
    R"({"id":825,"method":"layout.editAssess","params":{"documentId":"edit-transaction-offset-doc","case":)";

inline constexpr std::string_view kEditAssessVersionFrame = R"({"id":816,"method":"version.get","params":{}})";
inline constexpr std::string_view kEditTransactionVersionFrame = R"({"id":823,"method":"version.get","params":{}})";
inline constexpr std::string_view kEditRecoveryRoutingProbe =
    R"({"id":824,"method":"layout.editRecover","params":{}})";

// The marker that makes the transaction caller an apply.
inline constexpr std::string_view kEditApplyMethodMarker = R"("method":"layout.editApply")";

// The three texts of an authority-baseline frame.
struct TqEditAssessFrameTexts {
    const std::string& caseText;
    const std::string& bindingsText;
    const std::string& layoutText;
};

// A solver-baseline subject (always at operation sequence 0) behind the given frame opening.
std::string gSolverBaselineAssessFrame(std::string_view frameHead, std::string_view caseText,
                                       std::string_view bindingsText, std::string_view layoutText);
// The edit-assessment frame of a solver-baseline subject.
std::string gEditAssessSolverBaselineFrame(std::string_view bindingsText, std::string_view caseText,
                                           std::string_view layoutText);
// The edit-assessment frame of an authority-baseline subject at operation sequence 0.
std::string gEditAssessAuthorityBaselineFrame(const TqEditAssessFrameTexts& texts, std::string_view unplacedReasons);

// Context of the recovery frame: what it sends when no replacement is given.
struct TqEditRecoveryFrameContext {
    const std::string& caseText;
    const std::string& bindingsText;
    const std::string& baseDocument;
};

// Context of the offset-arm transaction frame.
struct TqOffsetEditTransactionContext {
    const std::string& caseText;
    const std::string& bindingsText;
    const std::string& operationText;
};

// Empty baseline, permissions and fingerprint leave their members out; a non-empty replacement
// case stands in for the fixture case.
std::string gEditTransactionTestFrame(std::string_view fixtureCase, std::string_view bindingsText,
                                      std::string_view method, std::string_view baseDocument,
                                      std::string_view operation, std::string_view expectedFingerprint,
                                      std::string_view replacementCase, std::string_view baselineDocument,
                                      std::string_view permissions);
// Id 826; never a baseline document or permissions.
std::string gOffsetEditTransactionTestFrame(const TqOffsetEditTransactionContext& context, std::string_view method,
                                            std::string_view baseDocument, std::string_view expectedFingerprint);
// Each empty replacement falls back to the context's text.
std::string gEditRecoveryTestFrame(const TqEditRecoveryFrameContext& context, std::string_view currentDocument,
                                   std::string_view replacementCase, std::string_view replacementBindings,
                                   std::string_view replacementBaseline);
// A frame of the method with empty params, id 824.
std::string gEditRoutingProbe(std::string_view method);

// A PlaceInstance of copy-a at the pose of the last upper-spider footprint of the mold index,
// else the last lower-spider one; empty when the layout places the mold nowhere.
std::string gEditRpcPlacementOperation(const TqLayoutResult& layout, std::int32_t moldIndex);

// Direct callers: the first "params" member goes to the handler with the fixed id ("815",
// "821", "822", "827"); a frame without one throws std::runtime_error naming the method, and
// the handler's own exceptions pass through.
std::string gEditAssessDirectResponse(std::string_view frame);
std::string gTransactionAssessDirectResponse(std::string_view frame);
// An apply when the frame holds kEditApplyMethodMarker anywhere, else a preview.
std::string gEditTransactionDirectResponse(std::string_view frame);
std::string gEditRecoveryDirectResponse(std::string_view frame);

// Dispatcher callers: a fresh masterdata state and session map per frame; the frame's own id is
// echoed and the last "params" counts, as in the request loop.
std::string gEditAssessServeResponse(std::string_view frame);
std::string gEditTransactionServeResponse(std::string_view frame);

// The raw text of the value that the keys reach from the root object, following the first of
// repeated keys: a string keeps its quotes, an object its braces. Empty for an empty key list, a
// missing key or a path through a value that is not an object. Text that is not one JSON
// object throws the reader's parse error.
std::string gJsonRawValueAtPath(std::string_view json, const std::vector<std::string>& keys);

// The decoded "result"."proposalFingerprint" of an answer, or empty.
std::string gEditRpcProposalFingerprint(std::string_view answer);
// The raw "result"."document" of an answer, or empty.
std::string gEditRpcDocument(std::string_view answer);

// The checks' needle search: a plain byte search anywhere in the answer line.
inline bool qEditRpcContains(std::string_view answer, std::string_view needle) {
    return answer.find(needle) != std::string_view::npos;
}

// The text with its first `from` replaced by `to`; unchanged when `from` does not occur.
std::string gReplacedFirst(std::string text, std::string_view from, std::string_view to);

}  // namespace zarncli
