/*
 * Composes each guard from single-variable scopes, which are set in member order and restored in
 * reverse. Arguments taken by reference or pointer are installed as addresses, so they must
 * outlive the guard.
 */
#include "layout/options/layout_thread_scopes.h"

#include "layout/options/layout_options.h"

namespace tqlayout {

TqLayoutRuleScope::TqLayoutRuleScope(const TqLayoutRuleProfile& rules)
    : clearance_(gMinimumMoldToMoldClearanceUm, gClearanceInForceUm(rules)),
      overhang_(gAllowOverhangWithinEnvelope, rules.qAllowOverhangWithinEnvelope) {}

// An unprofiled run installs null, which also keeps its counts out of an outer run's profile until
// the scope ends.
TqPortfolioScope::TqPortfolioScope(const TqLayoutOptions& options, TqLayoutProfile& runProfile)
    : profile_(gpLayoutProfile, options.searchProfile.qProfile ? &runProfile : nullptr), rules_(options.ruleProfile) {}

TqCoreRunScope::TqCoreRunScope(const TqLayoutRuleProfile& rules, const TqSearchDeadline* deadline)
    : rules_(rules),
      gateProfile_(gpShapeCandidateGateProfile, &rules),
      gateDeadline_(gpShapeCandidateGateDeadline, deadline) {}

TqShapeLaneScope::TqShapeLaneScope(TqShapeProbeLedger& ledger, const TqShapeProposalPolicy& policy)
    : ledger_(gpShapeProbeLedger, &ledger), policy_(gpShapeProposalPolicy, &policy) {}

}  // namespace tqlayout
