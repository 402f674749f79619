// Problem validation: the order of findings, the problem-wide settings, when the carrier
// openings are examined, and the minutes of moving a mold copy between machines.
#include "scheduler/problem/validate_problem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "foundation/utf8.h"
#include "scheduler/problem/problem_reader.h"
#include "support/scheduler_problem_documents.h"

namespace validate_problem_test {
namespace {

// The small generated problem without its sharing rules: a problem whose only finding is the
// empty-rules warning.
const TzProblem& gSmallProblem() {
    // The document is generated and parsed once, on the first call. Callers share the const
    // result, so a test that needs a change must copy it first.
    static const TzProblem problem = [] {
        TzProblem read = zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(gSmallProblemDocumentSize()));
        read.scheduleRuleProfile.sharingRules.clear();
        return read;
    }();
    return problem;
}

std::vector<std::wstring> gCodes(const std::vector<TzDiagnostic>& diagnostics) {
    std::vector<std::wstring> codes;
    for (const TzDiagnostic& diagnostic : diagnostics) codes.push_back(diagnostic.code);
    return codes;
}

// Counting one code lets a case ignore other findings that its change may cause.
std::int64_t gCount(const std::vector<TzDiagnostic>& diagnostics, const std::wstring& code) {
    return std::count_if(diagnostics.begin(), diagnostics.end(),
                         [&](const TzDiagnostic& diagnostic) { return diagnostic.code == code; });
}

const std::vector<std::wstring> kWarningOnly{L"SHARING_RULES_EMPTY"};

TEST(ValidateProblem, GeneratedProblemsAreValid) {
    // Generated documents must give no finding at all, not even a warning, so each diagnostic is
    // turned into a failure that shows its code, reference and message.
    for (const TqProblemDocumentSize& size : {gSmallProblemDocumentSize(), gMediumProblemDocumentSize()}) {
        SCOPED_TRACE(size.machines);
        const TzProblem problem = zarncli::gSchedulerProblemFromJsonText(gSchedulerProblemDocument(size));
        std::vector<TzDiagnostic> diagnostics;
        EXPECT_TRUE(qValidateProblem(problem, diagnostics));
        for (const TzDiagnostic& diagnostic : diagnostics) {
            ADD_FAILURE() << gUtf8FromWide(diagnostic.code) << " " << gUtf8FromWide(diagnostic.ref) << ": "
                          << gUtf8FromWide(diagnostic.message);
        }
    }
}

// A warning is added to the list but leaves the result true, so callers can't take a non-empty
// list as a refusal.
TEST(ValidateProblem, EmptySharingRulesOnlyWarn) {
    std::vector<TzDiagnostic> diagnostics;
    EXPECT_TRUE(qValidateProblem(gSmallProblem(), diagnostics));
    EXPECT_EQ(gCodes(diagnostics), kWarningOnly);
}

TEST(ValidateProblem, SettingsAreRefusedWithTheirOwnCodes) {
    struct Case {
        const char* name;
        std::function<void(TzProblem&)> change;
        std::wstring code;  // empty: the problem stays valid
        std::int64_t count;
    };
    const std::vector<Case> cases = {
        {"three machines share an id",
         [](TzProblem& p) {
             // With the machine added below, three machines carry the id MX. The first use is
             // accepted and the two repeats are reported, hence the count of 2.
             for (TqMachine& machine : p.factory.machineManager.machines) machine.machineId = L"MX";
             TqMachine third;
             third.machineId = L"MX";
             p.factory.machineManager.machines.push_back(third);
             // Two machines with an empty id follow. They must not raise the duplicate count, so
             // empty ids are left out of that comparison.
             TqMachine unnamed;
             p.factory.machineManager.machines.push_back(unnamed);
             p.factory.machineManager.machines.push_back(unnamed);
         },
         L"MACHINE_ID_DUPLICATE", 2},
        {"negative lag", [](TzProblem& p) { p.moldTransferLagSlots = -1; }, L"MOLD_TRANSFER_LAG_INVALID", 1},
        {"derived transfer basis",
         [](TzProblem& p) {
             // Zero minutes are acceptable, as the Default case below shows, so it is the
             // DerivedFromCount basis that is refused here.
             p.moldTransferMinutes = TzMoldTransferMinutes{0, TzTimingBasis::DerivedFromCount};
         },
         L"MOLD_TRANSFER_MINUTES_INVALID", 1},
        {"negative transfer minutes",
         [](TzProblem& p) {
             p.moldTransferMinutes = TzMoldTransferMinutes{-1, TzTimingBasis::Measured};
         },
         L"MOLD_TRANSFER_MINUTES_INVALID", 1},
        {"default transfer basis",
         [](TzProblem& p) {
             p.moldTransferMinutes = TzMoldTransferMinutes{0, TzTimingBasis::Default};
         },
         L"", 0},
        {"edit policy 0-1440",
         [](TzProblem& p) {
             // The start must lie in 0 to 1439, and the end must come after it by at most 1440
             // minutes. This case has the longest permitted length from the earliest start.
             p.editPolicy = {0, 1440};
         },
         L"", 0},
        {"edit policy 1439-2879",
         [](TzProblem& p) {
             // The end may pass midnight: 2879 - 1439 = 1440, still the permitted length, from the
             // latest permitted start.
             p.editPolicy = {1439, 2879};
         },
         L"", 0},
        {"edit policy 1440-1441",
         [](TzProblem& p) {
             // The length is just one minute, so the refusal comes from the start, which is one
             // past 1439.
             p.editPolicy = {1440, 1441};
         },
         L"EDIT_POLICY_MACHINE_DAY_TIME_INVALID", 1},
        {"edit policy ends at its start",
         [](TzProblem& p) {
             p.editPolicy = {600, 600};
         },
         L"EDIT_POLICY_MACHINE_DAY_TIME_INVALID", 1},
        {"edit policy 1441 minutes long",
         [](TzProblem& p) {
             // The start is fine, but 1441 - 0 is one minute over the limit.
             p.editPolicy = {0, 1441};
         },
         L"EDIT_POLICY_MACHINE_DAY_TIME_INVALID", 1},
        {"no range test of month and day", [](TzProblem& p) { p.jobs[0].dueDate = L"2024-13-45"; }, L"", 0},
        {"due date with short month", [](TzProblem& p) { p.jobs[0].dueDate = L"2024-1-05"; }, L"DATE_INVALID", 1},
        {"due date with slashes", [](TzProblem& p) { p.jobs[0].dueDate = L"2024/01/05"; }, L"DATE_INVALID", 1},
        {"machine-day date with a trailing blank", [](TzProblem& p) { p.machineDayConfigs[0].date += L" "; },
         L"DATE_INVALID", 1},
    };
    for (const Case& c : cases) {
        // Each case changes its own copy, so no change reaches the shared problem or the next
        // case.
        TzProblem problem = gSmallProblem();
        c.change(problem);
        std::vector<TzDiagnostic> diagnostics;
        const bool qValid = qValidateProblem(problem, diagnostics);
        EXPECT_EQ(qValid, c.code.empty()) << c.name;
        // A valid case must leave exactly the warning of the unchanged problem. For a refused case
        // only the number of findings with its code is fixed.
        if (c.code.empty()) {
            EXPECT_EQ(gCodes(diagnostics), kWarningOnly) << c.name;
        } else {
            EXPECT_EQ(gCount(diagnostics, c.code), c.count) << c.name;
        }
    }

    // The lag finding comes before the sharing-rules warning, and its reference is the refused
    // number written as text.
    TzProblem lag = gSmallProblem();
    lag.moldTransferLagSlots = -1;
    std::vector<TzDiagnostic> diagnostics;
    qValidateProblem(lag, diagnostics);
    EXPECT_EQ(diagnostics.at(0).ref, L"-1");

    // The date check looks at the written shape, four digits, two and two joined by hyphens, not
    // at the calendar. That is why 2024-13-45 passes above while a one-digit month, slashes or a
    // trailing blank are refused. The finding refers to the job by its id.
    TzProblem date = gSmallProblem();
    date.jobs[0].dueDate = L"2024/01/05";
    diagnostics.clear();
    qValidateProblem(date, diagnostics);
    EXPECT_EQ(diagnostics.at(0).message, L"Job dueDate must be written YYYY-MM-DD.");
    EXPECT_EQ(diagnostics.at(0).ref, date.jobs[0].jobId);
}

TEST(ValidateProblem, DeclarationIssuesComeFirstAndOpeningsOnlyWhenAllElsePassed) {
    // A carrier observation that the opening check refuses.
    TzProblem problem = gSmallProblem();
    problem.machineDayConfigs[0].carrierOpeningStates.push_back(
        {L"no-such-arm", L"", TzOpeningShotState::NoActiveShot});
    // The list starts with an entry from before the call. It must stay in front, so the validator
    // appends, and it must not stop the opening check: neither an older entry nor the
    // sharing-rules warning counts as a failure of this run.
    std::vector<TzDiagnostic> diagnostics{{L"EARLIER", L"kept", L"", {}}};
    EXPECT_FALSE(qValidateProblem(problem, diagnostics));
    EXPECT_EQ(gCodes(diagnostics),
              (std::vector<std::wstring>{L"EARLIER", L"SHARING_RULES_EMPTY", L"OPENING_CARRIER_UNKNOWN"}));

    // The unknown arm is still in the problem, but its finding is now absent because earlier
    // checks failed. The declared issue leads the list, ahead of the edit policy and the warning.
    problem.declarationIssues.push_back({L"DECLARED", L"read issue", L"r", {}});
    problem.editPolicy = {1440, 1441};
    diagnostics.clear();
    EXPECT_FALSE(qValidateProblem(problem, diagnostics));
    EXPECT_EQ(gCodes(diagnostics), (std::vector<std::wstring>{L"DECLARED", L"EDIT_POLICY_MACHINE_DAY_TIME_INVALID",
                                                              L"SHARING_RULES_EMPTY"}));

    // With no machine days, their absence is the first finding and no date finding follows from
    // it.
    TzProblem empty = gSmallProblem();
    empty.machineDayConfigs.clear();
    diagnostics.clear();
    EXPECT_FALSE(qValidateProblem(empty, diagnostics));
    EXPECT_EQ(diagnostics.at(0).code, L"NO_MACHINE_DAY_CONFIGS");
    EXPECT_EQ(gCount(diagnostics, L"DATE_INVALID"), 0);
}

TEST(MoldTransferMinutes, HoldingMachineDeclaredLagAndCycle) {
    TzMachineDayConfig config;
    config.machineId = L"M1";
    config.nominalCycleMinutes = 45;
    TzProblem problem;
    problem.moldTransferLagSlots = 2;
    // A machine id equal to that of the config means no move: 0 minutes, marked Measured, whatever
    // the lag is.
    EXPECT_EQ(gMoldTransferMinutes(problem, L"M1", config), (TzTransferMinutes{0, TzTimingBasis::Measured}));
    // Without declared minutes the lag is turned into time through the nominal cycle: 2 slots * 45
    // minutes = 90, marked Default.
    EXPECT_EQ(gMoldTransferMinutes(problem, L"M2", config), (TzTransferMinutes{90, TzTimingBasis::Default}));
    // A lag of 0 gives a known duration of 0 minutes, still marked Default, since it was
    // calculated and not measured.
    problem.moldTransferLagSlots = 0;
    EXPECT_EQ(gMoldTransferMinutes(problem, L"M2", config), (TzTransferMinutes{0, TzTimingBasis::Default}));
    // Declared minutes take the place of the lag calculation and bring their own basis, 30 and
    // Standard here. They do not apply when the mold stays on the same machine.
    problem.moldTransferMinutes = TzMoldTransferMinutes{30, TzTimingBasis::Standard};
    EXPECT_EQ(gMoldTransferMinutes(problem, L"M2", config), (TzTransferMinutes{30, TzTimingBasis::Standard}));
    EXPECT_EQ(gMoldTransferMinutes(problem, L"M1", config), (TzTransferMinutes{0, TzTimingBasis::Measured}));

    // Nothing is declared and a nominal cycle of 0 gives no slot length to multiply. The result
    // then holds no minutes instead of 0, so callers must tell an unknown duration from an
    // immediate move.
    TzProblem unknownCycle;
    config.nominalCycleMinutes = 0;
    EXPECT_EQ(gMoldTransferMinutes(unknownCycle, L"M2", config),
              (TzTransferMinutes{std::nullopt, TzTimingBasis::Default}));
}

}  // namespace
}  // namespace validate_problem_test
