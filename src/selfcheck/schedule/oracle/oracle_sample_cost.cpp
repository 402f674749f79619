// Section 3 of the oracle suite: what one reading of the oracle costs on the sample factory,
// prefix by prefix of every turret day of its first date. Times are reported, never bounded.
#include <chrono>
#include <cstdint>
#include <iomanip>
#include <locale>
#include <sstream>

#include "scheduler/problem/lookups.h"
#include "scheduler/solve/schedule_result.h"
#include "selfcheck/schedule/fixtures/oracle_bound_fixtures.h"
#include "selfcheck/schedule/oracle/oracle_sections.h"
#include "selfcheck/schedule/timeline/machine_day_plan_projection.h"
#include "selfcheck/schedule/timeline/timeline_scenarios.h"

namespace zarncli {
namespace {

// Divides both totals into averages and is also the expected number of supported readings, so a
// new value keeps the check and the figures in step.
constexpr std::int32_t kOracleCostRepetitions = 100;
// Compared as text with a configuration's date. The expected count of four turret days in the
// section below holds for this date, so the two change together.
constexpr const wchar_t* kOracleCostDate = L"2026-09-07";

// Microseconds, with their fraction, between two readings of the steady clock.
double gOracleCostMicros(std::chrono::steady_clock::time_point begin, std::chrono::steady_clock::time_point end) {
    // The cast goes to nanoseconds before the division, so 1500 ns gives 1.5; a cast straight to
    // whole microseconds would give 1.
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - begin).count()) / 1000.0;
}

// A machine without a topology is left out rather than reported here; the section's count of
// turret days is what shows that one has dropped out.
bool qOracleCostTurretDay(const TzProblem& problem, const TzMachineDayConfig& config) {
    if (config.date != kOracleCostDate || !config.qAvailable) return false;
    const TzMachineTopology* topology = gMachineTopology(problem, config.machineId);
    return topology != nullptr && topology->dispatchMode == TzDispatchMode::SynchronizedIndex;
}

// The brackets of every prefix of one turret day, each prefix timed over the repetitions.
void oMeasureOracleCostDay(std::wostringstream& text, TqCliErrorList& errors, const TzProblem& problem,
                           const TzFactoryScheduleCand& candidate, const TzMachineDayConfig& config) {
    using TzSteadyClock = std::chrono::steady_clock;
    // The upper end is included: with cycleSlotCount 3 the prefixes are 0, 1, 2 and 3, and the
    // last is labelled complete.
    for (std::int32_t c = 0; c <= config.cycleSlotCount; ++c) {
        const TzFactoryScheduleCand prefix = gOracleTestPrefix(candidate, config, c);
        double prepareTotal = 0.0;
        // Declared outside the loop because the projection loop below reads the context left by
        // the last repetition. Its assignment falls within the timed span.
        TzTimelineDateContext context;
        for (std::int32_t i = 0; i < kOracleCostRepetitions; ++i) {
            const TzSteadyClock::time_point begin = TzSteadyClock::now();
            context = gOracleTestContext(problem, prefix, config.date);
            prepareTotal += gOracleCostMicros(begin, TzSteadyClock::now());
        }
        // Looked up once between the two loops, so the lookup is in neither figure.
        const TzMachineDay* day = gOracleTestDay(prefix, config);
        double projectTotal = 0.0;
        std::int64_t supported = 0;
        for (std::int32_t i = 0; i < kOracleCostRepetitions; ++i) {
            const TzSteadyClock::time_point begin = TzSteadyClock::now();
            const TzMachineDayOracle oracle = gProjectMachineDayPlan(problem, prefix, config, day, context);
            // The clock is read before the support check, and the oracle is destroyed only at the
            // end of the iteration, so neither counts towards projectUs.
            projectTotal += gOracleCostMicros(begin, TzSteadyClock::now());
            if (oracle.qTimingSupported) ++supported;
        }
        // One unsupported reading is enough to fail the prefix: 99 of 100 is reported under the
        // machine and prefix number, while the averages are still written.
        oExpectInt(config.machineId + L" prefix " + std::to_wstring(c) + L" measured supported readings", supported,
                   kOracleCostRepetitions, errors);
        text << L" [" << (c == config.cycleSlotCount ? L"complete" : L"prefix") << L'=' << c
             << L" prepareUs=" << prepareTotal / kOracleCostRepetitions << L" projectUs="
             << projectTotal / kOracleCostRepetitions << L']';
    }
}

}  // namespace

void oOracleSampleCostSection(TqCliScheduleTestResult& record) {
    const TqCliScheduleCase sample = gOracleTestSampleCase();
    const TzProblem& problem = sample.problem;
    const TzResult reopened = gTimelineTestReopen(sample);
    // A rejected stored plan is recorded as a failure, but the measurement goes on as long as a
    // candidate exists.
    oExpectBool(L"sample stored plan accepted", reopened.qStoredPlanRejected, false, record.errors);
    if (reopened.factoryScheduleCands.empty()) {
        record.errors.push_back(L"sample candidate missing");
        return;
    }
    std::wostringstream text;
    // A new stream takes the global locale. The classic one keeps a decimal point and no digit
    // grouping in the measurements, whatever the program has set.
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(3);
    std::int64_t turretDays = 0;
    std::int64_t boundaries = 0;
    for (const TzMachineDayConfig& config : problem.machineDayConfigs) {
        if (!qOracleCostTurretDay(problem, config)) continue;
        text << L"; " << config.machineId << L" completedCycleBoundaries=" << config.cycleSlotCount;
        ++turretDays;
        // Adds the slots, not the prefixes measured: a day of 3 slots adds 3 here although 4
        // prefixes are timed, since prefix 0 completes no cycle.
        boundaries += config.cycleSlotCount;
        oMeasureOracleCostDay(text, record.errors, problem, reopened.factoryScheduleCands.front(), config);
    }
    // Without this count a filter that matched no configuration would leave the section passing
    // with nothing measured.
    oExpectInt(L"sample first-date turret machine-days", turretDays, 4, record.errors);
    // The name is extended only here, after all days, so the early return above leaves a record
    // without measurements.
    record.caseName += L"; date=" + std::wstring(kOracleCostDate) + L"; repetitions=" +
                       std::to_wstring(kOracleCostRepetitions) + text.str() +
                       L"; singleLineageCompletedCycleBoundaries=" + std::to_wstring(boundaries) +
                       L" if every slot is reached; total states over paths and reached boundaries is K1b-2b's "
                       L"multiplier, not measured here";
}

}  // namespace zarncli
