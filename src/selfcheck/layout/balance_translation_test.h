#pragma once
// The rigid balance translation of a finished layout, checked on two molds of 90 and 10 kg in
// four runs (native and shape-backed, each once with room to centre the load and once stopped
// by the envelope): it must improve the balance, reach the centre when there is room, stop at
// the fit circle or the 3D shapes when there is not, and keep every relative position, mold
// identity and angle.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "rigid balance translation preserves spacing and respects native and shape envelopes".
// Sets the clearance and overhang rule on the thread for its runs and puts both back.
TqCliLayoutTestResult gLayoutBalanceTranslationTest();

}  // namespace zarncli
