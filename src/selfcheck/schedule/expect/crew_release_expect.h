#pragma once
// The crew releases that a schedule candidate persists, against the top-level "crewReleases" rows
// of an expectation object (position by position), and the mold each "selectedLoads" row expects
// on one arm in one cycle of one machine day (no mold: the arm carries no load there).
#include <string_view>

#include "devtools/expect_checks.h"
#include "scheduler/solve/schedule_candidates.h"

namespace zarncli {

// Nothing without a top-level "crewReleases" member; otherwise the count under "persisted crew
// decision count", then each pair's texts under their keys and a stated afterCycle. A member
// that is no array throws "json key has wrong value type: crewReleases".
void oExpectCrewReleases(std::string_view expectText, const TzFactoryScheduleCand& candidate, TqCliErrorList& errors);

// One failure "selected load <machineId>|<armId>|<cycleIndex>" (expected true, got false) per row
// whose arm load is not as stated.
void oExpectSelectedLoads(std::string_view expectText, const TzFactoryScheduleCand& candidate, TqCliErrorList& errors);

}  // namespace zarncli
