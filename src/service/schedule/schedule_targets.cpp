#include "service/schedule/schedule_targets.h"

#include <optional>
#include <set>
#include <stdexcept>

#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "scheduler/edits/edit_lookups.h"
#include "scheduler/edits/job_assignment.h"
#include "scheduler/edits/room_search.h"
#include "service/schedule/schedule_edit_answers.h"
#include "service/schedule/schedule_edit_limit.h"
#include "service/schedule/schedule_handlers.h"
#include "service/schedule/schedule_json_text.h"
#include "service/schedule/schedule_room_stretches_json.h"
#include "service/serve_envelope.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

constexpr std::string_view kTargetsSelectionPath = "$.params.selection";

bool qReadTargetsSelection(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                           TqServeScheduleTargetsParams& out, TqServeScheduleViolation& violation) {
    if (value.kind != TqServeJsonKind::Object) {
        violation = gServeScheduleWrongKind("$.params", "selection");
        return false;
    }
    TqServeScheduleMemberReader r{frame, reader, kTargetsSelectionPath, {}, violation};
    std::uint64_t at = value.begin;
    reader.gParseValue(at, 0, &r.members);
    std::string kind;
    if (!qServeScheduleRequiredText(frame, r.members, "kind", kTargetsSelectionPath, kind, violation)) return false;
    out.qProduct = kind == "product";
    if (out.qProduct) {
        TzJobAssignment& p = out.productSelection;
        return r.qText("productId", p.productId) && r.qText("moldId", p.moldId) && r.qCount("cycleCount", p.cycleCount) &&
               r.qCopyCount(p.copyCount);
    }
    TzAssignmentMove& m = out.runSelection;
    return r.qText("date", m.sourceDate) && r.qText("machineId", m.sourceMachineId) &&
           r.qText("armId", m.sourceArmId) && r.qText("moldId", m.moldId) &&
           r.qCount("beginCycleIndex", m.sourceBeginCycleIndex) && r.qCount("cycleCount", m.cycleCount) &&
           r.qCopyCount(m.copyCount);
}

bool qReadTargetsDates(std::string_view frame, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                       std::vector<std::wstring>& dates, TqServeScheduleViolation& violation) {
    if (value.kind != TqServeJsonKind::Array) {
        violation = gServeScheduleWrongKind("$.params", "dates");
        return false;
    }
    const std::vector<TqServeJsonValue> items = reader.gArrayItems(value);
    dates.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind == TqServeJsonKind::String) {
            try {
                dates.push_back(gWideFromUtf8(gJsonStringAt(frame, items[i].begin)));
                continue;
            } catch (const std::runtime_error&) {
                // A string the decoder refuses is the client's mistake too.
            }
        }
        violation = gServeScheduleWrongKind("$.params", "dates[" + std::to_string(i) + "]");
        return false;
    }
    return true;
}

// The configured dates the answer covers: those of the filter when there is one, each once, in
// ascending order of their text (calendar order for YYYY-MM-DD).
std::set<std::wstring> gTargetsDates(const TzProblem& problem, const TqServeScheduleTargetsParams& request) {
    const std::set<std::wstring> filter(request.dates.begin(), request.dates.end());
    std::set<std::wstring> dates;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        if (request.qDates && filter.count(config.date) == 0) continue;
        dates.insert(config.date);
    }
    return dates;
}

}  // namespace

bool qServeScheduleTargetsParams(std::string_view frame, const TqServeJsonReader& reader,
                                 const TqServeJsonValue& params, TqServeScheduleTargetsParams& out,
                                 TqServeScheduleViolation& violation) {
    std::vector<TqServeJsonMember> members;
    if (!qServeScheduleRequestHead(frame, reader, params, members, out.documentId, out.revision, out.sequence,
                                   violation)) {
        return false;
    }
    const std::optional<TqServeJsonMember> selection = gServeMember(frame, members, "selection");
    if (!selection) {
        violation = gServeScheduleMissingMember("$.params", "selection");
        return false;
    }
    if (!qReadTargetsSelection(frame, reader, selection->value, out, violation)) return false;
    const std::optional<TqServeJsonMember> dates = gServeMember(frame, members, "dates");
    out.qDates = dates.has_value();
    return !dates || qReadTargetsDates(frame, reader, dates->value, out.dates, violation);
}

bool qServeScheduleRunSelection(const TzFactoryScheduleCand& candidate, const TzAssignmentMove& move) {
    const TzMachineDay* day = gFindEditMachineDay(candidate.machineDays, move.sourceDate, move.sourceMachineId);
    if (day == nullptr || move.cycleCount < 1) return false;
    for (std::int32_t i = 0; i < move.cycleCount; ++i) {
        // Counted in 64 bits: a run reaching past the last 32-bit cycle has no slot there.
        const TzArmLoad* load =
            gFindEditArmLoad(*day, std::int64_t{move.sourceBeginCycleIndex} + i, move.sourceArmId);
        if (load == nullptr || gLoadMoldCopies(*load, move.moldId) < move.copyCount) return false;
    }
    return true;
}

std::string gHandleServeScheduleTargets(std::string_view frame, const TqServeJsonReader& reader,
                                        const std::string& idText, const TqServeJsonValue& params,
                                        const TqServeScheduleSessionMap& sessions) {
    TqServeScheduleTargetsParams request;
    TqServeScheduleViolation violation;
    if (!qServeScheduleTargetsParams(frame, reader, params, request, violation)) {
        return gServeScheduleInvalidParams(idText, violation);
    }
    const TqServeScheduleSession* session = gServeScheduleSession(sessions, request.documentId);
    std::string error = gServeScheduleLookupError(idText, request.documentId, session, request.revision);
    if (!error.empty()) return error;
    if (!session->qSelected) {
        return gServeSchedulePlanMissingError(idText);
    }
    const std::set<std::wstring> dates = gTargetsDates(session->problem, request);
    // The room search tests each configuration's date against its filter one by one; the
    // configured dates among those asked keep the same days and keep a long filter from costing
    // its length once per configuration.
    const std::vector<std::wstring> configuredFilter(dates.begin(), dates.end());
    const std::vector<std::wstring>* filter = request.qDates ? &configuredFilter : nullptr;
    std::vector<TzRoomStretch> stretches;
    if (request.qProduct) {
        if (!gCheckJobAssignmentSelection(session->selected, session->problem, request.productSelection).accepted) {
            return gServeError(idText, "invalid_params", "selection must name a product and its mold",
                               gServeValidationParams(kTargetsSelectionPath, "productSelection"));
        }
        stretches = gJobAssignmentRoom(session->selected, session->problem, request.productSelection, filter);
    } else {
        if (!qServeScheduleRunSelection(session->selected, request.runSelection)) {
            return gServeError(idText, "invalid_params", "selection must name a mounted run of at least its cycle count",
                               gServeValidationParams(kTargetsSelectionPath, "runSelection"));
        }
        stretches = gAssignmentMoveRoom(session->selected, session->problem, request.runSelection, filter);
    }
    std::string body = "{\"schema\":\"zarn.schedule.targets.v1\",\"documentId\":\"";
    body += gJsonEscape(session->documentId);
    body += "\",\"revision\":" + std::to_string(session->revision);
    body += ",\"sequence\":" + std::to_string(request.sequence);
    body += ",\"dates\":";
    oAppendJsonArray(body, dates,
                     [](std::string& out, const std::wstring& date) { oAppendJsonString(out, date); });
    body += ",\"stretches\":";
    oAppendRoomStretchesJson(body, stretches);
    body += '}';
    const std::uint64_t limit = gServeScheduleApplyByteLimit(*session, 0);
    if (body.size() > limit) return gServeScheduleEditTooLarge(idText, *session, body.size(), limit);
    return gServeScheduleResult(idText, body);
}

}  // namespace zarncli
