// The shared thermal minutes of a load, its over-heating and its process standing, with the
// findings and the summary line.
#include "scheduler/timing/load_thermal.h"

#include <gtest/gtest.h>

#include "support/mold_loads.h"

namespace load_thermal_test {
namespace {

using W = TzDurationWindow;
using T = TzThermalState;
constexpr TzTimingBasis kMeasured = TzTimingBasis::Measured;

// The tests fill this by position: mold, heating, cooling, standing. The default cooling window is
// complete and the default standing is approved, so a spec that gives just a heating window can
// raise findings from heating alone. Pre-cooling has to be set by name or after the other fields.
struct TzMoldSpec {
    const wchar_t* moldId;
    W heating;
    W cooling = {10, 15, 20, kMeasured};
    TzProcessStanding standing = TzProcessStanding::Approved;
    W preCooling = {};
};

// Recipes for the molds; no machine day is configured, so nothing is estimated.
TzProblem gProblem(const std::vector<TzMoldSpec>& molds, bool qPracticedApproved = false) {
    TzProblem problem;
    // This plant policy decides whether a mold that was merely observed in practice passes as
    // approved. It is off unless a case asks for it.
    problem.scheduleRuleProfile.practicedCountsAsApproved = qPracticedApproved;
    for (const TzMoldSpec& mold : molds) {
        TzMoldCycleRecipe recipe;
        recipe.moldId = mold.moldId;
        recipe.standing = mold.standing;
        recipe.cycleTimes.heating = mold.heating;
        recipe.cycleTimes.cooling = mold.cooling;
        recipe.cycleTimes.preCooling = mold.preCooling;
        problem.moldCycleRecipes.push_back(recipe);
    }
    return problem;
}

// Builds the recipes and the load from the same specs, one piece of each mold, so each mold in the
// load has a recipe. Machine and date are fixed, which is why the expected references and messages
// name M1.
TzLoadThermalAssessment gAssess(const std::vector<TzMoldSpec>& molds, bool qPracticedApproved = false) {
    std::vector<std::pair<std::wstring, std::int32_t>> load;
    for (const TzMoldSpec& mold : molds) load.emplace_back(mold.moldId, 1);
    return gAssessLoadThermalWindows(gProblem(molds, qPracticedApproved), L"M1", gMoldLoad(load), L"2026-09-09");
}

// Keeps code and message in the order the findings are reported, so comparing the lists also
// checks that order. Severity and reference are dropped here and checked separately by the tests.
std::vector<std::pair<std::wstring, std::wstring>> gFindings(const TzLoadThermalAssessment& assessment) {
    std::vector<std::pair<std::wstring, std::wstring>> findings;
    for (const TzTimingDiagnostic& diagnostic : gLoadThermalDiagnostics(assessment))
        findings.emplace_back(diagnostic.code, diagnostic.message);
    return findings;
}

TEST(LoadThermalWindows, HeatingWindows) {
    struct Case {
        const char* name;
        W a, b;
        T state;
        std::optional<std::int32_t> heat;
        bool qOverHeatingKnown;
        std::int64_t overHeating;
        std::vector<std::pair<std::wstring, std::wstring>> findings;
    };
    // The shared window runs from the highest minimum to the lowest maximum, and the highest
    // target is moved into it. In the second row that is 25 to 32, so 35 becomes 32. In the third
    // it is 30 to 40, so 28 becomes 30. Over-heating adds up each mold's minutes above its own
    // target: 32 - 30 = 2 in the second row, where A stays below its 35, and 5 + 2 = 7 in the
    // third.
    const std::vector<Case> cases = {
        {"disjoint",
         {20, 25, 30, kMeasured},
         {35, 40, 50, kMeasured},
         T::Fail,
         std::nullopt,
         false,
         0,
         {{L"PROCESS_WINDOW_DISJOINT", L"heating: A allows at most 30 min, B needs at least 35 min"}}},
        {"target reduced to the common maximum",
         {20, 35, 40, kMeasured},
         {25, 30, 32, kMeasured},
         T::Pass,
         32,
         true,
         2,
         {{L"PROCESS_TARGET_REDUCED", L"heating 32 min in the common window: A prefers 35 min"}}},
        {"target raised to the common minimum",
         {20, 25, 40, kMeasured},
         {30, 28, 45, kMeasured},
         T::Pass,
         30,
         true,
         7,
         {}},
        {"an unknown bound",
         {-1, 25, 40, kMeasured},
         {20, 25, 40, kMeasured},
         T::Unverified,
         25,
         true,
         0,
         {{L"PROCESS_WINDOW_UNVERIFIED", L"heating windows unverified: A has no minimum"}}},
        {"no bounds at all",
         {-1, 25, -1, kMeasured},
         {20, 25, -1, kMeasured},
         T::Unverified,
         25,
         true,
         0,
         {{L"PROCESS_WINDOW_UNVERIFIED",
           L"heating windows unverified: A has no minimum or maximum, B has no maximum"}}},
        {"disjoint and a missing target",
         {20, -1, 30, kMeasured},
         {35, 40, 50, kMeasured},
         T::Fail,
         std::nullopt,
         false,
         0,
         {{L"PROCESS_WINDOW_DISJOINT", L"heating: A allows at most 30 min, B needs at least 35 min"},
          {L"PROCESS_TARGET_MISSING", L"heating target minutes unknown: A"}}},
    };
    for (const Case& c : cases) {
        const TzLoadThermalAssessment assessment = gAssess({{L"A", c.a}, {L"B", c.b}});
        EXPECT_EQ(assessment.thermalState, c.state) << c.name;
        // An unknown bound leaves the state unverified but still yields 25 minutes, while disjoint
        // windows yield no minutes at all.
        EXPECT_EQ(gSelectedPhaseMinutes(assessment, TzCyclePhase::Heating), c.heat) << c.name;
        // The over-heating minutes are 0 in the disjoint rows too, so the number means something
        // only when this flag is set.
        EXPECT_EQ(assessment.qOverHeatingKnown, c.qOverHeatingKnown) << c.name;
        EXPECT_EQ(assessment.overHeatingMinutes, c.overHeating) << c.name;
        EXPECT_EQ(gFindings(assessment), c.findings) << c.name;
        for (const TzTimingDiagnostic& diagnostic : gLoadThermalDiagnostics(assessment)) {
            EXPECT_EQ(diagnostic.reference, L"M1|heating") << c.name;
            // Just the disjoint window is an error. A reduced target, an unknown bound and a
            // missing target are notes.
            EXPECT_EQ(diagnostic.severity, diagnostic.code == L"PROCESS_WINDOW_DISJOINT"
                                               ? TzTimingDiagnosticSeverity::Error
                                               : TzTimingDiagnosticSeverity::Note)
                << c.name;
        }
    }
}

TEST(LoadThermalWindows, PhasesAndSummary) {
    // An empty load must give exactly the default assessment. Its summary starts with the
    // semicolon because no phase stands before it.
    const TzLoadThermalAssessment none = gAssessLoadThermalWindows(TzProblem{}, L"M1", {}, L"2026-09-09");
    EXPECT_EQ(none, TzLoadThermalAssessment{});
    EXPECT_EQ(none.thermalState, T::NotApplicable);
    EXPECT_EQ(gLoadThermalSummary(none), L"; over-heating minutes unknown");

    // The same mold twice counts once; no pre-cooling data: heating and cooling only.
    const TzProblem problem = gProblem({{L"A", {20, 30, 40, kMeasured}, {10, -1, 20, kMeasured}}});
    const TzLoadThermalAssessment twice =
        gAssessLoadThermalWindows(problem, L"M1", gMoldLoad({{L"A", 1}, {L"A", 1}}), L"d");
    // The asserted size guards the indexing below, since a failed ASSERT leaves the test.
    ASSERT_EQ(twice.phases.size(), 2u);
    EXPECT_EQ(twice.phases[0].sources.size(), 1u);
    EXPECT_EQ(twice.phases[1].phase, TzCyclePhase::Cooling);
    EXPECT_EQ(gFindings(twice), (std::vector<std::pair<std::wstring, std::wstring>>{
                                    {L"PROCESS_TARGET_MISSING", L"cooling target minutes unknown: A"}}));
    EXPECT_EQ(twice.thermalState, T::Unverified);
    // One phase without a target makes the over-heating of the whole load unknown, even though
    // heating is settled at 30 minutes.
    EXPECT_EQ(gLoadThermalSummary(twice), L"heating 30 min, cooling minutes unknown; over-heating minutes unknown");

    // One mold with a pre-cooling window adds that phase last.
    TzMoldSpec precooled{L"B", {20, 30, 40, kMeasured}};
    // A target alone is enough for the phase to appear: both bounds and the basis are left unknown
    // here.
    precooled.preCooling = {-1, 5, -1, TzTimingBasis::None};
    const TzLoadThermalAssessment three = gAssess({{L"A", {20, 30, 40, kMeasured}}, precooled});
    ASSERT_EQ(three.phases.size(), 3u);
    EXPECT_EQ(three.phases[2].phase, TzCyclePhase::PreCooling);
    EXPECT_EQ(gSelectedPhaseMinutes(three, TzCyclePhase::PreCooling), std::nullopt);  // A has no target
    EXPECT_EQ(gLoadThermalSummary(three),
              L"heating 30 min, cooling 15 min, pre-cooling minutes unknown; over-heating minutes unknown");
    // The cooling windows are equal, so cooling adds 15 - 15 = 0 and the 2 minutes come from
    // heating alone: 32 against B's target of 30.
    EXPECT_EQ(gLoadThermalSummary(gAssess({{L"A", {20, 35, 40, kMeasured}}, {L"B", {25, 30, 32, kMeasured}}})),
              L"heating 32 min, cooling 15 min; over-heating 2 min");
}

TEST(LoadThermalWindows, ProcessStandings) {
    using P = TzProcessStanding;
    // Used for heating and cooling of both molds, so the windows agree and raise nothing. State
    // and findings then depend on the standings alone.
    const W fits{20, 25, 30, kMeasured};
    struct Case {
        const char* name;
        P a, b;
        bool qPracticedApproved;
        T state;
        P standing;
        std::vector<std::pair<std::wstring, std::wstring>> findings;
    };
    // The policy changes the state but not the standing: with it the observed mold passes, yet the
    // load still reports ObservedOnly and a note says why. Where two lists apply, the conditional
    // molds are named before the unverified ones.
    const std::vector<Case> cases = {
        {"practiced counts as approved",
         P::Approved,
         P::ObservedOnly,
         true,
         T::Pass,
         P::ObservedOnly,
         {{L"PROCESS_PRACTICED_AS_APPROVED", L"approved from practice (plant policy): B"}}},
        {"practiced does not count",
         P::Approved,
         P::ObservedOnly,
         false,
         T::Unverified,
         P::ObservedOnly,
         {{L"PROCESS_STANDING_UNVERIFIED", L"process standing unverified on M1: B"}}},
        {"forbidden among approved",
         P::Approved,
         P::Forbidden,
         false,
         T::Fail,
         P::Forbidden,
         {{L"PROCESS_FORBIDDEN", L"forbidden on M1: B"}}},
        {"every list in its order",
         P::Conditional,
         P::Unknown,
         false,
         T::Unverified,
         P::Unknown,
         {{L"PROCESS_CONDITIONAL", L"conditional approval; the condition is not represented yet: A"},
          {L"PROCESS_STANDING_UNVERIFIED", L"process standing unverified on M1: B"}}},
        {"an invalid standing joins no list", P::Approved, P::Invalid, false, T::Pass, P::Invalid, {}},
    };
    for (const Case& c : cases) {
        const TzLoadThermalAssessment assessment =
            gAssess({{L"A", fits, fits, c.a}, {L"B", fits, fits, c.b}}, c.qPracticedApproved);
        EXPECT_EQ(assessment.thermalState, c.state) << c.name;
        EXPECT_EQ(assessment.standing, c.standing) << c.name;
        EXPECT_EQ(gFindings(assessment), c.findings) << c.name;
        // Standing findings refer to the machine alone, whereas the window findings above refer to
        // machine and phase.
        for (const TzTimingDiagnostic& diagnostic : assessment.standingDiagnostics) {
            EXPECT_EQ(diagnostic.reference, L"M1") << c.name;
            // Comparing the two truth values checks both directions: a forbidden mold is an error,
            // and no other standing finding is.
            EXPECT_EQ(diagnostic.severity == TzTimingDiagnosticSeverity::Error, diagnostic.code == L"PROCESS_FORBIDDEN")
                << c.name;
        }
    }

    // Forbidden and disjoint: the window error comes first, so a candidate check reads a conflict.
    const TzLoadThermalAssessment both =
        gAssess({{L"A", {20, 25, 30, kMeasured}, fits, P::Forbidden}, {L"B", {35, 40, 50, kMeasured}, fits}});
    const std::vector<TzTimingDiagnostic> diagnostics = gLoadThermalDiagnostics(both);
    ASSERT_EQ(diagnostics.size(), 2u);
    EXPECT_EQ(diagnostics[0].code, L"PROCESS_WINDOW_DISJOINT");
    EXPECT_EQ(diagnostics[1].code, L"PROCESS_FORBIDDEN");
}

}  // namespace
}  // namespace load_thermal_test
