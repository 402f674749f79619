#include "service/host/serve_dispatch.h"

#include <optional>
#include <vector>

#include "service/files/file_handlers.h"
#include "service/host/version_document.h"
#include "foundation/json_reader.h"
#include "foundation/json_scanners.h"
#include "service/layout/layout_handlers.h"
#include "service/schedule/schedule_handlers.h"
#include "service/serve_envelope.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

// A layout method's answer. A member that its readers refuse at a place in the frame is the
// client's mistake, answered invalid_params at that place (with the stateful case's texts for
// the methods that echo them); every other exception passes on as an engine fault.
template <typename Handle>
std::string gLayoutAnswer(std::string_view frame, const TqServeJsonReader& reader, const std::string& id,
                          const TqServeJsonValue& params, bool qStateful, Handle handle) {
    try {
        return handle();
    } catch (const std::exception& error) {
        TqServeStatefulCase statefulCase;
        if (qStateful && params.kind == TqServeJsonKind::Object) {
            gServeStatefulCaseMembers(frame, reader, params, statefulCase);
        }
        std::optional<std::string> answer =
            gServeClientMistakeError(id, frame, params, error, qStateful ? &statefulCase : nullptr);
        if (!answer) throw;
        return *std::move(answer);
    }
}

}  // namespace

std::string gHandleServeFrame(std::string_view frame, TqServeMasterdataState& masterdata,
                              TqServeScheduleSessionMap& sessions, std::string& internalError) {
    const TqServeJsonReader reader{frame};
    const std::vector<TqServeJsonMember> members = reader.gRootMembers();
    const std::optional<TqServeJsonMember> idMember = gServeMember(frame, members, "id");
    const std::optional<TqServeJsonMember> methodMember = gServeMember(frame, members, "method");
    const std::optional<TqServeJsonMember> paramsMember = gServeMember(frame, members, "params");

    std::string id = "null";
    if (idMember) qServeRequestId(frame, idMember->value, id);

    // A missing method reads like one that is not a string: the decoder refuses the offset.
    const std::string method = gJsonStringAt(frame, methodMember ? methodMember->value.begin : kJsonNpos);
    // A missing params member is handed on as an empty null value at the end of the frame, so
    // that a handler's own kind check refuses it.
    const TqServeJsonValue params =
        paramsMember ? paramsMember->value : TqServeJsonValue{TqServeJsonKind::Null, frame.size(), frame.size()};

    if (method == "version.get") return gServeVersionSuccess(id);
    if (method == "masterdata.load") return gHandleServeMasterdataLoad(frame, reader, id, params, masterdata);
    if (method == "geometry.import") return gHandleServeGeometryImport(frame, reader, id, params);
    if (method == "masterdata.saveMolds") return gHandleServeSaveMolds(frame, reader, id, params, masterdata);
    if (method == "masterdata.saveArms") return gHandleServeSaveArms(frame, reader, id, params, masterdata);
    if (method == "layoutfile.save") return gHandleServeLayoutFileSave(frame, reader, id, params);
    if (method == "layoutfile.open") return gHandleServeLayoutFileOpen(frame, reader, id, params, masterdata);
    const auto layout = [&](bool qStateful, auto handle) {
        return gLayoutAnswer(frame, reader, id, params, qStateful,
                             [&] { return handle(frame, reader, id, params, std::string()); });
    };
    if (method == "layout.needProbes") return layout(true, gHandleServeNeedProbes);
    if (method == "layout.frontier") return layout(true, gHandleServeClearanceFrontier);
    if (method == "layout.moveCheck") return layout(true, gHandleServeMoveCheck);
    if (method == "layout.editAction") return layout(true, gHandleServeEditAction);
    if (method == "layout.editMetrics") return layout(true, gHandleServeEditMetrics);
    if (method == "layout.editAssess") return layout(false, gHandleServeEditAssess);
    if (method == "layout.editPreview") {
        return gLayoutAnswer(frame, reader, id, params, false,
                             [&] { return gHandleServeEditTransaction(frame, reader, id, params, false); });
    }
    if (method == "layout.editApply") {
        return gLayoutAnswer(frame, reader, id, params, false,
                             [&] { return gHandleServeEditTransaction(frame, reader, id, params, true); });
    }
    if (method == "layout.editRecover") return layout(false, gHandleServeEditRecovery);
    if (method == "setting.load") return gHandleServeSettingLoad(frame, reader, id, params);
    if (method == "setting.save") return gHandleServeSettingSave(frame, reader, id, params);
    if (method == "schedule.open") return gHandleServeScheduleOpen(frame, reader, id, params, sessions);
    if (method == "schedule.recordReading")
        return gHandleServeScheduleRecordReading(frame, reader, id, params, sessions);
    if (method == "schedule.snapshot") return gHandleServeScheduleSnapshot(frame, reader, id, params, sessions);
    if (method == "schedule.startBy") return gHandleServeScheduleStartBy(frame, reader, id, params, sessions);
    if (method == "schedule.layout") {
        return gHandleServeScheduleLayout(frame, reader, id, params, sessions, internalError);
    }
    if (method == "schedule.targets") return gHandleServeScheduleTargets(frame, reader, id, params, sessions);
    if (method == "schedule.preview") return gHandleServeSchedulePreview(frame, reader, id, params, sessions);
    if (method == "schedule.check") return gHandleServeScheduleCheck(frame, reader, id, params, sessions);
    if (method == "schedule.apply") return gHandleServeScheduleApply(frame, reader, id, params, sessions);
    if (method == "layout.solve" || method == "layout.check") return layout(true, gHandleServeLayout);

    return gServeError(id, "method_not_found", "method is not available in serve",
                       "{\"method\":\"" + gJsonEscape(method) + "\"}");
}

}  // namespace zarncli
