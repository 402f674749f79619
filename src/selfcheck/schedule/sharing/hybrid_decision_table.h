#pragma once
// The twenty-case table of the hybrid sharing suite: how the pair decision must decide M1 with
// M2 (or, in one case, M1 with itself) on TQ-1 under each of the compatibility strategies
// declaredRules, historicalPractice and hybrid, for rule lists drawn from the hybrid fixtures'
// catalogue, with and without the recorded pair. Every cell is checked field by field, so one
// run reports every disagreeing cell.
#include <string>
#include <vector>

#include "devtools/expect_checks.h"

namespace zarncli {

// The expected outcome of one decision. An empty explanation rule expects no explanation.
struct TqHybridDecisionExpectation {
    bool qAdmitted = false;
    std::wstring reason;
    std::wstring explanationRule;
    std::wstring declaredReason;
    std::vector<std::wstring> overridden;
    std::vector<std::wstring> warnings;
};

// One row: the rules its problem declares, in order, whether the pair M1/M2 is recorded on TQ-1,
// whether M1 is decided with itself, and the outcome under each strategy.
struct TqHybridDecisionCase {
    std::wstring name;
    std::vector<std::wstring> ruleIds;
    bool qHistoricalPair = false;
    bool qSameMold = false;
    TqHybridDecisionExpectation declaredRules;
    TqHybridDecisionExpectation historicalPractice;
    TqHybridDecisionExpectation hybrid;
};

TqHybridDecisionExpectation gRefusalExpectation(std::wstring reason, std::wstring explanationRule,
                                                std::wstring declaredReason, std::vector<std::wstring> warnings);
// The refusal of historical practice for a pair it has no record of.
TqHybridDecisionExpectation gHistoryMissingExpectation(std::wstring declaredReason, std::vector<std::wstring> warnings);

// The table, C1 to C15 and C17 to C21 (there is no C16), made afresh.
std::vector<TqHybridDecisionCase> gHybridDecisionCases();

// Checks that `cases` holds twenty cases, then every case: its problem validates, and each
// strategy's decision matches the row in seven checks. Throws only what the reader throws.
void oExpectHybridDecisionCases(const std::vector<TqHybridDecisionCase>& cases, TqCliErrorList& errors);
// The same over the suite's own table.
void oExpectHybridDecisionTable(TqCliErrorList& errors);

}  // namespace zarncli
