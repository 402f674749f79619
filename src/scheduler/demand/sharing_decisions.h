#pragma once
// The mold-sharing decisions: may a mold run on a machine (eligibility), may two molds ride on
// one arm of a machine (pair), may a whole load ride on one arm (group). Each decision runs the
// profile's rules of its own stage in list order; warn rules only warn, the first failing
// reject rule refuses, and at the pair stage historical evidence may be required or may
// override rules marked for it. Decisions read only the resolved attribute maps and the
// historical pair index, so they never parse or resolve anything.
#include <cstdint>
#include <string>
#include <vector>

#include "scheduler/problem/problem.h"
#include "scheduler/solve/load_key.h"

// The outcome of one rule on one question; the rule fails when it applies and did not pass.
struct TzSharingRuleOutcome {
    bool qApplies = false;
    bool qPassed = true;
    TzSharingExplanation explanation;
};

struct TzSharingDecision {
    bool qAllowed = true;
    std::wstring reasonCode;
    TzSharingExplanation explanation;
    std::wstring declaredReasonCode;  // what the declared rules alone would have refused with
    std::vector<TzSharingExplanation> warnings;
    std::vector<TzSharingExplanation> practicedOverrides;
};

enum class TzSharingStage : std::int32_t { Eligibility = 0, Pair = 1, Group = 2 };

TzSharingDecision gSharingEligibilityDecision(const TzProblem& problem, const std::wstring& moldId,
                                              const std::wstring& machineId);
bool qMoldEligibleForMachine(const TzProblem& problem, const std::wstring& moldId, const std::wstring& machineId);
TzSharingDecision gSharingPairDecision(const TzProblem& problem, const std::wstring& firstMoldId,
                                       const std::wstring& secondMoldId, const std::wstring& machineId);
TzSharingDecision gSharingGroupDecision(const TzProblem& problem, const std::vector<TzMoldQty>& load,
                                        const std::wstring& machineId);
// Stage 0 eligibility (first entry), 1 pair (first and last entries), 2 group (whole load).
TzSharingDecision gSharingStagedDecision(const TzProblem& problem, std::int32_t stage,
                                         const std::vector<TzMoldQty>& load, const std::wstring& machineId);

TzSharingRuleOutcome gSharingEligibilityOutcome(const TzProblem& problem, const TzSharingRule& rule,
                                                const std::wstring& moldId, const std::wstring& machineId);
TzSharingRuleOutcome gSharingPairOutcome(const TzProblem& problem, const TzSharingRule& rule,
                                         const std::wstring& firstMoldId, const std::wstring& secondMoldId,
                                         const std::wstring& machineId);
TzSharingRuleOutcome gSharingGroupOutcome(const TzProblem& problem, const TzSharingRule& rule,
                                          const std::vector<TzMoldQty>& load, const std::wstring& machineId);
// By the rule's own stage; an empty load gives a rule that does not apply.
TzSharingRuleOutcome gSharingRuleOutcome(const TzProblem& problem, const TzSharingRule& rule,
                                         const std::vector<TzMoldQty>& load, const std::wstring& machineId);

// An empty scope attribute puts every owner in scope, a null map included.
bool qSharingRuleInScope(const TzSharingRule& rule, const TzAttributeMap* attributes);
bool qTextInVector(const std::vector<std::wstring>& texts, const std::wstring& text);
TzSharingOperand gSharingMoldOperand(const std::wstring& moldId, const TzAttributeValue* value);
TzSharingExplanation gSharingExplanationBase(const TzSharingRule& rule, const std::wstring& machineId,
                                             const std::vector<std::wstring>& molds);
// The planner's category of a sharing refusal.
std::wstring gSharingPlannerReasonCode(TzSharingRuleKind kind);
// Evidence for the machine, else evidence recorded without a machine; null when none.
const TzHistoricalCompatibilityPair* gHistoricalPairEvidence(const TzProblem& problem, const std::wstring& firstMoldId,
                                                             const std::wstring& secondMoldId,
                                                             const std::wstring& machineId);

// The resolved map of a mold or machine, or null. The resolved owners are kept in ascending
// id order by the attribute resolution, so the owner is found by a binary search.
const TzAttributeMap* gResolvedMoldAttributes(const TzProblem& problem, const std::wstring& moldId);
const TzAttributeMap* gResolvedMachineAttributes(const TzProblem& problem, const std::wstring& machineId);
