#include "service/schedule/schedule_positions_json.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/schedule_candidates.h"
#include "service/schedule/schedule_json_text.h"
#include "service/schedule/schedule_session.h"

namespace zarncli {

namespace {

void oAppendServePositionJson(std::string& out, std::wstring_view date, std::wstring_view machineId,
                         std::wstring_view armId, std::int32_t cycleIndex, std::wstring_view lineId,
                         std::optional<std::string_view> mark) {
    out += "{\"date\":";
    oAppendJsonString(out, date);
    out += ",\"machineId\":";
    oAppendJsonString(out, machineId);
    out += ",\"armId\":";
    oAppendJsonString(out, armId);
    out += ",\"cycleIndex\":";
    oAppendJsonInteger(out, cycleIndex);
    out += ",\"lineId\":";
    oAppendJsonString(out, lineId);
    if (mark) {
        out += ",\"mark\":\"";
        out += *mark;
        out += '"';
    }
    out += '}';
}

// The stop that decides a load position: its own stop, unless one of the load's copies is
// stopped there by a fact that overrides it. An own or earlier copy stop that makes the
// position impossible yields only to a copy stop of an earlier stop line; an at-risk one yields
// to any copy stop.
const TzStopRef* gStoppedLoadPositionFact(const TzStoppedPositions& stops, const TzPositionKey& key,
                                   const std::vector<TzMoldQty>& molds) {
    const auto own = stops.stoppedPositions.find(key);
    const TzStopRef* chosen = own == stops.stoppedPositions.end() ? nullptr : &own->second;
    for (const TzMoldQty& mold : molds) {
        for (const std::wstring& instanceId : mold.moldInstanceIds) {
            const auto copy = stops.stoppedCopies.find(instanceId);
            if (copy == stops.stoppedCopies.end()) continue;
            const auto fact = copy->second.find(key);
            if (fact == copy->second.end()) continue;
            if (chosen != nullptr && chosen->qInStop && fact->second.stopIndex >= chosen->stopIndex) continue;
            chosen = &fact->second;
        }
    }
    return chosen;
}

// The facts that load positions put in place of the problem's own, the last visit of a key
// winning; the problem's map itself is never copied, since it may hold a great many positions.
using TzStoppedLoadFacts = std::map<TzPositionKey, const TzStopRef*>;

void oVisitStoppedLoadPosition(TzStoppedLoadFacts& facts, const TzStoppedPositions& stops, TzPositionKey key,
                        const std::vector<TzMoldQty>& molds) {
    const TzStopRef* chosen = gStoppedLoadPositionFact(stops, key, molds);
    if (chosen != nullptr) facts.insert_or_assign(std::move(key), chosen);
}

}  // namespace

std::string gServePositionJson(std::wstring_view date, std::wstring_view machineId, std::wstring_view armId,
                               std::int32_t cycleIndex, std::wstring_view lineId,
                               std::optional<std::string_view> mark) {
    std::string out;
    oAppendServePositionJson(out, date, machineId, armId, cycleIndex, lineId, mark);
    return out;
}

std::string gServeScheduleProtectionJson(const TqServeScheduleSession& session) {
    const std::vector<TzProductionLogLine>& lines = session.selected.dispatchLines;
    if (!session.qSelected || lines.empty()) return {};
    std::string out = ",\"protectedPositions\":[";
    bool qFirst = true;
    for (const TzProductionLogLine& line : lines) {
        for (const TzDispatchPosition& position : line.positions) {
            if (!qFirst) out += ',';
            qFirst = false;
            oAppendServePositionJson(out, line.date, line.machineId, position.armId, position.cycleIndex, line.lineId,
                                std::nullopt);
        }
    }
    out += ']';
    return out;
}

std::string gServePastProtectedPositionsJson(const TzFactoryScheduleCand& candidate) {
    if (candidate.pastProtectedPositions.empty()) return {};
    std::string out = ",\"pastProtectedPositions\":";
    oAppendJsonArray(out, candidate.pastProtectedPositions, [](std::string& text, const TzProtectedPosition& p) {
        oAppendServePositionJson(text, p.date, p.machineId, p.armId, p.cycleIndex, p.lineId, std::nullopt);
    });
    return out;
}

std::pair<std::string, std::uint64_t> gServeStoppedPositionsJsonWithin(const TzProblem& problem,
                                                                        const TzFactoryScheduleCand& candidate,
                                                                        std::uint64_t keepWithin) {
    const TzStoppedPositions& stops = problem.stoppedPositions;
    TzStoppedLoadFacts facts;
    // Without copy stops a load position can only find its own stop, which the map holds already.
    if (!stops.stoppedCopies.empty()) {
        for (const TzStoredPlanLoadEntry& load : candidate.storedLoads) {
            oVisitStoppedLoadPosition(facts, stops, {load.date, load.machineId, load.armId, load.cycleIndex}, load.molds);
        }
        for (const TzMachineDay& day : candidate.machineDays) {
            for (const TzCycleSlot& slot : day.cycleSlots) {
                for (const TzArmLoad& load : slot.armLoads) {
                    oVisitStoppedLoadPosition(facts, stops, {day.date, day.machineId, load.armId, slot.cycleIndex},
                                       load.moldQtys);
                }
            }
        }
    }
    if (stops.stoppedPositions.empty() && facts.empty()) return {};
    std::string out = ",\"stoppedPositions\":[";
    // Room for plain ids made at once, within the bound: a list of a hundred thousand positions
    // grown by doubling would leave its smaller copies behind.
    std::uint64_t room = out.size() + 1;
    for (const auto& [key, stop] : stops.stoppedPositions)
        room += 96 + key.date.size() + key.machineId.size() + key.armId.size() + stop.lineId.size();
    out.reserve(static_cast<std::size_t>(std::min(room, keepWithin + 1)));
    // Past the bound each position is written apart, counted and let go.
    std::uint64_t measured = 0;
    bool qKept = true;
    std::string apart;
    bool qFirst = true;
    const auto oAppend = [&](const TzPositionKey& key, const TzStopRef& stop) {
        std::string& text = qKept ? out : apart;
        if (!qFirst) text += ',';
        qFirst = false;
        oAppendServePositionJson(text, key.date, key.machineId, key.armId, key.cycleIndex, stop.lineId,
                            stop.qInStop ? "impossible" : "atRisk");
        if (!qKept) {
            measured += apart.size();
            apart.clear();
        } else if (out.size() > keepWithin) {
            qKept = false;
            measured = out.size();
            std::string().swap(out);
        }
    };
    // Both maps in key order, a load's fact in place of the problem's own at the same key.
    auto own = stops.stoppedPositions.begin();
    for (const auto& [key, fact] : facts) {
        for (; own != stops.stoppedPositions.end() && own->first < key; ++own) oAppend(own->first, own->second);
        if (own != stops.stoppedPositions.end() && own->first == key) ++own;
        oAppend(key, *fact);
    }
    for (; own != stops.stoppedPositions.end(); ++own) oAppend(own->first, own->second);
    if (!qKept) return {std::string(), measured + 1};
    out += ']';
    if (out.size() > keepWithin) return {std::string(), out.size()};
    const std::uint64_t bytes = out.size();
    return {std::move(out), bytes};
}

std::string gServeStoppedPositionsJson(const TzProblem& problem, const TzFactoryScheduleCand& candidate) {
    return gServeStoppedPositionsJsonWithin(problem, candidate, std::numeric_limits<std::uint64_t>::max()).first;
}

std::string gServeMoldCopyLocationsJson(const TzProblem& problem) {
    std::string out = ",\"moldCopyLocations\":";
    oAppendJsonArray(out, problem.moldCopyLocations.copyLocations,
                     [](std::string& text, const std::pair<const std::wstring, TzMoldCopyLocation>& entry) {
                         text += "{\"moldInstanceId\":";
                         oAppendJsonString(text, entry.first);
                         text += ",\"place\":";
                         oAppendJsonString(text, entry.second.state);
                         if (entry.second.state == L"arm") {
                             text += ",\"machineId\":";
                             oAppendJsonString(text, entry.second.machineId);
                             text += ",\"armId\":";
                             oAppendJsonString(text, entry.second.armId);
                         }
                         text += '}';
                     });
    return out;
}

}  // namespace zarncli
