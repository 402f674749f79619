// layout.editAssess: the first user-edit document of a series of manual edits, built from the
// case and the layout the client holds. Nothing is solved and nothing is assessed strictly here;
// the layout must belong to its case and arm, and the baseline builder judges the rest.
#include <charconv>
#include <exception>
#include <limits>
#include <stdexcept>

#include "layout/edit/user_edit_baseline.h"
#include "layout/edit/user_edit_build.h"
#include "service/layout/edit_answers.h"
#include "service/layout/edit_assess_handler.h"
#include "service/layout/edit_context.h"
#include "service/layout/layout_handlers.h"
#include "service/layout/user_edit_answers.h"
#include "service/layout/user_edit_json.h"
#include "service/serve_json_object.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

constexpr std::string_view kInvalidParams = "invalid_params";

// Copies the token's source bytes from begin up to but not including end, so a string would keep
// its quotes and escapes. The copy lets the params outlive the frame.
std::string gRawText(std::string_view frame, const TqServeJsonValue& value) {
    return std::string(frame.substr(value.begin, value.end - value.begin));
}

// A number token that is exactly a decimal integer; an optional minus sign is read, so a
// negative value reaches the range check and fails there.
std::int32_t gOperationSequence(std::string_view frame, const TqServeJsonValue& value) {
    static const std::string kMessage = "AuthorityBaseline operationSequence must be an integer in 0..2147483647";
    const std::string_view text = frame.substr(value.begin, value.end - value.begin);
    std::int64_t parsed = 0;
    // Parsing stops at the first character that is no digit, so 5.0 and 1e3 end early and fail the
    // integer test below. A number too long for 64 bits is still consumed whole and reports out of
    // range.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    const bool qInteger = value.kind == TqServeJsonKind::Number && end == text.data() + text.size() &&
                          (error == std::errc() || error == std::errc::result_out_of_range);
    // A wrong type and a wrong range share one message but throw different error types, so the
    // caller can tell them apart.
    if (!qInteger) throw TqServeMemberError(kMessage, {value.begin, {}, "type", {}});
    // Takes -1, 2147483648 and numbers beyond 64 bits; the cast below therefore cannot lose
    // anything.
    if (error != std::errc() || parsed < 0 || parsed > std::numeric_limits<std::int32_t>::max()) {
        throw TqServeMemberRangeError(kMessage, value.begin);
    }
    return static_cast<std::int32_t>(parsed);
}

std::string gRefusal(std::string_view idText, std::string_view message, std::string_view path, std::string_view rule) {
    return gServeError(idText, kInvalidParams, message, gServeValidationParams(path, rule));
}

// The client's layout sits under "subject" in this method's params, not at "layout".
std::string gSubjectPath(const std::string& contextPath) {
    // The shared context builder reports paths for methods that keep the layout directly under
    // params. Here $.params.layout.placedRects[2].xMm becomes
    // $.params.subject.layout.placedRects[2].xMm, while a path such as $.params.case.request
    // passes unchanged.
    constexpr std::string_view kLayoutPath = "$.params.layout";
    if (!contextPath.starts_with(kLayoutPath)) return contextPath;
    return "$.params.subject.layout" + contextPath.substr(kLayoutPath.size());
}

// Turns a builder error into an invalid_params answer whose rule is the error's key. A binding
// index of 3 points the path at $.params.runtimeBindings[3]; a negative index means no binding is
// to blame, and the path names the layout instead.
std::string gBuildRefusal(std::string_view idText, const TqUserEditBuildResult& built) {
    std::string params = "{\"path\":\"";
    params += built.bindingIndex >= 0 ? "$.params.runtimeBindings[" + std::to_string(built.bindingIndex) + "]"
                                      : std::string("$.params.subject.layout");
    params += "\",\"rule\":\"";
    params += gJsonEscape(gTqUserEditBuildErrorKey(built.error));
    params += '"';
    if (built.bindingIndex >= 0) params += ",\"bindingIndex\":" + std::to_string(built.bindingIndex);
    // Independent of the binding index: an error may carry both, one or neither.
    if (built.layoutIndex >= 0) params += ",\"layoutIndex\":" + std::to_string(built.layoutIndex);
    params += '}';
    return gServeError(idText, kInvalidParams, "solver baseline edit document is invalid", params);
}

}  // namespace

// Checks in a fixed order, so when several members are absent the first in the list is reported.
// It runs before oServeEditAssessParams, which would throw for the same gaps instead of naming
// them in a required-member answer.
std::string gServeEditAssessMissingMember(std::string_view frame, const TqServeJsonReader& reader,
                                          const TqServeJsonValue& params) {
    const TqServeJsonObject object(frame, reader, params);
    for (const std::string_view key : {"documentId", "case", "runtimeBindings", "subject"}) {
        if (object.gFind(key) == nullptr) return std::string(key);
    }
    const TqServeJsonValue& subjectValue = *object.gFind("subject");
    // An empty answer means nothing is missing, not that the params are valid; the reader then
    // throws at this value.
    if (subjectValue.kind != TqServeJsonKind::Object) return {};
    const TqServeJsonObject subject(frame, reader, subjectValue);
    for (const std::string_view key : {"layout", "kind"}) {
        if (subject.gFind(key) == nullptr) return "subject." + std::string(key);
    }
    // The sequence is required for an authority baseline alone. The lookup is safe to dereference
    // because the loop above has just found the key.
    const TqServeJsonValue& kind = *subject.gFind("kind");
    if (kind.kind == TqServeJsonKind::String && gServeJsonObjectText(frame, kind) == kServeAuthorityBaselineKind &&
        subject.gFind("operationSequence") == nullptr) {
        return "subject.operationSequence";
    }
    return {};
}

void oServeEditAssessParams(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& params,
                            TqServeEditAssessParams& out) {
    const TqServeJsonObject object(frame, reader, params);
    out.documentId = object.gText("documentId");
    out.caseText = gRawText(frame, object.gRequired("case"));
    out.runtimeBindings = gServeUserEditRuntimeBindings(frame, reader, object.gRequired("runtimeBindings"));

    const TqServeJsonObject subject(frame, reader, object.gRequired("subject"));
    out.layoutText = gRawText(frame, subject.gRequired("layout"));
    // Reset first, so a reused out does not keep an earlier sequence. For another kind a sequence
    // sent by the client is ignored, not refused.
    out.operationSequence = 0;
    if (subject.gText("kind") == kServeAuthorityBaselineKind) {
        out.operationSequence = gOperationSequence(frame, subject.gRequired("operationSequence"));
    }
    out.unplacedReasons.clear();
    // Optional: an absent list leaves the reasons empty, and the clear above drops what a reused
    // out held.
    if (const TqServeJsonValue* reasons = subject.gFind("unplacedReasons")) {
        for (const TqServeJsonValue& item : gServeArrayItems(reader, *reasons)) {
            out.unplacedReasons.push_back(gServeUserEditReason(gServeJsonObjectText(frame, item)));
        }
    }
}

// Runs in stages, each ending the request on failure: missing members, reading the params,
// building the context, comparing geometry and end placements, then building the document.
// Exceptions from reading the params are not caught here and reach the caller.
std::string gHandleServeEditAssess(std::string_view frame, const TqServeJsonReader& reader, const std::string& idText,
                                   const TqServeJsonValue& paramsValue, const std::string&) {
    const std::string missing = gServeEditAssessMissingMember(frame, reader, paramsValue);
    if (!missing.empty()) return gServeRequiredMemberError(idText, missing, nullptr);
    TqServeEditAssessParams params;
    oServeEditAssessParams(frame, reader, paramsValue, params);

    // Just the two texts are filled because the context builder reads no other field. The document
    // id goes to the baseline builder directly.
    TqServeEditParams editParams;
    editParams.statefulCase.caseText = params.caseText;
    editParams.layoutText = params.layoutText;
    TqServeEditContext context;
    std::string path, rule, message;
    try {
        if (!qBuildServeEditContext(editParams, context, path, rule, message)) {
            return gRefusal(idText, message, gSubjectPath(path), rule);
        }
    } catch (const std::exception& error) {
        return gRefusal(idText, error.what(), "$.params.case", "zarn.layout.case.v3");
    }

    // The builder exempts a radius the layout does not state; one it does state must be the arm's.
    if (context.clientSpiderRadiusUm >= 1 && context.clientSpiderRadiusUm != context.layout.spiderRadiusUm) {
        // context.layout already holds the radius derived from the arm, so the client's figure
        // survives only in clientSpiderRadiusUm. A stated 0 counts as not stated.
        return gRefusal(idText, "solver baseline geometry contradicts the selected arm",
                        "$.params.subject.layout.radiusMm", "layout_arm_geometry_mismatch");
    }
    // The rebuilt list holds the upper pane's footprints first, then the lower pane's, each in
    // list order. The client's list must match it element by element, so the same placements in
    // another order are refused.
    if (context.clientEndPlacements != context.layout.endPlacements) {
        return gRefusal(idText, "solver baseline end placements contradict its pane rectangles",
                        "$.params.subject.layout.end", "caseLayoutIdentity");
    }

    // Uses the context's layout, with its recomputed geometry and metrics, rather than the text
    // the client sent.
    const TqUserEditBuildResult built = gBuildTqUserEditSolverBaselineDocument(
        params.documentId, params.runtimeBindings, context.layout, context.factory, context.request,
        context.settings.ruleProfile, params.unplacedReasons, params.operationSequence);
    // The value-initialised error stands for success; the document is used only past this test.
    if (built.error != TqUserEditBuildError{}) return gBuildRefusal(idText, built);
    return gServeResultLine(idText, gServeUserEditAssessmentJson(built.document, context.layout));
}

}  // namespace zarncli
