#pragma once
// The orientation wire suite's first two tests, and the small layout case they and the blocked
// solve share. The carrier test holds an exact 30-degree heading in the per-heading counters,
// the permitted-orientation list and manual rotation, and proves the angle maker's refusals;
// the boundary test reads a 30-degree begin placement from a version 3 case, refuses malformed
// angle members, and writes and reads back a result with 30-degree footprints.
#include <string>
#include <string_view>

#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// One straight 2600 mm arm and one box mold "Q31 Mold" begun on the upper spider, with the
// given angle member inserted unchecked into the begin placement (so that a malformed member
// reaches the reader as it is). Compact JSON.
std::string gQ31LayoutCaseJson(std::string_view angleMember);

TqCliLayoutTestResult gD1GeneralAngleCarrierTest();
TqCliLayoutTestResult gD2V3AngleBoundaryTest();

}  // namespace zarncli
