// The timing expectation checks: the stated values of one window in their order and wording,
// the basis word of a code outside the table, the date a timing expectation applies to, and the
// resolved recipe compared phase by phase on a machine configured on two dates.
#include "devtools/timing_checks.h"

#include <gtest/gtest.h>

namespace zarncli {
namespace timing_checks_test {
namespace {

// Builds an expectation that is present; an empty optional is a value not stated and is not
// checked. The order is target, minimum, maximum, whereas TzDurationWindow starts with the
// minimum. The window {15, 20, 30} is therefore matched by (20, 15, 30).
TqCliDurationWindowExpect gWindowExpect(std::optional<std::int32_t> target, std::optional<std::int32_t> minimum,
                                        std::optional<std::int32_t> maximum, std::optional<std::wstring> basis) {
    return {true, target, minimum, maximum, std::move(basis)};
}

TEST(TimingChecks, DurationWindow) {
    const TzDurationWindow window{15, 20, 30, TzTimingBasis::Standard};
    // 9 has no word in the table, so the basis is compared as "unknown".
    const TzDurationWindow unknownBasis{15, 20, 30, static_cast<TzTimingBasis>(9)};
    struct Case {
        const char* name;
        TzDurationWindow actual;
        TqCliDurationWindowExpect expected;
        TqCliErrorList lines;
    };
    // Lines are expected for differing values only, in the order target, minimum, maximum, basis.
    // A window left at its defaults reads as -1 minutes with an unknown basis.
    const std::vector<Case> cases = {
        {"not present", window, {false, 1, 2, 3, L"default"}, {}},
        {"present, nothing stated", window, gWindowExpect({}, {}, {}, {}), {}},
        {"all equal", window, gWindowExpect(20, 15, 30, L"standard"), {}},
        {"only the basis", window, gWindowExpect({}, {}, {}, L"default"), {L"w.basis: expected default, got standard"}},
        {"all differ, in order", window, gWindowExpect(21, 16, 31, L"measured"),
         {L"w.targetMinutes: expected 21, got 20", L"w.minimumMinutes: expected 16, got 15",
          L"w.maximumMinutes: expected 31, got 30", L"w.basis: expected measured, got standard"}},
        {"a basis outside the table is unknown", unknownBasis, gWindowExpect({}, {}, {}, L"unknown"), {}},
        {"unknown against a word", unknownBasis, gWindowExpect({}, {}, {}, L"standard"),
         {L"w.basis: expected standard, got unknown"}},
        {"an unresolved window", TzDurationWindow{}, gWindowExpect(20, {}, {}, L"unknown"),
         {L"w.targetMinutes: expected 20, got -1"}},
    };
    for (const Case& c : cases) {
        TqCliErrorList errors;
        oExpectDurationWindow(L"w", c.actual, c.expected, errors);
        EXPECT_EQ(errors, c.lines) << c.name;
    }
}

// Mold MX states heating 15/20/30 (standard); M1 is configured on 2026-06-26 with 100-minute
// cycles and on 2026-06-25 with 60-minute cycles, whose estimates fill the other phases: cooling
// half the cycle, the service phases 0, all derived from the count.
TzProblem gProblem() {
    TzProblem problem;
    // The later date is put in first, so taking the first entry of M1 instead of its earliest date
    // would give the wrong configuration.
    for (const auto& [date, minutes] : {std::pair{L"2026-06-26", 100}, std::pair{L"2026-06-25", 60}}) {
        TzMachineDayConfig& config = problem.machineDayConfigs.emplace_back();
        config.date = date;
        config.machineId = L"M1";
        config.nominalCycleMinutes = minutes;
    }
    // M2 has a date before both of M1, which shows up if the search for the earliest date forgets
    // to compare the machine.
    problem.machineDayConfigs.emplace_back().machineId = L"M2";
    problem.machineDayConfigs.back().date = L"2026-06-20";
    TzMoldCycleRecipe& recipe = problem.moldCycleRecipes.emplace_back();
    recipe.moldId = L"MX";
    recipe.cycleTimes.heating = {15, 20, 30, TzTimingBasis::Standard};
    return problem;
}

// Without a stated date the earliest configured date of the machine applies. A stated date is
// returned as it is, even if nothing is configured for it, and a machine without configuration
// gives an empty date.
TEST(TimingChecks, TimingTestDate) {
    const TzProblem problem = gProblem();
    EXPECT_EQ(gTimingTestDate(problem, L"M1", L""), L"2026-06-25");
    EXPECT_EQ(gTimingTestDate(problem, L"M1", L"2026-07-01"), L"2026-07-01");
    EXPECT_EQ(gTimingTestDate(problem, L"M9", L""), L"");
}

TEST(TimingChecks, ResolvedMoldCycle) {
    const TzProblem problem = gProblem();
    // The fields in order are presence, date, mold and machine, then one window for each phase.
    // The empty date leaves the choice to the earliest configuration, 2026-06-25.
    TqCliResolvedMoldCycleExpect heating{true, L"", L"MX", L"M1", {}, gWindowExpect(20, {}, {}, L"standard"), {}, {}, {}, {}};
    TqCliResolvedMoldCycleExpect cooling = heating;
    cooling.heating = {};
    // Half of the 60-minute cycle of 2026-06-25.
    cooling.cooling = gWindowExpect(30, {}, {}, L"derivedFromCount");
    struct Case {
        const char* name;
        TqCliResolvedMoldCycleExpect expected;
        TqCliErrorList lines;
    };
    // The expectations start as copies of the two above and are adjusted by index below, so a case
    // inserted or moved here means that those indexes have to follow.
    std::vector<Case> cases = {
        {"not present", heating, {}},
        {"heating as resolved", heating, {}},
        {"cooling of the earliest configured date", cooling, {}},
        {"cooling of a stated date", cooling, {L"resolvedMoldCycle.cooling.targetMinutes: expected 30, got 50"}},
        {"a stated date without configuration", cooling,
         {L"resolvedMoldCycle.cooling.targetMinutes: expected 30, got -1",
          L"resolvedMoldCycle.cooling.basis: expected derivedFromCount, got unknown"}},
        {"a mold without recipe", heating,
         {L"resolvedMoldCycle.heating.targetMinutes: expected 20, got 30",
          L"resolvedMoldCycle.heating.basis: expected standard, got derivedFromCount"}},
        {"several phases in phase order", heating,
         {L"resolvedMoldCycle.chargeAndClose.minimumMinutes: expected 1, got -1",
          L"resolvedMoldCycle.heating.targetMinutes: expected 21, got 20",
          L"resolvedMoldCycle.unmounting.targetMinutes: expected 5, got 0",
          L"resolvedMoldCycle.unmounting.basis: expected default, got derivedFromCount"}},
    };
    cases[0].expected.qPresent = false;
    // This date has 100-minute cycles, so cooling resolves to 50 and the expected 30 is reported.
    cases[3].expected.date = L"2026-06-26";
    // Nothing is configured on this date, so there is no cycle to estimate from: the target stays
    // -1 and the basis unknown.
    cases[4].expected.date = L"2026-07-01";
    // MY has no recipe, so its heating is estimated like the other phases: half of 60 is 30,
    // derived from the count.
    cases[5].expected.moldId = L"MY";
    // The estimate gives this phase a target of 0 but no minimum. The stated 0 agrees, and only
    // the minimum is reported, with -1 as the actual value.
    cases[6].expected.chargeAndClose = gWindowExpect(0, 1, {}, {});
    // The minimum and maximum agree with the recipe, so heating adds just the line for its target.
    cases[6].expected.heating = gWindowExpect(21, 15, 30, {});
    cases[6].expected.unmounting = gWindowExpect(5, {}, {}, L"default");
    for (const Case& c : cases) {
        TqCliErrorList errors;
        oExpectResolvedMoldCycle(problem, c.expected, errors);
        EXPECT_EQ(errors, c.lines) << c.name;
    }
}

}  // namespace
}  // namespace timing_checks_test
}  // namespace zarncli
