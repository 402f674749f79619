// The per-thread state that the Q4 gate tests run under: what the scope installs from a rule
// profile, and that the values found before come back when an exception leaves the scope.
#include "selfcheck/layout/q4_gate_scope.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "layout_state/layout_thread_state.h"

namespace zarncli {
namespace q4_gate_scope_test {
namespace {

// The six per-thread values are held as one snapshot, so a single comparison covers them all. The
// test plants an outer set, opens a scope for each row of clearances, compares what the scope
// installed and leaves by an exception. It then reads the thread again and expects the outer set
// back. Pointers compare by address, so an equal copy of a profile or ledger would not pass. A
// value added to the scope has to be added to the snapshot, the reader and the writer.
struct TqThreadValues {
    std::int64_t clearanceUm;
    bool qOverhang;
    TqLayoutProfile* pProfile;
    tqlayout::TqShapeProbeLedger* pLedger;
    const TqLayoutRuleProfile* pGateProfile;
    const tqlayout::TqSearchDeadline* pGateDeadline;

    bool operator==(const TqThreadValues&) const = default;
};

// The braces fill the members in the order they are declared, so both orders must change together.
TqThreadValues gThreadValues() {
    return {tqlayout::gMinimumMoldToMoldClearanceUm,
            tqlayout::gAllowOverhangWithinEnvelope,
            tqlayout::gpLayoutProfile,
            tqlayout::gpShapeProbeLedger,
            tqlayout::gpShapeCandidateGateProfile,
            tqlayout::gpShapeCandidateGateDeadline};
}

void oSetThreadValues(const TqThreadValues& values) {
    tqlayout::gMinimumMoldToMoldClearanceUm = values.clearanceUm;
    tqlayout::gAllowOverhangWithinEnvelope = values.qOverhang;
    tqlayout::gpLayoutProfile = values.pProfile;
    tqlayout::gpShapeProbeLedger = values.pLedger;
    tqlayout::gpShapeCandidateGateProfile = values.pGateProfile;
    tqlayout::gpShapeCandidateGateDeadline = values.pGateDeadline;
}

TEST(Q4GateThreadScope, InstallsTheRulesAndRestoresOnAnException) {
    TqLayoutProfile outerProfile;
    tqlayout::TqShapeProbeLedger outerLedger;
    const TqLayoutRuleProfile outerRules;
    const tqlayout::TqSearchDeadline outerDeadline;
    // Each outer value differs from what the scope installs: 7 against 300000 or 0, true against
    // false, a real deadline against null. A value that was not restored therefore shows.
    const TqThreadValues outer{7, true, &outerProfile, &outerLedger, &outerRules, &outerDeadline};
    oSetThreadValues(outer);

    struct TqRow {
        std::int64_t minimumUm, targetUm, expectedUm;
    };
    // The installed clearance is the larger of minimum and target, but not below 0: 300000 with
    // 150000 gives 300000 in either order, and -5 with -1 gives 0.
    for (const TqRow& row : {TqRow{300000, 150000, 300000}, TqRow{150000, 300000, 300000}, TqRow{-5, -1, 0}}) {
        TqLayoutRuleProfile rules;
        rules.moldToMoldClearanceMinUm = row.minimumUm;
        rules.moldToMoldClearanceTargetUm = row.targetUm;
        rules.qAllowOverhangWithinEnvelope = false;
        try {
            // The scope is declared inside the try block, so it is destroyed before the handler
            // runs and the comparison below sees the restored values.
            TqQ4GateThreadScope scope(rules);
            EXPECT_EQ(gThreadValues(),
                      (TqThreadValues{row.expectedUm, false, &scope.profile, &scope.ledger, &rules, nullptr}));
            EXPECT_TRUE(scope.profile.qCollected && scope.profile.qShapeProbeProfile);
            EXPECT_EQ(scope.profile.geometryShapePortfolioPolicy, L"single");
            EXPECT_EQ(scope.ledger.remainingProbes, 50000);
            EXPECT_EQ(scope.ledger.probes, 0);
            throw std::runtime_error("leaves the scope");
        } catch (const std::runtime_error&) {}
        EXPECT_EQ(gThreadValues(), outer) << row.minimumUm;
    }
    // The thread still points at locals of this test, so the pointers are cleared before those
    // locals go out of existence and a later test on the thread could follow them.
    oSetThreadValues({0, false, nullptr, nullptr, nullptr, nullptr});
}

}  // namespace
}  // namespace q4_gate_scope_test
}  // namespace zarncli
