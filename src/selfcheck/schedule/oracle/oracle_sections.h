#pragma once
// The sections of the oracle suite and the few fixtures they share. Each section fills the one
// record it is given (failures to its errors, measurements appended to its name); the suite
// names the records and finishes them. Section 1 alone makes and appends its own record.
#include <cstdint>
#include <string>
#include <vector>

#include "devtools/expect_checks.h"
#include "devtools/schedule_cases.h"
#include "scheduler/problem/problem.h"
#include "scheduler/solve/beam_records.h"
#include "scheduler/solve/schedule_candidates.h"
#include "scheduler/timing/machine_day_reading.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

// The first case of desktop/sample_factory_stored.json beside the default case folder.
TqCliScheduleCase gOracleTestSampleCase();

// The oracle of the configuration's machine day in the candidate: the date context the walker
// prepares for the configuration's date, the candidate's machine day of that date and machine
// (or none), and the projection of that date read for the machine.
TzMachineDayOracle gOracleTestReading(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                      const TzMachineDayConfig& config);

// Whether a clock cycle is a projected shot: source projected and a shot id.
bool qOracleTestProjectedShot(const TzClockCycle& cycle);

// Section 1: makes, names, fills and finishes its record and appends it to `results`.
void oOraclePrefixShotSection(std::vector<TqCliScheduleTestResult>& results, const std::wstring& title);

// The prefix property of the candidate's first machine day (the problem's first configuration),
// checked under the label stem `title`; refreshes the candidate's views first and adds the
// shots it compared to `comparisons`.
void oExpectOraclePrefixShots(TqCliErrorList& errors, std::int64_t& comparisons, const std::wstring& title,
                              const TzProblem& problem, TzFactoryScheduleCand& candidate);

// What the arm-addition check reads and adds to besides its two candidates.
struct TqOracleArmAdditionContext {
    const TqCliScheduleCase& scheduleCase;
    TqCliErrorList& errors;
    std::int64_t& comparisons;
};

// Every projected shot of the smaller plan's oracle is the same shot, ending no earlier, in the
// larger plan's full-day clock. Both candidates carry refreshed views.
void oExpectOracleArmAddition(const TqOracleArmAdditionContext& context, const std::wstring& label,
                              const TzFactoryScheduleCand& smaller, const TzFactoryScheduleCand& larger);

// Section 2: a prefix whose one shot cannot complete reads supported, undrained and stopped.
void oOracleStoppedPrefixSection(TqCliScheduleTestResult& record);
// Section 3: the oracle's cost on the sample's turret days of 2026-09-07, prefix by prefix.
void oOracleSampleCostSection(TqCliScheduleTestResult& record);
// Section 4: the cascade ledgers of the bound-cascade day and the lag-two replay.
void oBoundCascadeTest(TqCliScheduleTestResult& record);
// Section 5: a stopped reading keeps the arm cycle bound an earlier cycle closed.
void oOracleStoppedReadingSection(TqCliScheduleTestResult& record);
// Section 7: a TQ-2 day read within the whole sample and within its date's TQ-1 and TQ-2 days.
void oOracleSameDateSection(TqCliScheduleTestResult& record);

// What the three carry trials of section 6 share.
struct TqCarryTrialState {
    TqCliScheduleTestResult& record;
    std::int32_t comparedDates = 0;
    std::wstring notes;
};

// One carry trial: every walked date of the reopened plan resumed from the full walk's carry
// over a candidate of that date only; the middle date's loads removed or the sample's dates
// compared as the switches say.
void oCarryDateOnlyTrial(TqCarryTrialState& state, const TqCliScheduleCase& scheduleCase, bool qMiddleDateRemoved,
                         bool qSample);
// Section 6: the three trials and the compared dates.
void oOracleCarrySection(TqCliScheduleTestResult& record);

// One case's machine day beamed from scratch with the case's lag, its cycle costs appended to
// the record's name; checks its readings, and its refusals when `qBound`.
void oBoundCostLine(TqCliScheduleTestResult& record, const TqCliScheduleCase& scheduleCase,
                    const TzMachineDayConfig& config, bool qBound);
// The cost segments of one beam, one per cycle index in ascending order, each the sums of the
// profiles of that cycle.
std::wstring gBoundCostSegments(const std::wstring& machineId, const std::vector<TzBoundedCycleProfile>& profiles);
// Section 8: the cost lines of the sample's TQ-1 day, the bound cascade and the ring.
void oOracleBoundCostSection(TqCliScheduleTestResult& record);

}  // namespace zarncli
