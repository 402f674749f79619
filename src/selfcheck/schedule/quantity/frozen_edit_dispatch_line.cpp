// The dispatch line that issues one planned machine day as a snapshot shows it: the scenario's
// idle-day and pinned-day cases freeze a day this way, as the floor would after handing it out.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "selfcheck/schedule/quantity/frozen_edit_frames.h"
#include "service/layout_result_json.h"
#include "service/serve_envelope.h"

namespace zarncli {
namespace {

// The key's whole number, 0 when it is absent.
std::string gDispatchLineInt(std::string_view text, std::string_view key) {
    std::int64_t value = 0;
    if (!qJsonInt64(text, key, value)) value = 0;
    return std::to_string(value);
}

void oAppendDispatchLineItem(std::string& list, const std::string& item) {
    if (!list.empty()) list += ",";
    list += item;
}

}  // namespace

std::string gDispatchLineFromSnapshot(const std::string& snapshot, const std::wstring& date,
                                      const std::wstring& machineId, const std::wstring& lineId) {
    const std::string day = gSnapshotMachineDay(snapshot, date, machineId);
    const std::string quotedDate = gServeJsonString(date);
    const std::string quotedMachine = gServeJsonString(machineId);
    std::string positions;
    std::string loads;
    for (const std::string& arm : gJsonObjectTexts(gJsonScopeText(day, "arms", '[', ']', true))) {
        const std::string armId = gServeJsonString(gOptionalJsonString(arm, "armId", L""));
        for (const std::string& cycle : gJsonObjectTexts(gJsonScopeText(arm, "clockCycles", '[', ']', true))) {
            oAppendDispatchLineItem(positions, "{\"armId\":" + armId + ",\"cycleIndex\":" +
                                                   gDispatchLineInt(cycle, "cycleIndex") + ",\"beginMinuteOfDay\":" +
                                                   gDispatchLineInt(cycle, "startMinuteOfDay") +
                                                   ",\"endMinuteOfDay\":" + gDispatchLineInt(cycle, "endMinuteOfDay") +
                                                   ",\"basis\":" +
                                                   gServeJsonString(gOptionalJsonString(cycle, "source", L"")) + "}");
        }
        for (const std::string& block : gJsonObjectTexts(gJsonScopeText(arm, "blocks", '[', ']', true))) {
            oAppendDispatchLineItem(loads, "{\"date\":" + quotedDate + ",\"machineId\":" + quotedMachine +
                                               ",\"armId\":" + armId +
                                               ",\"cycleIndex\":" + gDispatchLineInt(block, "cycleIndex") +
                                               ",\"molds\":" + gJsonScopeText(block, "molds", '[', ']', true) +
                                               ",\"products\":" + gJsonScopeText(block, "products", '[', ']', true) +
                                               "}");
        }
    }
    std::string removals;
    const std::string releases =
        gJsonScopeText(gJsonWithoutRootMembers(snapshot, {"machineDays"}), "crewReleases", '[', ']', false);
    for (const std::string& release : gJsonObjectTexts(releases)) {
        if (gOptionalJsonString(release, "date", L"") != date ||
            gOptionalJsonString(release, "machineId", L"") != machineId) {
            continue;
        }
        const std::string timeline = gJsonScopeText(day, "timeline", '{', '}', true);
        std::string removal = gServeJsonMinified(release);
        removal.pop_back();
        // The snapshot leaves a release's cycle out only when it is 0; a stated one stays the
        // only one, or the line would carry the key twice and misplace the removal.
        std::int64_t afterCycle = 0;
        if (!qJsonInt64(release, "afterCycle", afterCycle)) removal += ",\"afterCycle\":0";
        oAppendDispatchLineItem(removals, removal + ",\"beginMinuteOfDay\":" +
                                              gDispatchLineInt(timeline, "originMinuteOfDay") + "}");
    }
    return "[{\"lineId\":" + gServeJsonString(lineId) + ",\"kind\":\"dispatch\",\"enteredAt\":{\"date\":" + quotedDate +
           ",\"minuteOfDay\":479},\"date\":" + quotedDate + ",\"machineId\":" + quotedMachine + ",\"positions\":[" +
           positions + "],\"loads\":[" + loads + "],\"moldRemovals\":[" + removals + "],\"owners\":[]}]";
}

}  // namespace zarncli
