// Start-by days: which date each job must start by, walking the machine days backward from its
// due date, with the copies an arm carries asked of the real layout solver.
#include "scheduler/demand/start_by_days.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scheduler/demand/quantity_state.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/solve/layout_bridge.h"
#include "support/scheduler_layout_fixtures.h"

namespace start_by_days_test {
namespace {

using Json = nlohmann::ordered_json;

// Machine R1 with arms A1 and A2; mold M1 with one copy and one piece a cycle; product P1 with
// order O1 of 8 pieces due 2024-03-05. Machine days of R1 on 03-03, 03-04 and 03-05 with four
// cycle slots, and on 03-07, after the due date, with twelve; only A1 runs, without layout
// geometry, so a day makes 4 starts.
Json gDocument() {
    Json document = Json::parse(R"({
      "schema": "zarn.scheduler.problem.v2",
      "plan": {"firstDate": "2024-03-01", "lastDate": "2024-03-10"},
      "machines": [{"machineId": "R1", "arms": [{"armId": "A1"}, {"armId": "A2"}]}],
      "machineDayConfigs": [],
      "molds": [{"moldId": "M1", "footprintXMm": 400, "footprintZMm": 400, "heightMm": 300, "weightKg": 20,
                 "moldInstanceIds": ["M1-a"]}],
      "products": [{"productId": "P1", "name": "Tank", "moldId": "M1", "heldSince": "2024-02-01"}],
      "netting": {"orders": [{"orderId": "O1", "number": "SO-1", "productId": "P1", "orderedQty": 8,
                              "dueDate": "2024-03-05"}]}
    })");
    for (const char* date : {"2024-03-03", "2024-03-04", "2024-03-05", "2024-03-07"}) {
        document["machineDayConfigs"].push_back({{"date", date},
                                                 {"machineId", "R1"},
                                                 {"cycleSlotCount", date[9] == '7' ? 12 : 4},
                                                 {"arms", Json::array({{{"armId", "A1"}}})}});
    }
    return document;
}

Json& gDay(Json& document, const char* date) {
    for (Json& day : document["machineDayConfigs"]) {
        if (day["date"] == date) return day;
    }
    throw std::invalid_argument("no machine day on that date");
}

Json& gOrder(Json& document) { return document["netting"]["orders"][0]; }

TzProblem gProblem(const Json& document) { return zarncli::gSchedulerProblemFromJsonText(document.dump()); }

TzJobStartBy gOnlyRecord(const TzProblem& problem) {
    const std::vector<TzJobStartBy> records = gJobStartByDays(problem);
    if (records.size() != 1) throw std::logic_error("expected one start-by record");
    return records.front();
}

}  // namespace
}  // namespace start_by_days_test

// Records print their fields, so that a failed comparison says what differs.
void PrintTo(const TzJobStartBy& record, std::ostream* out) {
    const auto gNarrow = [](const std::wstring& text) { return std::string(text.begin(), text.end()); };
    *out << gNarrow(record.ownerId) << " planned " << record.plannedStartsQty << " startBy '"
         << gNarrow(record.startByDate) << "' firstRun '" << gNarrow(record.firstRunDate) << "' short "
         << record.shortStartsQty << " peak " << record.peakDailyStartsQty << " fitAssumed " << record.qFitAssumed;
}

namespace start_by_days_test {
namespace {

TzJobStartBy gRecord(std::int64_t planned, const wchar_t* startBy, const wchar_t* firstRun, std::int64_t shortStarts,
                     std::int64_t peak, bool qFitAssumed) {
    return {L"O1", planned, startBy, firstRun, shortStarts, peak, qFitAssumed};
}

TEST(StartByDays, WalksTheMachineDaysBackwardFromTheDueDate) {
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        TzJobStartBy expected;
    };
    const Case cases[] = {
        {"covered on the due day", [](Json& d) { gOrder(d)["orderedQty"] = 4; },
         gRecord(4, L"2024-03-05", L"", 0, 4, true)},
        {"two days needed", [](Json&) {}, gRecord(8, L"2024-03-04", L"", 0, 4, true)},
        {"twelve starts on two days",
         [](Json& d) {
             gOrder(d)["orderedQty"] = 12;
             gOrder(d)["dueDate"] = "2024-03-04";
         },
         gRecord(12, L"", L"2024-03-03", 4, 4, true)},
        // Only machine-day dates are visited: 03-06 is none.
        {"due on a date without machine days",
         [](Json& d) {
             gOrder(d)["orderedQty"] = 12;
             gOrder(d)["dueDate"] = "2024-03-06";
         },
         gRecord(12, L"2024-03-03", L"", 0, 4, true)},
        // A text that is no calendar date is still compared as text.
        {"due on the thirty-second", [](Json& d) { gOrder(d)["dueDate"] = "2024-03-32"; },
         gRecord(8, L"2024-03-07", L"", 0, 12, true)},
        {"due before every machine day", [](Json& d) { gOrder(d)["dueDate"] = "2024-02-30"; },
         gRecord(8, L"", L"", 8, 0, false)},
        {"two pieces a cycle", [](Json& d) { d["molds"][0]["partsPerCycle"] = 2; },
         gRecord(8, L"2024-03-05", L"", 0, 8, true)},
        {"half the starts good",
         [](Json& d) {
             d["molds"][0]["yield"] = {{"goodPercent", 50}, {"basis", "measured"}};
             gOrder(d)["orderedQty"] = 6;
         },
         gRecord(12, L"2024-03-03", L"", 0, 4, true)},
        // 3000 copies of 1440 cycles, a day's most, times 2^31 - 1 pieces pass 2^53 - 1.
        {"a day too large to count saturates",
         [](Json& d) {
             Json copies = Json::array();
             for (int copy = 0; copy < 3000; ++copy) copies.push_back("M1-" + std::to_string(copy));
             d["molds"][0]["moldInstanceIds"] = copies;
             d["molds"][0]["partsPerCycle"] = 2147483647;
             gDay(d, "2024-03-05")["cycleSlotCount"] = 1440;
         },
         gRecord(8, L"2024-03-05", L"", 0, kMaxStartByStarts, true)},
        // The slot bound guards what is built per slot; the report is arithmetic only.
        {"a day past the slot bound still counts",
         [](Json& d) {
             d["molds"][0]["partsPerCycle"] = 2147483647;
             gDay(d, "2024-03-05")["cycleSlotCount"] = 2147483647;
         },
         gRecord(8, L"2024-03-05", L"", 0, kMaxStartByStarts, true)},
        {"declared turns below the slots", [](Json& d) { gDay(d, "2024-03-05")["declaredTurnsPerArm"] = 3; },
         gRecord(8, L"2024-03-03", L"", 0, 4, true)},
        {"an unavailable machine day", [](Json& d) { gDay(d, "2024-03-04")["qAvailable"] = false; },
         gRecord(8, L"2024-03-03", L"", 0, 4, true)},
        {"a machine the order does not allow",
         [](Json& d) {
             d["machines"].push_back({{"machineId", "R2"}, {"arms", Json::array({{{"armId", "A1"}}})}});
             gOrder(d)["allowedMachineIds"] = {"R2"};
         },
         gRecord(8, L"", L"", 8, 0, false)},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        Json document = gDocument();
        entry.change(document);
        EXPECT_EQ(gOnlyRecord(gProblem(document)), entry.expected);
    }
}

TEST(StartByDays, AnInvalidProblemGivesNoRecordAtAll) {
    const std::vector<std::pair<const char*, std::function<void(Json&)>>> changes = {
        {"unknown mold", [](Json& d) { d["products"][0]["moldId"] = "M9"; }},
        {"mold without height", [](Json& d) { d["molds"][0].erase("heightMm"); }},
        {"machine-day date", [](Json& d) { gDay(d, "2024-03-04")["date"] = "2024-3-04"; }},
        {"due date", [](Json& d) { gOrder(d)["dueDate"] = "05.03.2024"; }},
    };
    ASSERT_EQ(gJobStartByDays(gProblem(gDocument())).size(), 1u);
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        Json document = gDocument();
        change(document);
        EXPECT_TRUE(gJobStartByDays(gProblem(document)).empty());
    }
}

// A straight arm of two spiders 300 mm apart: four 400 mm molds fit it, two 700 mm molds and
// no 1900 mm mold.
Json gGeometryArm(const char* armId, int spiderMm) {
    return {{"armId", armId}, {"straightSpiderDiameterMm", spiderMm}, {"centerDeadHeightMm", 300}};
}

// Four copies, and arms with layout geometry on 03-04 and 03-05. The days before (03-03) and
// after (03-07) keep arms without geometry: a fit is assumed only when the walk reaches 03-03.
Json gFourCopiesOnGeometry() {
    Json document = gDocument();
    document["molds"][0]["moldInstanceIds"] = {"M1-a", "M1-b", "M1-c", "M1-d"};
    for (const char* date : {"2024-03-04", "2024-03-05"}) gDay(document, date)["arms"][0] = gGeometryArm("A1", 1800);
    return document;
}

TEST(StartByDays, CapacitySearchAsksDownwardFromTheCopiesAndCompletesPartialPlacements) {
    struct Case {
        const char* name;
        int sizeMm;
        std::uint64_t solves;
        TzJobStartBy expected;
    };
    const Case cases[] = {
        // Four fit whole: one question.
        {"every copy fits", 400, 1, gRecord(8, L"2024-03-05", L"", 0, 16, false)},
        // Four place two: the two are verified in place, then three are asked and place two.
        {"a partial placement of two completes", 700, 3, gRecord(8, L"2024-03-05", L"", 0, 8, false)},
        // No copy fits inside the 1800 mm arm at all, so nothing is asked; 03-03 has no geometry
        // and assumes the fit.
        {"nothing fits", 1900, 0, gRecord(8, L"2024-03-03", L"", 0, 16, true)},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        Json document = gFourCopiesOnGeometry();
        document["molds"][0]["footprintXMm"] = entry.sizeMm;
        document["molds"][0]["footprintZMm"] = entry.sizeMm;
        const TzProblem problem = gProblem(document);
        const zarntest::TqCountedLayoutSolves solves;
        EXPECT_EQ(gOnlyRecord(problem), entry.expected);
        EXPECT_EQ(solves.gCount(), entry.solves);
    }
}

// The search as it asks every count from the available copies down: the bounded search must
// answer the same.
std::int32_t gEveryCountCapacity(const TzProblem& problem, const TqArmSpec& arm, const TqMold& mold,
                                 std::int32_t copies) {
    std::int32_t best = 0;
    for (std::int32_t n = copies; n > best; --n) {
        const TqLayoutResult whole = gCheckSchedulerEmptyArmLoad(problem, arm, {mold}, {n});
        if (whole.feasible && whole.placedCount >= n) return n;
        const std::int32_t placed = whole.placedCount;
        if (placed > best && placed < n) {
            const TqLayoutResult partial = gCheckSchedulerSingleMoldPartialArmLoad(problem, arm, mold, placed, whole);
            if (partial.feasible && partial.placedCount >= placed) best = placed;
        }
    }
    return best;
}

TEST(StartByDays, ArmCapacityIsThatOfAskingEveryCount) {
    struct Case {
        const char* name;
        std::int64_t sideMm;
        std::int64_t spiderMm;
        std::int32_t copies;
        std::int32_t capacity;
        std::uint64_t mostSolves;          // of the bounded search, however many copies
        std::int64_t roundDiameterUm = 0;  // a round footprint of this diameter instead of the square
    };
    const Case cases[] = {
        {"fewer copies than fit", 400, 1800, 3, 3, 1},
        {"as many copies as fit", 700, 1800, 2, 2, 1},
        {"a partial placement completes", 700, 1800, 4, 2, 3},
        // No more than twelve such copies fit inside a 2600 mm arm: no count above is asked.
        {"far more copies than fit", 1000, 2600, 40, 2, 11},
        // The mold of a stored plan of one load on each of many machine days: thirty-six bound it.
        {"the generated plan's mold", 600, 2600, 40, 4, 33},
        // One such disc a spider, two in all: the bound itself fits, so the search must ask it.
        {"as many copies as the bound", 0, 3000, 40, 2, 1, 2721500},
        {"no copy fits", 1900, 1800, 5, 0, 0},
        {"no copy", 400, 1800, 0, 0, 0},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        TzProblem problem = zarntest::gLayoutBridgeProblem();
        problem.moldToMoldClearance = {150000, 300000};
        if (entry.roundDiameterUm > 0) {
            TqMold round;
            round.name = L"B";
            round.instanceId = L"B#1";
            round.footprintXUm = entry.roundDiameterUm;
            round.footprintZUm = entry.roundDiameterUm;
            round.qCircleFootprint = true;
            round.heightUm = 100000;
            round.weightKg = 10.0;
            round.moldCount = 1;
            problem.factory.moldManager.oAdd(round);
        } else {
            zarntest::oAddBoxMold(problem, L"B", entry.sideMm, entry.sideMm, 1);
        }
        const TqMold& mold = zarntest::gFirstCopy(problem, L"B");
        const TqArmSpec arm = zarntest::gBridgeArm(entry.spiderMm);
        std::int32_t capacity = 0;
        {
            const zarntest::TqCountedLayoutSolves solves;
            capacity = gArmCopyCapacity(problem, arm, mold, entry.copies);
            EXPECT_LE(solves.gCount(), entry.mostSolves);
        }
        EXPECT_EQ(capacity, entry.capacity);
        EXPECT_EQ(capacity, gEveryCountCapacity(problem, arm, mold, entry.copies));
    }
}

TEST(StartByDays, AsksTheLayoutOncePerMoldAndArmClass) {
    Json document = gFourCopiesOnGeometry();
    document["molds"].push_back({{"moldId", "M2"},
                                 {"footprintXMm", 300},
                                 {"footprintZMm", 300},
                                 {"heightMm", 300},
                                 {"weightKg", 10},
                                 {"moldInstanceIds", {"M2-a"}}});
    document["products"].push_back(
        {{"productId", "P2"}, {"name", "Lid"}, {"moldId", "M2"}, {"heldSince", "2024-02-01"}});
    // Large targets, so that every day up to the due date is visited by each job.
    gOrder(document)["orderedQty"] = 1000;
    Json second = gOrder(document);
    second["orderId"] = "O2";
    second["number"] = "SO-2";
    Json third = gOrder(document);
    third["orderId"] = "O3";
    third["number"] = "SO-3";
    third["productId"] = "P2";
    document["netting"]["orders"].push_back(second);
    document["netting"]["orders"].push_back(third);
    // A second machine whose arm matches R1's shares its class; an arm of another size is a new one.
    document["machines"].push_back({{"machineId", "R2"}, {"arms", Json::array({{{"armId", "A1"}}})}});
    document["machineDayConfigs"].push_back({{"date", "2024-03-04"},
                                             {"machineId", "R2"},
                                             {"cycleSlotCount", 4},
                                             {"arms", Json::array({gGeometryArm("A1", 1800)})}});
    gDay(document, "2024-03-04")["arms"].push_back(gGeometryArm("A2", 2000));

    const TzProblem problem = gProblem(document);
    const zarntest::TqCountedLayoutSolves solves;
    const std::vector<TzJobStartBy> records = gJobStartByDays(problem);
    ASSERT_EQ(records.size(), 3u);
    // M1 with four copies and M2 with one, each on the 1800 mm and the 2000 mm class, all whole.
    EXPECT_EQ(solves.gCount(), 4u);
    EXPECT_EQ(records[1].peakDailyStartsQty, 16);  // 03-04: four copies on one arm fill all of its cycles
}

TEST(StartByDays, CopyLocationsAndStopsShapeTheDaysCycles) {
    struct Case {
        const char* name;
        std::vector<TzMoldCopiesLine> lines;
        std::vector<std::pair<TzPositionKey, bool>> stops;  // position, whether it does not run
        const wchar_t* startBy;
    };
    const std::vector<TzMoldCopy> copyA{{L"M1-a", L"M1"}};
    const Case cases[] = {
        {"both copies free", {}, {}, L"2024-03-05"},
        // M1-b goes first; M1-a stays on A2 today and adds nothing on A1.
        {"a copy mounted on the other arm", {{L"R1", L"A2", L"seen", L"2024-03-05", copyA}}, {}, L"2024-03-04"},
        {"a copy mounted on the slot's own arm", {{L"R1", L"A1", L"seen", L"2024-03-05", copyA}}, {}, L"2024-03-05"},
        {"a copy mounted only later", {{L"R1", L"A2", L"seen", L"2024-03-06", copyA}}, {}, L"2024-03-05"},
        {"a copy taken off again",
         {{L"R1", L"A2", L"seen", L"2024-03-04", copyA}, {L"R1", L"A2", L"takenOff", L"2024-03-05", copyA}},
         {},
         L"2024-03-05"},
        {"two cycles stopped on each arm",
         {},
         {{{L"2024-03-05", L"R1", L"A1", 2}, true},
          {{L"2024-03-05", L"R1", L"A1", 3}, true},
          {{L"2024-03-05", L"R1", L"A2", 1}, true},
          {{L"2024-03-05", L"R1", L"A2", 4}, true}},
         L"2024-03-04"},
        {"cycles at risk still run", {}, {{{L"2024-03-05", L"R1", L"A1", 2}, false}}, L"2024-03-05"},
        {"a stop beyond the arm's cycles", {}, {{{L"2024-03-05", L"R1", L"A1", 5}, true}}, L"2024-03-05"},
    };
    Json document = gDocument();
    document["molds"][0]["moldInstanceIds"] = {"M1-a", "M1-b"};
    gDay(document, "2024-03-05")["arms"].push_back({{"armId", "A2"}});
    const TzProblem read = gProblem(document);
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        TzProblem problem = read;
        problem.moldCopyLocations.moldCopiesLines = entry.lines;
        for (const auto& [position, qInStop] : entry.stops) {
            problem.stoppedPositions.stoppedPositions[position] = {L"stop-1", qInStop, 0};
        }
        EXPECT_EQ(gOnlyRecord(problem).startByDate, entry.startBy);
    }
}

TEST(StartByDays, TheArmWithMoreFreeCyclesIsServedFirst) {
    Json document = gDocument();
    document["molds"][0]["moldInstanceIds"] = {"M1-a", "M1-b"};
    Json& day = gDay(document, "2024-03-05");
    day["arms"].push_back({{"armId", "A2"}});
    day["arms"].push_back(gGeometryArm("A3", 1800));
    TzProblem problem = gProblem(document);
    // A1 keeps two free cycles, A2 and A3 four. A3, with geometry, goes before A2 and takes both
    // copies for four cycles each, so no fit is assumed; served in arm order, A1 would have taken
    // them for two cycles each.
    for (const std::int32_t cycle : {1, 2}) {
        problem.stoppedPositions.stoppedPositions[{L"2024-03-05", L"R1", L"A1", cycle}] = {L"stop-1", true, 0};
    }
    const TzJobStartBy record = gOnlyRecord(problem);
    EXPECT_EQ(record.startByDate, L"2024-03-05");
    EXPECT_EQ(record.peakDailyStartsQty, 8);
    EXPECT_FALSE(record.qFitAssumed);
}

}  // namespace
}  // namespace start_by_days_test

namespace start_by_days_test {
namespace {

TEST(StartByDays, OwnersThatMustStartAfterThePlanAreNotPlaced) {
    // O1 needs 8 starts, which the 03-07 machine day alone gives; O2 needs 20 and must start
    // by 03-04. Both are due after the plan, and one load of 8 starts is planned on 03-05.
    Json document = gDocument();
    gOrder(document)["dueDate"] = "2024-03-20";
    Json second = gOrder(document);
    second["orderId"] = "O2";
    second["number"] = "SO-2";
    second["orderedQty"] = 20;
    document["netting"]["orders"].push_back(second);
    const std::vector<TzStoredPlanLoadEntry> loads{
        {L"2024-03-05", L"R1", L"A1", 1, {{L"M1", 1, {L"M1-a"}, false}}, {{L"P1", L"M1", 8}}}};

    struct Case {
        const char* lastDate;
        const wchar_t* firstState;
        std::int64_t firstNotPlaced;
        std::int64_t firstUnmet;
        std::int64_t secondPlanned;
    };
    const Case cases[] = {
        // 03-07 is after the plan: O1 cannot be placed, its shortfall is not unmet, and the
        // planned pieces go to O2.
        {"2024-03-06", L"notPlaced", 8, 0, 8},
        {"2024-03-10", L"scheduled", 0, 0, 0},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.lastDate);
        document["plan"]["lastDate"] = entry.lastDate;
        const TzProblem problem = gProblem(document);
        const TzProductQuantityMap quantities = gQuantityState(problem, {}, loads);
        const TzProductQuantity& product = *quantities.at(L"P1");
        ASSERT_EQ(product.accounts.size(), 2u);
        const TzJobAccount& first = product.accounts[0];
        EXPECT_EQ(first.qNotPlaceable, entry.firstNotPlaced > 0);
        EXPECT_EQ(first.state, entry.firstState);
        EXPECT_EQ(first.notPlacedGoodQty, entry.firstNotPlaced);
        EXPECT_EQ(first.unmetRequiredGoodQty, entry.firstUnmet);
        EXPECT_EQ(product.accounts[1].plannedGoodQty, entry.secondPlanned);
    }
}

TEST(StartByDays, OwnersStartingAfterADateAreThoseOfTheWholeWalk) {
    // Orders of 4 to 20 pieces due on, between and after the machine days: for every cut-off
    // date, the owners found without walking past it are those whose whole walk starts later.
    Json document = gDocument();
    const Json order = gOrder(document);
    document["netting"]["orders"] = Json::array();
    const std::pair<const char*, int> dues[] = {{"2024-03-03", 4},  {"2024-03-05", 8},  {"2024-03-06", 8},
                                                {"2024-03-07", 12}, {"2024-03-07", 16}, {"2024-03-09", 20},
                                                {"2024-03-09", 40}};
    for (std::size_t i = 0; i < std::size(dues); ++i) {
        Json next = order;
        next["orderId"] = next["number"] = "O" + std::to_string(i);
        next["dueDate"] = dues[i].first;
        next["orderedQty"] = dues[i].second;
        document["netting"]["orders"].push_back(next);
    }
    const TzProblem problem = gProblem(document);
    const std::vector<TzJobStartBy> records = gJobStartByDays(problem);
    ASSERT_EQ(records.size(), std::size(dues));
    for (const wchar_t* cutOff : {L"", L"2024-03-02", L"2024-03-03", L"2024-03-04", L"2024-03-05", L"2024-03-06",
                                  L"2024-03-07", L"2024-03-08"}) {
        SCOPED_TRACE(std::string(cutOff, cutOff + std::wcslen(cutOff)));
        std::set<std::wstring> expected;
        for (const TzJobStartBy& record : records) {
            if (record.startByDate > cutOff) expected.insert(record.ownerId);
        }
        EXPECT_EQ(gOwnersStartingAfter(problem, cutOff), expected);
    }
    // Some cut-off must separate owners, or the table shows nothing.
    EXPECT_FALSE(gOwnersStartingAfter(problem, L"2024-03-04").empty());
    EXPECT_NE(gOwnersStartingAfter(problem, L"2024-03-04").size(), records.size());

    Json invalid = document;
    invalid["molds"][0].erase("heightMm");
    EXPECT_TRUE(gOwnersStartingAfter(gProblem(invalid), L"2024-03-01").empty());
}

}  // namespace
}  // namespace start_by_days_test
