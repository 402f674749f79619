#pragma once
// The worked case for exact manual angles: four sleeve molds pinned as a frame turned to 65
// degrees on an offset arm leave an opening that the fifth mold, whose catalogue offers only
// 30-degree headings, cannot take in the solver's hands. The solver's under-filled layout
// becomes a user-edit document, and one PlaceInstance at exactly 65000 milli-degrees must
// complete it with a strictly valid, certified assessment that then applies unchanged.
// Builds its fixture afresh, returns one record and catches nothing.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "the 65-degree sleeve is under-filled by catalogue angles and completed by an exact manual angle".
TqCliLayoutTestResult gUserEditExactAngleValueCaseTest();

}  // namespace zarncli
