/*
 * Drives the clearance search with a scripted solver instead of the real one, so a case fixes both
 * which clearances are solved, in order, and which points come back. The first solve is at the
 * target, the second at the minimum, and further solves halve the gap between the strict and the
 * better relaxed result. Lengths are in micrometres until the JSON answer, which gives
 * millimetres. The last test covers a separate helper that inserts one more mold into a factory
 * and must keep the indexes of the request pointing at the same molds.
 */
#include "service/layout/clearance_frontier.h"

#include "factory/case_factory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

namespace clearance_frontier_test {
namespace {

using namespace zarncli;

// Only the placed count, the feasible flag and the smallest actual clearance are set. The notes
// and the other metrics that the search tests check are therefore filled in by the search, not by
// the script.
TqLayoutResult gLayout(std::int32_t placed, std::int64_t minimumActualUm, bool feasible = false) {
    TqLayoutResult result;
    result.placedCount = placed;
    result.feasible = feasible;
    result.clearanceMetrics.minimumActual = minimumActualUm;
    return result;
}

// A scripted solver: the layout it gives for a clearance, and every clearance it was asked.
struct ScriptedSolver {
    std::function<TqLayoutResult(std::int64_t)> answer;
    // Kept in call order and not cleared between searches, so a solver serves one search per test
    // case.
    std::vector<std::int64_t> asked;

    TqServeClearanceFrontier gSearch(std::int64_t minimumUm, std::int64_t targetUm, bool qChinese = false) {
        return gSearchServeClearanceFrontier({minimumUm, targetUm}, qChinese, [this](std::int64_t clearanceUm) {
            asked.push_back(clearanceUm);
            return answer(clearanceUm);
        });
    }
};

// Places 3 at the strict clearance and 4 below `placesMoreBelow`, with the given smallest
// actual clearance.
std::function<TqLayoutResult(std::int64_t)> gMoreBelow(std::int64_t placesMoreBelow, std::int64_t minimumActualUm) {
    // Captures by copy because the returned function outlives the parameters. With (21000, 12000),
    // a solve at 10000 places 4 with an actual clearance of 12000, while a solve at 21000 is not
    // below the limit and places 3.
    return [=](std::int64_t clearanceUm) {
        return clearanceUm < placesMoreBelow ? gLayout(4, minimumActualUm) : gLayout(3, clearanceUm);
    };
}

const std::wstring kNoteEn = L"Relaxed clearance search found a better layout that still satisfies target clearance.";

TEST(ClearanceFrontier, BetterAndCertified) {
    // The placed count decides first: 4 placed beats 3 even when only the 3 are feasible.
    // Feasibility breaks a tie, and two equal layouts are not better than each other, so an equal
    // relaxed layout cannot displace the strict one.
    EXPECT_TRUE(qServeLayoutBusinessBetter(gLayout(4, 0), gLayout(3, 0, true)));
    EXPECT_TRUE(qServeLayoutBusinessBetter(gLayout(3, 0, true), gLayout(3, 0)));
    EXPECT_FALSE(qServeLayoutBusinessBetter(gLayout(3, 0, true), gLayout(3, 0, true)));
    EXPECT_FALSE(qServeLayoutBusinessBetter(gLayout(2, 0, true), gLayout(3, 0)));
    // The certified clearance is the actual one held within 0 and the target: 35000 is cut to
    // 30000, 22000 stays, and -5 rises to 0.
    EXPECT_EQ(gServeCertifiedClearanceUm(gLayout(1, 35000), 30000), 30000);
    EXPECT_EQ(gServeCertifiedClearanceUm(gLayout(1, 22000), 30000), 22000);
    EXPECT_EQ(gServeCertifiedClearanceUm(gLayout(1, -5), 30000), 0);
    EXPECT_EQ(gServeCertifiedClearanceUm(gLayout(1, 22000), 0), 0);
    const TqServeClearanceFrontierPoint point = gServeClearanceFrontierPoint(-1, -2, gLayout(1, 0));
    EXPECT_EQ(point.requestedClearanceUm, 0);
    EXPECT_EQ(point.certifiedClearanceUm, 0);
}

// Bisection works between the relaxed layout's actual clearance and the target, not from the
// clearance requested. A relaxed solve at 10000 that achieves 12000 leaves a gap of 18000, so the
// next solve is at (12000 + 30000) / 2 = 21000. If that is no better, the gap of 9000 left below
// it is under 10 mm and the search ends. For 19999 and 30000 the middle is rounded up to 25000.
TEST(ClearanceFrontier, SearchBranches) {
    const struct {
        const char* name;
        std::int64_t minimumUm, targetUm;
        std::function<TqLayoutResult(std::int64_t)> answer;
        std::vector<std::int64_t> asked;
        // A relaxed point is reported at the clearance it achieved: asked at 20000 and achieving
        // 22000, it comes back as 22000 for both figures. A relaxed layout that reaches the target
        // keeps the clearance it was asked for and replaces the strict point, which leaves one
        // point.
        std::vector<std::pair<std::int64_t, std::int64_t>> points;  // requested, certified
        bool qNote;
    } cases[] = {
        {"target not above minimum", 30000, 30000, gMoreBelow(99999, 0), {30000}, {{30000, 30000}}, false},
        {"both below zero", -5, -3, gMoreBelow(99999, 0), {0}, {{0, 0}}, false},
        {"strict places everything",
         20000,
         30000,
         [](std::int64_t c) { return gLayout(3, c, true); },
         {30000, 20000},
         {{30000, 30000}},
         false},
        {"relaxed keeps the target", 20000, 30000, gMoreBelow(30000, 30000), {30000, 20000}, {{20000, 30000}}, true},
        {"relaxed below the target, gap under 10 mm",
         20000,
         30000,
         gMoreBelow(30000, 22000),
         {30000, 20000},
         {{30000, 30000}, {22000, 22000}},
         false},
        {"bisection starts at the middle",
         10000,
         30000,
         gMoreBelow(21000, 12000),
         {30000, 10000, 21000},
         {{30000, 30000}, {12000, 12000}},
         false},
        {"a gap of exactly 10 mm skips the bisection",
         20000,
         30000,
         gMoreBelow(30000, 20000),
         {30000, 20000},
         {{30000, 30000}, {20000, 20000}},
         false},
        {"a gap of 10.001 mm runs it",
         19999,
         30000,
         gMoreBelow(25000, 19999),
         {30000, 19999, 25000},
         {{30000, 30000}, {19999, 19999}},
         false},
        {"a candidate that reaches the target replaces the strict point",
         10000,
         30000,
         [](std::int64_t c) { return c < 30000 ? gLayout(4, c < 20000 ? 12000 : 30000) : gLayout(3, c); },
         {30000, 10000, 21000},
         {{21000, 30000}},
         true},
    };
    for (const auto& test : cases) {
        ScriptedSolver solver{test.answer, {}};
        const TqServeClearanceFrontier frontier = solver.gSearch(test.minimumUm, test.targetUm);
        EXPECT_EQ(solver.asked, test.asked) << test.name;
        // Must stop the test on a mismatch, since the loop below indexes the expected points by
        // the frontier's size.
        ASSERT_EQ(frontier.size(), test.points.size()) << test.name;
        for (std::size_t i = 0; i < frontier.size(); ++i) {
            EXPECT_EQ(frontier[i].requestedClearanceUm, test.points[i].first) << test.name;
            EXPECT_EQ(frontier[i].certifiedClearanceUm, test.points[i].second) << test.name;
        }
        const std::vector<std::wstring>& notes = frontier.front().layout.notes;
        EXPECT_EQ(notes.size(), test.qNote ? 1u : 0u) << test.name;
        if (test.qNote && !notes.empty()) {
            EXPECT_EQ(notes[0], kNoteEn);
        }
        // A second point exists only where the better layout misses the target. An actual
        // clearance of 22000 gives a shortfall of 8000, and the literal 30000 holds because the
        // cases with two points share that target.
        if (frontier.size() == 2) {
            const TqClearanceMetrics& metrics = frontier[1].layout.clearanceMetrics;
            EXPECT_EQ(metrics.solveClearance, test.points[1].first) << test.name;
            EXPECT_GE(metrics.minimumActual, test.points[1].first) << test.name;
            EXPECT_EQ(metrics.worstTargetShortfall, 30000 - metrics.minimumActual) << test.name;
            EXPECT_FALSE(metrics.qMeetsTarget) << test.name;
            EXPECT_TRUE(frontier[1].layout.notes.empty()) << test.name;
        }
    }
}

TEST(ClearanceFrontier, NeverMoreThanTenSolvesAndTheNoteLanguage) {
    // Only a clearance of 0 places more, so the search keeps halving downwards: 10000000, 0,
    // 5000000, 2500000 and so on to about 39 mm at the tenth solve. The gap is then still above 10
    // mm, so it is the limit on solves that ends the search.
    ScriptedSolver wide{gMoreBelow(1, 0), {}};
    EXPECT_EQ(wide.gSearch(0, 10000000).size(), 2u);
    EXPECT_EQ(wide.asked.size(), 10u);

    ScriptedSolver chinese{gMoreBelow(30000, 30000), {}};
    const TqServeClearanceFrontier frontier = chinese.gSearch(20000, 30000, true);
    EXPECT_EQ(frontier.front().layout.notes,
              std::vector<std::wstring>{L"放宽净空搜索找到一个仍满足目标净空的更好方案。"});
    const TqClearanceMetrics& metrics = frontier.front().layout.clearanceMetrics;
    EXPECT_EQ(metrics.minAllowed, 20000);
    EXPECT_EQ(metrics.target, 30000);
    // The winning layout was solved at 20000 but achieved 30000, and its metrics state the
    // achieved figure.
    EXPECT_EQ(metrics.solveClearance, 30000);
}

TEST(ClearanceFrontier, AnswerObject) {
    // The members are JSON text already, quotes included, and go into the answer as they stand.
    const TqServeStatefulCase statefulCase{"\"doc\"", "3", "{\"s\":1}", "{}"};
    ScriptedSolver solver{gMoreBelow(30000, 22000), {}};
    const std::string json = gServeClearanceFrontierJson(statefulCase, solver.gSearch(20000, 30000));
    // Searching backwards from position 0 makes this a prefix test. It is done on the raw text
    // because parsing would lose the order of the members.
    EXPECT_EQ(json.rfind(R"({"schema":"zarn.desktop.layout.frontier.v3","documentId":"doc","revision":3,)"
                         R"("sequence":{"s":1},"requestedClearanceMm":30,"certifiedClearanceMm":30,"results":[)"
                         R"({"requestedClearanceMm":30,"certifiedClearanceMm":30,"layout":{"schema":)",
                         0),
              0u);
    const nlohmann::json parsed = nlohmann::json::parse(json);
    EXPECT_EQ(parsed["results"].size(), 2u);
    EXPECT_EQ(parsed["results"][1]["requestedClearanceMm"], 22);
    EXPECT_EQ(parsed["results"][1]["layout"]["clearanceMetrics"]["solveClearanceMm"], 22);
}

}  // namespace
}  // namespace clearance_frontier_test

namespace clearance_frontier_test {
namespace {

TEST(NeedProbeMold, JoinsAfterTheLastCopyAndShiftsLaterIndexes) {
    const std::vector<std::string> moldTexts = {
        R"({"name":"A","quantity":2,"footprintXMm":100,"footprintZMm":100,"heightMm":100})",
        R"({"name":"B","footprintXMm":200,"footprintZMm":200,"heightMm":100})"};
    TqFactory factory;
    // The mold with quantity 2 takes two factory entries, so A holds indexes 0 and 1 and B holds
    // index 2.
    for (const std::string& text : {moldTexts[0], moldTexts[0], moldTexts[1]}) {
        factory.moldManager.oAdd(gMoldFromJson(text));
    }
    TqLayoutRequest request;
    request.begin = {TqMoldPlacement{2, 0, {}}, TqMoldPlacement{1, 0, {}}};
    request.addITqMolds = {0, 2};
    request.removeITqMolds = {1, 2};

    // The new A lands at index 2 and pushes B to 3. References to 2 become 3, those to 0 and 1
    // stay, and the new index joins the molds to add in ascending order: {0, 2} turns into {0, 3}
    // and then {0, 2, 3}.
    oAddServeNeedProbeMold(factory, request, moldTexts, 0);
    ASSERT_EQ(factory.moldManager.gSize(), 4);
    EXPECT_EQ(factory.moldManager[2].name, L"A");
    EXPECT_EQ(factory.moldManager[3].name, L"B");
    EXPECT_EQ(request.begin[0].iTqMold, 3);
    EXPECT_EQ(request.begin[1].iTqMold, 1);
    EXPECT_EQ(request.addITqMolds, (std::vector<std::int32_t>{0, 2, 3}));
    EXPECT_EQ(request.removeITqMolds, (std::vector<std::int32_t>{1, 3}));

    oAddServeNeedProbeMold(factory, request, moldTexts, 1);  // after everything
    EXPECT_EQ(factory.moldManager[4].name, L"B");
    EXPECT_EQ(request.addITqMolds, (std::vector<std::int32_t>{0, 2, 3, 4}));
}

}  // namespace
}  // namespace clearance_frontier_test
