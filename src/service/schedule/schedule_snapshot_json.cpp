#include "service/schedule/schedule_snapshot_json.h"

#include <limits>

#include "service/schedule/schedule_diagnostics_json.h"
#include "service/schedule/schedule_dispatch_json.h"
#include "service/schedule/schedule_json_text.h"
#include "service/schedule/schedule_load_json.h"
#include "service/schedule/schedule_machine_days_json.h"
#include "service/schedule/schedule_owners_json.h"
#include "service/schedule/schedule_positions_json.h"
#include "service/schedule/schedule_quantities_json.h"
#include "service/schedule/schedule_session.h"
#include "service/schedule/schedule_totals_json.h"
#include "service/serve_envelope.h"

namespace zarncli {

namespace {

const char* gSnapshotResultCodeText(std::int32_t resultCode) {
    switch (resultCode) {
        case 1: return "\"ok\"";
        case 2: return "\"partial\"";
        case 3: return "\"skeleton_only\"";
        case 4: return "\"invalid_problem\"";
        default: return "\"unknown\"";
    }
}

constexpr std::int32_t kSnapshotInvalidProblemResult = 4;

void oAppendSnapshotSelectedJson(std::string& out, const TzFactoryScheduleCand& selected) {
    out += "{\"candId\":";
    oAppendJsonString(out, selected.candId);
    oAppendJsonIntegerMembers(out, {{",\"rank\":", selected.rank}});
    out += ",\"tradeoffLabel\":";
    oAppendJsonString(out, selected.tradeoffLabel);
    out += ",\"score\":";
    out += gServeScheduleScoreJson(selected.score);
    out += '}';
}

}  // namespace

std::string gServeScheduleSnapshotJson(const TqServeScheduleSession& session) {
    const TzProblem& problem = session.problem;
    const TzFactoryScheduleCand& selected = session.selected;
    std::string out = "{\"schema\":\"zarn.schedule.snapshot.v1\",\"documentId\":\"";
    out += gJsonEscape(session.documentId);
    out += "\",\"revision\":";
    out += std::to_string(session.revision);
    out += ",\"resultCode\":";
    out += gSnapshotResultCodeText(session.resultCode);
    out += ",\"firstDate\":";
    oAppendJsonString(out, problem.firstDate);
    out += ",\"lastDate\":";
    oAppendJsonString(out, problem.lastDate);
    out += ",\"summary\":";
    out += gServeScheduleSummaryJson(session.summary);
    out += ",\"diagnostics\":";
    oAppendScheduleDiagnosticsJson(out, session.diagnostics);
    out += ",\"selected\":";
    if (session.qSelected) {
        oAppendSnapshotSelectedJson(out, selected);
    } else {
        out += "null";
    }
    // An invalid problem has no owners or quantities worth showing, whatever the candidate holds.
    const bool qInvalid = session.resultCode == kSnapshotInvalidProblemResult;
    out += ",\"owners\":";
    out += qInvalid ? "[]" : gServeScheduleOwnersJson(problem, selected.products, session.jobExceptions);
    out += ",\"products\":";
    out += qInvalid ? "[]" : gServeScheduleProductQuantitiesJson(selected.products);
    out += ",\"machineDays\":";
    out += gServeScheduleMachineDaysJson(session);
    if (session.qSelected && !selected.crewReleases.empty()) {
        out += ",\"crewReleases\":";
        out += gServeScheduleCrewReleasesJson(selected.crewReleases);
    }
    out += gServeScheduleProtectionJson(session);
    out += gServePastProtectedPositionsJson(selected);
    out += gServeStoppedPositionsJson(problem, selected);
    out += gServeMoldCopyLocationsJson(problem);
    out += gServeDispatchedPlanTestJson(problem, selected);
    if (problem.netting.qDerived) {
        out += ",\"netting\":";
        out += gServeScheduleNettingJson(problem.netting);
    }
    out += '}';
    return out;
}

std::uint64_t gServeScheduleSnapshotByteLimit(const TqServeScheduleSession& session) {
    const std::uint64_t configCount = session.problem.machineDayConfigs.size();
    if ((configCount >> 47) != 0) return std::numeric_limits<std::uint64_t>::max();
    return 4096 + 131072 * configCount + gServePastProtectedPositionsJson(session.selected).size();
}

std::string gServeScheduleSnapshotTooLarge(std::string_view idText, const TqServeScheduleSession& session,
                                           std::uint64_t snapshotBytes, std::uint64_t limitBytes) {
    const std::string params = "{\"snapshotBytes\":" + std::to_string(snapshotBytes) +
                               ",\"limitBytes\":" + std::to_string(limitBytes) + ",\"machineDayCount\":" +
                               std::to_string(session.problem.machineDayConfigs.size()) + "}";
    return gServeError(idText, "response_too_large", "The compact schedule snapshot exceeds its board-projection limit",
                       params);
}

}  // namespace zarncli
