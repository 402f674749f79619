#include "service/schedule/schedule_delta_json.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

#include "service/schedule/schedule_json_text.h"
#include "service/schedule/schedule_load_json.h"
#include "service/schedule/schedule_machine_days_json.h"
#include "service/schedule/schedule_owners_json.h"
#include "service/schedule/schedule_session.h"
#include "service/schedule/schedule_session_lookups.h"
#include "service/schedule/schedule_totals_json.h"

namespace zarncli {
namespace {

// The first load of the arm in the day's first slot of the cycle; null when either is missing.
const TzArmLoad* gCycleLoad(const TzMachineDay* day, std::int32_t cycleIndex, const std::wstring& armId) {
    if (day == nullptr) return nullptr;
    const auto slot = std::find_if(day->cycleSlots.begin(), day->cycleSlots.end(),
                                   [&](const TzCycleSlot& s) { return s.cycleIndex == cycleIndex; });
    if (slot == day->cycleSlots.end()) return nullptr;
    const auto load = std::find_if(slot->armLoads.begin(), slot->armLoads.end(),
                                   [&](const TzArmLoad& l) { return l.armId == armId; });
    return load == slot->armLoads.end() ? nullptr : &*load;
}

std::vector<TqServeScheduleDeltaChange> gDeltaChanges(const TqServeScheduleSession& first,
                                                      const TqServeScheduleSession& second) {
    std::vector<TqServeScheduleDeltaChange> changes;
    // Only the first session's configurations are visited: a day that the edit's problem alone
    // configures has no "before" to compare with.
    for (const TzMachineDayConfig& config : first.problem.machineDayConfigs) {
        const TzMachineDay* firstDay = gServeScheduleMachineDay(first, config);
        const TzMachineDay* secondDay = gServeScheduleMachineDay(second, config);
        for (const TzMachineArm& arm : config.arms) {
            for (std::int32_t k = 1; k <= config.cycleSlotCount; ++k) {
                std::string before = gServeScheduleLoadContentJson(gCycleLoad(firstDay, k, arm.armId));
                std::string after = gServeScheduleLoadContentJson(gCycleLoad(secondDay, k, arm.armId));
                if (before == after) continue;
                changes.push_back({config.date, config.machineId, arm.armId, k, std::move(before), std::move(after)});
            }
        }
    }
    std::stable_sort(changes.begin(), changes.end(), qServeScheduleDeltaChangeLess);
    return changes;
}

void oAppendSides(std::string& out, const std::string& before, const std::string& after) {
    out += "{\"before\":";
    out += before;
    out += ",\"after\":";
    out += after;
    out += '}';
}

std::string gOwnersJson(const TqServeScheduleSession& session) {
    return gServeScheduleOwnersJson(session.problem, session.selected.products, session.jobExceptions);
}

// The delta up to the changes' key, with the sides after as given.
std::string gDeltaHeadJson(const TqServeScheduleSession& first, const std::string& summaryAfter,
                           const std::string& ownersAfter) {
    std::string out = "{\"summary\":";
    oAppendSides(out, gServeScheduleSummaryJson(first.summary), summaryAfter);
    out += ",\"owners\":";
    oAppendSides(out, gOwnersJson(first), ownersAfter);
    out += ",\"changes\":";
    return out;
}

}  // namespace

std::string gServeScheduleLoadContentJson(const TzArmLoad* load) {
    if (load == nullptr || (load->moldQtys.empty() && load->services.empty())) return "null";
    std::string out = "{\"molds\":";
    out += gServeScheduleMoldsJson(load->moldQtys);
    out += ",\"products\":";
    out += gServeScheduleProductsJson(load->products);
    out += ",\"services\":";
    out += gServeScheduleServicesJson(load->services);
    out += '}';
    return out;
}

bool qServeScheduleDeltaChangeLess(const TqServeScheduleDeltaChange& a, const TqServeScheduleDeltaChange& b) {
    return std::tie(a.date, a.machineId, a.armId, a.cycleIndex) < std::tie(b.date, b.machineId, b.armId, b.cycleIndex);
}

std::uint64_t gServeScheduleDeltaFloorBytes(const TqServeScheduleSession& first) {
    // The changes' brackets and the closing brace.
    return gDeltaHeadJson(first, {}, {}).size() + 3;
}

std::uint64_t gServeScheduleDeltaLoadsFloorBytes(const TqServeScheduleSession& first) {
    const auto gTextBytes = [](const std::wstring& text) {
        std::string quoted;
        oAppendJsonString(quoted, text);
        return static_cast<std::uint64_t>(quoted.size() - 2);
    };
    const TqServeScheduleMachineDaySources sources = gServeScheduleMachineDaySources(first);
    std::set<std::tuple<std::wstring_view, std::wstring_view, std::wstring_view, std::int32_t>> counted;
    std::uint64_t bytes = 0;
    for (const TzMachineDayConfig& config : first.problem.machineDayConfigs) {
        const auto found = sources.machineDays.find({config.date, config.machineId});
        if (found == sources.machineDays.end()) continue;
        // The first slot of each cycle, as the delta reads the day.
        std::map<std::int32_t, const TzCycleSlot*> slots;
        for (const TzCycleSlot& slot : found->second->cycleSlots)
            if (slot.cycleIndex >= 1 && slot.cycleIndex <= config.cycleSlotCount) slots.emplace(slot.cycleIndex, &slot);
        const std::uint64_t dayBytes = gTextBytes(config.date) + gTextBytes(config.machineId);
        for (const TzMachineArm& arm : config.arms) {
            for (const auto& [cycle, slot] : slots) {
                const auto load = std::find_if(slot->armLoads.begin(), slot->armLoads.end(),
                                               [&](const TzArmLoad& l) { return l.armId == arm.armId; });
                if (load == slot->armLoads.end()) continue;
                const std::string content = gServeScheduleLoadContentJson(&*load);
                if (content == "null" || !counted.emplace(config.date, config.machineId, arm.armId, cycle).second)
                    continue;
                bytes += content.size() + std::string_view(",\"cycleIndex\":").size() + std::to_string(cycle).size() +
                         dayBytes + gTextBytes(arm.armId);
            }
        }
    }
    return bytes;
}

std::string gServeScheduleDeltaJson(const TqServeScheduleSession& first, const TqServeScheduleSession& second) {
    std::string out = gDeltaHeadJson(first, gServeScheduleSummaryJson(second.summary), gOwnersJson(second));
    oAppendJsonArray(out, gDeltaChanges(first, second),
                     [](std::string& text, const TqServeScheduleDeltaChange& change) {
                         text += "{\"date\":";
                         oAppendJsonString(text, change.date);
                         text += ",\"machineId\":";
                         oAppendJsonString(text, change.machineId);
                         text += ",\"armId\":";
                         oAppendJsonString(text, change.armId);
                         text += ",\"cycleIndex\":";
                         oAppendJsonInteger(text, change.cycleIndex);
                         text += ",\"before\":";
                         text += change.before;
                         text += ",\"after\":";
                         text += change.after;
                         text += '}';
                     });
    out += '}';
    return out;
}

}  // namespace zarncli
