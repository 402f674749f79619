#pragma once
// The small problems that the schedule methods' tests open, and the params and frames they
// send: the base problem (machine TQ-1 on 2026-09-01 and 2026-09-02, four cycle slots on one
// straight 2600 mm arm A1, mold M1 with copies M1-1 and M1-2, order J1 of 16 pieces of PJ1 due
// 2026-09-02) and its variants.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zarntest {

// The base problem with "basePlan" "automatic" and its plan window as the "plan" member.
nlohmann::ordered_json gScheduleBaseProblem();
// The base problem whose only order asks for the undeclared product "unknown".
nlohmann::ordered_json gScheduleUndeclaredProductProblem();

// The params of schedule.open: "documentId", "basePlan", "problem" (the problem without its
// "plan" and "basePlan") and "plan" (the problem's own plan), in this order.
nlohmann::ordered_json gScheduleOpenParams(const nlohmann::ordered_json& problem, const std::string& basePlan,
                                           const std::string& documentId = "plan-A");

// The params of schedule.open "stored" of the problem whose plan holds M1-1 on cycles 1 and 2 of
// 2026-09-01 on A1, one start of PJ1 in each.
nlohmann::ordered_json gScheduleStoredRunOpenParams(const nlohmann::ordered_json& problem = gScheduleBaseProblem());

// The stored run of A1 opened on a board of `machines` machines TQ-1 ... of two arms A1 and A2
// over both dates, each day of `slots` one-minute slots from midnight.
nlohmann::ordered_json gScheduleStoredBoardOpenParams(int machines, int slots);

// The loads of a snapshot's blocks, as the client stores them: one per block of every arm.
nlohmann::ordered_json gSnapshotStoredLoads(const nlohmann::ordered_json& snapshot);

// One request line without its line feed: {"id":<id>,"method":<method>,"params":<params>}.
std::string gScheduleFrame(int id, const std::string& method, const nlohmann::ordered_json& params);
std::string gScheduleFrame(int id, const std::string& method, const std::string& paramsText);

// The answer lines of one serve run over the frames, the ready line left out; the test fails
// when a line is missing or the engine reports an internal error.
std::vector<std::string> gScheduleServeAnswers(const std::vector<std::string>& frames);

}  // namespace zarntest
