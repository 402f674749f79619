// The solve entry over small hand-written problems: an invalid problem, demand already met, no
// machine day that can load, late required demand, the labels of alike candidates, the notes in
// their order, and a solve seeded from a stored candidate whose dispatched machine day stays.
#include "scheduler/solve/schedule_solve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "scheduler/problem/lookups.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/problem/validate_problem.h"
#include "support/schedule_result_dump.h"

namespace schedule_solve_test {
namespace {

using Json = nlohmann::ordered_json;

// Machines R1 and R2, each with arms A1 and A2 without layout geometry and two cycle slots on
// 2024-03-04 and 2024-03-05; mold X with two copies makes product P1, one piece a cycle.
Json gDocument() {
    Json document = Json::parse(R"({
      "schema": "zarn.scheduler.problem.v2",
      "plan": {"firstDate": "2024-03-04", "lastDate": "2024-03-06"},
      "machines": [{"machineId": "R1", "arms": [{"armId": "A1"}, {"armId": "A2"}]},
                   {"machineId": "R2", "arms": [{"armId": "A1"}, {"armId": "A2"}]}],
      "machineDayConfigs": [],
      "molds": [{"moldId": "X", "footprintXMm": 400, "footprintZMm": 400, "heightMm": 300, "weightKg": 20,
                 "moldInstanceIds": ["X-a", "X-b"]}],
      "products": [{"productId": "P1", "name": "Tank", "moldId": "X", "heldSince": "2024-02-01"}],
      "netting": {"orders": []}
    })");
    for (const char* date : {"2024-03-04", "2024-03-05"})
        for (const char* machine : {"R1", "R2"})
            document["machineDayConfigs"].push_back({{"date", date},
                                                     {"machineId", machine},
                                                     {"cycleSlotCount", 2},
                                                     {"arms", Json::array({{{"armId", "A1"}}, {{"armId", "A2"}}})}});
    return document;
}

void oAddOrder(Json& document, const char* orderId, int qty, int minQty, const char* dueDate) {
    document["netting"]["orders"].push_back({{"orderId", orderId},
                                             {"number", orderId},
                                             {"productId", "P1"},
                                             {"orderedQty", qty},
                                             {"minQty", minQty},
                                             {"dueDate", dueDate}});
}

// Mold X's recipe forbids it: it is refused on every arm, so no machine day can load it.
void oForbidMold(Json& document) {
    document["molds"][0]["cycleRecipe"] = {
        {"standing", "forbidden"},
        {"heating", {{"minimumMinutes", 18}, {"targetMinutes", 20}, {"maximumMinutes", 26}, {"basis", "measured"}}},
        {"cooling", {{"minimumMinutes", 15}, {"targetMinutes", 20}, {"maximumMinutes", 30}, {"basis", "measured"}}}};
}

TzProblem gProblem(const Json& document) { return zarncli::gSchedulerProblemFromJsonText(document.dump()); }

std::vector<std::wstring> gCodes(const std::vector<TzDiagnostic>& diagnostics) {
    std::vector<std::wstring> codes;
    for (const TzDiagnostic& diagnostic : diagnostics) codes.push_back(diagnostic.code);
    return codes;
}

const std::vector<std::wstring> kMethodNotes{L"SCHEDULE_SOLVER_ABSTRACT_BEAM", L"SCHEDULE_MOLD_TRANSFER_LAG"};

// The codes after the validation and candidate notes: the demand and method notes.
std::vector<std::wstring> gTrailingCodes(const TzResult& result, std::size_t count) {
    const std::vector<std::wstring> codes = gCodes(result.diagnostics);
    if (codes.size() < count) return codes;
    return {codes.end() - static_cast<std::ptrdiff_t>(count), codes.end()};
}

TEST(SolveSchedule, AnInvalidProblemGivesItsValidationDiagnosticsAlone) {
    Json document = gDocument();
    oAddOrder(document, "O1", 3, 3, "2024-03-08");
    document["molds"][0].erase("heightMm");
    const TzProblem problem = gProblem(document);
    std::vector<TzDiagnostic> validation;
    ASSERT_FALSE(qValidateProblem(problem, validation));
    const TzResult result = gSolveSchedule(problem, nullptr);
    EXPECT_EQ(result.resultCode, TzResultCode::InvalidProblem);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.summary, gSummary(problem));
    EXPECT_EQ(result.diagnostics, validation);
    EXPECT_TRUE(result.factoryScheduleCands.empty());
    EXPECT_TRUE(result.jobExceptions.empty());
    EXPECT_TRUE(result.beamTraces.empty());
}

TEST(SolveSchedule, MetDemandStopsBeforeTheFirstMachineDay) {
    Json document = gDocument();
    document["moldTransferLagSlots"] = 0;
    const TzResult result = gSolveSchedule(gProblem(document), nullptr);
    EXPECT_EQ(result.resultCode, TzResultCode::Ok);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.factoryScheduleCands.empty());
    EXPECT_TRUE(result.beamTraces.empty());
    EXPECT_TRUE(result.debugMachineDayCands.empty());
    EXPECT_EQ(gCodes(result.diagnostics), kMethodNotes);
    EXPECT_EQ(result.diagnostics.back().ref, L"0");
    EXPECT_EQ(result.diagnostics.back().message,
              L"Mold availability uses same-day mold tokens with same-arm setup persistence and transfer lag slots.");
}

// A forbidden mold is refused on every arm: no machine day loads, no candidate is made and the
// refused candidates are the result's.
TEST(SolveSchedule, NoLoadedMachineDayGivesNoCandidate) {
    Json document = gDocument();
    oForbidMold(document);
    oAddOrder(document, "O1", 3, 3, "2024-03-08");
    const TzResult result = gSolveSchedule(gProblem(document), nullptr);
    EXPECT_EQ(result.resultCode, TzResultCode::Partial);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.factoryScheduleCands.empty());
    EXPECT_EQ(result.summary.factoryScheduleCandCount, 0);
    EXPECT_EQ(result.summary.openedMachineDayCount, 0);
    EXPECT_EQ(result.summary.unmetRequiredGoodQty, 3);
    EXPECT_FALSE(result.candidates.empty());
    for (const TzArmLoadCandidate& candidate : result.candidates) EXPECT_FALSE(candidate.accepted);
    EXPECT_EQ(result.score.rejectedCandidateCount, static_cast<std::int32_t>(result.candidates.size()));
    ASSERT_EQ(result.jobExceptions.size(), 1u);
    EXPECT_EQ(gCodes(result.diagnostics),
              (std::vector<std::wstring>{L"DEMAND_UNMET_REQUIRED", L"SCHEDULE_SOLVER_ABSTRACT_BEAM",
                                         L"SCHEDULE_MOLD_TRANSFER_LAG"}));
    EXPECT_EQ(result.diagnostics[0].message, L"Required demand remains after available machine-day capacity.");
    EXPECT_EQ(result.diagnostics[2].ref, L"1");
}

TEST(SolveSchedule, LateRequiredDemandIsNotedWithItsQuantity) {
    Json document = gDocument();
    oAddOrder(document, "O1", 2, 2, "2024-03-03");
    const TzResult result = gSolveSchedule(gProblem(document), nullptr);
    EXPECT_EQ(result.resultCode, TzResultCode::Ok);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.score.lateRequiredDemandGoodQty, 2);
    EXPECT_EQ(gTrailingCodes(result, 3), (std::vector<std::wstring>{L"DEMAND_LATE_REQUIRED",
                                                                   L"SCHEDULE_SOLVER_ABSTRACT_BEAM",
                                                                   L"SCHEDULE_MOLD_TRANSFER_LAG"}));
    const TzDiagnostic& late = result.diagnostics[result.diagnostics.size() - 3];
    EXPECT_EQ(late.ref, L"2");
    EXPECT_EQ(late.message, L"Required demand is scheduled after its due date.");
}

// Three required pieces of X and more wanted ones than the plan can make: the rank-1
// candidate's refreshed figures become the result's, its notes come before the demand and
// method notes, and no candidate has a layout record (the arms have no layout geometry).
TEST(SolveSchedule, CandidatesAreNumberedRankedAndSummarised) {
    Json document = gDocument();
    oAddOrder(document, "O1", 3, 3, "2024-03-08");
    oAddOrder(document, "O2", 100, 0, "2024-03-08");  // more than the plan can make
    const TzProblem problem = gProblem(document);
    const TzResult result = gSolveSchedule(problem, nullptr);
    ASSERT_FALSE(result.factoryScheduleCands.empty());
    EXPECT_EQ(result.summary.factoryScheduleCandCount, static_cast<std::int32_t>(result.factoryScheduleCands.size()));
    EXPECT_EQ(result.summary.beamTraceCount, static_cast<std::int32_t>(result.beamTraces.size()));
    EXPECT_EQ(result.summary.debugMachineDayCandCount, static_cast<std::int32_t>(result.debugMachineDayCands.size()));
    for (std::size_t i = 0; i < result.factoryScheduleCands.size(); ++i) {
        const TzFactoryScheduleCand& cand = result.factoryScheduleCands[i];
        EXPECT_EQ(cand.rank, static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(cand.candId, L"factory_schedule_cand_" + std::to_wstring(i + 1));
        EXPECT_EQ(cand.firstDate, L"2024-03-04");
        EXPECT_FALSE(cand.products.empty());
        EXPECT_TRUE(cand.armCycleLayouts.empty());
    }
    const TzFactoryScheduleCand& best = result.factoryScheduleCands.front();
    EXPECT_EQ(best.tradeoffLabel, L"balanced");
    EXPECT_EQ(result.score, best.score);
    EXPECT_EQ(result.summary.openedMachineDayCount, static_cast<std::int32_t>(best.machineDays.size()));
    EXPECT_GT(result.summary.wantedShortGoodQty, 0);
    EXPECT_EQ(result.summary.unmetRequiredGoodQty, 0);
    EXPECT_EQ(result.resultCode, TzResultCode::Ok);
    // The rank-1 candidate's own notes, then the demand and method notes.
    ASSERT_GE(result.diagnostics.size(), best.diagnostics.size() + 2);
    EXPECT_TRUE(std::equal(best.diagnostics.begin(), best.diagnostics.end(), result.diagnostics.begin()));
    const std::vector<std::wstring> codes = gCodes(result.diagnostics);
    EXPECT_EQ(std::vector<std::wstring>(codes.begin() + static_cast<std::ptrdiff_t>(best.diagnostics.size()), codes.end()),
              (std::vector<std::wstring>{L"DEMAND_DEFERRED", L"SCHEDULE_SOLVER_ABSTRACT_BEAM", L"SCHEDULE_MOLD_TRANSFER_LAG"}));
}

// With layout geometry on every arm, each load accepted from a layout-backed candidate names a
// layout record of its candidate, made from that load.
TEST(SolveSchedule, LayoutBackedLoadsGetTheirLayoutRecords) {
    Json document = gDocument();
    for (Json& config : document["machineDayConfigs"])
        for (Json& arm : config["arms"])
            arm.update({{"straightSpiderDiameterMm", 1600}, {"centerDeadHeightMm", 300}, {"maxLoadWeightKg", 500}});
    oAddOrder(document, "O1", 3, 3, "2024-03-08");
    const TzResult result = gSolveSchedule(gProblem(document), nullptr);
    ASSERT_FALSE(result.factoryScheduleCands.empty());
    for (const TzFactoryScheduleCand& cand : result.factoryScheduleCands) {
        std::size_t named = 0;
        for (const TzMachineDay& day : cand.machineDays)
            for (const TzCycleSlot& slot : day.cycleSlots)
                for (const TzArmLoad& load : slot.armLoads) {
                    ASSERT_FALSE(load.layoutRecordKey.empty()) << cand.candId;
                    ++named;
                    const auto record = std::find_if(
                        cand.armCycleLayouts.begin(), cand.armCycleLayouts.end(),
                        [&](const TzArmCycleLayout& layout) { return layout.layoutRecordKey == load.layoutRecordKey; });
                    ASSERT_NE(record, cand.armCycleLayouts.end()) << load.layoutRecordKey;
                    EXPECT_EQ(record->date, day.date);
                    EXPECT_EQ(record->cycleIndex, slot.cycleIndex);
                    EXPECT_EQ(record->arm, load.arm);
                    EXPECT_EQ(record->moldQtys, load.moldQtys);
                    EXPECT_TRUE(record->layoutResult->feasible);
                }
        EXPECT_EQ(cand.armCycleLayouts.size(), named) << cand.candId;
    }
}

// A solve that keeps none of the candidates it examined answers the same otherwise: the job
// exceptions with their evidence, the candidates' layout records and everything else, on one
// thread and on several. Without layout geometry the refusals are the molds' capacity; with it,
// the accepted loads carry layout records.
TEST(SolveSchedule, DroppingTheExaminedCandidatesChangesNothingElse) {
    Json abstract = gDocument();
    oAddOrder(abstract, "O1", 3, 3, "2024-03-08");
    oAddOrder(abstract, "O2", 100, 2, "2024-03-05");  // more than the plan can make
    Json layouts = abstract;
    for (Json& config : layouts["machineDayConfigs"])
        for (Json& arm : config["arms"])
            arm.update({{"straightSpiderDiameterMm", 1600}, {"centerDeadHeightMm", 300}, {"maxLoadWeightKg", 500}});
    for (const Json& document : {abstract, layouts}) {
        const TzProblem problem = gProblem(document);
        for (const std::int32_t workers : {1, 3}) {
            TzResult kept = gSolveSchedule(problem, nullptr, nullptr, workers);
            const TzResult dropped = gSolveSchedule(problem, nullptr, nullptr, workers, TzExaminedCandidates::Dropped);
            EXPECT_TRUE(dropped.candidates.empty());
            ASSERT_FALSE(kept.candidates.empty());
            ASSERT_FALSE(kept.jobExceptions.empty());
            EXPECT_GT(kept.jobExceptions.front().evidenceCandidateCount, 0);
            EXPECT_EQ(dropped.jobExceptions, kept.jobExceptions);
            kept.candidates.clear();
            EXPECT_EQ(zarntest::gScheduleResultDigest(dropped), zarntest::gScheduleResultDigest(kept)) << workers;
        }
    }
}

// A stored candidate whose day 2024-03-04 of R1 a dispatch line holds whole: X on A1 in cycle 1,
// both arms dispatched in both cycles.
TzFactoryScheduleCand gStoredDispatchedDay() {
    TzFactoryScheduleCand stored;
    TzMachineDay& day = stored.machineDays.emplace_back();
    day.machineDayId = L"stored-day";
    day.date = L"2024-03-04";
    day.machineId = L"R1";
    day.cycleSlotCount = 2;
    TzArmLoad load;
    load.armId = L"A1";
    load.moldQtys = {{L"X", 1, {}, false}};
    load.products = {{L"P1", L"X", 1}};
    day.cycleSlots = {{1, {load}}, {2, {}}};
    TzProductionLogLine& line = stored.dispatchLines.emplace_back();
    line.lineId = L"d1";
    line.kind = L"dispatch";
    line.date = L"2024-03-04";
    line.machineId = L"R1";
    line.positions = {{L"A1", 1, 0, 0, L"", 2}, {L"A2", 1, 0, 0, L"", 2}};
    return stored;
}

// R1 is dispatched on 2024-03-04 in every cycle of both arms, with one piece of X on A1 in
// cycle 1: that day is never searched, stays first in the candidates as the plan has it, and
// counts towards the demand; the dispatch line goes into every candidate.
TEST(SolveSchedule, AFullyDispatchedMachineDayOfTheStoredCandidateStays) {
    Json document = gDocument();
    oAddOrder(document, "O1", 3, 3, "2024-03-08");
    const TzProblem problem = gProblem(document);
    const TzFactoryScheduleCand stored = gStoredDispatchedDay();

    const TzResult result = gSolveSchedule(problem, &stored);
    ASSERT_FALSE(result.factoryScheduleCands.empty());
    EXPECT_GE(result.factoryScheduleCands[0].machineDays.size(), 2u);
    for (const TzFactoryScheduleCand& cand : result.factoryScheduleCands) {
        ASSERT_FALSE(cand.machineDays.empty());
        EXPECT_EQ(cand.machineDays[0].machineDayId, L"stored-day");
        EXPECT_EQ(cand.dispatchLines, stored.dispatchLines);
    }
    for (const TzMachineDayCand& cand : result.debugMachineDayCands)
        EXPECT_FALSE(cand.date == L"2024-03-04" && cand.machineId == L"R1") << cand.candId;
    EXPECT_EQ(result.resultCode, TzResultCode::Ok);
    EXPECT_EQ(result.summary.plannedGoodQty, 3);
}

// A solve asked to give up once it is sure to answer a candidate: at once when the stored
// candidate seeds a machine day, even where nothing more can load; in the first machine day
// that loads, of the four; never where nothing loads or the problem is invalid, which run whole
// and answer what the plain solve answers.
TEST(SolveSchedule, ASolveGivesUpOnceACandidateIsSure) {
    Json document = gDocument();
    oAddOrder(document, "O1", 30, 30, "2024-03-08");
    const TzProblem loadable = gProblem(document);
    TzSolveProfile whole, givenUp;
    const TzResult solved = gSolveSchedule(loadable, nullptr, &whole);
    ASSERT_FALSE(solved.factoryScheduleCands.empty());
    ASSERT_GT(whole.machineDaysVisited, 1);
    EXPECT_FALSE(gSolveScheduleUnlessCandidateSure(loadable, nullptr, &givenUp));
    EXPECT_EQ(givenUp.machineDaysVisited, 1);

    // On a long day the search gives up with the first cycles that load, not with the day.
    Json longDay = gDocument();
    longDay["machineDayConfigs"] = Json::array({longDay["machineDayConfigs"][0]});
    longDay["machineDayConfigs"][0]["cycleSlotCount"] = 40;
    oAddOrder(longDay, "O1", 500, 500, "2024-03-08");
    TzSolveProfile wholeDay, cutDay;
    ASSERT_FALSE(gSolveSchedule(gProblem(longDay), nullptr, &wholeDay).factoryScheduleCands.empty());
    EXPECT_FALSE(gSolveScheduleUnlessCandidateSure(gProblem(longDay), nullptr, &cutDay));
    EXPECT_EQ(cutDay.machineDaysVisited, 1);
    EXPECT_LT(cutDay.beam.proposals * 4, wholeDay.beam.proposals);

    oForbidMold(document);
    const TzProblem forbidden = gProblem(document);
    const TzFactoryScheduleCand stored = gStoredDispatchedDay();
    EXPECT_FALSE(gSolveSchedule(forbidden, &stored).factoryScheduleCands.empty());
    givenUp = {};
    EXPECT_FALSE(gSolveScheduleUnlessCandidateSure(forbidden, &stored, &givenUp));
    EXPECT_EQ(givenUp.machineDaysVisited, 0);

    document["molds"][0].erase("heightMm");
    for (const TzProblem& problem : {forbidden, gProblem(document)}) {
        const std::optional<TzResult> whole = gSolveScheduleUnlessCandidateSure(problem, nullptr);
        ASSERT_TRUE(whole.has_value());
        EXPECT_TRUE(whole->factoryScheduleCands.empty());
        EXPECT_EQ(zarntest::gScheduleResultDigest(*whole), zarntest::gScheduleResultDigest(gSolveSchedule(problem, nullptr)));
    }
}

// A solve whose chosen days are weighed, 100 a load with molds on a floor of 1000: where the
// limit is the floor, every state the first loading day keeps is past it, and the solve gives up
// there with the fewest of their weights, which the whole solve's first candidate weighs at
// least; where the limit is that candidate's weight, the solve runs whole and answers what the
// plain solve answers.
TEST(SolveSchedule, ASolveGivesUpOnceEveryKeptScheduleWeighsPastTheLimit) {
    Json document = gDocument();
    oAddOrder(document, "O1", 30, 30, "2024-03-08");
    const TzProblem problem = gProblem(document);
    TzSolveDayWeigher weigher;
    weigher.weigh = [](const TzMachineDayConfig&, const TzMachineDay& day) {
        std::uint64_t bytes = 0;
        for (const TzCycleSlot& slot : day.cycleSlots)
            for (const TzArmLoad& load : slot.armLoads)
                if (!load.moldQtys.empty()) bytes += 100;
        return bytes;
    };
    weigher.floorBytes = 1000;
    TzSolveProfile whole;
    const TzResult solved = gSolveSchedule(problem, nullptr, &whole);
    ASSERT_FALSE(solved.factoryScheduleCands.empty());
    ASSERT_GT(whole.machineDaysVisited, 1);
    std::uint64_t selectedBytes = weigher.floorBytes;
    for (const TzMachineDay& day : solved.factoryScheduleCands.front().machineDays)
        selectedBytes += weigher.weigh(*gMachineDayConfig(problem, day.date, day.machineId), day);
    ASSERT_GT(selectedBytes, weigher.floorBytes + 100);

    weigher.limitBytes = weigher.floorBytes;
    std::uint64_t fewestBytes = 0;
    TzSolveProfile givenUp;
    EXPECT_FALSE(gSolveScheduleUnlessPastLimit(problem, nullptr, weigher, fewestBytes, &givenUp));
    EXPECT_EQ(givenUp.machineDaysVisited, 1);
    EXPECT_GT(fewestBytes, weigher.limitBytes);
    EXPECT_LE(fewestBytes, selectedBytes);

    weigher.limitBytes = selectedBytes;
    for (const std::int32_t workers : {1, 0}) {
        const std::optional<TzResult> fits =
            gSolveScheduleUnlessPastLimit(problem, nullptr, weigher, fewestBytes, nullptr, workers);
        ASSERT_TRUE(fits.has_value());
        EXPECT_EQ(zarntest::gScheduleResultDigest(*fits), zarntest::gScheduleResultDigest(solved));
    }
}

TzFactoryScheduleCand gLabelled(std::int32_t total, std::int32_t changes, std::int32_t util, std::size_t days) {
    TzFactoryScheduleCand cand;
    cand.score.totalDemandCoveredGoodQty = total;
    cand.score.moldChangeoverCount = changes;
    cand.score.armSlotUtilizationPct = util;
    cand.machineDays.resize(days);
    return cand;
}

TEST(SolveSchedule, TradeoffLabelsComeFromTheFirstCandidateAndTheExtremes) {
    struct Case {
        std::vector<TzFactoryScheduleCand> cands;
        std::vector<std::wstring> labels;
    };
    const std::vector<Case> cases = {
        {{gLabelled(10, 2, 50, 2)}, {L"balanced"}},
        {{gLabelled(10, 2, 50, 2), gLabelled(10, 2, 50, 2), gLabelled(10, 2, 50, 2)},
         {L"balanced", L"layout-variant", L"layout-variant"}},
        {{gLabelled(8, 1, 50, 2), gLabelled(10, 3, 50, 2)}, {L"balanced", L"max-coverage"}},
        {{gLabelled(10, 3, 50, 2), gLabelled(8, 1, 50, 2)}, {L"balanced", L"low-changeover"}},
        {{gLabelled(10, 1, 50, 2), gLabelled(8, 3, 50, 1)}, {L"balanced", L"few-machine-days"}},
        {{gLabelled(10, 1, 60, 1), gLabelled(8, 3, 50, 2)}, {L"balanced", L"candidate"}},
        {{gLabelled(10, 1, 50, 1), gLabelled(8, 3, 60, 2)}, {L"balanced", L"high-utilization"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::vector<TzFactoryScheduleCand> cands = cases[i].cands;
        oLabelTradeoffs(cands);
        std::vector<std::wstring> labels;
        for (const TzFactoryScheduleCand& cand : cands) labels.push_back(cand.tradeoffLabel);
        EXPECT_EQ(labels, cases[i].labels) << "case " << i;
    }
}

// The solve of one date of four cycles, where two molds of one copy each must share the arms,
// with the lag's own note set aside: the only place a result states the lag.
std::string gOneDateDump(std::int32_t lag) {
    Json document = gDocument();
    document["machineDayConfigs"].erase(3);
    document["machineDayConfigs"].erase(2);
    document["machineDayConfigs"][0]["cycleSlotCount"] = 4;
    document["machineDayConfigs"][1]["cycleSlotCount"] = 4;
    document["molds"][0]["moldInstanceIds"] = Json::array({"X-a"});
    document["molds"].push_back({{"moldId", "Y"},
                                 {"footprintXMm", 400},
                                 {"footprintZMm", 400},
                                 {"heightMm", 300},
                                 {"weightKg", 20},
                                 {"moldInstanceIds", {"Y-a"}}});
    document["products"].push_back(
        {{"productId", "P2"}, {"name", "Lid"}, {"moldId", "Y"}, {"heldSince", "2024-02-01"}});
    document["moldTransferLagSlots"] = lag;
    oAddOrder(document, "O1", 6, 6, "2024-03-04");
    document["netting"]["orders"].push_back({{"orderId", "O2"},
                                             {"number", "O2"},
                                             {"productId", "P2"},
                                             {"orderedQty", 6},
                                             {"minQty", 6},
                                             {"dueDate", "2024-03-04"}});
    TzResult result = gSolveSchedule(gProblem(document), nullptr);
    EXPECT_EQ(result.diagnostics.back().code, L"SCHEDULE_MOLD_TRANSFER_LAG");
    result.diagnostics.back().ref = {};
    return zarntest::gScheduleResultDump(result);
}

// A lag that reaches past the date's last cycle blocks a copy until the end of the date, so
// every such lag gives the answer of the shortest one that does; a lag of 1 does not.
TEST(SolveSchedule, ALagBeyondTheDateAnswersAsTheDateLongLag) {
    const std::string dateLong = gOneDateDump(4);
    EXPECT_EQ(gOneDateDump(2147483647), dateLong);
    EXPECT_NE(gOneDateDump(1), dateLong);
}

}  // namespace
}  // namespace schedule_solve_test
