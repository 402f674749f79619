// A dispatch line's mold removal after a cycle, opened through the real binary: an automatic
// open keeps the removed copy on its arm up to the removal (also past the day's last slot) and
// plans the arm around it, leaves the arm free before a dispatched load that puts the copy back
// there, refuses as the client's a removal that only a load the solve plans anew could make
// sound, and random dispatch lines with removals at any cycle, opened automatic and stored,
// never end in an engine fault.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/schedule_open_fixtures.h"

namespace zarntest {
namespace serve_schedule_dispatch_removal_test {
namespace {

using Json = nlohmann::ordered_json;

const std::string kDay = "2026-03-02";

Json gMold(const std::string& moldId, int x, int z, int height, int weight, const std::vector<std::string>& copies) {
    return {{"moldId", moldId},   {"footprintXMm", x},  {"footprintZMm", z},
            {"heightMm", height}, {"weightKg", weight}, {"moldInstanceIds", copies}};
}

Json gProduct(const std::string& moldId) {
    return {{"productId", "P-" + moldId}, {"moldId", moldId}, {"name", "Part " + moldId}, {"heldSince", "2026-01-05"}};
}

Json gOrder(const std::string& moldId, int qty, const std::string& dueDate = "2026-03-04") {
    return {{"orderId", "O-" + moldId},
            {"number", "SO-" + moldId},
            {"productId", "P-" + moldId},
            {"orderedQty", qty},
            {"dueDate", dueDate}};
}

Json gDayConfig(const std::string& date, const std::string& machineId, int slots,
                const std::vector<std::string>& arms) {
    Json armList = Json::array();
    for (const std::string& arm : arms) armList.push_back({{"armId", arm}});
    return {{"date", date},
            {"machineId", machineId},
            {"cycleSlotCount", slots},
            {"machineDayStartMinute", 420},
            {"machineDayEndMinute", 1380},
            {"arms", armList}};
}

Json gLoad(const std::string& date, const std::string& machineId, const std::string& armId, int cycle,
           const Json& molds) {
    return {{"date", date},        {"machineId", machineId}, {"armId", armId},
            {"cycleIndex", cycle}, {"molds", molds},         {"products", Json::array()}};
}

Json gPosition(const std::string& armId, int cycle) {
    return {{"armId", armId},
            {"cycleIndex", cycle},
            {"beginMinuteOfDay", 420 + cycle},
            {"endMinuteOfDay", 421 + cycle},
            {"basis", "grid"}};
}

Json gRemoval(const std::string& date, const std::string& machineId, const std::string& armId, const std::string& copy,
              int afterCycle) {
    return {{"date", date},           {"machineId", machineId},   {"carrierId", armId},
            {"moldInstanceId", copy}, {"afterCycle", afterCycle}, {"beginMinuteOfDay", 1300}};
}

Json gDispatch(const std::string& lineId, const std::string& date, const std::string& machineId, const Json& positions,
               const Json& loads, const Json& removals) {
    return {{"lineId", lineId},
            {"kind", "dispatch"},
            {"enteredAt", {{"date", "2026-03-01"}, {"minuteOfDay", 1200}}},
            {"date", date},
            {"machineId", machineId},
            {"owners", Json::array()},
            {"positions", positions},
            {"loads", loads},
            {"moldRemovals", removals}};
}

Json gOpenParams(const std::string& basePlan, const Json& problem, const Json& planLoads, const Json& log) {
    return {
        {"documentId", "d6"},
        {"basePlan", basePlan},
        {"problem", problem},
        {"plan",
         {{"schema", "zarn.schedule.plan.v3"}, {"firstDate", kDay}, {"lastDate", "2026-03-04"}, {"loads", planLoads}}},
        {"log", log}};
}

// One machine day of five slots on arm A1; G3 has the one copy G3#3 and no demand, G4 the copy
// G4#3 and an order of 2 pieces, one a cycle.
Json gOneArmProblem() {
    return {
        {"schema", "zarn.scheduler.problem.v2"},
        {"machineDayConfigs", Json::array({gDayConfig(kDay, "M1", 5, {"A1"})})},
        {"molds", Json::array({gMold("G3", 530, 590, 490, 56, {"G3#3"}), gMold("G4", 330, 400, 200, 60, {"G4#3"})})},
        {"products", Json::array({gProduct("G3"), gProduct("G4")})},
        {"netting", {{"orders", Json::array({gOrder("G4", 2)})}}}};
}

Json gCopies(const std::string& moldId, const std::vector<std::string>& copies) {
    return Json::array({{{"moldId", moldId}, {"moldInstanceIds", copies}}});
}

// The dispatch of G3#3 on A1 in cycle 2, removed after `afterCycle`.
Json gCycleTwoDispatch(int afterCycle) {
    return Json::array({gDispatch("disp1", kDay, "M1", Json::array({gPosition("A1", 2)}),
                                  Json::array({gLoad(kDay, "M1", "A1", 2, gCopies("G3", {"G3#3"}))}),
                                  Json::array({gRemoval(kDay, "M1", "A1", "G3#3", afterCycle)}))});
}

// Cycle -> the copies of each block of the arm in a snapshot; of every arm without one.
std::map<int, std::vector<std::string>> gArmBlocks(const Json& snapshot, const std::string& armId = "") {
    std::map<int, std::vector<std::string>> blocks;
    for (const Json& day : snapshot.at("machineDays"))
        for (const Json& arm : day.at("arms"))
            if (armId.empty() || arm.at("armId") == armId)
                for (const Json& block : arm.at("blocks"))
                    for (const Json& mold : block.at("molds"))
                        for (const Json& copy : mold.at("moldInstanceIds"))
                            blocks[block.at("cycleIndex").get<int>()].push_back(copy.get<std::string>());
    return blocks;
}

bool qNotes(const Json& snapshot, const std::string& code) {
    const Json& diagnostics = snapshot.at("diagnostics");
    return std::any_of(diagnostics.begin(), diagnostics.end(), [&](const Json& d) { return d.at("code") == code; });
}

// G3#3 stays on A1 from its dispatched cycle 2 up to the removal and the crew holds the cycle
// after: G4 gets the free cycles, two of them only while the removal comes after cycle 2 or 3.
// The removal is carried out, whatever its cycle; opened stored, the plan is the dispatch alone.
TEST(ServeScheduleDispatchRemoval, TheRemovedCopyStaysOnItsArmUpToItsRemoval) {
    const std::vector<int> afterCycles = {2, 3, 4, 5, 6, 7};
    std::vector<std::string> frames;
    for (const int afterCycle : afterCycles) {
        for (const std::string basePlan : {"automatic", "stored"}) {
            frames.push_back(
                gScheduleFrame(static_cast<int>(frames.size() + 1), "schedule.open",
                               gOpenParams(basePlan, gOneArmProblem(), Json::array(), gCycleTwoDispatch(afterCycle))));
        }
    }
    const std::vector<std::string> lines = gScheduleServeAnswers(frames);
    for (std::size_t i = 0; i < afterCycles.size(); ++i) {
        const int afterCycle = afterCycles[i];
        SCOPED_TRACE("after cycle " + std::to_string(afterCycle));
        const Json automatic = Json::parse(lines[2 * i]).at("result");
        const std::map<int, std::vector<std::string>> blocks = gArmBlocks(automatic);
        for (const auto& block : blocks) {
            const int cycle = block.first;
            const bool qCopyOn = std::find(block.second.begin(), block.second.end(), "G3#3") != block.second.end();
            EXPECT_EQ(qCopyOn, cycle >= 2 && cycle <= afterCycle) << "cycle " << cycle;
            EXPECT_NE(cycle, afterCycle + 1);
        }
        EXPECT_EQ(blocks.at(2), std::vector<std::string>{"G3#3"});
        EXPECT_EQ(automatic.at("summary").at("unmetRequiredGoodQty"), afterCycle <= 3 ? 0 : 1);
        EXPECT_FALSE(qNotes(automatic, "CREW_RELEASE_UNVERIFIED"));
        EXPECT_EQ(automatic.at("crewReleases").dump(),
                  R"([{"date":"2026-03-02","machineId":"M1","carrierId":"A1","moldInstanceId":"G3#3","afterCycle":)" +
                      std::to_string(afterCycle) + "}]");

        const Json stored = Json::parse(lines[2 * i + 1]).at("result");
        EXPECT_EQ(gArmBlocks(stored), (std::map<int, std::vector<std::string>>{{2, {"G3#3"}}}));
        EXPECT_FALSE(qNotes(stored, "CREW_RELEASE_UNVERIFIED"));
    }
}

// One machine day of six slots on A1 and A2; G3 has the one copy G3#2 and an order of 3, G4 the
// copies G4#1 and G4#2 and an order of 2, both due that day. The dispatch runs G3#2 on A1 in
// `cycles` and removes it after `afterCycle`.
Json gLastCycleRemovalParams(const std::vector<int>& cycles, int afterCycle) {
    const Json problem = {
        {"schema", "zarn.scheduler.problem.v2"},
        {"machineDayConfigs", Json::array({gDayConfig(kDay, "M1", 6, {"A1", "A2"})})},
        {"molds", Json::array({gMold("G3", 530, 590, 490, 56, {"G3#2"}),
                               gMold("G4", 330, 400, 200, 60, {"G4#1", "G4#2"})})},
        {"products", Json::array({gProduct("G3"), gProduct("G4")})},
        {"netting", {{"orders", Json::array({gOrder("G4", 2, kDay), gOrder("G3", 3, kDay)})}}}};
    Json positions = Json::array();
    Json loads = Json::array();
    for (const int cycle : cycles) {
        positions.push_back(gPosition("A1", cycle));
        loads.push_back(gLoad(kDay, "M1", "A1", cycle, gCopies("G3", {"G3#2"})));
    }
    const Json removals = Json::array({gRemoval(kDay, "M1", "A1", "G3#2", afterCycle)});
    return gOpenParams("automatic", problem, Json::array(),
                       Json::array({gDispatch("disp4", kDay, "M1", positions, loads, removals)}));
}

// The dispatched loads put G3#2 back on A1 before its removal, so nothing keeps it there in the
// free cycles before them: A1 runs G3 and both G4 copies together in cycle 1 and A2 stays idle,
// whether the removal comes after the last dispatched cycle or past the day's last slot, and
// with the dispatched cycles apart.
TEST(ServeScheduleDispatchRemoval, ADispatchedLoadBeforeTheRemovalLeavesTheCyclesBeforeItFree) {
    const struct {
        std::vector<int> cycles;
        int afterCycle;
    } cases[] = {{{5, 6}, 6}, {{3, 6}, 6}, {{5, 6}, 8}};
    std::vector<std::string> frames;
    for (const auto& entry : cases)
        frames.push_back(gScheduleFrame(static_cast<int>(frames.size() + 1), "schedule.open",
                                        gLastCycleRemovalParams(entry.cycles, entry.afterCycle)));
    const std::vector<std::string> lines = gScheduleServeAnswers(frames);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& entry = cases[i];
        SCOPED_TRACE("dispatched in " + std::to_string(entry.cycles.front()) + " and " +
                     std::to_string(entry.cycles.back()) + ", removed after " + std::to_string(entry.afterCycle));
        const Json snapshot = Json::parse(lines[i]).at("result");
        EXPECT_EQ(snapshot.at("resultCode"), "ok");
        const std::map<int, std::vector<std::string>> expected = {{1, {"G3#2", "G4#1", "G4#2"}},
                                                                  {entry.cycles.front(), {"G3#2"}},
                                                                  {entry.cycles.back(), {"G3#2"}}};
        EXPECT_EQ(gArmBlocks(snapshot, "A1"), expected);
        EXPECT_TRUE(gArmBlocks(snapshot, "A2").empty());
        EXPECT_FALSE(qNotes(snapshot, "CREW_RELEASE_UNVERIFIED"));
        EXPECT_EQ(snapshot.at("crewReleases").dump(),
                  R"([{"date":"2026-03-02","machineId":"M1","carrierId":"A1","moldInstanceId":"G3#2","afterCycle":)" +
                      std::to_string(entry.afterCycle) + "}]");
    }
}

// The stored plan puts G3#3 on A1 before its removal after cycle 3, but the dispatch does not:
// the reopened plan holds, while the automatic solve, which keeps only the dispatched loads,
// cannot make the removal sound and refuses the line.
TEST(ServeScheduleDispatchRemoval, ARemovalThatOnlyAReplannedLoadMakesSoundIsRefused) {
    const struct {
        const char* what;
        Json dispatch;
        int planCycle;
        std::string message;
    } cases[] = {
        {"a dispatched load of another mold before it",
         gDispatch("disp1", kDay, "M1", Json::array({gPosition("A1", 1)}),
                   Json::array({gLoad(kDay, "M1", "A1", 1, gCopies("G4", {"G4#3"}))}),
                   Json::array({gRemoval(kDay, "M1", "A1", "G3#3", 3)})),
         3,
         "log line disp1 removes G3#3 from M1 arm A1 after cycle 3, but the arm's last dispatched load up to that "
         "cycle, in cycle 1, does not hold it"},
        {"no dispatched load before it",
         gDispatch("disp1", kDay, "M1", Json::array({gPosition("A1", 5)}), Json::array(),
                   Json::array({gRemoval(kDay, "M1", "A1", "G3#3", 3)})),
         2,
         "log line disp1 removes G3#3 from M1 arm A1 after cycle 3, but no load is dispatched on that arm up to that "
         "cycle to put it there"},
    };
    std::vector<std::string> frames;
    for (const auto& entry : cases) {
        const Json planLoads = Json::array({gLoad(kDay, "M1", "A1", entry.planCycle, gCopies("G3", {"G3#3"}))});
        for (const std::string basePlan : {"automatic", "stored"}) {
            frames.push_back(
                gScheduleFrame(static_cast<int>(frames.size() + 1), "schedule.open",
                               gOpenParams(basePlan, gOneArmProblem(), planLoads, Json::array({entry.dispatch}))));
        }
    }
    const std::vector<std::string> lines = gScheduleServeAnswers(frames);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(Json::parse(lines[2 * i]).at("error").dump(),
                  R"({"code":"invalid_params","message":")" + cases[i].message +
                      R"(","params":{"path":"$.params.problem","rule":"zarn.scheduler.problem.v2"}})");
        const Json stored = Json::parse(lines[2 * i + 1]).at("result");
        EXPECT_FALSE(qNotes(stored, "CREW_RELEASE_UNVERIFIED"));
    }
}

// Random dispatch lines: mostly one machine day on which each arm has one dispatched load and a
// removal of one of its copies after that cycle or a later one, up to two past the day's last
// slot; otherwise lines over one or two dates, one or two machines and up to three arms, with
// removals after any cycle from 0 on, most of them of copies of the arm's last dispatched load,
// and stored loads beside them. Every open, automatic and
// stored, answers a schedule or a refusal, never an engine fault, and the draw reaches schedules
// with a removal after the arm's last dispatched cycle and refused reopenings in both roads.
class TqRandomDispatchLog {
public:
    explicit TqRandomDispatchLog(std::uint32_t seed) : random_(seed) {}

    Json gParams(const std::string& basePlan) const {
        Json params = gOpenParams(basePlan, problem_, planLoads_, log_);
        if (qTakeOff_) params["takeOff"] = true;
        return params;
    }

    bool qRemovesAfterALoad() const { return qRemovesAfterALoad_; }

    void oDraw() {
        problem_ = {{"schema", "zarn.scheduler.problem.v2"},
                    {"machineDayConfigs", Json::array()},
                    {"molds", Json::array({gMold("G3", 530, 590, 490, 56, kCopies.at("G3")),
                                           gMold("G4", 330, 400, 200, 60, kCopies.at("G4")),
                                           gMold("G5", 300, 300, 250, 40, kCopies.at("G5"))})},
                    {"products", Json::array({gProduct("G3"), gProduct("G4"), gProduct("G5")})},
                    {"netting", {{"orders", Json::array()}}}};
        for (const auto& [moldId, copies] : kCopies)
            if (gChance(0.7)) problem_["netting"]["orders"].push_back(gOrder(moldId, gWhole(1, 6)));
        log_ = Json::array();
        planLoads_ = Json::array();
        owners_.clear();
        qRemovesAfterALoad_ = false;
        qTakeOff_ = false;
        const std::vector<std::string> arms =
            gChance(0.5) ? std::vector<std::string>{"A1", "A2"} : std::vector<std::string>{"A1"};
        if (gChance(2.0 / 3.0)) {
            oDrawOneLoadEachArm(gWhole(3, 5), arms);
            return;
        }
        const int dates = gWhole(1, 2);
        for (int d = 0; d < dates; ++d) {
            const std::string date = d == 0 ? kDay : "2026-03-03";
            oDrawDay(date, "M1", gWhole(1, 5), arms);
            if (gChance(0.4)) oDrawDay(date, "M2", gWhole(1, 6), {"B1"});
        }
        qTakeOff_ = gChance(0.3);
    }

private:
    inline static const std::map<std::string, std::vector<std::string>> kCopies = {
        {"G3", {"G3#1", "G3#2"}}, {"G4", {"G4#1"}}, {"G5", {"G5#1", "G5#2"}}};

    int gWhole(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool gChance(double p) { return std::bernoulli_distribution(p)(random_); }
    template <class T>
    const T& gPick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(gWhole(0, static_cast<int>(items.size()) - 1))];
    }

    // One or two molds, each with some of its copies that no other arm of the date holds.
    Json gDrawnMolds(const std::string& date, const std::string& holder) {
        Json molds = Json::array();
        const int count = gChance(0.3) ? 2 : 1;
        std::vector<std::string> moldIds;
        for (const auto& [moldId, copies] : kCopies) moldIds.push_back(moldId);
        std::shuffle(moldIds.begin(), moldIds.end(), random_);
        for (const std::string& moldId : moldIds) {
            if (static_cast<int>(molds.size()) == count) break;
            std::vector<std::string> free;
            for (const std::string& copy : kCopies.at(moldId)) {
                const auto owner = owners_.find({date, copy});
                if (owner == owners_.end() || owner->second == holder) free.push_back(copy);
            }
            if (free.empty()) continue;
            std::shuffle(free.begin(), free.end(), random_);
            free.resize(static_cast<std::size_t>(gWhole(1, static_cast<int>(free.size()))));
            for (const std::string& copy : free) owners_[{date, copy}] = holder;
            molds.push_back({{"moldId", moldId}, {"moldInstanceIds", free}});
        }
        return molds;
    }

    // The draw that meets the search most often: one machine day on which each arm has one
    // dispatched load, before the last slot, and a removal of one of its copies after that cycle
    // or a later one; the search plans the cycles around them.
    void oDrawOneLoadEachArm(int slots, const std::vector<std::string>& arms) {
        problem_["machineDayConfigs"].push_back(gDayConfig(kDay, "M1", slots, arms));
        Json positions = Json::array();
        Json loads = Json::array();
        Json removals = Json::array();
        for (const std::string& arm : arms) {
            const int cycle = gWhole(1, slots - 1);
            Json molds = gDrawnMolds(kDay, "M1|" + arm);
            if (molds.empty()) continue;
            if (molds.size() > 1) molds = Json::array({molds[0]});
            positions.push_back(gPosition(arm, cycle));
            loads.push_back(gLoad(kDay, "M1", arm, cycle, molds));
            const int afterCycle = gWhole(cycle, slots + 2);
            std::vector<std::string> copies;
            for (const Json& copy : molds[0].at("moldInstanceIds")) copies.push_back(copy.get<std::string>());
            removals.push_back(gRemoval(kDay, "M1", arm, gPick(copies), afterCycle));
            qRemovesAfterALoad_ = qRemovesAfterALoad_ || afterCycle > cycle;
        }
        if (!positions.empty()) log_.push_back(gDispatch("disp1", kDay, "M1", positions, loads, removals));
    }

    void oDrawDay(const std::string& date, const std::string& machineId, int slots,
                  const std::vector<std::string>& arms) {
        problem_["machineDayConfigs"].push_back(gDayConfig(date, machineId, slots, arms));
        for (const std::string& arm : arms)
            for (int c = 1; c <= slots; ++c)
                if (gChance(0.15))
                    planLoads_.push_back(gLoad(date, machineId, arm, c, gDrawnMolds(date, machineId + "|" + arm)));
        if (gChance(0.2)) return;
        Json positions = Json::array();
        Json loads = Json::array();
        Json removals = Json::array();
        std::set<std::pair<std::string, std::string>> removed;
        for (const std::string& arm : arms) {
            const std::string holder = machineId + "|" + arm;
            std::set<int> dispatched;
            int lastCycle = 0;
            std::vector<std::string> lastCopies;
            for (int c = 1; c <= slots; ++c) {
                if (!gChance(0.35)) continue;
                positions.push_back(gPosition(arm, c));
                dispatched.insert(c);
                if (gChance(0.15)) continue;
                const Json molds = gDrawnMolds(date, holder);
                if (molds.empty()) continue;
                loads.push_back(gLoad(date, machineId, arm, c, molds));
                lastCycle = c;
                lastCopies.clear();
                for (const Json& mold : molds)
                    for (const Json& copy : mold.at("moldInstanceIds")) lastCopies.push_back(copy.get<std::string>());
            }
            for (int r = gWhole(0, 2); r > 0; --r) {
                const bool qAfterLoad = lastCycle > 0 && gChance(0.8);
                std::vector<std::string> all;
                for (const auto& [moldId, copies] : kCopies) all.insert(all.end(), copies.begin(), copies.end());
                const std::string copy = qAfterLoad ? gPick(lastCopies) : gPick(all);
                const int afterCycle = qAfterLoad ? gWhole(lastCycle, slots + 2) : gWhole(0, slots + 2);
                // The position after a removal mostly stays free, as the crew works there.
                if (dispatched.contains(afterCycle + 1) && gChance(0.8)) continue;
                if (!removed.insert({arm, copy}).second) continue;
                removals.push_back(gRemoval(date, machineId, arm, copy, afterCycle));
                qRemovesAfterALoad_ = qRemovesAfterALoad_ || (qAfterLoad && afterCycle > lastCycle);
            }
        }
        if (positions.empty()) return;
        log_.push_back(
            gDispatch("disp" + std::to_string(log_.size() + 1), date, machineId, positions, loads, removals));
    }

    std::mt19937 random_;
    Json problem_;
    Json planLoads_;
    Json log_;
    bool qTakeOff_ = false;
    bool qRemovesAfterALoad_ = false;
    std::map<std::pair<std::string, std::string>, std::string> owners_;  // (date, copy) -> machine|arm
};

TEST(ServeScheduleDispatchRemoval, RandomDispatchLinesNeverEndInAnEngineFault) {
    constexpr int kLogs = 32;
    TqRandomDispatchLog draw(20260302);
    std::vector<std::string> frames;
    std::vector<bool> qAfterALoad;
    for (int i = 0; i < kLogs; ++i) {
        draw.oDraw();
        for (const std::string basePlan : {"automatic", "stored"}) {
            frames.push_back(
                gScheduleFrame(static_cast<int>(frames.size() + 1), "schedule.open", draw.gParams(basePlan)));
            qAfterALoad.push_back(draw.qRemovesAfterALoad());
        }
    }
    const std::vector<std::string> lines = gScheduleServeAnswers(frames);
    std::map<std::string, int> reached;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Json answer = Json::parse(lines[i]);
        const std::string road = i % 2 == 0 ? "automatic " : "stored ";
        if (answer.contains("result")) {
            if (qAfterALoad[i]) ++reached[road + "schedule"];
            continue;
        }
        const std::string code = answer.at("error").at("code");
        EXPECT_NE(code, "internal_error") << frames[i];
        ++reached[road + code];
    }
    for (const char* outcome :
         {"automatic schedule", "stored schedule", "automatic stored_plan_rejected", "stored stored_plan_rejected"})
        EXPECT_GT(reached[outcome], 0) << outcome;
}

}  // namespace
}  // namespace serve_schedule_dispatch_removal_test
}  // namespace zarntest
