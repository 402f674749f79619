#pragma once
// Scope guards that install the per-thread layout state for one stretch of solving and put the
// previous values back on every way out, an exception included, so that installations nest:
// an inner solve leaves the outer solve's values as it found them. Each guard must end on the
// thread that made it, which a guard on the stack always does. The allocation-failure count
// is never touched here: it only grows over a thread's life.
#include "layout_state/layout_thread_state.h"
#include "layout_state/solver_settings.h"

namespace tqlayout {

// Saves one per-thread variable, sets it, and restores the saved value when the scope ends.
template <class T>
class TqThreadValueScope {
public:
    TqThreadValueScope(T& variable, T value) : variable_(variable), saved_(variable) { variable_ = value; }
    ~TqThreadValueScope() { variable_ = saved_; }
    TqThreadValueScope(const TqThreadValueScope&) = delete;
    TqThreadValueScope& operator=(const TqThreadValueScope&) = delete;

private:
    T& variable_;
    T saved_;
};

// The clearance in force and the overhang switch of a rule profile: what the centre fit
// installs, and the part every other installer shares.
class TqLayoutRuleScope {
public:
    explicit TqLayoutRuleScope(const TqLayoutRuleProfile& rules);

private:
    TqThreadValueScope<std::int64_t> clearance_;
    TqThreadValueScope<bool> overhang_;
};

// A whole portfolio run: the rules, and the run's own profile as the place to count when the
// search is profiled (nothing is counted otherwise).
class TqPortfolioScope {
public:
    TqPortfolioScope(const TqLayoutOptions& options, TqLayoutProfile& runProfile);

private:
    TqThreadValueScope<TqLayoutProfile*> profile_;
    TqLayoutRuleScope rules_;
};

// One greedy core run or native balance refinement: the rules, and the rule profile and
// deadline the shape gates judge under. A null deadline means none.
class TqCoreRunScope {
public:
    TqCoreRunScope(const TqLayoutRuleProfile& rules, const TqSearchDeadline* deadline);

private:
    TqLayoutRuleScope rules_;
    TqThreadValueScope<const TqLayoutRuleProfile*> gateProfile_;
    TqThreadValueScope<const TqSearchDeadline*> gateDeadline_;
};

// One shape-search lane: its probe ledger and orientation proposal policy.
class TqShapeLaneScope {
public:
    TqShapeLaneScope(TqShapeProbeLedger& ledger, const TqShapeProposalPolicy& policy);

private:
    TqThreadValueScope<TqShapeProbeLedger*> ledger_;
    TqThreadValueScope<const TqShapeProposalPolicy*> policy_;
};

}  // namespace tqlayout
