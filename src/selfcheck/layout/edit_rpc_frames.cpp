/*
 * Builds request frames for the layout edit methods as text, delivers them, and picks values out
 * of the answers. Each builder joins fixed JSON pieces with texts from the caller and closes the
 * braces that the opening pieces left open. A frame then goes straight to one handler, through its
 * first "params" member, or through the whole dispatcher. Documents and fingerprints cut from one
 * answer can be fed into the builder of the next frame, so a test can chain assess, preview, apply
 * and recover. The functions share no state, so any order a test needs lies in the texts it passes
 * on.
 */
#include "selfcheck/layout/edit_rpc_frames.h"

#include <stdexcept>

#include "foundation/json_reader.h"
#include "foundation/json_scanners.h"
#include "layout/edit/user_edit_document.h"
#include "service/files/masterdata_state.h"
#include "service/host/serve_dispatch.h"
#include "service/layout/layout_handlers.h"
#include "service/schedule/schedule_session.h"

namespace zarncli {

namespace {

// Adds up the lengths first so that the text is allocated once, which matters for frames holding
// whole cases and documents. The pieces are views and are copied before the call ends, so
// temporaries in the argument list are fine.
std::string gJoined(std::initializer_list<std::string_view> pieces) {
    std::size_t size = 0;
    for (const std::string_view piece : pieces) size += piece.size();
    std::string text;
    text.reserve(size);
    for (const std::string_view piece : pieces) text += piece;
    return text;
}

// Hands the frame's first "params" to `handle` with the frame's reader; the handler sees the
// value of that first member, whatever follows it.
template <class Handle>
std::string gFirstParamsResponse(std::string_view frame, const char* missingParamsMessage, Handle handle) {
    const TqServeJsonReader reader{frame};
    // Only root members are compared, by their decoded key, so a "params" nested inside a case or
    // document is not picked up. The loop returns at the first match, and `handle` runs while the
    // reader is still alive.
    for (const TqServeJsonMember& member : reader.gRootMembers()) {
        if (gJsonStringAt(frame, member.keyOffset) == "params") return handle(reader, member.value);
    }
    throw std::runtime_error(missingParamsMessage);
}

std::string gFreshHostResponse(std::string_view frame) {
    TqServeMasterdataState masterdata;
    TqServeScheduleSessionMap sessions;
    // Filled by the dispatcher and dropped here, so a test judges a frame by its response line
    // alone.
    std::string internalError;
    return gHandleServeFrame(frame, masterdata, sessions, internalError);
}

// Empty means "not given" throughout the builders, so a test cannot send an empty text on purpose
// through a parameter that has a fallback. The result is a view of one of the two arguments and
// lives no longer than that text.
std::string_view gOr(std::string_view text, std::string_view fallback) { return text.empty() ? fallback : text; }

}  // namespace

std::string gSolverBaselineAssessFrame(std::string_view frameHead, std::string_view caseText,
                                       std::string_view bindingsText, std::string_view layoutText) {
    // `frameHead` has to end right after `"case":`, because the case text follows directly. The
    // three closing braces end the subject, the params and the frame, in that order.
    return gJoined({frameHead, caseText, R"(,"runtimeBindings":)", bindingsText,
                    R"(,"subject":{"kind":"SolverBaseline","operationSequence":0,"layout":)", layoutText, "}}}"});
}

std::string gEditAssessSolverBaselineFrame(std::string_view bindingsText, std::string_view caseText,
                                           std::string_view layoutText) {
    return gSolverBaselineAssessFrame(kEditAssessFrameHead, caseText, bindingsText, layoutText);
}

std::string gEditAssessAuthorityBaselineFrame(const TqEditAssessFrameTexts& texts, std::string_view unplacedReasons) {
    // `unplacedReasons` goes in without quotes, so it has to be a complete JSON value. It sits
    // beside the layout inside the subject, which is why the same three braces close this frame.
    return gJoined({kEditAssessFrameHead, texts.caseText, R"(,"runtimeBindings":)", texts.bindingsText,
                    R"(,"subject":{"kind":"AuthorityBaseline","operationSequence":0,"layout":)", texts.layoutText,
                    R"(,"unplacedReasons":)", unplacedReasons, "}}}"});
}

std::string gEditTransactionTestFrame(std::string_view fixtureCase, std::string_view bindingsText,
                                      std::string_view method, std::string_view baseDocument,
                                      std::string_view operation, std::string_view expectedFingerprint,
                                      std::string_view replacementCase, std::string_view baselineDocument,
                                      std::string_view permissions) {
    // The params object stays open here so that the optional members can be appended one by one.
    // Each appended piece starts with its own comma, so leaving one out still gives valid JSON,
    // and the two braces at the end close params and frame.
    std::string frame = gJoined({R"({"id":822,"method":")", method, R"(","params":{"case":)",
                                 gOr(replacementCase, fixtureCase), R"(,"runtimeBindings":)", bindingsText,
                                 R"(,"baseDocument":)", baseDocument});
    if (!baselineDocument.empty()) frame += gJoined({R"(,"baselineDocument":)", baselineDocument});
    frame += gJoined({R"(,"operation":)", operation});
    if (!permissions.empty()) frame += gJoined({R"(,"editingPermissions":)", permissions});
    if (!expectedFingerprint.empty()) {
        // The quotes are added here, so the fingerprint has to be passed decoded, as
        // gEditRpcProposalFingerprint returns it. A raw value that kept its quotes would break the
        // frame.
        frame += gJoined({R"(,"expectedProposalFingerprint":")", expectedFingerprint, "\""});
    }
    return frame + "}}";
}

std::string gOffsetEditTransactionTestFrame(const TqOffsetEditTransactionContext& context, std::string_view method,
                                            std::string_view baseDocument, std::string_view expectedFingerprint) {
    std::string frame = gJoined({R"({"id":826,"method":")", method, R"(","params":{"case":)", context.caseText,
                                 R"(,"runtimeBindings":)", context.bindingsText, R"(,"baseDocument":)",
                                 baseDocument, R"(,"operation":)", context.operationText});
    if (!expectedFingerprint.empty()) {
        frame += gJoined({R"(,"expectedProposalFingerprint":")", expectedFingerprint, "\""});
    }
    return frame + "}}";
}

std::string gEditRecoveryTestFrame(const TqEditRecoveryFrameContext& context, std::string_view currentDocument,
                                   std::string_view replacementCase, std::string_view replacementBindings,
                                   std::string_view replacementBaseline) {
    // The three fallbacks are independent: a test can swap the case alone and keep the context's
    // bindings and baseline. The current document has no fallback and is always the caller's.
    return gJoined({R"({"id":827,"method":"layout.editRecover","params":{"case":)",
                    gOr(replacementCase, context.caseText), R"(,"runtimeBindings":)",
                    gOr(replacementBindings, context.bindingsText), R"(,"baselineDocument":)",
                    gOr(replacementBaseline, context.baseDocument), R"(,"document":)", currentDocument, "}}"});
}

std::string gEditRoutingProbe(std::string_view method) {
    return gJoined({R"({"id":824,"method":")", method, R"(","params":{}})"});
}

std::string gEditRpcPlacementOperation(const TqLayoutResult& layout, std::int32_t moldIndex) {
    // Walks backwards so that the last of several copies of the same mold wins. The pointer refers
    // into the layout's own vector, so it is valid only while `layout` is.
    const auto lastOf = [moldIndex](const std::vector<TqFootprintRect>& rects) -> const TqFootprintRect* {
        for (auto rect = rects.rbegin(); rect != rects.rend(); ++rect) {
            if (rect->moldIndex == moldIndex) return &*rect;
        }
        return nullptr;
    };
    TqUserEditSide side = TqUserEditSide::Upper;
    const TqFootprintRect* footprint = lastOf(layout.upperPlacedRects);
    // The lower side is searched only when the upper side holds no copy, so a mold placed on both
    // sides gives an upper pose.
    if (footprint == nullptr) {
        side = TqUserEditSide::Lower;
        footprint = lastOf(layout.lowerPlacedRects);
    }
    if (footprint == nullptr) return std::string();
    // The plan's second axis changes its name: the rectangle's yUm is written as the pose's zUm.
    // An upper footprint at x 1000, y -2000 and angle 30000 becomes "side" for the upper spider,
    // "xUm":1000, "zUm":-2000, "angleMilliDeg":30000.
    return gJoined({R"({"kind":"PlaceInstance","editInstanceId":"copy-a","pose":{"side":")",
                    gServeUserEditSideKey(side), R"(","xUm":)", std::to_string(footprint->xUm), R"(,"zUm":)",
                    std::to_string(footprint->yUm), R"(,"angleMilliDeg":)",
                    std::to_string(footprint->angleMilliDeg), "}}"});
}

std::string gEditAssessDirectResponse(std::string_view frame) {
    return gFirstParamsResponse(frame, "editAssess test frame has no params",
                                [&](const TqServeJsonReader& reader, const TqServeJsonValue& params) {
                                    return gHandleServeEditAssess(frame, reader, "815", params, std::string());
                                });
}

std::string gTransactionAssessDirectResponse(std::string_view frame) {
    return gFirstParamsResponse(frame, "editAssess test frame has no params",
                                [&](const TqServeJsonReader& reader, const TqServeJsonValue& params) {
                                    return gHandleServeEditAssess(frame, reader, "821", params, std::string());
                                });
}

std::string gEditTransactionDirectResponse(std::string_view frame) {
    // This is a byte search, so the method member has to be spelled exactly as in the marker, with
    // no space after the colon. A frame written with other spacing would be handled as a preview.
    const bool qApply = frame.find(kEditApplyMethodMarker) != std::string_view::npos;
    return gFirstParamsResponse(frame, "edit transaction test frame has no params",
                                [&](const TqServeJsonReader& reader, const TqServeJsonValue& params) {
                                    return gHandleServeEditTransaction(frame, reader, "822", params, qApply,
                                                                       std::string());
                                });
}

std::string gEditRecoveryDirectResponse(std::string_view frame) {
    return gFirstParamsResponse(frame, "edit recovery test frame has no params",
                                [&](const TqServeJsonReader& reader, const TqServeJsonValue& params) {
                                    return gHandleServeEditRecovery(frame, reader, "827", params, std::string());
                                });
}

std::string gEditAssessServeResponse(std::string_view frame) { return gFreshHostResponse(frame); }

std::string gEditTransactionServeResponse(std::string_view frame) { return gFreshHostResponse(frame); }

std::string gJsonRawValueAtPath(std::string_view json, const std::vector<std::string>& keys) {
    if (keys.empty()) return std::string();
    const TqServeJsonReader reader{json};
    std::vector<TqServeJsonMember> members = reader.gRootMembers();
    // Goes down one object per key. For {"result":{"document":{"a":1}}} and the keys result,
    // document, round 0 finds an object and loads its members, and round 1 returns {"a":1}.
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const TqServeJsonMember* found = nullptr;
        for (const TqServeJsonMember& member : members) {
            if (gJsonStringAt(json, member.keyOffset) == keys[k]) {
                found = &member;
                break;
            }
        }
        if (found == nullptr) return std::string();
        const TqServeJsonValue value = found->value;
        // The last key returns its value whatever its kind; only the keys before it have to lead
        // to objects. `end` lies one past the value, so the difference is its length.
        if (k + 1 == keys.size()) return std::string(json.substr(value.begin, value.end - value.begin));
        if (value.kind != TqServeJsonKind::Object) return std::string();
        std::vector<TqServeJsonMember> inner;
        std::uint64_t offset = value.begin;
        // Parses the object again from its opening brace, this time collecting its direct members,
        // which become the search list for the next key.
        reader.gParseValue(offset, 1, &inner);
        members = std::move(inner);
    }
    return std::string();
}

std::string gEditRpcProposalFingerprint(std::string_view answer) {
    const std::string raw = gJsonRawValueAtPath(answer, {"result", "proposalFingerprint"});
    // The raw value still has its quotes, so it is itself a JSON string starting at offset 0 and
    // can be decoded there. The empty case is taken out first because there is nothing to decode.
    return raw.empty() ? std::string() : gJsonStringAt(raw, 0);
}

std::string gEditRpcDocument(std::string_view answer) { return gJsonRawValueAtPath(answer, {"result", "document"}); }

std::string gReplacedFirst(std::string text, std::string_view from, std::string_view to) {
    // An empty `from` is found at position 0, so `to` is then put in front of the text. Later
    // occurrences of `from` stay as they are.
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace zarncli
