#pragma once
// The smallest problems on which the quantity and yield suites examine a job's quantities, and
// the one text form in which they compare two scores. The quantity test problem is the sharing
// suites' one-day problem (machine TQ-1 with arm A1 on 2026-06-25, product P1 on mold M1) with
// one mold and one order whose quantities, parts per cycle and copies the caller chooses. Both
// builders read their document through the scheduler problem reader, so every caller meets the
// reader's own checks; whatever it throws passes through, and its declaration issues stay in the
// problem.
#include <string>
#include <string_view>

#include "scheduler/demand/schedule_score.h"
#include "scheduler/problem/problem.h"

namespace zarncli {

// Order J1 for `orderedQty` pieces of P1 due 2026-06-25 with priority 80; a negative `minQty` or
// `maxQty` leaves that member out (not stated), 0 and above states it. Mold M1 makes
// `partsPerCycle` pieces a cycle and has `moldCopies` copies (M1-1, M1-2, ...; none below 1). The
// ordered quantity and the parts per cycle are written as given, a negative value included. After
// reading, the first machine day's cycle slot count becomes `cycleSlotCount`, whatever the reader
// would have said of it; nothing derived from the day is worked out again.
TzProblem gQuantityTestProblem(int orderedQty, int minQty, int maxQty, int partsPerCycle, int moldCopies,
                               int cycleSlotCount);

// Opens 2026-06-26 to the plan: the last date moves to it, and a copy of the first machine day
// dated on it is appended.
void oAddQuantityTestSecondDay(TzProblem& problem);

// The mold list and the order list of that problem, as its document carries them.
std::string gQuantityTestMoldsText(int partsPerCycle, int moldCopies);
std::string gQuantityTestOrdersText(int orderedQty, int minQty, int maxQty);

// The score as the developer commands print it: one JSON object without white space. Two scores
// give one text exactly when every printed field is equal.
std::wstring gQuantityScoreText(const TzScore& score);

// Mold M1 (one copy, four parts a cycle) stating `yieldText` raw as its "yield", and order J1 for
// 100 pieces of P1, with "minQty" 100 when `withMinimum`.
TzProblem gYieldTestProblem(std::string_view yieldText, bool withMinimum);
std::string gYieldTestMoldsText(std::string_view yieldText);
std::string gYieldTestOrdersText(bool withMinimum);

}  // namespace zarncli
