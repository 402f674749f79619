/*
 * Checks that scopes which install solver settings in per-thread variables put back what they
 * found, whether a block ends normally or by an exception. The tests take a snapshot of those
 * variables, open scopes over local options, rules and ledgers, read the globals while the scopes
 * live, and compare a fresh snapshot once they are gone. Several globals hold addresses of those
 * locals, so the locals are declared before the scopes and outlive them. The tests also rely on
 * starting from a thread with nothing installed, which is why the one that writes the globals
 * directly clears each of them again.
 */
#include "layout/options/layout_thread_scopes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "factory/layout_result.h"

namespace layout_thread_scopes_test {
namespace {

// Every solver variable of the calling thread, the allocation-failure count excepted.
struct TqThreadSnapshot {
    // The member initialisers read the globals when an object is constructed. A snapshot declared
    // before a scope is therefore the baseline, and a temporary TqThreadSnapshot{} is the state at
    // that moment.
    TqLayoutProfile* profile = tqlayout::gpLayoutProfile;
    std::int64_t clearanceUm = tqlayout::gMinimumMoldToMoldClearanceUm;
    bool qOverhang = tqlayout::gAllowOverhangWithinEnvelope;
    tqlayout::TqShapeProbeLedger* ledger = tqlayout::gpShapeProbeLedger;
    const TqLayoutRuleProfile* gateProfile = tqlayout::gpShapeCandidateGateProfile;
    const tqlayout::TqSearchDeadline* gateDeadline = tqlayout::gpShapeCandidateGateDeadline;
    const tqlayout::TqShapeProposalPolicy* policy = tqlayout::gpShapeProposalPolicy;

    // Pointers compare by address, so a restored variable must point at the same object as before;
    // changes inside a ledger or profile do not count as a difference.
    bool operator==(const TqThreadSnapshot&) const = default;
};

// Minimum and target have the same type, so swapped arguments would compile unnoticed; the minimum
// comes first.
TqLayoutRuleProfile gRules(std::int64_t minimumUm, std::int64_t targetUm, bool qOverhang) {
    TqLayoutRuleProfile rules;
    rules.moldToMoldClearanceMinUm = minimumUm;
    rules.moldToMoldClearanceTargetUm = targetUm;
    rules.qAllowOverhangWithinEnvelope = qOverhang;
    return rules;
}

TEST(LayoutThreadScopes, RuleScopeInstallsTheClearanceInForce) {
    struct Case {
        std::int64_t minimumUm, targetUm, inForceUm;
    };
    const TqThreadSnapshot atStart;
    // The cases fit the largest of minimum, target and zero: 5000 wins over 2000, a target of 0
    // leaves the minimum 3000, and two negative values give 0.
    for (const Case& c : {Case{2000, 5000, 5000}, Case{3000, 0, 3000}, Case{-4, -9, 0}}) {
        const TqLayoutRuleProfile rules = gRules(c.minimumUm, c.targetUm, true);
        {
            const tqlayout::TqLayoutRuleScope scope(rules);
            EXPECT_EQ(tqlayout::gMoldToMoldClearanceUm(), c.inForceUm);
            EXPECT_TRUE(tqlayout::gAllowOverhangWithinEnvelope);
        }
        // The inner block has closed, so the scope's destructor has already run when this snapshot
        // is taken.
        EXPECT_EQ(TqThreadSnapshot{}, atStart);
        EXPECT_FALSE(tqlayout::qLayoutThreadStateInstalled());
    }
}

TEST(LayoutThreadScopes, PortfolioCountsIntoItsOwnProfileOnlyWhenProfiling) {
    TqLayoutOptions options;
    options.ruleProfile = gRules(1000, 0, false);
    TqLayoutProfile own;
    {
        const tqlayout::TqPortfolioScope scope(options, own);
        EXPECT_EQ(tqlayout::gpLayoutProfile, nullptr);
        // The rules are installed even though the profile is not: with a target of 0 the minimum
        // of 1000 is in force.
        EXPECT_EQ(tqlayout::gMoldToMoldClearanceUm(), 1000);
    }
    options.searchProfile.qProfile = true;
    {
        const tqlayout::TqPortfolioScope scope(options, own);
        EXPECT_EQ(tqlayout::gpLayoutProfile, &own);
    }
    EXPECT_EQ(tqlayout::gpLayoutProfile, nullptr);
}

// Scopes nest: each inner scope hands back exactly what the outer one installed, also when an
// exception leaves it, and the allocation-failure count keeps what was added meanwhile.
TEST(LayoutThreadScopes, NestedScopesRestoreOnEveryExitButNeverTheFailureCount) {
    const TqThreadSnapshot atStart;
    // The counter is never reset, so the test can only judge how far it rises above this value.
    const std::uint64_t failuresAtStart = gLayoutAllocationFailureCount;
    TqLayoutOptions outerOptions;
    outerOptions.searchProfile.qProfile = true;
    // Outer and inner rules differ in clearance (5000 against 3000) and in the overhang flag, so a
    // value that was not handed back shows up in the comparison.
    outerOptions.ruleProfile = gRules(2000, 5000, false);
    TqLayoutProfile outerProfile;
    const TqLayoutRuleProfile innerRules = gRules(3000, 0, true);
    const tqlayout::TqSearchDeadline deadline{true, 42};
    tqlayout::TqShapeProbeLedger ledger;
    tqlayout::TqShapeProposalPolicy policy;

    // The three ways out of the inner scopes: a normal return, an allocation failure that is
    // counted first, and another exception.
    const std::function<void()> bodies[] = {
        [] {},
        [] {
            ++gLayoutAllocationFailureCount;
            throw std::bad_alloc();
        },
        [] { throw std::logic_error("broken invariant"); },
    };
    for (std::size_t i = 0; i < std::size(bodies); ++i) {
        SCOPED_TRACE(i);
        // This scope stands outside the try block, so it survives the exception and the state it
        // installed can still be compared in the same iteration.
        const tqlayout::TqPortfolioScope portfolio(outerOptions, outerProfile);
        // Must follow the portfolio scope, since it records the outer values that the inner scopes
        // have to hand back.
        const TqThreadSnapshot outer;
        try {
            const tqlayout::TqShapeLaneScope lane(ledger, policy);
            const tqlayout::TqCoreRunScope core(innerRules, &deadline);
            EXPECT_EQ(tqlayout::gpShapeProbeLedger, &ledger);
            EXPECT_EQ(tqlayout::gpShapeProposalPolicy, &policy);
            EXPECT_EQ(tqlayout::gpShapeCandidateGateProfile, &innerRules);
            EXPECT_EQ(tqlayout::gpShapeCandidateGateDeadline, &deadline);
            EXPECT_EQ(tqlayout::gMoldToMoldClearanceUm(), 3000);
            EXPECT_TRUE(tqlayout::gAllowOverhangWithinEnvelope);
            // Neither inner scope touches the profile pointer, so the outer one shows through.
            EXPECT_EQ(tqlayout::gpLayoutProfile, &outerProfile);
            // Runs last, while both inner scopes are alive; a throw here unwinds core first and
            // then lane.
            bodies[i]();
        } catch (const std::exception&) {}
        EXPECT_EQ(TqThreadSnapshot{}, outer);
        EXPECT_EQ(tqlayout::gMoldToMoldClearanceUm(), 5000);
        EXPECT_EQ(tqlayout::gpLayoutProfile, &outerProfile);
    }
    EXPECT_EQ(TqThreadSnapshot{}, atStart);
    // Only the second body raises the counter, so one increment must survive all the restoring.
    EXPECT_EQ(gLayoutAllocationFailureCount, failuresAtStart + 1);
}

TEST(LayoutThreadScopes, AnExceptionThroughEveryScopeRestoresTheThreadStart) {
    const TqThreadSnapshot atStart;
    TqLayoutOptions options;
    options.searchProfile.qProfile = true;
    options.ruleProfile = gRules(0, 700, true);
    TqLayoutProfile profile;
    tqlayout::TqShapeProbeLedger ledger;
    tqlayout::TqShapeProposalPolicy policy;
    const tqlayout::TqSearchDeadline deadline;
    // All three scopes live inside the checked statement, so unwinding must lead back to the bare
    // thread state, and the exception must arrive with its type unchanged.
    EXPECT_THROW(
        {
            const tqlayout::TqPortfolioScope portfolio(options, profile);
            const tqlayout::TqShapeLaneScope lane(ledger, policy);
            const tqlayout::TqCoreRunScope core(options.ruleProfile, &deadline);
            throw std::length_error("too long");
        },
        std::length_error);
    EXPECT_EQ(TqThreadSnapshot{}, atStart);
    EXPECT_FALSE(tqlayout::qLayoutThreadStateInstalled());
}

// A scope on one thread is invisible to another.
TEST(LayoutThreadScopes, AnotherThreadSeesNothingInstalled) {
    TqLayoutProfile profile;
    TqLayoutOptions options;
    options.searchProfile.qProfile = true;
    options.ruleProfile = gRules(100, 200, true);
    const tqlayout::TqPortfolioScope scope(options, profile);
    // Starts as true so that the test fails if the other thread never writes its answer.
    bool qSeen = true;
    std::thread other([&] { qSeen = tqlayout::qLayoutThreadStateInstalled(); });
    // The join makes the other thread's write visible before it is read here.
    other.join();
    EXPECT_FALSE(qSeen);
    EXPECT_TRUE(tqlayout::qLayoutThreadStateInstalled());
}

// Any one of the seven solver variables set by a caller counts as an installation; the
// allocation-failure count does not.
TEST(LayoutThreadScopes, AnySingleVariableCountsAsInstalled) {
    TqLayoutRuleProfile rules;
    tqlayout::TqSearchDeadline deadline;
    tqlayout::TqShapeProbeLedger ledger;
    tqlayout::TqShapeProposalPolicy policy;
    TqLayoutProfile profileRecord;
    TqLayoutProfile* profile = &profileRecord;
    // Each setter writes one variable directly, without a scope. The clearance is set to -1, so a
    // negative value must count as installed too.
    const std::function<void(bool)> setters[] = {
        [&](bool on) { tqlayout::gpLayoutProfile = on ? profile : nullptr; },
        [&](bool on) { tqlayout::gMinimumMoldToMoldClearanceUm = on ? -1 : 0; },
        [&](bool on) { tqlayout::gAllowOverhangWithinEnvelope = on; },
        [&](bool on) { tqlayout::gpShapeProbeLedger = on ? &ledger : nullptr; },
        [&](bool on) { tqlayout::gpShapeCandidateGateProfile = on ? &rules : nullptr; },
        [&](bool on) { tqlayout::gpShapeCandidateGateDeadline = on ? &deadline : nullptr; },
        [&](bool on) { tqlayout::gpShapeProposalPolicy = on ? &policy : nullptr; },
    };
    for (std::size_t i = 0; i < std::size(setters); ++i) {
        setters[i](true);
        EXPECT_TRUE(tqlayout::qLayoutThreadStateInstalled()) << "variable " << i;
        // Switching the variable off again keeps the next iteration a test of one variable alone.
        setters[i](false);
        EXPECT_FALSE(tqlayout::qLayoutThreadStateInstalled()) << "variable " << i;
    }
    ++gLayoutAllocationFailureCount;
    EXPECT_FALSE(tqlayout::qLayoutThreadStateInstalled());
}

}  // namespace
}  // namespace layout_thread_scopes_test
