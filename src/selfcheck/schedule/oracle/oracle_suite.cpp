/*
 * Runs the oracle sections one after another and collects one record from each, with the first
 * section adding its own and the rest driven by a table of titles and functions. For a table entry
 * the record is named first, then filled by the section, then finished, because sections append
 * measurements to the name they find. The helpers that load the sample case, read one machine day
 * and recognise a projected shot are defined here for the other sections too. The stopped-prefix
 * section is also here and builds its case by altering a stored one in memory.
 */
#include "selfcheck/schedule/oracle/oracle_suite.h"

#include <filesystem>
#include <string_view>

#include "devtools/layout_cases.h"
#include "foundation/utf8.h"
#include "scheduler/solve/schedule_result.h"
#include "selfcheck/schedule/fixtures/oracle_bound_fixtures.h"
#include "selfcheck/schedule/oracle/oracle_sections.h"
#include "selfcheck/schedule/timeline/machine_day_plan_projection.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"
#include "selfcheck/schedule/timeline/timeline_scenarios.h"
#include "selfcheck/schedule/timing/timing_fixtures.h"

namespace zarncli {
namespace {

// Titles in the table that already start with this text keep it. The blank at the end counts, so a
// title starting "K1b-2bx" would not match.
constexpr std::wstring_view kOracleSplitPrefix = L"K1b-2b ";

struct TqOracleTestSection {
    const wchar_t* title;
    void (*run)(TqCliScheduleTestResult& record);
};

}  // namespace

// For example "oracle cost on the sample" becomes "K1b-2a oracle cost on the sample", while
// "K1b-2b cascade ledgers and lag-two replay" stays as it is.
std::wstring gOracleTestRecordName(const std::wstring& title) {
    if (title.starts_with(kOracleSplitPrefix)) return title;
    return L"K1b-2a " + title;
}

TqCliScheduleCase gOracleTestSampleCase() {
    // The last component of the default path is replaced: "data/cases" would lead to
    // "data/desktop/sample_factory_stored.json".
    const std::filesystem::path path = std::filesystem::path(gUtf8FromWide(gDefaultScheduleCasesPath())).parent_path() /
                                       "desktop" / "sample_factory_stored.json";
    std::vector<TqCliScheduleCase> cases = gScheduleCasesFromPath(gWideFromUtf8(path.string()));
    // The list is local and ends with this call, so its first case is moved out instead of copied.
    // An empty list raises an exception in the checked access.
    return std::move(gTimelineTestAt(cases, 0));
}

TzMachineDayOracle gOracleTestReading(const TzProblem& problem, const TzFactoryScheduleCand& candidate,
                                      const TzMachineDayConfig& config) {
    // Context and projection have to come from the same candidate and date; a context prepared for
    // another plan would not describe the day being projected.
    const TzTimelineDateContext context = gOracleTestContext(problem, candidate, config.date);
    return gProjectMachineDayPlan(problem, candidate, config, gOracleTestDay(candidate, config), context);
}

bool qOracleTestProjectedShot(const TzClockCycle& cycle) {
    // Both halves are needed: a stopped cycle can carry a shot id, and a cycle without a shot has
    // nothing to compare.
    return cycle.source == TzClockCycleSource::Projected && !cycle.shotId.empty();
}

// Cuts a stored plan after its first cycle and adds a load whose charge time is unknown. The
// reading must then be supported yet undrained, with arm A's shot marked as stopped rather than
// given a projected end.
void oOracleStoppedPrefixSection(TqCliScheduleTestResult& record) {
    TqCliScheduleCase coldSix = gTimelineTestCase(L"m2c_cold_six.json");
    TzProblem& problem = coldSix.problem;
    // The plan is reopened before the problem is altered below, so its acceptance is judged on the
    // case as stored.
    const TzResult reopened = gTimelineTestReopen(coldSix);
    oExpectBool(L"stopped-prefix stored plan accepted", reopened.qStoredPlanRejected, false, record.errors);
    if (reopened.factoryScheduleCands.empty()) {
        record.errors.push_back(L"stopped-prefix candidate missing");
        return;
    }
    const TzMachineDayConfig config = gTimelineTestAt(problem.machineDayConfigs, 0);
    TzFactoryScheduleCand prefix = gOracleTestPrefix(reopened.factoryScheduleCands.front(), config, 1);

    // A second mold whose charge-and-close time nobody knows, loaded beside cycle 1's shot.
    TqMold mold = gTimelineTestAt(problem.factory.moldManager.gMolds(), 0);
    // The mold is a copy with a new name and instance id, so the original and the plan's loads of
    // it stay untouched.
    mold.name = L"M2";
    mold.instanceId = L"M2-1";
    problem.factory.moldManager.oAdd(mold);
    TzMoldCycleRecipe recipe = gTimelineTestAt(problem.moldCycleRecipes, 0);
    recipe.moldId = L"M2";
    // Only this window is emptied; the other cycle times are those of the first recipe, which
    // leaves charge-and-close as the one time changed.
    recipe.cycleTimes.chargeAndClose = TzDurationWindow{};
    problem.moldCycleRecipes.push_back(recipe);
    // Placed on arm C in cycle 1, next to the load the prefix already holds. Mold and recipe are
    // added first, so the reading below finds both in the problem.
    oTimingTestLoad(prefix, config.machineId, 1, {TzMoldQty{L"M2", 1, {}, false}}, config.date, L"C");

    const TzMachineDayOracle oracle = gOracleTestReading(problem, prefix, config);
    oExpectBool(L"stopped prefix is supported", oracle.qTimingSupported, true, record.errors);
    oExpectBool(L"stopped prefix does not drain", oracle.qDrained, false, record.errors);
    // Only arm A is examined, and the return inside the loop marks success in finding it. Reaching
    // the line after the loop means the oracle has no such arm, which is recorded as a failure.
    for (const TzArmClockReading& arm : oracle.armClocks) {
        if (arm.armId != L"A") continue;
        const TzClockCycle& first = gTimelineTestAt(arm.clockCycles, 0);
        oExpectBool(L"arm A's first shot is stopped",
                    first.source == TzClockCycleSource::Stopped && !first.shotId.empty(), true, record.errors);
        return;
    }
    record.errors.push_back(L"no oracle arm A");
}

std::vector<TqCliScheduleTestResult> gScheduleOracleTests() {
    static const std::vector<TqOracleTestSection> sections = {
        {L"a stopped prefix is no bound", oOracleStoppedPrefixSection},
        {L"oracle cost on the sample", oOracleSampleCostSection},
        {L"K1b-2b cascade ledgers and lag-two replay", oBoundCascadeTest},
        {L"K1b-2b stopped reading preserves an earlier closure", oOracleStoppedReadingSection},
        {L"K1b-2b carry resumes on a date-only trial", oOracleCarrySection},
        {L"K1b-2b same-date partial TQ-2 reading", oOracleSameDateSection},
        {L"K1b-2b bound cost per completed-cycle boundary", oOracleBoundCostSection},
    };
    std::vector<TqCliScheduleTestResult> results;
    // One place more than the table has entries, for the record the first section appends itself:
    // 7 entries give 8 records.
    results.reserve(sections.size() + 1);
    oOraclePrefixShotSection(results, L"oracle prefix shots never end after their completion");
    for (const TqOracleTestSection& section : sections) {
        TqCliScheduleTestResult record;
        record.caseName = gOracleTestRecordName(section.title);
        // A failure is kept in the section's own record and later sections still run. An exception
        // is not caught here and loses the records gathered so far.
        section.run(record);
        oFinishScheduleTestResult(record);
        results.push_back(std::move(record));
    }
    return results;
}

}  // namespace zarncli
