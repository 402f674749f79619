// schedule.open and schedule.snapshot in process: an empty open of the large generated problem
// (20 machines x 4 arms x 60 dates, 5,000 orders), the empty and solved opens of smaller ones,
// the opens of a stored plan of 20,000 loads and of one of a load on each of many one-arm
// machine days, at two sizes each the opens of stored loads and of crew releases over many dates,
// of an empty schedule of many molds, of a planner's stored year whose copies run short once and
// of stored plans whose carriers come and go, and the snapshot of an open medium document, in
// process and through `zarncli serve`. Each reports the snapshot's bytes, the session's memory
// estimate and the number of machine-day configurations. Through `zarncli serve` also the plan
// of many machine days opened with its order due after the plan, and opened and asked
// schedule.startBy: both ask how many copies of the plan's one mold (a copy for each machine
// day) an arm carries.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "serve_child.h"
#include "stored_year_params.h"
#include "foundation/json_scanners.h"
#include "layout/memo/layout_memo.h"
#include "service/host/console_entry.h"
#include "service/schedule/schedule_handlers.h"
#include "service/schedule/schedule_session_bytes.h"
#include "service/schedule/schedule_snapshot_json.h"
#include "support/params_request.h"
#include "support/scheduler_problem_documents.h"

namespace {

// The open params of a generated document. The large one loses the sections its validation
// refuses (topologies whose carriers do not cover every arm, with the station availability,
// shift boundaries and carrier observations that then name nothing, and the sharing rules), so
// that the empty schedule is built on a valid problem.
std::string gOpenParams(const TqProblemDocumentSize& size, const char* basePlan, bool qStrip) {
    std::string document = gSchedulerProblemDocument(size);
    if (qStrip) {
        nlohmann::ordered_json json = nlohmann::ordered_json::parse(document);
        json.erase("machineTopologies");
        json["scheduleRuleProfile"]["sharingRules"] = nlohmann::ordered_json::array();
        for (auto& config : json["machineDayConfigs"]) {
            config.erase("stationAvailability");
            config.erase("shiftBoundaryMinutes");
            config.erase("carrierOpeningStates");
        }
        document = json.dump();
    }
    return std::string(R"({"params":{"documentId":"bench","basePlan":")") + basePlan + R"(","plan":)" +
           zarncli::gJsonScopeText(document, "plan", '{', '}', true) + R"(,"problem":)" + document + "}}";
}

using Json = nlohmann::ordered_json;
using zarnbench::gDateText;
using zarnbench::gStoredYearParams;
using zarnbench::gStraightArm;

// A load of one copy of the mold M1 that starts one piece of P1.
Json gOneCopyLoad(const std::string& date, const std::string& machineId, const std::string& armId,
                  std::int64_t cycleIndex, const Json& copy) {
    return {{"date", date}, {"machineId", machineId}, {"armId", armId}, {"cycleIndex", cycleIndex},
            {"molds", Json::array({{{"moldId", "M1"}, {"moldInstanceIds", Json::array({copy})}}})},
            {"products", Json::array({{{"productId", "P1"}, {"moldId", "M1"}, {"startsQty", 1}}})}};
}

// The open params of a stored plan of the loads on one date: the mold M1 with the copies, and
// P1 ordered once for each load. `problem` holds the members that come before the machine days.
std::string gStoredPlanOpenParams(const std::string& date, Json problem, const Json& configs, const Json& copies,
                                  const Json& loads) {
    problem["moldToMoldClearance"] = {{"minMm", 150}, {"targetMm", 300}};
    problem["machineDayConfigs"] = configs;
    problem["molds"] = Json::array({{{"moldId", "M1"}, {"moldInstanceIds", copies}, {"partsPerCycle", 1},
                                     {"footprintXMm", 600}, {"footprintZMm", 600}, {"heightMm", 300},
                                     {"weightKg", 40}}});
    problem["products"] =
        Json::array({{{"productId", "P1"}, {"name", "P1"}, {"heldSince", "2026-06-24"}, {"moldId", "M1"}}});
    problem["netting"] = {{"orders", Json::array({{{"orderId", "J1"}, {"number", "J1"}, {"productId", "P1"},
                                                   {"orderedQty", loads.size()}, {"dueDate", date},
                                                   {"priority", 80}}})}};
    problem["scheduleRuleProfile"] = {{"id", "k2-inline"}};
    const Json plan = {{"schema", "zarn.schedule.plan.v3"}, {"firstDate", date}, {"lastDate", date}, {"loads", loads}};
    const Json params = {{"documentId", "bench"}, {"basePlan", "stored"}, {"problem", problem}, {"plan", plan}};
    return Json{{"params", params}}.dump();
}

// A stored plan of 20,000 loads on one date: one machine of 14 arms at 1,429 cycle slots and
// one mold whose every load names a copy of its own, so that each load takes its arm's copy off.
// With a lag longer than the day every copy taken off stays in transfer to the end of the date.
std::string gManyStoredLoadsParams(std::int64_t lag) {
    constexpr int kArms = 14, kSlots = 1429, kLoads = 20000;
    const std::string date = "2026-06-25";
    Json copies = Json::array(), arms = Json::array(), loads = Json::array();
    for (int k = 1; k <= kLoads; ++k) copies.push_back("M1-" + std::to_string(k));
    for (int a = 1; a <= kArms; ++a) arms.push_back(gStraightArm("A" + std::to_string(a), a));
    for (int k = 0; k < kLoads; ++k)
        loads.push_back(gOneCopyLoad(date, "TQ-1", "A" + std::to_string(k % kArms + 1), k / kArms + 1, copies[k]));
    const Json configs = Json::array({{{"date", date}, {"machineId", "TQ-1"}, {"qAvailable", true},
                                       {"cycleSlotCount", kSlots}, {"arms", arms}}});
    return gStoredPlanOpenParams(date, {{"schema", "zarn.scheduler.problem.v2"}, {"moldTransferLagSlots", lag}},
                                 configs, copies, loads);
}


// Who carries the loads of gMachineDaysOverDatesParams: machines of the date, each machine day a
// machine id of its own, or one machine whose every day has an arm id of its own.
enum class TzBenchCarriers { OfTheDate, OwnMachine, OwnArm };

// A stored plan of one load on each of `days` one-arm machine days of one slot over `dateCount`
// dates from 2026-06-25 on, each date with as many machines as the loads need, each load with its
// own copy of the one mold, as bench/stored_plan_machine_days_frame.py writes it; with
// `qReleases` the crew takes every load's copy off after its cycle.
std::string gMachineDaysOverDatesParams(std::int64_t days, std::int64_t dateCount, bool qReleases,
                                        TzBenchCarriers carriers = TzBenchCarriers::OfTheDate) {
    const std::int64_t machines = (days + dateCount - 1) / dateCount;
    std::vector<std::string> dates;
    const std::chrono::sys_days first{std::chrono::year{2026} / std::chrono::June / 25};
    for (std::int64_t d = 0; d < dateCount; ++d) dates.push_back(gDateText(first + std::chrono::days{d}));
    Json configs = Json::array(), copies = Json::array(), loads = Json::array(), releases = Json::array();
    for (std::int64_t k = 0; k < days; ++k) {
        const std::string& date = dates[static_cast<std::size_t>(k / machines)];
        std::string machine = "TQ-" + std::to_string(k % machines + 1);
        std::string arm = "A1";
        if (carriers == TzBenchCarriers::OwnMachine) machine = "TQ-" + std::to_string(k + 1);
        if (carriers == TzBenchCarriers::OwnArm) arm = "A" + std::to_string(k + 1);
        copies.push_back("M1-" + std::to_string(k + 1));
        configs.push_back({{"date", date}, {"machineId", machine}, {"qAvailable", true}, {"cycleSlotCount", 1},
                           {"arms", Json::array({gStraightArm(arm, 1)})}});
        loads.push_back(gOneCopyLoad(date, machine, arm, 1, copies.back()));
        if (qReleases)
            releases.push_back({{"date", date}, {"machineId", machine}, {"carrierId", arm},
                                {"moldInstanceId", copies.back()}, {"afterCycle", 1}});
    }
    Json params = Json::parse(gStoredPlanOpenParams(dates.front(), {{"schema", "zarn.scheduler.problem.v2"}}, configs,
                                                    copies, loads));
    params["params"]["problem"]["netting"]["orders"][0]["dueDate"] = dates.back();
    params["params"]["plan"]["lastDate"] = dates.back();
    if (qReleases) params["params"]["plan"]["crewReleases"] = releases;
    return params.dump();
}

// The plan of `days` machine days on one date. 17,500 days is about the largest such plan that
// the default 8 MiB request frame holds. With `qOrderAfterPlan` the first machine runs once more
// on the day after the plan and the order is due then, so that the open asks which owners must
// start after the plan.
std::string gManyMachineDaysParams(std::int64_t days, bool qOrderAfterPlan = false) {
    if (!qOrderAfterPlan) return gMachineDaysOverDatesParams(days, 1, false);
    const std::string after = "2026-06-26";
    Json params = Json::parse(gMachineDaysOverDatesParams(days, 1, false));
    Json& configs = params["params"]["problem"]["machineDayConfigs"];
    Json later = configs.front();
    later["date"] = after;
    configs.push_back(later);
    params["params"]["problem"]["netting"]["orders"][0]["dueDate"] = after;
    return params.dump();
}


// An empty schedule over three dates of `molds` molds of one copy, each with a product and an
// order of its own.
std::string gManyMoldsParams(std::int64_t moldCount) {
    const std::vector<std::string> dates = {"2026-06-25", "2026-06-26", "2026-06-27"};
    Json configs = Json::array(), molds = Json::array(), products = Json::array(), orders = Json::array();
    for (const std::string& date : dates)
        configs.push_back({{"date", date}, {"machineId", "TQ-1"}, {"qAvailable", true}, {"cycleSlotCount", 2},
                           {"arms", Json::array({gStraightArm("A1", 1), gStraightArm("A2", 2)})}});
    for (std::int64_t k = 1; k <= moldCount; ++k) {
        const std::string mold = "M" + std::to_string(k), product = "P" + std::to_string(k);
        const std::string order = "J" + std::to_string(k);
        molds.push_back({{"moldId", mold}, {"moldInstanceIds", Json::array({mold + "-1"})}, {"partsPerCycle", 1 + k % 3},
                         {"footprintXMm", 600}, {"footprintZMm", 600}, {"heightMm", 300}, {"weightKg", 40}});
        products.push_back({{"productId", product}, {"name", product}, {"heldSince", "2026-06-24"}, {"moldId", mold}});
        orders.push_back({{"orderId", order}, {"number", order}, {"productId", product}, {"orderedQty", 1 + k % 5},
                          {"dueDate", dates.back()}, {"priority", 80}});
    }
    const Json problem = {{"schema", "zarn.scheduler.problem.v2"}, {"moldToMoldClearance", {{"minMm", 150}, {"targetMm", 300}}},
                          {"machineDayConfigs", configs}, {"molds", molds}, {"products", products},
                          {"netting", {{"orders", orders}}}, {"scheduleRuleProfile", {{"id", "k2-inline"}}}};
    const Json plan = {{"schema", "zarn.schedule.plan.v3"}, {"firstDate", dates.front()}, {"lastDate", dates.back()},
                       {"loads", Json::array()}};
    return Json{{"params", {{"documentId", "bench"}, {"basePlan", "empty"}, {"problem", problem}, {"plan", plan}}}}.dump();
}

// One machine of two arms and one slot over `dateCount` dates from 2026-03-02 on, one mold of as
// many copies and no orders, and a log that mounts one more copy on arm A1 each morning (the first
// seen there), opened "empty", as bench/mounting_log_frame.py writes it: the k-th date opens with
// k copies on A1.
std::string gMountingLogParams(std::int64_t dateCount) {
    const std::chrono::year_month_day first{std::chrono::year{2026} / std::chrono::March / 2};
    Json configs = Json::array(), log = Json::array(), copies = Json::array();
    std::string firstDate, lastDate;
    for (std::int64_t d = 0; d < dateCount; ++d) {
        const std::string date = gDateText(std::chrono::sys_days{first} + std::chrono::days{d});
        if (d == 0) firstDate = date;
        lastDate = date;
        const std::string copy = "M1-" + std::to_string(d + 1);
        copies.push_back(copy);
        configs.push_back({{"date", date}, {"machineId", "TQ-1"}, {"qAvailable", true}, {"cycleSlotCount", 1},
                           {"arms", Json::array({gStraightArm("A1", 1), gStraightArm("A2", 2)})}});
        const Json at = {{"date", date}, {"minuteOfDay", 360}};
        log.push_back({{"lineId", "m" + std::to_string(d + 1)}, {"kind", "moldCopies"}, {"enteredAt", at},
                       {"date", date}, {"minuteOfDay", 360}, {"machineId", "TQ-1"}, {"armId", "A1"},
                       {"event", d == 0 ? "seen" : "mounted"}, {"moldInstanceIds", Json::array({copy})}});
    }
    const Json molds = Json::array({{{"moldId", "M1"}, {"moldInstanceIds", copies}, {"partsPerCycle", 1},
                                     {"footprintXMm", 600}, {"footprintZMm", 600}, {"heightMm", 300}, {"weightKg", 40}}});
    const Json products = Json::array(
        {{{"productId", "P1"}, {"name", "P1"}, {"heldSince", "2026-01-01"}, {"moldId", "M1"}}});
    const Json problem = {{"schema", "zarn.scheduler.problem.v2"}, {"moldToMoldClearance", {{"minMm", 150}, {"targetMm", 300}}},
                          {"machineDayConfigs", configs}, {"molds", molds}, {"products", products},
                          {"netting", {{"orders", Json::array()}}}, {"scheduleRuleProfile", {{"id", "k2-inline"}}}};
    const Json plan = {{"schema", "zarn.schedule.plan.v3"}, {"firstDate", firstDate}, {"lastDate", lastDate},
                       {"loads", Json::array()}};
    return Json{{"params", {{"documentId", "mounting"}, {"basePlan", "empty"}, {"problem", problem}, {"plan", plan},
                            {"log", log}}}}
        .dump();
}

void oOpenParams(benchmark::State& state, const std::string& params) {
    const zarntest::TqParamsRequest request(params);
    std::size_t answerBytes = 0;
    std::uint64_t sessionBytes = 0;
    std::size_t configs = 0;
    std::string code;
    for (auto _ : state) {
        zarncli::TqServeScheduleSessionMap sessions;
        const std::string answer =
            zarncli::gHandleServeScheduleOpen(request.frame, request.reader, "1", request.params, sessions);
        answerBytes = answer.size();
        if (!sessions.empty()) {
            const zarncli::TqServeScheduleSession& session = sessions.begin()->second;
            sessionBytes = session.residentBytes;
            configs = session.problem.machineDayConfigs.size();
            code = std::to_string(session.resultCode);
        } else {
            code = answer.substr(0, 200);
        }
        state.PauseTiming();
        sessions.clear();
        state.ResumeTiming();
    }
    state.SetLabel("result code " + code);
    state.counters["answerBytes"] = static_cast<double>(answerBytes);
    state.counters["sessionBytes"] = static_cast<double>(sessionBytes);
    state.counters["machineDayConfigs"] = static_cast<double>(configs);
}

void oOpen(benchmark::State& state, const TqProblemDocumentSize& size, const char* basePlan, bool qStrip) {
    oOpenParams(state, gOpenParams(size, basePlan, qStrip));
}

void BM_OpenEmptyLargeDocument(benchmark::State& state) { oOpen(state, gLargeProblemDocumentSize(), "empty", true); }
void BM_OpenEmptyMediumDocument(benchmark::State& state) { oOpen(state, gMediumProblemDocumentSize(), "empty", false); }
void BM_OpenSolvedSmallDocument(benchmark::State& state) {
    oOpen(state, gSmallProblemDocumentSize(), "automatic", false);
}

// The stored plan's open answers that its snapshot is too large for one board; the work of
// reopening the 20,000 loads is done before that. The argument is the transfer lag.
// With the layout memo that `zarncli serve` starts with.
void BM_OpenStoredPlanOfManyLoads(benchmark::State& state) {
    oSetLayoutMemoBudget(zarncli::kLayoutMemoDefaultBudgetBytes, 4);
    oOpenParams(state, gManyStoredLoadsParams(state.range(0)));
    oSetLayoutMemoBudget(0, 4);
}

// The argument is the number of machine days; the open answers with the whole snapshot.
void BM_OpenStoredPlanOfManyMachineDays(benchmark::State& state) {
    oSetLayoutMemoBudget(zarncli::kLayoutMemoDefaultBudgetBytes, 4);
    oOpenParams(state, gManyMachineDaysParams(state.range(0)));
    oSetLayoutMemoBudget(0, 4);
}

// The growth of an open with the plan's size, each at two sizes: a stored plan of a load on each
// of many one-arm machine days over many dates (the arguments are the loads and the dates), the
// same with a crew release of every load's copy, and an empty schedule of many molds with a
// product and an order each (the argument is the molds). At twice the size each costs about twice.
void BM_OpenStoredLoadsOverDates(benchmark::State& state) {
    oOpenParams(state, gMachineDaysOverDatesParams(state.range(0), state.range(1), false));
}
void BM_OpenCrewReleasesOverDates(benchmark::State& state) {
    oOpenParams(state, gMachineDaysOverDatesParams(state.range(0), state.range(1), true));
}
void BM_OpenManyMolds(benchmark::State& state) { oOpenParams(state, gManyMoldsParams(state.range(0))); }

// The planner's stored year whose copies run short once, opened with takeOff (the argument is
// the days), and the stored plans whose carriers come and go, one machine day a date with its
// copy left mounted (the arguments are the dates and whether each machine day has a machine id,
// 0, or an arm id, 1, of its own). At four times the size each costs about four times.
void BM_OpenStoredYearShortOnce(benchmark::State& state) { oOpenParams(state, gStoredYearParams(state.range(0), true)); }
void BM_OpenCarriersComingAndGoing(benchmark::State& state) {
    const TzBenchCarriers carriers = state.range(1) == 0 ? TzBenchCarriers::OwnMachine : TzBenchCarriers::OwnArm;
    oOpenParams(state, gMachineDaysOverDatesParams(state.range(0), state.range(0), false, carriers));
}

std::string gOpenFrame(const std::string& params) {
    return R"({"id":1,"method":"schedule.open",)" + params.substr(1) + "\n";
}

// The log that mounts one more copy on an arm each date, through `zarncli serve`: every date
// folds the arm's whole set into the walk's openings.
void BM_OpenMountingLogOverDatesThroughServe(benchmark::State& state) {
    zarnbench::oServeFrames(state, {gOpenFrame(gMountingLogParams(state.range(0)))});
}

// The same plans opened by `zarncli serve`.
void BM_OpenStoredPlanOfManyMachineDaysThroughServe(benchmark::State& state) {
    zarnbench::oServeFrames(state, {gOpenFrame(gManyMachineDaysParams(state.range(0)))});
}

// The plan with its order due after it: the open works out which owners must start after the
// plan, over the day after it.
void BM_OpenStoredPlanWithAnOrderAfterItThroughServe(benchmark::State& state) {
    zarnbench::oServeFrames(state, {gOpenFrame(gManyMachineDaysParams(state.range(0), true))});
}

// The plan opened and asked its start-by days: the one day of the plan must carry its copies.
void BM_StartByOfAStoredPlanOfManyMachineDaysThroughServe(benchmark::State& state) {
    zarnbench::oServeFrames(state, {gOpenFrame(gManyMachineDaysParams(state.range(0))),
                         R"({"id":2,"method":"schedule.startBy","params":{"documentId":"bench"}})"
                         "\n"});
}

void BM_SnapshotOfTheOpenMediumDocument(benchmark::State& state) {
    zarncli::TqServeScheduleSessionMap sessions;
    {
        const zarntest::TqParamsRequest open(gOpenParams(gMediumProblemDocumentSize(), "empty", false));
        zarncli::gHandleServeScheduleOpen(open.frame, open.reader, "1", open.params, sessions);
    }
    const zarntest::TqParamsRequest request(R"({"params":{"documentId":"bench"}})");
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string answer =
            zarncli::gHandleServeScheduleSnapshot(request.frame, request.reader, "2", request.params, sessions);
        bytes = answer.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["answerBytes"] = static_cast<double>(bytes);
}

// The same snapshot asked of `zarncli serve` through a pipe: the request, the answer of 1.2 MB
// written and read back line by line.
void BM_SnapshotOfTheOpenMediumDocumentThroughServe(benchmark::State& state) {
    zarnbench::TqServeChild child(zarnbench::kPipe, zarnbench::gExecZarnCliServe);
    std::string open = gOpenParams(gMediumProblemDocumentSize(), "empty", false);
    open = R"({"id":1,"method":"schedule.open",)" + open.substr(1) + "\n";
    const std::string opened = child.gRoundTrip(open);
    if (opened.find("\"result\"") == std::string::npos) state.SkipWithError("the open failed");
    const std::string frame = R"({"id":2,"method":"schedule.snapshot","params":{"documentId":"bench"}})"
                              "\n";
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = child.gRoundTrip(frame).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["answerBytes"] = static_cast<double>(bytes);
}

}  // namespace

BENCHMARK(BM_OpenEmptyLargeDocument)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenEmptyMediumDocument)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenSolvedSmallDocument)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenStoredPlanOfManyLoads)->Arg(1)->Arg(2147483647)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenStoredPlanOfManyMachineDays)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(17500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_OpenStoredPlanOfManyMachineDaysThroughServe)
    ->Arg(10000)
    ->Arg(17500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_OpenStoredPlanWithAnOrderAfterItThroughServe)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(17500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_StartByOfAStoredPlanOfManyMachineDaysThroughServe)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(17500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_OpenStoredLoadsOverDates)->Args({5000, 1000})->Args({10000, 2000})->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenCrewReleasesOverDates)->Args({4000, 800})->Args({8000, 1600})->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenManyMolds)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenStoredYearShortOnce)->Arg(365)->Arg(1460)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenCarriersComingAndGoing)
    ->Args({2000, 0})
    ->Args({8000, 0})
    ->Args({2000, 1})
    ->Args({8000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_OpenMountingLogOverDatesThroughServe)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SnapshotOfTheOpenMediumDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapshotOfTheOpenMediumDocumentThroughServe)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
