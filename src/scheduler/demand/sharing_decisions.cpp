/*
 * Decides whether a mold may run on a machine and whether molds may share a load, in three stages:
 * mold against machine, first mold against last, and counts over the whole load. The decision
 * functions go through gDecide, which runs the profile's rules of one stage in their stored order
 * and weighs failures against the compatibility strategy and the historical evidence. The outcome
 * functions judge a single rule and explain a failure. All of this reads the resolved owners and
 * the pair index, so oResolveSharingAttributes must have run on the problem's current data.
 */
#include "scheduler/demand/sharing_decisions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "scheduler/demand/sharing_attributes.h"

namespace {

// The owners must be in ascending id order, as oResolveSharingAttributes leaves them; in an
// unsorted list an existing owner could be missed and treated as having no attributes. The pointer
// is valid only until the owners are rebuilt.
const TzAttributeMap* gOwnerAttributes(const std::vector<TzAttributeOwner>& owners, const std::wstring& ownerId) {
    const auto it =
        std::lower_bound(owners.begin(), owners.end(), ownerId,
                         [](const TzAttributeOwner& owner, const std::wstring& id) { return owner.ownerId < id; });
    return it != owners.end() && it->ownerId == ownerId ? &it->attributes : nullptr;
}

// A kind not named here is judged as a pair rule, so a new kind that looks at the machine or at
// the whole load needs a case of its own.
TzSharingStage gRuleStage(TzSharingRuleKind kind) {
    switch (kind) {
        case TzSharingRuleKind::MachineEligibility: return TzSharingStage::Eligibility;
        case TzSharingRuleKind::MaximumCountPerArm: return TzSharingStage::Group;
        default: return TzSharingStage::Pair;
    }
}

// The text that scope and allowed pairs compare: enum text, number text, "yes" / "no".
std::wstring gComparedText(const TzAttributeValue& value) { return gSharingAttributeValueText(value); }

// Pairs are unordered, so a listed (A, B) also allows B with A. Equal values get no special
// treatment: two molds that both hold A need (A, A) in the list.
bool qAllowedPair(const TzSharingRule& rule, const std::wstring& first, const std::wstring& second) {
    for (const auto& [p, q] : rule.pairs) {
        if ((p == first && q == second) || (p == second && q == first)) return true;
    }
    return false;
}

TzSharingRuleOutcome gFailed(TzSharingExplanation explanation) {
    TzSharingRuleOutcome outcome;
    outcome.qApplies = true;
    outcome.qPassed = false;
    outcome.explanation = std::move(explanation);
    return outcome;
}

TzSharingRuleOutcome gApplied(bool qPassed) {
    TzSharingRuleOutcome outcome;
    outcome.qApplies = true;
    outcome.qPassed = qPassed;
    return outcome;
}

TzSharingRuleOutcome gEligibilityOutcome(const TzSharingRule& rule, const std::wstring& moldId,
                                         const TzAttributeMap* moldMap, const std::wstring& machineId,
                                         const TzAttributeMap* machineMap);
TzSharingRuleOutcome gPairOutcome(const TzSharingRule& rule, const std::wstring& firstMoldId,
                                  const TzAttributeMap* firstMap, const std::wstring& secondMoldId,
                                  const TzAttributeMap* secondMap, const std::wstring& machineId);

// The shared core of the three decisions: the load is only read where the group stage needs
// it, so the eligibility and pair decisions never build one.
TzSharingDecision gDecide(const TzProblem& problem, TzSharingStage stage, const std::wstring& firstMoldId,
                          const std::wstring& lastMoldId, const std::vector<TzMoldQty>* load,
                          const std::wstring& machineId) {
    // The code below only ever sets qAllowed to false, so the record's default stands when nothing
    // rejects.
    TzSharingDecision decision;
    const TzCompatibilityStrategy strategy = problem.scheduleRuleProfile.compatibilityStrategy;
    const bool qPairStage = stage == TzSharingStage::Pair;
    // A mold is not tested against itself: the default decision goes back before any rule or
    // evidence is read.
    if (qPairStage && firstMoldId == lastMoldId) return decision;

    const bool qHistorical = qPairStage && strategy == TzCompatibilityStrategy::HistoricalPractice;
    const bool qHybrid = qPairStage && strategy == TzCompatibilityStrategy::Hybrid;
    const TzHistoricalCompatibilityPair* evidence =
        qHistorical || qHybrid ? gHistoricalPairEvidence(problem, firstMoldId, lastMoldId, machineId) : nullptr;
    // Under HistoricalPractice a rule that permits it may be overridden even without evidence,
    // because missing evidence rejects the pair at the end anyway. Under Hybrid the override needs
    // evidence, and without it the rules decide alone. Outside the pair stage, or with another
    // strategy, nothing is overridden.
    const bool qMayOverride = qHistorical || (qHybrid && evidence != nullptr);

    // Every rule of the stage reads the same owners, so they are found once.
    const bool qEligibilityStage = stage == TzSharingStage::Eligibility;
    // The group stage gets no map here, since gSharingGroupOutcome looks up each entry of the load
    // itself.
    const TzAttributeMap* firstMap =
        stage == TzSharingStage::Group ? nullptr : gOwnerAttributes(problem.resolvedMoldAttributeOwners, firstMoldId);
    const TzAttributeMap* lastMap =
        qPairStage ? gOwnerAttributes(problem.resolvedMoldAttributeOwners, lastMoldId) : nullptr;
    const TzAttributeMap* machineMap =
        qEligibilityStage ? gOwnerAttributes(problem.resolvedMachineAttributeOwners, machineId) : nullptr;

    const TzSharingRule* deciding = nullptr;
    TzSharingExplanation decidingExplanation;
    for (const TzSharingRule& rule : problem.scheduleRuleProfile.sharingRules) {
        if (gRuleStage(rule.kind) != stage) continue;
        TzSharingRuleOutcome outcome;
        switch (stage) {
            case TzSharingStage::Eligibility:
                outcome = gEligibilityOutcome(rule, firstMoldId, firstMap, machineId, machineMap);
                break;
            case TzSharingStage::Pair:
                outcome = gPairOutcome(rule, firstMoldId, firstMap, lastMoldId, lastMap, machineId);
                break;
            // The load is dereferenced here, so a call for the group stage must pass one; the
            // other stages may pass null.
            case TzSharingStage::Group: outcome = gSharingGroupOutcome(problem, rule, *load, machineId); break;
        }
        if (!outcome.qApplies || outcome.qPassed) continue;
        // A warning does not block and does not set the declared reason. Warnings of rules that
        // come after the rejecting one are not collected, because the loop ends there.
        if (rule.effect == TzSharingEffect::Warn) {
            decision.warnings.push_back(std::move(outcome.explanation));
            continue;
        }
        // Keeps the reason of the first failed rule that is not a warning, even when that failure
        // is then overridden, so the result still shows what the rules alone would have said.
        if (decision.declaredReasonCode.empty()) decision.declaredReasonCode = rule.reasonCode;
        // The loop goes on after an override, as a later rule without practicedOverride can still
        // reject the pair.
        if (qMayOverride && rule.practicedOverride) {
            decision.practicedOverrides.push_back(std::move(outcome.explanation));
            continue;
        }
        deciding = &rule;
        decidingExplanation = std::move(outcome.explanation);
        break;
    }

    // Missing evidence takes precedence over a rejecting rule: the reason code names the evidence
    // and no explanation is set, while warnings and the declared reason stay. Both rejecting
    // branches clear the overrides, so only an allowed decision lists them.
    if (qHistorical && evidence == nullptr) {
        decision.qAllowed = false;
        decision.reasonCode = L"historical_evidence_missing";
        decision.practicedOverrides.clear();
    } else if (deciding != nullptr) {
        decision.qAllowed = false;
        decision.reasonCode = deciding->reasonCode;
        decision.explanation = std::move(decidingExplanation);
        decision.practicedOverrides.clear();
    }
    return decision;
}

// A named empty string, so that references can bind to it without a temporary. It also serves as
// the machine id when looking for evidence that names no machine.
const std::wstring kNoMold;

}  // namespace

const TzAttributeMap* gResolvedMoldAttributes(const TzProblem& problem, const std::wstring& moldId) {
    return gOwnerAttributes(problem.resolvedMoldAttributeOwners, moldId);
}

const TzAttributeMap* gResolvedMachineAttributes(const TzProblem& problem, const std::wstring& machineId) {
    return gOwnerAttributes(problem.resolvedMachineAttributeOwners, machineId);
}

// A rule without a scope attribute covers every mold, even one with no attributes. Otherwise the
// mold must hold the attribute and its text must be listed exactly; a flag is matched as yes or
// no.
bool qSharingRuleInScope(const TzSharingRule& rule, const TzAttributeMap* attributes) {
    if (rule.scopeAttribute.empty()) return true;
    const TzAttributeValue* value = gSharingAttribute(attributes, rule.scopeAttribute);
    return value != nullptr && qTextInVector(rule.scopeValues, gComparedText(*value));
}

bool qTextInVector(const std::vector<std::wstring>& texts, const std::wstring& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TzSharingOperand gSharingMoldOperand(const std::wstring& moldId, const TzAttributeValue* value) {
    TzSharingOperand operand;
    operand.moldId = moldId;
    operand.qPresent = value != nullptr;
    if (value != nullptr) operand.value = *value;
    return operand;
}

TzSharingExplanation gSharingExplanationBase(const TzSharingRule& rule, const std::wstring& machineId,
                                             const std::vector<std::wstring>& molds) {
    TzSharingExplanation explanation;
    explanation.qExplained = true;
    explanation.ruleId = rule.ruleId;
    explanation.kind = rule.kind;
    explanation.effect = rule.effect;
    explanation.attribute = rule.attribute;
    explanation.machineId = machineId;
    explanation.molds = molds;
    return explanation;
}

// A failed count rule gets the same planner reason as an incompatible pair; only machine rules
// have their own.
std::wstring gSharingPlannerReasonCode(TzSharingRuleKind kind) {
    return kind == TzSharingRuleKind::MachineEligibility ? L"machine_eligibility_limited" : L"same_spider_incompatible";
}

// Evidence for this very machine is tried first, then evidence recorded without a machine, so a
// general pair holds on every machine and a specific one wins over it. For molds B and A the key
// holds A before B, the order in which oResolveSharingAttributes stores it.
const TzHistoricalCompatibilityPair* gHistoricalPairEvidence(const TzProblem& problem, const std::wstring& firstMoldId,
                                                             const std::wstring& secondMoldId,
                                                             const std::wstring& machineId) {
    const bool qFirstLesser = firstMoldId <= secondMoldId;
    const std::wstring& lesser = qFirstLesser ? firstMoldId : secondMoldId;
    const std::wstring& greater = qFirstLesser ? secondMoldId : firstMoldId;
    const auto find = [&](const std::wstring& machine) -> const TzHistoricalCompatibilityPair* {
        const auto it = problem.historicalPairIndex.find(TzHistoricalPairKey{machine, lesser, greater});
        if (it == problem.historicalPairIndex.end()) return nullptr;
        const std::size_t index = static_cast<std::size_t>(it->second);
        // Catches an index left from a longer pair list; a negative index turns into a huge size_t
        // and is caught too. A reordered list would go unnoticed, so the index must be rebuilt
        // whenever the pairs change.
        if (index >= problem.historicalCompatibilityPairs.size())
            throw std::logic_error("historical pair index points past the pairs");
        return &problem.historicalCompatibilityPairs[index];
    };
    if (!machineId.empty()) {
        if (const TzHistoricalCompatibilityPair* pair = find(machineId)) return pair;
    }
    return find(kNoMold);
}

TzSharingRuleOutcome gSharingEligibilityOutcome(const TzProblem& problem, const TzSharingRule& rule,
                                                const std::wstring& moldId, const std::wstring& machineId) {
    return gEligibilityOutcome(rule, moldId, gResolvedMoldAttributes(problem, moldId), machineId,
                               gResolvedMachineAttributes(problem, machineId));
}

TzSharingRuleOutcome gSharingPairOutcome(const TzProblem& problem, const TzSharingRule& rule,
                                         const std::wstring& firstMoldId, const std::wstring& secondMoldId,
                                         const std::wstring& machineId) {
    return gPairOutcome(rule, firstMoldId, gResolvedMoldAttributes(problem, firstMoldId), secondMoldId,
                        gResolvedMoldAttributes(problem, secondMoldId), machineId);
}

namespace {

TzSharingRuleOutcome gEligibilityOutcome(const TzSharingRule& rule, const std::wstring& moldId,
                                         const TzAttributeMap* moldMap, const std::wstring& machineId,
                                         const TzAttributeMap* machineMap) {
    if (!qSharingRuleInScope(rule, moldMap)) return {};
    const TzAttributeValue* moldValue = gSharingAttribute(moldMap, rule.attribute);
    // A mold that states no requirement is not restricted, whatever the rule's missing setting
    // says.
    if (moldValue == nullptr) return {};

    const TzAttributeValue* machineValue = gSharingAttribute(machineMap, rule.machineAttribute);
    bool qPassed = false;
    // A machine without the compared attribute fails, since qPassed starts as false. With AtLeast,
    // a mold that asks for 300 passes on 300 and 350 and fails on 299.
    if (machineValue != nullptr) {
        qPassed = rule.comparison == TzSharingComparison::AtLeast
                      ? machineValue->number >= moldValue->number
                      : qSharingAttributeValuesEqual(*moldValue, *machineValue);
    }
    if (qPassed) return gApplied(true);

    TzSharingExplanation explanation = gSharingExplanationBase(rule, machineId, {moldId});
    explanation.unit = moldValue->unit;
    explanation.machineAttribute = rule.machineAttribute;
    explanation.comparison = rule.comparison == TzSharingComparison::AtLeast ? L"atLeast" : L"equals";
    explanation.operands.push_back(gSharingMoldOperand(moldId, moldValue));
    TzSharingOperand machineOperand;
    machineOperand.machineId = machineId;
    machineOperand.qPresent = machineValue != nullptr;
    if (machineValue != nullptr) machineOperand.value = *machineValue;
    explanation.operands.push_back(std::move(machineOperand));
    return gFailed(std::move(explanation));
}

TzSharingRuleOutcome gPairOutcome(const TzSharingRule& rule, const std::wstring& firstMoldId,
                                  const TzAttributeMap* firstMap, const std::wstring& secondMoldId,
                                  const TzAttributeMap* secondMap, const std::wstring& machineId) {
    // Both molds must be in scope; the rule says nothing about a mold in scope next to one outside
    // it.
    if (!qSharingRuleInScope(rule, firstMap) || !qSharingRuleInScope(rule, secondMap)) return {};
    const TzAttributeValue* a = gSharingAttribute(firstMap, rule.attribute);
    const TzAttributeValue* b = gSharingAttribute(secondMap, rule.attribute);

    // A missing operand is still listed, marked as not present, so the explanation always shows
    // both molds in call order.
    const auto explain = [&](const std::wstring& missing, const std::wstring& unit) {
        TzSharingExplanation explanation = gSharingExplanationBase(rule, machineId, {firstMoldId, secondMoldId});
        explanation.missing = missing;
        explanation.unit = unit;
        explanation.operands.push_back(gSharingMoldOperand(firstMoldId, a));
        explanation.operands.push_back(gSharingMoldOperand(secondMoldId, b));
        if (rule.kind == TzSharingRuleKind::MaximumDelta) {
            explanation.qToleranceStated = true;
            explanation.tolerance = rule.tolerance;
        }
        return gFailed(std::move(explanation));
    };

    static const TzAttributeValue kEmptyEnum = gSharingEnumAttribute(L"");
    std::wstring missing;
    // One absent value is enough: with Pass the rule does not apply, with Reject it fails. AsEmpty
    // compares an empty enum text instead, so under SameValue two absent values match, while an
    // absent value and a number differ in kind and fail.
    if (a == nullptr || b == nullptr) {
        switch (rule.missing) {
            case TzSharingMissing::Pass: return {};
            case TzSharingMissing::Reject:
                return explain(L"reject", a != nullptr ? a->unit : b != nullptr ? b->unit : L"");
            case TzSharingMissing::AsEmpty: missing = L"asEmpty"; break;
        }
    }
    const TzAttributeValue& first = a != nullptr ? *a : kEmptyEnum;
    const TzAttributeValue& second = b != nullptr ? *b : kEmptyEnum;

    bool qPassed = false;
    switch (rule.kind) {
        case TzSharingRuleKind::SameValue: qPassed = qSharingAttributeValuesEqual(first, second); break;
        // Both values must be numbers, so an absent value taken as empty fails. With a tolerance
        // of 2, the values 6 and 8 pass, and 6 and 8.5 fail.
        case TzSharingRuleKind::MaximumDelta:
            qPassed = first.kind == TzAttributeKind::Number && second.kind == TzAttributeKind::Number &&
                      gAbsDouble(first.number - second.number) <= rule.tolerance;
            break;
        case TzSharingRuleKind::AllowedPairs:
            qPassed = qAllowedPair(rule, gComparedText(first), gComparedText(second));
            break;
        // gDecide and gSharingRuleOutcome send these kinds to other stages, so they get here only
        // through a direct call of gSharingPairOutcome, and then fail.
        case TzSharingRuleKind::MachineEligibility:
        case TzSharingRuleKind::MaximumCountPerArm: qPassed = false; break;
    }
    if (qPassed) return gApplied(true);
    return explain(missing, !first.unit.empty() ? first.unit : second.unit);
}

}  // namespace

// Adds up quantities, not entries, over the molds in scope. With a count of 2, a load of 2 flagged
// pieces and 1 unflagged piece passes, and 3 flagged pieces fail. When no entry is in scope, as
// with an empty load, the rule does not apply.
TzSharingRuleOutcome gSharingGroupOutcome(const TzProblem& problem, const TzSharingRule& rule,
                                          const std::vector<TzMoldQty>& load, const std::wstring& machineId) {
    std::int64_t counted = 0;
    std::vector<std::wstring> inScope;
    std::vector<std::wstring> missingMolds;
    for (const TzMoldQty& entry : load) {
        const TzAttributeMap* map = gResolvedMoldAttributes(problem, entry.moldId);
        if (!qSharingRuleInScope(rule, map)) continue;
        inScope.push_back(entry.moldId);
        if (rule.attribute.empty()) {
            counted += entry.qty;
            continue;
        }
        const TzAttributeValue* value = gSharingAttribute(map, rule.attribute);
        // Under Reject a missing value fails the rule however small the count. Under the other
        // settings it merely adds nothing, as do a false flag and a value that is not a flag.
        if (value == nullptr) {
            if (rule.missing == TzSharingMissing::Reject) missingMolds.push_back(entry.moldId);
        } else if (value->kind == TzAttributeKind::Flag && value->qFlag) {
            counted += entry.qty;
        }
    }
    if (inScope.empty()) return {};
    if (missingMolds.empty() && counted <= rule.count) return gApplied(true);

    TzSharingExplanation explanation = gSharingExplanationBase(rule, machineId, inScope);
    explanation.counted = counted;
    explanation.count = rule.count;
    explanation.loadKey = gLoadKey(load);
    explanation.missingMolds = std::move(missingMolds);
    return gFailed(std::move(explanation));
}

// Judges one rule without strategy or evidence. Eligibility reads only the first entry, and the
// pair stage only the first and the last. Unlike gDecide it has no shortcut for equal ids: a load
// of one mold is compared with itself, and an AllowedPairs rule can fail it.
TzSharingRuleOutcome gSharingRuleOutcome(const TzProblem& problem, const TzSharingRule& rule,
                                         const std::vector<TzMoldQty>& load, const std::wstring& machineId) {
    if (load.empty()) return {};
    switch (gRuleStage(rule.kind)) {
        case TzSharingStage::Eligibility:
            return gSharingEligibilityOutcome(problem, rule, load.front().moldId, machineId);
        case TzSharingStage::Group: return gSharingGroupOutcome(problem, rule, load, machineId);
        case TzSharingStage::Pair:
            return gSharingPairOutcome(problem, rule, load.front().moldId, load.back().moldId, machineId);
    }
    return {};
}

TzSharingDecision gSharingEligibilityDecision(const TzProblem& problem, const std::wstring& moldId,
                                              const std::wstring& machineId) {
    // The eligibility stage reads only the first mold id, so the same id fills both places.
    return gDecide(problem, TzSharingStage::Eligibility, moldId, moldId, nullptr, machineId);
}

bool qMoldEligibleForMachine(const TzProblem& problem, const std::wstring& moldId, const std::wstring& machineId) {
    return gSharingEligibilityDecision(problem, moldId, machineId).qAllowed;
}

TzSharingDecision gSharingPairDecision(const TzProblem& problem, const std::wstring& firstMoldId,
                                       const std::wstring& secondMoldId, const std::wstring& machineId) {
    return gDecide(problem, TzSharingStage::Pair, firstMoldId, secondMoldId, nullptr, machineId);
}

TzSharingDecision gSharingGroupDecision(const TzProblem& problem, const std::vector<TzMoldQty>& load,
                                        const std::wstring& machineId) {
    return gSharingStagedDecision(problem, 2, load, machineId);
}

TzSharingDecision gSharingStagedDecision(const TzProblem& problem, std::int32_t stage,
                                         const std::vector<TzMoldQty>& load, const std::wstring& machineId) {
    // The number is cast straight to TzSharingStage, and gSharingGroupDecision passes 2 for the
    // group stage, so the enum's values must keep their order.
    if (stage < 0 || stage > 2) throw std::logic_error("sharing stage must be 0, 1 or 2");
    // An empty load gives two empty ids. The pair stage then returns at once because they are
    // equal, and the other stages find no rule that applies, so the default decision comes back.
    const std::wstring& first = load.empty() ? kNoMold : load.front().moldId;
    const std::wstring& last = load.empty() ? kNoMold : load.back().moldId;
    return gDecide(problem, static_cast<TzSharingStage>(stage), first, last, &load, machineId);
}
