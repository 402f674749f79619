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

// The text bytes of a JSON string without its quotes.
std::uint64_t gTextBytes(const std::wstring& text) {
    std::string quoted;
    oAppendJsonString(quoted, text);
    return static_cast<std::uint64_t>(quoted.size() - 2);
}

// What both a change and a block hold of an arm cycle besides the load's content: its cycle
// index member and its date, machine and arm ids.
std::uint64_t gLoadIdsBytes(const TzMachineDayConfig& config, const TzMachineArm& arm, std::int32_t cycle) {
    return std::string_view(",\"cycleIndex\":").size() + std::to_string(cycle).size() + gTextBytes(config.date) +
           gTextBytes(config.machineId) + gTextBytes(arm.armId);
}

// Each configured arm's first load in the first slot of each configured cycle, as the delta
// reads the day.
template <typename TVisit>
void oVisitCycleLoads(const TzMachineDayConfig& config, const TzMachineDay& day, TVisit visit) {
    std::map<std::int32_t, const TzCycleSlot*> slots;
    for (const TzCycleSlot& slot : day.cycleSlots)
        if (slot.cycleIndex >= 1 && slot.cycleIndex <= config.cycleSlotCount) slots.emplace(slot.cycleIndex, &slot);
    for (const TzMachineArm& arm : config.arms) {
        for (const auto& [cycle, slot] : slots) {
            const auto load = std::find_if(slot->armLoads.begin(), slot->armLoads.end(),
                                           [&](const TzArmLoad& l) { return l.armId == arm.armId; });
            if (load != slot->armLoads.end()) visit(arm, cycle, *load);
        }
    }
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
    const TqServeScheduleMachineDaySources sources = gServeScheduleMachineDaySources(first);
    std::set<std::tuple<std::wstring_view, std::wstring_view, std::wstring_view, std::int32_t>> counted;
    std::uint64_t bytes = 0;
    for (const TzMachineDayConfig& config : first.problem.machineDayConfigs) {
        const auto found = sources.machineDays.find({config.date, config.machineId});
        if (found == sources.machineDays.end()) continue;
        oVisitCycleLoads(config, *found->second, [&](const TzMachineArm& arm, std::int32_t cycle, const TzArmLoad& load) {
            const std::string content = gServeScheduleLoadContentJson(&load);
            if (content == "null" || !counted.emplace(config.date, config.machineId, arm.armId, cycle).second) return;
            bytes += content.size() + gLoadIdsBytes(config, arm, cycle);
        });
    }
    return bytes;
}

TqServeScheduleNewLoadWeigher::TqServeScheduleNewLoadWeigher(const TqServeScheduleSession& first) {
    const TqServeScheduleMachineDaySources sources = gServeScheduleMachineDaySources(first);
    for (const TzMachineDayConfig& config : first.problem.machineDayConfigs) {
        const auto found = sources.machineDays.find({config.date, config.machineId});
        if (found == sources.machineDays.end()) continue;
        oVisitCycleLoads(config, *found->second, [&](const TzMachineArm& arm, std::int32_t cycle, const TzArmLoad& load) {
            if (gServeScheduleLoadContentJson(&load) == "null") return;
            storedProducts_.try_emplace({config.date, config.machineId, arm.armId, cycle},
                                        gServeScheduleProductsJson(load.products));
        });
    }
}

std::uint64_t TqServeScheduleNewLoadWeigher::gDayBytes(const TzMachineDayConfig& config, const TzMachineDay& day) const {
    // The content at its shortest: the services list empty (the refreshed views make it anew
    // from the whole schedule's quantities), one entry of each mold with no copy named (naming
    // the copies merges the entries of one mold and drops none) and the product starts as they
    // are (the refreshed views leave them).
    constexpr std::uint64_t kContentBytes = std::string_view("{\"molds\":[],\"products\":,\"services\":[]}").size();
    constexpr std::uint64_t kMoldEntryBytes = std::string_view("{\"moldId\":\"\",\"moldInstanceIds\":[]}").size();
    // What a change and a block write around the ids and the content: the change's member names
    // and quotes, the block's id with the separators of its four parts.
    constexpr std::uint64_t kChangeBytes =
        std::string_view("{\"date\":\"\",\"machineId\":\"\",\"armId\":\"\",\"before\":,\"after\":}").size();
    constexpr std::uint64_t kBlockBytes = std::string_view("{\"blockId\":\"|||\"").size();
    constexpr std::uint64_t kNoLoadBytes = std::string_view("null").size();
    std::uint64_t bytes = 0;
    oVisitCycleLoads(config, day, [&](const TzMachineArm& arm, std::int32_t cycle, const TzArmLoad& load) {
        if (load.moldQtys.empty()) return;
        const std::string products = gServeScheduleProductsJson(load.products);
        const auto stored = storedProducts_.find({config.date, config.machineId, arm.armId, cycle});
        if (stored != storedProducts_.end() && stored->second == products) return;
        std::set<std::wstring_view> molds;
        std::uint64_t content = kContentBytes + products.size();
        for (const TzMoldQty& mold : load.moldQtys) {
            if (!molds.insert(mold.moldId).second) continue;
            content += kMoldEntryBytes + gTextBytes(mold.moldId) + (molds.size() > 1 ? 1 : 0);
        }
        const std::uint64_t ids = gLoadIdsBytes(config, arm, cycle);
        // The block: its id repeats the ids and the cycle's number.
        bytes += kBlockBytes + std::to_string(cycle).size() + ids + content;
        // The change: the floor counts the ids and the side before of a load it counts; a change
        // from no load writes them here.
        bytes += kChangeBytes + content;
        if (stored == storedProducts_.end()) bytes += ids + kNoLoadBytes;
    });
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
