#pragma once
// What a schedule case's problem itself declares before anything is solved: the carrier opening
// states of dated machine days (which carrier stands open at which station, in which shot state,
// when the day begins) and the mold cycle recipes the problem resolves for a mold on a machine.
// Read from the case's expect object ("openingDays", "resolvedMoldCycles") and the case's
// problem only, never from an answer.
#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"

namespace zarncli {

// For each "openingDays" entry: its machine day ("openingDays: expected dated machine is
// missing" without one), the number of opening states ("openingDays.carrierOpeningStates.size")
// and, position by position, "opening.carrierId", "opening.stationId" and
// "opening.openingShotState" (an absent member expects empty text). An entry of an existing day
// without a "carrierOpeningStates" array throws the scanner's "missing json key: " or "json key
// has wrong value type: " and the name. Then each "resolvedMoldCycles" entry goes through the
// resolved-mold-cycle check, its labels beginning "resolvedMoldCycle.".
void oExpectOpeningContract(const TqCliScheduleCase& scheduleCase, TqCliErrorList& failures);

}  // namespace zarncli
