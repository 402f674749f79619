#pragma once
// Netting: the declared products and orders, checked against one another and against the
// production log's lines in force, netted through the product quantity state into the jobs
// still to make and the netting record, one line per order and one per product. A bad
// reference or quantity never throws: it ends the derivation with one diagnostic.
#include <vector>

#include "scheduler/problem/demand_records.h"
#include "scheduler/problem/diagnostics.h"

struct TzProblem;

struct TzNettingDerivation {
    std::vector<TzJob> jobs;  // order jobs in order-list order, then stock jobs in product order
    TzNettingRecord netting;
    std::vector<TzDiagnostic> diagnostics;  // empty, or the one fault that ended the derivation

    bool operator==(const TzNettingDerivation&) const = default;
};

TzNettingDerivation gNettingDerivation(const TzProblem& problem);
