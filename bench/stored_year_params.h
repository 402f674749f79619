#pragma once
// The planner's stored year that the open and start-by benchmarks share, as the generator
// bench/stored_plan_year_frame.py writes it, with the straight arm and the date text it is made of.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace zarnbench {

using Json = nlohmann::ordered_json;

inline Json gStraightArm(const std::string& armId, int armIndex) {
    return {{"armId", armId}, {"armIndex", armIndex}, {"armType", "Straight"}, {"qAvailable", true},
            {"straightSpiderDiameterMm", 2600}, {"rotationEnvelopeDiameterMm", 2600}, {"centerDeadHeightMm", 420}};
}

inline std::string gDateText(const std::chrono::year_month_day& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// The planner's stored year of bench/stored_plan_year_frame.py, opened with takeOff: four
// machines of two straight arms and five cycle slots on every one of `days` dates from 2026-01-05
// on, six molds of 2 to 6 copies, one product per mold with an order each month; each arm runs its
// own copy of its own mold once a day, every other arm a second time in the next cycle. With
// `qShort` the first date holds one more load, on an arm idle in the second cycle, naming a copy
// of the mold that two other arms run in that cycle: its copies run short once. With `qSightings`
// the production log sees each arm every morning (06:00) with the copy it runs that day, as
// bench/stored_plan_sightings_frame.py writes it.
inline std::string gStoredYearParams(std::int64_t days, bool qShort, bool qSightings = false) {
    constexpr int kMachines = 4, kArms = 2, kSlots = 5;
    const int copyCounts[] = {2, 3, 4, 5, 6, 3};
    constexpr int kMolds = 6;
    const std::chrono::sys_days first{std::chrono::year{2026} / std::chrono::January / 5};
    const auto mold = [](int k) { return "M" + std::to_string(k + 1); };
    const auto load = [&](const std::string& date, const std::string& machine, const std::string& arm,
                          std::int64_t cycle, int k, int copy) {
        return Json{{"date", date}, {"machineId", machine}, {"armId", arm}, {"cycleIndex", cycle},
                    {"molds", Json::array({{{"moldId", mold(k)},
                                            {"moldInstanceIds", Json::array({mold(k) + "-" + std::to_string(copy)})}}})},
                    {"products", Json::array({{{"productId", "P" + std::to_string(k + 1)}, {"moldId", mold(k)},
                                               {"startsQty", 1}}})}};
    };
    Json configs = Json::array(), loads = Json::array(), log = Json::array();
    std::map<std::pair<int, std::string>, std::int64_t> starts;  // by mold and month
    std::string firstDate, lastDate;
    for (std::int64_t d = 0; d < days; ++d) {
        const std::chrono::year_month_day day{first + std::chrono::days{d}};
        const std::string date = gDateText(day);
        if (d == 0) firstDate = date;
        lastDate = date;
        for (int m = 0; m < kMachines; ++m) {
            const std::string machine = "TQ-" + std::to_string(m + 1);
            Json arms = Json::array();
            for (int a = 0; a < kArms; ++a) arms.push_back(gStraightArm("A" + std::to_string(a + 1), a + 1));
            configs.push_back({{"date", date}, {"machineId", machine}, {"qAvailable", true},
                               {"cycleSlotCount", kSlots}, {"arms", arms}});
            for (int a = 0; a < kArms; ++a) {
                const int j = m * kArms + a;
                if (qSightings) {
                    const Json at = {{"date", date}, {"minuteOfDay", 360}};
                    log.push_back({{"lineId", "s" + std::to_string(log.size() + 1)}, {"kind", "moldCopies"},
                                   {"enteredAt", at}, {"date", date}, {"minuteOfDay", 360}, {"machineId", machine},
                                   {"armId", "A" + std::to_string(a + 1)}, {"event", "seen"},
                                   {"moldInstanceIds", Json::array({mold(j % kMolds) + "-" + std::to_string(j / kMolds + 1)})}});
                }
                for (std::int64_t cycle = 1; cycle <= ((j + d) % 2 == 0 ? 2 : 1); ++cycle) {
                    loads.push_back(load(date, machine, "A" + std::to_string(a + 1), cycle, j % kMolds, j / kMolds + 1));
                    ++starts[{j % kMolds, date.substr(0, 7)}];
                }
            }
        }
    }
    // Arms 0 and 6 run M1 (two copies) in cycle 2 of the first date; arm 1 runs only cycle 1.
    if (qShort) loads.push_back(load(firstDate, "TQ-1", "A2", 2, 0, 1));
    Json molds = Json::array(), products = Json::array(), orders = Json::array();
    for (int k = 0; k < kMolds; ++k) {
        Json ids = Json::array();
        for (int c = 1; c <= copyCounts[k]; ++c) ids.push_back(mold(k) + "-" + std::to_string(c));
        molds.push_back({{"moldId", mold(k)}, {"moldInstanceIds", ids}, {"partsPerCycle", 1}, {"footprintXMm", 600},
                         {"footprintZMm", 600}, {"heightMm", 300}, {"weightKg", 40}});
        products.push_back({{"productId", "P" + std::to_string(k + 1)}, {"name", "P" + std::to_string(k + 1)},
                            {"heldSince", "2026-01-01"}, {"moldId", mold(k)}});
    }
    for (const auto& [key, qty] : starts) {
        const auto& [k, month] = key;
        const std::chrono::year_month ym{std::chrono::year{std::stoi(month.substr(0, 4))},
                                         std::chrono::month{static_cast<unsigned>(std::stoi(month.substr(5, 2)))}};
        const std::string due = std::min(gDateText(ym / std::chrono::last), lastDate);
        const std::string id = "J" + std::to_string(k + 1) + "-" + month;
        orders.push_back({{"orderId", id}, {"number", id}, {"productId", "P" + std::to_string(k + 1)},
                          {"orderedQty", qty}, {"dueDate", due}, {"priority", 80}});
    }
    const Json problem = {{"schema", "zarn.scheduler.problem.v2"}, {"moldToMoldClearance", {{"minMm", 150}, {"targetMm", 300}}},
                          {"machineDayConfigs", configs}, {"molds", molds}, {"products", products},
                          {"netting", {{"orders", orders}}}, {"scheduleRuleProfile", {{"id", "k2-inline"}}}};
    const Json plan = {{"schema", "zarn.schedule.plan.v3"}, {"firstDate", firstDate}, {"lastDate", lastDate},
                       {"loads", loads}};
    Json params = {{"documentId", "year"}, {"basePlan", "stored"}, {"takeOff", true}, {"problem", problem},
                   {"plan", plan}};
    if (qSightings) params["log"] = log;
    return Json{{"params", params}}.dump();
}

}  // namespace zarnbench
