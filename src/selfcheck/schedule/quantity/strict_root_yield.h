#pragma once
// How strictly the problem reader takes a mold's stated "yield" and how well a refused one stays
// isolated. Twenty-four malformed yields, each with and without a minimum on the order, must each
// give exactly one MOLD_YIELD_INVALID with the sentence of the member at fault and the mold as
// reference, and leave the mold at 1000 tenths and not stated, its parts per cycle and the job's
// target as read; seven well-formed good percents under each of the four bases must be accepted
// and stored in whole tenths. Catches nothing: a reader's exception ends the scenario.
#include "devtools/expect_checks.h"

namespace zarncli {

void oExpectStrictRootYield(TqCliErrorList& errors);

}  // namespace zarncli
