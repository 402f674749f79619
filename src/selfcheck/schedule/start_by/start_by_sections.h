#pragma once
// The bodies of the start-by suite's sections, in the suite's order; each appends one line per
// failed check and lets a standard exception end it (an empty report list read for its first
// row throws std::out_of_range "vector").
#include "devtools/expect_checks.h"

namespace zarncli {

// The one-arm day rate: copies x parts per cycle x cycle slots, exact at 12884901882 and
// saturated at 9007199254740991, alone and as the earlier of two days needed.
void oStartBySaturatesWideRates(TqCliErrorList& errors);
// 2026-02-30 is a day as written; a date not written YYYY-MM-DD withholds every row.
void oStartByDateShape(TqCliErrorList& errors);
// A higher rate and an assumed fit on a day the walk never reaches change nothing.
void oStartByVisitedDaysOnly(TqCliErrorList& errors);
// An unknown product and a mold without height each withhold every owner's row.
void oStartByWholeProblemValidation(TqCliErrorList& errors);
// Owners Z, A, M are reported in that order with their own planned starts.
void oStartByDeclarationOrder(TqCliErrorList& errors);

// The two salvage probes: a partial arm load that certifies the refused plate, and one that
// goes on past the witness.
void oStartBySalvageRefusedPlate(TqCliErrorList& errors);
void oStartBySalvageBeyondWitness(TqCliErrorList& errors);

}  // namespace zarncli
