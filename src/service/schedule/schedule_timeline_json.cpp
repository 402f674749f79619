#include "service/schedule/schedule_timeline_json.h"

#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "scheduler/plans/log_facts.h"
#include "scheduler/problem/problem.h"
#include "scheduler/timing/service_work.h"
#include "service/schedule/schedule_diagnostics_json.h"
#include "service/schedule/schedule_json_text.h"

namespace zarncli {

namespace {

using TzShotIndex = std::unordered_map<std::wstring_view, const TzProjectedArmShot*>;

void oAppendTimingDiagnosticJson(std::string& out, const TzTimingDiagnostic& diagnostic) {
    out += "{\"code\":";
    oAppendJsonString(out, diagnostic.code);
    out += ",\"severity\":";
    oAppendJsonString(out, gTimingDiagnosticSeverityText(diagnostic.severity));
    out += ",\"message\":";
    oAppendJsonString(out, diagnostic.message);
    out += ",\"ref\":";
    oAppendJsonString(out, diagnostic.reference);
    out += '}';
}

// A crew release is planned before any cycle, so its minute offset is always 0.
void oAppendCrewReleaseEventJson(std::string& out, const TzCrewReleaseEvent& event) {
    out += "{\"id\":";
    oAppendJsonString(out, gCrewReleaseKey(event.release));
    out += ",\"carrierId\":";
    oAppendJsonString(out, event.release.carrierId);
    out += ",\"copy\":";
    oAppendJsonString(out, event.copy.instanceId.gText());
    out += ",\"stationId\":";
    oAppendJsonString(out, event.stationId);
    out += ",\"basis\":";
    oAppendJsonString(out, gTimingBasisText(event.basis));
    out += ",\"minuteOffset\":0";
    if (event.unmountMinutes != -1) {
        out += ",\"unmountMinutes\":";
        oAppendJsonInteger(out, event.unmountMinutes);
    }
    out += '}';
}

void oAppendTransferJson(std::string& out, const TzCopyTransfer& transfer) {
    out += "{\"copy\":";
    oAppendJsonString(out, transfer.copy);
    out += ",\"holder\":{\"machineId\":";
    oAppendJsonString(out, transfer.holderMachineId);
    out += ",\"carrierId\":";
    oAppendJsonString(out, transfer.holderCarrierId);
    out += ",\"crew\":";
    oAppendJsonTruth(out, transfer.holderKind == 2);
    out += ",\"releaseId\":";
    oAppendJsonString(out, transfer.releaseId);
    out += "},\"taker\":{\"machineId\":";
    oAppendJsonString(out, transfer.takerMachineId);
    out += ",\"carrierId\":";
    oAppendJsonString(out, transfer.takerCarrierId);
    out += ",\"shotId\":";
    oAppendJsonString(out, transfer.takerShotId);
    out += "},\"basis\":";
    oAppendJsonString(out, gTimingBasisText(transfer.basis));
    oAppendJsonOptionalIntegerMember(out, ",\"release\":", transfer.releaseMinute);
    oAppendJsonOptionalIntegerMember(out, ",\"minutes\":", transfer.transferMinutes);
    oAppendJsonOptionalIntegerMember(out, ",\"arrival\":", transfer.arrivalMinute);
    oAppendJsonOptionalIntegerMember(out, ",\"mountBegin\":", transfer.mountBeginMinute);
    out += '}';
}

void oAppendMoveJson(std::string& out, const TzTimelineMove& move) {
    out += "{\"moveId\":";
    oAppendJsonString(out, move.moveId);
    oAppendJsonIntegerMembers(out, {{",\"beginOffset\":", move.beginOffset}, {",\"endOffset\":", move.endOffset}});
    out += ",\"basis\":";
    oAppendJsonString(out, gTimingBasisText(move.basis));
    out += ",\"movementResourceIds\":";
    oAppendScheduleStringArrayJson(out, move.movementResourceIds);
    out += '}';
}

// The stations of the problem's first topology of the timeline's machine. A machine without a
// topology has neither, so every position of it names its active shot plainly; an empty id is
// a station that the machine does not name, and no position stands at it.
TzServiceStations gTimelineServiceStations(const TzProblem& problem, const std::wstring& machineId) {
    for (const TzMachineTopology& topology : problem.machineTopologies)
        if (topology.machineId == machineId) return gServiceStations(topology);
    return {};
}

TzShotIndex gShotIndex(const std::vector<TzProjectedArmShot>& shots) {
    TzShotIndex index;
    index.reserve(shots.size());
    for (const TzProjectedArmShot& shot : shots) index.emplace(shot.shotId, &shot);  // the first keeps its id
    return index;
}

// At a service station the carrier may end one shot and work on or start another. The shot
// ended is the one active when the dwell began, at the unload station only; of the other shots
// seen there the least id is named, as "shotId" when it began before the dwell and
// "startingShotId" when it begins in it or has no begin at all.
void oAppendServiceStationShots(std::string& out, const TzDwellPosition& position, const TzTimelineDwell& dwell,
                                bool qUnload, const TzShotIndex& shots) {
    const std::wstring_view ending = qUnload ? std::wstring_view(position.activeShotIdAtBegin) : std::wstring_view();
    oAppendJsonTextMember(out, "endingShotId", ending);
    const std::wstring* least = nullptr;
    const auto oConsider = [&](const std::wstring& shotId) {
        if (shotId.empty() || shotId == ending) return;
        if (least == nullptr || shotId < *least) least = &shotId;
    };
    for (const std::wstring& shotId : position.workShotIds) oConsider(shotId);
    oConsider(position.activeShotIdAtEnd);
    if (least == nullptr) return;
    const TzProjectedArmShot& shot = *shots.at(*least);
    const bool qBegunBefore = shot.beginOffset && *shot.beginOffset < dwell.beginOffset;
    oAppendJsonTextMember(out, qBegunBefore ? "shotId" : "startingShotId", shot.shotId);
}

void oAppendPositionJson(std::string& out, const TzDwellPosition& position, const TzTimelineDwell& dwell,
                         const TzServiceStations& stations, const TzShotIndex& shots) {
    out += "{\"armId\":";
    oAppendJsonString(out, position.carrierId);
    out += ",\"stationId\":";
    oAppendJsonString(out, position.stationId);
    const bool qUnload = !stations.unloadStationId.empty() && position.stationId == stations.unloadStationId;
    const bool qLoad = !stations.loadStationId.empty() && position.stationId == stations.loadStationId;
    if (qUnload || qLoad)
        oAppendServiceStationShots(out, position, dwell, qUnload, shots);
    else
        oAppendJsonTextMember(out, "shotId", position.activeShotIdAtBegin);
    out += '}';
}

// The positions in ring order, the first one at each station; a carrier at a station off the
// ring is not shown.
void oAppendDwellJson(std::string& out, const TzTimelineDwell& dwell, const std::vector<std::wstring>& ringStationIds,
                      const TzServiceStations& stations, const TzShotIndex& shots) {
    out += "{\"dwellIndex\":";
    oAppendJsonInteger(out, dwell.dwellIndex);
    oAppendJsonIntegerMembers(out, {{",\"beginOffset\":", dwell.beginOffset}, {",\"endOffset\":", dwell.endOffset}});
    out += ",\"positions\":[";
    bool qFirst = true;
    for (const std::wstring& stationId : ringStationIds) {
        for (const TzDwellPosition& position : dwell.positions) {
            if (position.stationId != stationId) continue;
            if (!qFirst) out += ',';
            qFirst = false;
            oAppendPositionJson(out, position, dwell, stations, shots);
            break;
        }
    }
    out += "]}";
}

// A projection that stopped inside a dwell stopped at that dwell; one that stopped between
// dwells (or before the first) stopped at the dwell that would have come next.
void oAppendStoppedAtJson(std::string& out, const TzMachineTimeline& timeline) {
    const std::vector<TzTimelineDwell>& dwells = timeline.dwells;
    const std::int64_t dwellIndex = !dwells.empty() && !dwells.back().qComplete
                                        ? dwells.back().dwellIndex
                                        : static_cast<std::int64_t>(dwells.size()) + 1;
    oAppendJsonIntegerMembers(out, {{",\"stoppedAt\":{\"dwellIndex\":", dwellIndex},
                                    {",\"offset\":", timeline.endOffset.value_or(0)}});
    out += '}';
}

// The fixed keys and numbers of each element take less than these allowances.
std::size_t gTimelineRoom(const TzMachineTimeline& timeline) {
    std::size_t room = 256 + 160 * timeline.diagnostics.size() + 256 * timeline.crewReleases.size() +
                       320 * (timeline.transfers.size() + 1) + 128 * timeline.moves.size();
    for (const TzTimelineDwell& dwell : timeline.dwells) room += 96 + 96 * dwell.positions.size();
    return room;
}

}  // namespace

std::string_view gServeScheduleTimelineStatus(TzTimelineStatus status) {
    switch (status) {
        case TzTimelineStatus::Complete: return "complete";
        case TzTimelineStatus::Incomplete: return "incomplete";
        case TzTimelineStatus::Conflict: return "conflict";
        case TzTimelineStatus::NotSupported: return "notSupported";
    }
    throw std::logic_error("Invalid timeline status");
}

bool qServeScheduleTimelineStopped(const TzMachineTimeline& timeline) {
    return timeline.endOffset.has_value() && !timeline.qDrained;
}

std::string gServeScheduleTimelineSpanFields(const TzMachineTimeline& timeline,
                                             const std::optional<std::int64_t>& beginOffset,
                                             const std::optional<std::int64_t>& endOffset) {
    std::string out;
    oAppendJsonOptionalIntegerMember(out, ",\"beginOffset\":", beginOffset);
    oAppendJsonOptionalIntegerMember(out, ",\"endOffset\":", endOffset);
    if (beginOffset && !endOffset && qServeScheduleTimelineStopped(timeline)) out += ",\"stopped\":true";
    return out;
}

std::string gServeScheduleTransferJson(const TzCopyTransfer& transfer) {
    return gJsonText(transfer, oAppendTransferJson);
}

std::string gServeScheduleTimelineJson(const TzMachineTimeline& timeline, const TzProblem& problem) {
    const std::string_view status = gServeScheduleTimelineStatus(timeline.status);
    std::string out;
    out.reserve(gTimelineRoom(timeline));
    out += "{\"status\":\"";
    out += status;
    out += "\",\"originDate\":";
    oAppendJsonString(out, timeline.originDate);
    out += ",\"originMinuteOfDay\":";
    oAppendJsonInteger(out, timeline.originMinuteOfDay);
    out += ",\"diagnostics\":";
    oAppendJsonArray(out, timeline.diagnostics, oAppendTimingDiagnosticJson);
    if (!timeline.crewReleases.empty()) {
        out += ",\"crewReleases\":";
        oAppendJsonArray(out, timeline.crewReleases, oAppendCrewReleaseEventJson);
    }
    if (!timeline.transfers.empty()) {
        out += ",\"transfers\":";
        oAppendJsonArray(out, timeline.transfers, oAppendTransferJson);
    }
    if (timeline.stopTransfer) {
        out += ",\"stop\":{\"transfer\":";
        oAppendTransferJson(out, *timeline.stopTransfer);
        out += '}';
    }
    if (timeline.status == TzTimelineStatus::NotSupported) {
        out += '}';
        return out;
    }

    TzServiceStations stations;
    TzShotIndex shots;
    if (!timeline.dwells.empty()) {
        stations = gTimelineServiceStations(problem, timeline.machineId);
        shots = gShotIndex(timeline.projectedShots);
    }
    out += ",\"dwells\":";
    oAppendJsonArray(out, timeline.dwells, [&](std::string& text, const TzTimelineDwell& dwell) {
        oAppendDwellJson(text, dwell, timeline.ringStationIds, stations, shots);
    });
    out += ",\"moves\":";
    oAppendJsonArray(out, timeline.moves, oAppendMoveJson);
    if (qServeScheduleTimelineStopped(timeline)) oAppendStoppedAtJson(out, timeline);
    out += '}';
    return out;
}

}  // namespace zarncli
