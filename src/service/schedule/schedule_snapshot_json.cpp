#include "service/schedule/schedule_snapshot_json.h"

#include <limits>
#include <utility>
#include <vector>

#include "foundation/freed_memory.h"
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

// What a snapshot keeps of the days and diagnostics it measures: one of a few megabytes is so
// written once, and a larger one holds no more than this twice and writes the rest again.
constexpr std::uint64_t kSnapshotDraftKeptBytes = std::uint64_t{4} << 20;

// The room for a long snapshot in its place is one block of up to tens of megabytes, which the
// pages the request freed from its many small records cannot serve: more than this of them are
// handed back first, so that the process does not hold them and the new block at once.
constexpr std::size_t kSnapshotFreedPagesKept = std::size_t{16} << 20;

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

// The members before the diagnostics, up to the diagnostics' key.
std::string gSnapshotHeadJson(const TqServeScheduleSession& session) {
    std::string head = "{\"schema\":\"zarn.schedule.snapshot.v1\",\"documentId\":\"";
    head += gJsonEscape(session.documentId);
    head += "\",\"revision\":";
    head += std::to_string(session.revision);
    head += ",\"resultCode\":";
    head += gSnapshotResultCodeText(session.resultCode);
    head += ",\"firstDate\":";
    oAppendJsonString(head, session.problem.firstDate);
    head += ",\"lastDate\":";
    oAppendJsonString(head, session.problem.lastDate);
    head += ",\"summary\":";
    head += gServeScheduleSummaryJson(session.summary);
    head += ",\"diagnostics\":";
    return head;
}

// The members between the diagnostics and the machine days, up to the days' key.
std::string gSnapshotMiddleJson(const TqServeScheduleSession& session) {
    const TzFactoryScheduleCand& selected = session.selected;
    std::string middle = ",\"selected\":";
    if (session.qSelected) {
        oAppendSnapshotSelectedJson(middle, selected);
    } else {
        middle += "null";
    }
    // An invalid problem has no owners or quantities worth showing, whatever the candidate holds.
    const bool qInvalid = session.resultCode == kSnapshotInvalidProblemResult;
    middle += ",\"owners\":";
    middle += qInvalid ? "[]" : gServeScheduleOwnersJson(session.problem, selected.products, session.jobExceptions);
    middle += ",\"products\":";
    middle += qInvalid ? "[]" : gServeScheduleProductQuantitiesJson(selected.products);
    middle += ",\"machineDays\":";
    return middle;
}

}  // namespace

TqServeScheduleSnapshotText gServeScheduleSnapshotWithin(const TqServeScheduleSession& session,
                                                         std::uint64_t limitBytes,
                                                         const TqServeScheduleSnapshotPlace& place) {
    const TzProblem& problem = session.problem;
    const TzFactoryScheduleCand& selected = session.selected;
    // The machine days and the diagnostics, most of a large snapshot, are measured before the
    // room for the whole text in its place is made, and then written straight into it: held
    // apart and joined, they would be in memory twice. What they write while they are measured
    // is kept up to a few megabytes, the days first since they cost the most to write again, so
    // that a snapshot of moderate size is written once. The other members are written once and
    // kept until they are copied into the room. Whatever passes the limit is only measured: a
    // refused snapshot is never held whole.
    const std::string head = gSnapshotHeadJson(session);
    const std::string middle = gSnapshotMiddleJson(session);
    std::uint64_t keepBytes = kSnapshotDraftKeptBytes;
    TqServeScheduleMachineDaySources sources = gServeScheduleMachineDaySources(session);
    TzJsonArrayDraft days = gServeScheduleMachineDaysDraft(session, sources, keepBytes);
    TzJsonArrayDraft diagnostics = gJsonArrayDraft(session.diagnostics, oAppendScheduleDiagnosticJson, keepBytes);
    // Each member after the machine days is kept as written, since joining them first would hold
    // a second copy of the stopped positions, which may be most of the text.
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
    const std::uint64_t written = head.size() + diagnostics.bytes + middle.size() + days.bytes + tailBytes;
    auto [stopped, stoppedBytes] =
        gServeStoppedPositionsJsonWithin(problem, selected, written < limitBytes ? limitBytes - written : 0);
    oAddTail(std::move(stopped));
    tailBytes += stoppedBytes - tail.back().size();
    oAddTail(gServeMoldCopyLocationsJson(problem));
    oAddTail(gServeDispatchedPlanTestJson(problem, selected));
    if (problem.netting.qDerived) oAddTail(",\"netting\":" + gServeScheduleNettingJson(problem.netting));
    const std::uint64_t bytes = head.size() + diagnostics.bytes + middle.size() + days.bytes + tailBytes + 1;
    if (bytes > limitBytes) return {{}, bytes, false};

    // A snapshot shorter than that is no block worth the allocator's statistics.
    if (bytes >= kSnapshotFreedPagesKept) oHandBackFreedMemoryOver(kSnapshotFreedPagesKept);
    std::string out;
    out.reserve(static_cast<std::size_t>(place.before.size() + bytes + place.lastMembers.size() + place.after.size()));
    out += place.before;
    out += head;
    oAppendJsonArrayDraft(out, diagnostics, session.diagnostics, oAppendScheduleDiagnosticJson);
    out += middle;
    oAppendScheduleMachineDaysJson(out, session, sources, days);
    for (std::string& member : tail) {
        out += member;
        std::string().swap(member);
    }
    out += place.lastMembers;
    out += '}';
    out += place.after;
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
