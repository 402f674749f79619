// The schedule verification runner: the two report printers of `schedule test` over 10,000
// results, each with two failure texts and three oracle skips, into a stream that keeps nothing;
// the case run of every case file of the schedule case library (read once, then run with its
// checkers, standard output sent nowhere and the layout memo off, so that every layout question
// is solved as on a first run); the bounds, exposure and oracle checkers, the shadow parity check
// and the timing and timeline checkers (the copy allocation they redo included) of every such
// case over its answer, solved or reopened once; and the shared fixtures: the mold-copy log edits
// and the sharing test problem.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "devtools/schedule_cases.h"
#include "foundation/utf8.h"
#include "layout/memo/layout_memo.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/schedule_solve.h"
#include "selfcheck/schedule/expect/authority_evidence.h"
#include "selfcheck/schedule/expect/bounds_expect.h"
#include "selfcheck/schedule/expect/exposure_score_expect.h"
#include "selfcheck/schedule/expect/machine_base_expect.h"
#include "selfcheck/schedule/expect/machine_rooms_expect.h"
#include "selfcheck/schedule/expect/netting_record_expect.h"
#include "selfcheck/schedule/expect/oracle_parity_expect.h"
#include "selfcheck/schedule/expect/quantity_contract_expect.h"
#include "selfcheck/schedule/expect/schedule_clocks_expect.h"
#include "selfcheck/schedule/expect/schedule_process_expect.h"
#include "selfcheck/schedule/expect/shadow_parity_expect.h"
#include "selfcheck/schedule/expect/sharing_contract_expect.h"
#include "selfcheck/schedule/fixtures/mold_copy_fixtures.h"
#include "selfcheck/schedule/fixtures/sharing_test_problem.h"
#include "selfcheck/schedule/runner/schedule_case_run.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"
#include "selfcheck/schedule/timeline/schedule_timelines_expect.h"
#include "selfcheck/schedule/timing/schedule_timing_expect.h"

namespace {

using zarncli::TqCliScheduleTestResult;

std::vector<TqCliScheduleTestResult> gBenchScheduleResults(std::size_t count) {
    std::vector<TqCliScheduleTestResult> results(count);
    for (std::size_t i = 0; i < count; ++i) {
        TqCliScheduleTestResult& result = results[i];
        result.caseName = L"s23_case_" + std::to_wstring(i) + L".json";
        result.ok = i % 3 != 0;
        if (!result.ok) result.errors = {L"scheduledDemandQty: expected 1, got 0", L"a \"quoted\" text\\"};
        result.shadowParity = L"paired: original, metadata absent, deterministic carrier-count metadata present";
        result.oracleParity.status = L"compared: first candidate, every supported configured machine-day";
        result.oracleParity.coveredMachineDays = 4;
        result.oracleParity.skips = {L"2026-06-25|TQ-1: a", L"2026-06-25|TQ-2: b", L"2026-06-26|TQ-1: c"};
    }
    return results;
}

// Counts what it is given and keeps nothing, so that the printer alone is timed.
class TqBenchCountingBuffer : public std::wstreambuf {
public:
    std::size_t count = 0;

protected:
    std::streamsize xsputn(const wchar_t*, std::streamsize n) override {
        count += static_cast<std::size_t>(n);
        return n;
    }
    int_type overflow(int_type c) override {
        ++count;
        return traits_type::not_eof(c);
    }
};

template <void (*Printer)(std::wostream&, const std::vector<TqCliScheduleTestResult>&)>
void BM_SchedulePrinter(benchmark::State& state) {
    const std::vector<TqCliScheduleTestResult> results = gBenchScheduleResults(10000);
    for (auto _ : state) {
        TqBenchCountingBuffer buffer;
        std::wostream stream(&buffer);
        Printer(stream, results);
        benchmark::DoNotOptimize(buffer.count);
    }
}
BENCHMARK(BM_SchedulePrinter<zarncli::oPrintScheduleTestText>)
    ->Name("ScheduleTestText/10000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchedulePrinter<zarncli::oPrintScheduleTestJson>)
    ->Name("ScheduleTestJson/10000")
    ->Unit(benchmark::kMillisecond);

const std::string kBenchCaseFolder = std::string(ZARN_SOURCE_DIR) + "/cli/cases/scheduler/regression";

// One case file per benchmark, each run a fresh case run of the same case.
void BM_ScheduleCaseRun(benchmark::State& state, const std::string& name) {
    oSetLayoutMemoBudget(0, 4);
    const std::vector<zarncli::TqCliScheduleCase> cases =
        zarncli::gScheduleCasesFromPath(gWideFromUtf8(kBenchCaseFolder + "/" + name));
    std::wstreambuf* const out = std::wcout.rdbuf();
    TqBenchCountingBuffer discarded;
    std::wcout.rdbuf(&discarded);
    for (auto _ : state) {
        const zarncli::TqCliScheduleTestResult result = zarncli::gRunScheduleTest(cases.at(0));
        if (!result.ok) state.SkipWithError(result.errors.empty() ? "failed" : gUtf8FromWide(result.errors[0]).c_str());
        benchmark::DoNotOptimize(result.errors.data());
    }
    std::wcout.rdbuf(out);
}

// The expectation checkers of one case file on its answer, solved once: the process, sharing,
// quantity, netting, load and clock checkers together, or the rooms checker alone (its room
// searches run the exact edit check on every green begin).
void BM_ScheduleCaseCheckers(benchmark::State& state, const std::string& name, bool qRooms) {
    oSetLayoutMemoBudget(0, 4);
    const std::vector<zarncli::TqCliScheduleCase> cases =
        zarncli::gScheduleCasesFromPath(gWideFromUtf8(kBenchCaseFolder + "/" + name));
    const zarncli::TqCliScheduleCase& scheduleCase = cases.at(0);
    const TzResult answer = gSolveSchedule(scheduleCase.problem, nullptr);
    for (auto _ : state) {
        zarncli::TqCliErrorList failures;
        if (qRooms) {
            zarncli::oExpectMachineRooms(scheduleCase, answer, failures);
        } else {
            zarncli::oExpectScheduleProcess(scheduleCase, answer, failures);
            zarncli::oExpectSharingContract(scheduleCase, answer, failures);
            zarncli::oExpectQuantityContract(scheduleCase, answer, failures);
            zarncli::oExpectNettingRecord(scheduleCase, failures);
            zarncli::oExpectMachineBase(scheduleCase, answer, failures);
            zarncli::oExpectScheduleClocks(scheduleCase, answer, failures);
        }
        if (!failures.empty()) state.SkipWithError(gUtf8FromWide(failures[0]).c_str());
        benchmark::DoNotOptimize(failures.data());
    }
}

// The first case of a case file with its answer: the stored plan reopened, or a solve.
struct TqBenchAnsweredCase {
    zarncli::TqCliScheduleCase scheduleCase;
    TzResult answer;
};

TqBenchAnsweredCase gBenchAnsweredCase(const std::string& name) {
    oSetLayoutMemoBudget(0, 4);
    TqBenchAnsweredCase answered{
        zarncli::gScheduleCasesFromPath(gWideFromUtf8(kBenchCaseFolder + "/" + name)).at(0), TzResult()};
    const TzProblem& problem = answered.scheduleCase.problem;
    answered.answer = answered.scheduleCase.qStoredBasePlan
                          ? gLoadScheduleFromStoredPlan(problem, answered.scheduleCase.plan, false, problem.productionLog)
                          : gSolveSchedule(problem, nullptr);
    return answered;
}

// The three checkers that read a case's answer for its bounds, exposures and machine-day oracle,
// together, over the answer of one case made once.
void BM_BoundsAndOracleCheckers(benchmark::State& state, const std::string& name) {
    const TqBenchAnsweredCase answered = gBenchAnsweredCase(name);
    const zarncli::TqCliScheduleCase& scheduleCase = answered.scheduleCase;
    const TzProblem& problem = scheduleCase.problem;
    const TzResult& answer = answered.answer;
    for (auto _ : state) {
        TqCliScheduleTestResult result;
        zarncli::oExpectScheduleBounds(scheduleCase, answer, result);
        zarncli::oExpectScheduleExposureAndScore(scheduleCase, answer, result);
        zarncli::oExpectScheduleOracleParity(problem, answer, result);
        if (!result.errors.empty()) state.SkipWithError(gUtf8FromWide(result.errors[0]).c_str());
        benchmark::DoNotOptimize(result.errors.data());
    }
}

// The shadow parity checker alone on a case's answer (solved or reopened once, outside the loop);
// for a stored case, "edits" counts the edits that the case answer's own evidence records (each
// side records as many again).
void BM_ScheduleShadowParity(benchmark::State& state, const zarncli::TqCliScheduleCase& scheduleCase) {
    oSetLayoutMemoBudget(0, 4);
    const TzProblem& problem = scheduleCase.problem;
    const TzResult answer = scheduleCase.qStoredBasePlan
                                ? gLoadScheduleFromStoredPlan(problem, scheduleCase.plan, false, problem.productionLog)
                                : gSolveSchedule(problem, nullptr);
    const TzResult solvedCaseLoad;
    const TzResult& baseLoad = scheduleCase.qStoredBasePlan ? answer : solvedCaseLoad;
    if (scheduleCase.qStoredBasePlan) {
        zarncli::TqCliScheduleTestResult counted;
        TzJobAssignment job;
        job.productId = scheduleCase.roomProductId;
        job.moldId = scheduleCase.roomMoldId;
        job.cycleCount = scheduleCase.roomCycleCount;
        state.counters["edits"] = static_cast<double>(
            zarncli::gScheduleAuthorityEvidence(problem, answer, job, scheduleCase.roomJobId, counted).edits.size());
    }
    for (auto _ : state) {
        zarncli::TqCliScheduleTestResult result;
        zarncli::oExpectScheduleShadowParity(scheduleCase, answer, baseLoad, result);
        if (!result.errors.empty()) state.SkipWithError(gUtf8FromWide(result.errors[0]).c_str());
        benchmark::DoNotOptimize(result.shadowParity.data());
    }
}

// The timing and timeline checkers of one case over its answer, made once; their scope and
// oracle lines go nowhere.
void BM_TimingAndTimelineCheckers(benchmark::State& state, const std::string& name) {
    const TqBenchAnsweredCase answered = gBenchAnsweredCase(name);
    const zarncli::TqCliScheduleCase& scheduleCase = answered.scheduleCase;
    const TzResult& answer = answered.answer;
    std::wstreambuf* const out = std::wcout.rdbuf();
    TqBenchCountingBuffer discarded;
    std::wcout.rdbuf(&discarded);
    for (auto _ : state) {
        zarncli::TqCliErrorList failures;
        zarncli::oExpectScheduleTiming(scheduleCase, answer, failures);
        zarncli::oExpectScheduleTimelines(scheduleCase, answer, failures);
        if (!failures.empty()) state.SkipWithError(gUtf8FromWide(failures[0]).c_str());
        benchmark::DoNotOptimize(failures.data());
    }
    std::wcout.rdbuf(out);
}

const std::string kBenchOneMold =
    R"([{"moldId":"M1","moldInstanceIds":["M1-1","M1-2"],"partsPerCycle":1,"footprintXMm":600,"footprintZMm":600,)"
    R"("heightMm":300,"weightKg":40}])";

void BM_SharingTestProblem(benchmark::State& state) {
    for (auto _ : state) {
        const TzProblem problem = zarncli::gSharingTestProblem(kBenchOneMold, "", "", "", "", "M1");
        benchmark::DoNotOptimize(problem.machineDayConfigs.data());
    }
}
BENCHMARK(BM_SharingTestProblem)->Unit(benchmark::kMicrosecond);

// A seen line written, rewritten and forgotten again, each with the copy locations worked out.
void BM_TestSeenAndForgetCopies(benchmark::State& state) {
    TzProblem problem = zarncli::gSharingTestProblem(kBenchOneMold, "", "", "", "", "M1");
    const TzMachineDayConfig config = problem.machineDayConfigs.front();
    for (auto _ : state) {
        zarncli::oTestSeenCopies(problem, config, L"A1", {L"M1-1"});
        zarncli::oTestSeenCopies(problem, config, L"A1", {L"M1-2", L"M1-1"});
        zarncli::oTestForgetCopies(problem, L"", L"TQ-1", L"");
        benchmark::DoNotOptimize(problem.productionLog.data());
    }
}
BENCHMARK(BM_TestSeenAndForgetCopies)->Unit(benchmark::kMicrosecond);

void BM_TestMoldInstanceIds(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(zarncli::gTestMoldInstanceIds("M1", 8));
}
BENCHMARK(BM_TestMoldInstanceIds)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kBenchCaseFolder)) {
        if (entry.path().extension() == ".json") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        benchmark::RegisterBenchmark(("ScheduleCaseRun/" + name).c_str(), BM_ScheduleCaseRun, name)
            ->Unit(benchmark::kMillisecond);
        // A case that expects the problem reader's refusal has no answer to check.
        if (!zarncli::gScheduleCasesFromPath(gWideFromUtf8(kBenchCaseFolder + "/" + name)).at(0).parseErrorContains.empty())
            continue;
        benchmark::RegisterBenchmark(("BoundsAndOracleCheckers/" + name).c_str(), BM_BoundsAndOracleCheckers, name)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("TimingAndTimelineCheckers/" + name).c_str(), BM_TimingAndTimelineCheckers, name)
            ->Unit(benchmark::kMillisecond);
    }
    // The checkers of the case families, on the authored cases whose answer is a fresh solve; the
    // rooms checker on those that state rooms.
    for (const std::string& name : names) {
        if (!name.starts_with("s23_") || name.find("stored") != std::string::npos) continue;
        benchmark::RegisterBenchmark(("ScheduleCaseCheckers/" + name).c_str(), BM_ScheduleCaseCheckers, name, false)
            ->Unit(benchmark::kMillisecond);
        const std::vector<zarncli::TqCliScheduleCase> cases =
            zarncli::gScheduleCasesFromPath(gWideFromUtf8(kBenchCaseFolder + "/" + name));
        if (cases.at(0).expectBlocks.count("rooms") == 0) continue;
        benchmark::RegisterBenchmark(("ScheduleCaseRooms/" + name).c_str(), BM_ScheduleCaseCheckers, name, true)
            ->Unit(benchmark::kMillisecond);
    }
    for (const std::string& name : names) {
        // A case that expects the reader's refusal has no answer to pair.
        const zarncli::TqCliScheduleCase scheduleCase =
            zarncli::gScheduleCasesFromPath(gWideFromUtf8(kBenchCaseFolder + "/" + name)).at(0);
        if (!scheduleCase.parseErrorContains.empty()) continue;
        benchmark::RegisterBenchmark(("ScheduleShadowParity/" + name).c_str(), BM_ScheduleShadowParity, scheduleCase)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
