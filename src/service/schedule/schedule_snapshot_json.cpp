#include "service/schedule/schedule_snapshot_json.h"

#include <limits>
#include <utility>
#include <vector>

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

TqServeScheduleSnapshotText gServeScheduleSnapshotWithin(const TqServeScheduleSession& session,
                                                         std::uint64_t limitBytes) {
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
    // The members after the machine days are written first, so that the largest member is
    // placed once into room made for the whole text; each is kept as written, since joining them
    // first would hold a second copy of the stopped positions, which may be most of the text.
    // Whatever passes the limit is only measured: a refused snapshot is never held whole.
    std::vector<std::string> tail;
    std::uint64_t tailBytes = 0;
    const auto oAddTail = [&](std::string member) {
        tailBytes += member.size();
        tail.push_back(std::move(member));
    };
    if (session.qSelected && !selected.crewReleases.empty())
        oAddTail(",\"crewReleases\":" + gServeScheduleCrewReleasesJson(selected.crewReleases));
    oAddTail(gServeScheduleProtectionJson(session));
    oAddTail(gServePastProtectedPositionsJson(selected));
    const std::uint64_t written = out.size() + tailBytes;
    auto [stopped, stoppedBytes] =
        gServeStoppedPositionsJsonWithin(problem, selected, written < limitBytes ? limitBytes - written : 0);
    const bool qStoppedKept = stopped.size() == stoppedBytes;
    oAddTail(std::move(stopped));
    tailBytes += stoppedBytes - tail.back().size();
    oAddTail(gServeMoldCopyLocationsJson(problem));
    oAddTail(gServeDispatchedPlanTestJson(problem, selected));
    if (problem.netting.qDerived) oAddTail(",\"netting\":" + gServeScheduleNettingJson(problem.netting));
    oAddTail("}");
    out += ",\"machineDays\":";
    const std::uint64_t headBytes = out.size();
    const std::uint64_t bytes =
        headBytes + oAppendScheduleMachineDaysJson(out, session, tailBytes, qStoppedKept ? limitBytes : 0) + tailBytes;
    if (bytes > limitBytes) return {{}, bytes, false};
    for (std::string& member : tail) {
        out += member;
        std::string().swap(member);
    }
    return {std::move(out), bytes, true};
}

std::string gServeScheduleSnapshotJson(const TqServeScheduleSession& session) {
    return gServeScheduleSnapshotWithin(session, std::numeric_limits<std::uint64_t>::max()).text;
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
