#pragma once
// The stored-plan fixtures of the case library whose machines turn as a synchronized ring: each
// must still validate and reopen its stored plan unrefused, whatever the engine learned since
// it was written. The sweep counts the fixtures that reopened and the machine days that
// projected to an end, and reports both on one coverage line.
#include <cstdint>

#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"

namespace zarncli {

// What the stored-ring checks add to: the scenario's error list (not copied), the fixtures that
// reopened with a candidate and the timelines of their first candidates that have an end.
struct TqRingParityTally {
    TqCliErrorList& errors;
    std::int64_t fixtures = 0;
    std::int64_t projectedDays = 0;
};

// A stored case on a synchronized-index ring whose name holds neither "k1c1_ring_" nor "k1c2_":
// "<name>: existing stored ring still validates" and, when it does, "<name>: existing stored
// ring still loads" (its plan is not refused); a reopening with a candidate counts the fixture
// and each first-candidate timeline with an end, except the one of TQ-3 on 2026-09-09 when
// `qSampleDayException`. Every other case is left alone.
void oExpectStoredRingFixture(TqRingParityTally& tally, const TqCliScheduleCase& scheduleCase,
                              bool qSampleDayException);

// Scenario 16: every case directly in the default case folder, then the first case of
// desktop/sample_factory_stored.json beside it with the sample-day exception, and the line
// "  ring parity coverage: fixtures=<n>, projected days=<m>; sole authorized difference=TQ-3
// 2026-09-09" once both passes ran.
void oTimelineTestStoredRingScenario(TqCliErrorList& errors);

}  // namespace zarncli
