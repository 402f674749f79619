/*
 * Builds the JSON documents and request frames for tests that open a schedule in the serve
 * process, and reads its answers back. The base problem is the root: the other builders copy it,
 * or take it as an argument, and change parts of it. gScheduleOpenParams turns a problem into open
 * parameters, gScheduleFrame wraps parameters into a request line, and gScheduleServeAnswers sends
 * the lines and returns the answers. gSnapshotStoredLoads goes the other way, from a snapshot to
 * plan loads.
 */
#include "support/schedule_open_fixtures.h"

#include <gtest/gtest.h>

#include "support/process_runner.h"

namespace zarntest {

// One machine with one arm over two dates, and one mold with two copies. Two dates of 4 slots with
// 2 copies of 1 part each allow at most 16 parts, exactly the ordered 16, so a change to the
// slots, copies or quantity alters whether the order can be met.
nlohmann::ordered_json gScheduleBaseProblem() {
    nlohmann::ordered_json arm = {{"armId", "A1"},
                                  {"armIndex", 0},
                                  {"qAvailable", true},
                                  {"model", "straight2600"},
                                  {"armType", "Straight"},
                                  {"straightSpiderDiameterMm", 2600},
                                  {"rotationEnvelopeDiameterMm", 2600},
                                  {"centerDeadHeightMm", 420}};
    nlohmann::ordered_json days = nlohmann::ordered_json::array();
    for (const char* date : {"2026-09-01", "2026-09-02"}) {
        // The explicit array call makes a one-element list; plain braces around a single json
        // value can copy the value instead.
        days.push_back({{"date", date},
                        {"machineId", "TQ-1"},
                        {"qAvailable", true},
                        {"cycleSlotCount", 4},
                        {"arms", nlohmann::ordered_json::array({arm})}});
    }
    nlohmann::ordered_json problem;
    problem["schema"] = "zarn.scheduler.problem.v2";
    problem["basePlan"] = "automatic";
    problem["plan"] = {{"schema", "zarn.schedule.plan.v3"},
                       {"firstDate", "2026-09-01"},
                       {"lastDate", "2026-09-02"},
                       {"loads", nlohmann::ordered_json::array()}};
    problem["moldTransferLagSlots"] = 0;
    problem["moldToMoldClearance"] = {{"minMm", 150}, {"targetMm", 300}};
    problem["machineDayConfigs"] = days;
    problem["molds"] = nlohmann::ordered_json::array({{{"moldId", "M1"},
                                                       {"moldInstanceIds", {"M1-1", "M1-2"}},
                                                       {"partsPerCycle", 1},
                                                       {"footprintXMm", 600},
                                                       {"footprintZMm", 600},
                                                       {"heightMm", 300},
                                                       {"weightKg", 40}}});
    problem["netting"] = {{"orders", nlohmann::ordered_json::array({{{"orderId", "J1"},
                                                                     {"number", "J1"},
                                                                     {"productId", "PJ1"},
                                                                     {"orderedQty", 16},
                                                                     {"dueDate", "2026-09-02"},
                                                                     {"priority", 50}}})}};
    problem["products"] = nlohmann::ordered_json::array(
        {{{"productId", "PJ1"}, {"name", "PJ1"}, {"heldSince", "2026-08-31"}, {"moldId", "M1"}}});
    return problem;
}

// The order asks for a product id that the products list doesn't hold, while the rest stays as in
// the base problem.
nlohmann::ordered_json gScheduleUndeclaredProductProblem() {
    nlohmann::ordered_json problem = gScheduleBaseProblem();
    // An ordered object keeps insertion order, so erasing first moves "netting" to the end of the
    // document; assigning alone would leave it in place.
    problem.erase("netting");
    problem["netting"] = {{"orders", nlohmann::ordered_json::array({{{"orderId", "J1"},
                                                                     {"number", "J1"},
                                                                     {"orderedQty", 16},
                                                                     {"dueDate", "2026-09-02"},
                                                                     {"productId", "unknown"}}})}};
    return problem;
}

// The plan moves out of the problem to stand beside it. The base plan comes from the argument, and
// the problem's own value is dropped. The problem must hold a plan, since at throws without one.
nlohmann::ordered_json gScheduleOpenParams(const nlohmann::ordered_json& problem, const std::string& basePlan,
                                           const std::string& documentId) {
    nlohmann::ordered_json inner = problem;
    inner.erase("plan");
    inner.erase("basePlan");
    nlohmann::ordered_json params;
    params["documentId"] = documentId;
    params["basePlan"] = basePlan;
    params["problem"] = inner;
    params["plan"] = problem.at("plan");
    return params;
}

// Stores a run of two loads: the same copy M1-1 on arm A1 in cycles 1 and 2 of the first date,
// each starting one PJ1. Only the plan's loads are replaced, so its schema and dates stay. The
// problem has to contain that machine, arm, mold and product.
nlohmann::ordered_json gScheduleStoredRunOpenParams(const nlohmann::ordered_json& problem) {
    nlohmann::ordered_json params = gScheduleOpenParams(problem, "stored");
    nlohmann::ordered_json loads = nlohmann::ordered_json::array();
    for (int cycle : {1, 2}) {
        loads.push_back({{"date", "2026-09-01"},
                         {"machineId", "TQ-1"},
                         {"armId", "A1"},
                         {"cycleIndex", cycle},
                         {"molds", nlohmann::ordered_json::array({{{"moldId", "M1"}, {"moldInstanceIds", {"M1-1"}}}})},
                         {"products", nlohmann::ordered_json::array(
                                          {{{"productId", "PJ1"}, {"moldId", "M1"}, {"startsQty", 1}}})}});
    }
    params["plan"]["loads"] = loads;
    return params;
}

// Widens the base problem to the given number of machines on both dates, each with two arms: 3
// machines give 6 machine days and 12 arms. The stored run still sits on TQ-1 alone, so at least
// one machine is needed and the other arms start empty.
nlohmann::ordered_json gScheduleStoredBoardOpenParams(int machines, int slots) {
    nlohmann::ordered_json problem = gScheduleBaseProblem();
    nlohmann::ordered_json days = nlohmann::ordered_json::array();
    for (const nlohmann::ordered_json& base : problem["machineDayConfigs"]) {
        for (int machine = 1; machine <= machines; ++machine) {
            // Each day is a copy of the base day, and the list being read is replaced only after
            // the loop.
            nlohmann::ordered_json day = base;
            day["machineId"] = "TQ-" + std::to_string(machine);
            day["cycleSlotCount"] = slots;
            day["machineDayStartMinute"] = 0;
            // The day's window is as many minutes long as it has slots, so it grows with them.
            day["machineDayEndMinute"] = slots;
            // The second arm keeps the first one's model and dimensions and differs in id and
            // index.
            nlohmann::ordered_json second = day["arms"][0];
            second["armId"] = "A2";
            second["armIndex"] = 1;
            day["arms"].push_back(second);
            days.push_back(day);
        }
    }
    problem["machineDayConfigs"] = days;
    return gScheduleStoredRunOpenParams(problem);
}

// dump without an indent writes everything on one line, which the line-by-line input needs.
std::string gScheduleFrame(int id, const std::string& method, const nlohmann::ordered_json& params) {
    return gScheduleFrame(id, method, params.dump());
}

// The parameter text goes in as given, without being parsed, so a test can also send text that
// isn't valid JSON. It must not contain a line break, which would split the frame.
std::string gScheduleFrame(int id, const std::string& method, const std::string& paramsText) {
    return "{\"id\":" + std::to_string(id) + ",\"method\":\"" + method + "\",\"params\":" + paramsText + "}";
}

// Sends all frames in one run, one per line. The process is expected to write one line ahead of
// the answers, so 3 frames should give 4 lines; the first is dropped and the answers line up with
// the frames.
std::vector<std::string> gScheduleServeAnswers(const std::vector<std::string>& frames) {
    std::string input;
    for (const std::string& frame : frames) input += frame + "\n";
    const TqProcessResult result = gRunServe(input);
    std::vector<std::string> lines = gServeAnswerLines(result);
    // These checks record a failure but don't stop the test, so the code below has to cope with
    // too few lines.
    EXPECT_EQ(lines.size(), frames.size() + 1) << result.stderrText;
    EXPECT_EQ(result.stderrText.find("internal_error"), std::string::npos) << result.stderrText;
    if (!lines.empty()) lines.erase(lines.begin());
    // Pads with empty strings or cuts the surplus, so callers can index an answer for every frame.
    lines.resize(frames.size());
    return lines;
}

// Flattens days, arms and blocks into one load per block, in snapshot order and with the same keys
// as the stored run's loads, so the result can be compared with a plan's loads or used as them.
nlohmann::ordered_json gSnapshotStoredLoads(const nlohmann::ordered_json& snapshot) {
    nlohmann::ordered_json loads = nlohmann::ordered_json::array();
    for (const nlohmann::ordered_json& day : snapshot.at("machineDays")) {
        for (const nlohmann::ordered_json& arm : day.at("arms")) {
            // An arm without "blocks" adds no loads, whereas the other keys are required and at
            // throws when one is missing.
            for (const nlohmann::ordered_json& block : arm.value("blocks", nlohmann::ordered_json::array())) {
                loads.push_back({{"date", day.at("date")},
                                 {"machineId", day.at("machineId")},
                                 {"armId", arm.at("armId")},
                                 {"cycleIndex", block.at("cycleIndex")},
                                 {"molds", block.at("molds")},
                                 {"products", block.at("products")}});
            }
        }
    }
    return loads;
}

}  // namespace zarntest
