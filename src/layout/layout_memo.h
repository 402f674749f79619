#pragma once
// The process-wide layout memo: its byte budget, charge factor and counters. Stored solve
// results join this record when the solver lands; until then nothing is ever stored, so the
// counters other than the budget, the factor and the values derived from them stay 0.
#include <cstdint>
#include <string>

// Sets the budget and charge factor. A budget of 0 switches the memo off. With a new budget
// that is not 0 and an unchanged factor the store is trimmed to fit; otherwise it is dropped.
void oSetLayoutMemoBudget(std::uint64_t budgetBytes, std::uint64_t chargeFactor);

// The counters as one JSON object without white space, read together.
std::string gLayoutMemoCountersJson();
