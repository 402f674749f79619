// The whole schedule solve end to end, over the hand-written problem documents and the small
// generated one: every answer is sound when judged from outside the solver, and the answer is
// the same bytes whatever the layout memo holds, on every worker count of the solve, when four
// threads solve at once, and in a child process that reads the documents from files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "factory/layout_result.h"
#include "layout/memo/layout_memo.h"
#include "layout_state/layout_thread_state.h"
#include "scheduler/solve/machine_day_beam.h"
#include "scheduler/solve/schedule_solve.h"
#include "scheduler/solve/whole_schedule_beam.h"
#include "scheduler/edits/schedule_view_refresh.h"
#include "scheduler/plans/stored_plan.h"
#include "scheduler/plans/stored_plan_reopening.h"
#include "scheduler/solve/result_summaries.h"
#include "support/generated_schedule_problems.h"
#include "support/process_runner.h"
#include "support/schedule_e2e_cases.h"
#include "support/schedule_result_dump.h"
#include "support/temp_folder.h"

namespace schedule_e2e_test {
namespace {

using zarntest::TqScheduleE2eCase;

constexpr std::uint32_t kPropertySeeds = 4;

const std::vector<TqScheduleE2eCase>& gCases() {
    static const std::vector<TqScheduleE2eCase> cases = zarntest::gScheduleE2eCases();
    return cases;
}

// One worker is the reference and the layout memo's test; these are the others.
constexpr std::int32_t kWorkerCounts[] = {2, 3, 8};
// The seeds whose answers on one worker and on eight are compared (each compared solve costs a
// second or two under the sanitizers).
constexpr std::uint32_t kComparedSeeds = 2;

std::string gDigest(const TqScheduleE2eCase& c, std::int32_t workers = 0) {
    return zarntest::gScheduleResultDigest(
        zarntest::gSolveScheduleE2e(zarntest::gScheduleE2eProblem(c.document), workers));
}

const TqScheduleE2eCase& gCase(const std::string& name) {
    return *std::find_if(gCases().begin(), gCases().end(), [&](const TqScheduleE2eCase& c) { return c.name == name; });
}

std::string gSolvedDigest(const TzProblem& problem, std::int32_t workers, TzSolveProfile* profile = nullptr) {
    return zarntest::gScheduleResultDigest(gSolveSchedule(problem, nullptr, profile, workers));
}

// The digests with the memo off, the state every test leaves behind, on the calling thread alone.
const std::map<std::string, std::string>& gReferenceDigests() {
    static const std::map<std::string, std::string> digests = [] {
        oSetLayoutMemoBudget(0, 4);
        std::map<std::string, std::string> byName;
        for (const TqScheduleE2eCase& c : gCases()) byName[c.name] = gDigest(c, 1);
        return byName;
    }();
    return digests;
}

// Every search spreads its inner work over the solve's threads, as a search of a larger problem
// would: the problems here are small enough to keep it on one thread otherwise.
class ScheduleE2e : public ::testing::Test {
protected:
    void SetUp() override { oSpreadEverySearchForTest(true); }
    void TearDown() override {
        oSpreadEverySearchForTest(false);
        oSetLayoutMemoBudget(0, 4);
    }
};

TEST_F(ScheduleE2e, EveryAnswerIsSoundAndTheFixturesKeepTheirCodes) {
    const std::map<std::string, TzResultCode> codes = {
        {"one-machine-met-early.json", TzResultCode::Ok},
        {"two-machines-short.json", TzResultCode::Partial},
        {"undeclared-product.json", TzResultCode::InvalidProblem},
    };
    zarntest::TqSoundnessLayoutCache layouts;
    for (const TqScheduleE2eCase& c : gCases()) {
        const TzProblem problem = zarntest::gScheduleE2eProblem(c.document);
        const TzResult result = zarntest::gSolveScheduleE2e(problem);
        EXPECT_EQ(zarntest::gScheduleResultFaults(problem, result, &layouts), std::vector<std::string>{}) << c.name;
        if (const auto code = codes.find(c.name); code != codes.end()) {
            EXPECT_EQ(result.resultCode, code->second) << c.name;
        }
        if (result.resultCode == TzResultCode::InvalidProblem) continue;
        EXPECT_FALSE(result.factoryScheduleCands.empty()) << c.name;
        // Solved and empty candidates have every carrier allocation the view refresh asks for.
        std::vector<TzFactoryScheduleCand> refreshed = result.factoryScheduleCands;
        for (const TzFactoryScheduleCand& empty : gEmptyScheduleResult(problem).factoryScheduleCands)
            refreshed.push_back(empty);
        for (TzFactoryScheduleCand& candidate : refreshed) {
            EXPECT_NO_THROW(oRefreshScheduleViews(candidate, problem)) << c.name << " " << candidate.candId;
        }
    }
}

// The property over seeded random problems (machines with and without a turret, arms with and
// without layout geometry, two to four dates, three to eight molds of one to three copies, lags
// of 0 to 2 slots, random sharing materials): every candidate of every answer is sound, and the
// first seeds' answers are the same bytes on one worker and on eight. The seeds are sized to
// seconds under the sanitizers (24 seeds passed when the harness was written).
TEST_F(ScheduleE2e, GeneratedProblemsGiveSoundAnswers) {
    zarntest::TqSoundnessLayoutCache layouts;
    for (std::uint32_t seed = 0; seed < kPropertySeeds; ++seed) {
        const TzProblem problem = zarntest::gGeneratedScheduleProblem(seed);
        const TzResult result = zarntest::gSolveScheduleE2e(problem, 8);
        if (seed < kComparedSeeds) {
            EXPECT_EQ(gSolvedDigest(problem, 1), zarntest::gScheduleResultDigest(result)) << "seed " << seed;
        }
        EXPECT_NE(result.resultCode, TzResultCode::InvalidProblem) << "seed " << seed;
        EXPECT_EQ(zarntest::gScheduleResultFaults(problem, result, &layouts), std::vector<std::string>{})
            << "seed " << seed;
    }
}

// The first candidate's stored plan reopens as it was solved, and the reopened candidate is
// sound and has every carrier allocation the view refresh asks for. Over the hand-written
// problems only: the generated one's production log reports cycles on a machine that no machine
// day configures, and a reopening refuses every plan under such a report.
TEST_F(ScheduleE2e, TheFirstCandidatesStoredPlanReopens) {
    zarntest::TqSoundnessLayoutCache layouts;
    for (const TqScheduleE2eCase& c : gCases()) {
        if (!c.name.ends_with(".json")) continue;
        const TzProblem problem = zarntest::gScheduleE2eProblem(c.document);
        const TzResult solved = zarntest::gSolveScheduleE2e(problem);
        if (solved.factoryScheduleCands.empty()) continue;
        const TzStoredPlan plan = gStoredPlan(solved.factoryScheduleCands[0]);
        const TzResult reopened = gLoadScheduleFromStoredPlan(problem, plan, false, problem.productionLog);
        ASSERT_FALSE(reopened.qStoredPlanRejected)
            << c.name << ": " << std::string(reopened.storedPlanRejection.message.begin(),
                                             reopened.storedPlanRejection.message.end());
        EXPECT_EQ(reopened.resultCode, solved.resultCode) << c.name;
        EXPECT_TRUE(reopened.takenOff.empty()) << c.name;
        ASSERT_EQ(reopened.factoryScheduleCands.size(), 1u) << c.name;
        TzFactoryScheduleCand candidate = reopened.factoryScheduleCands[0];
        EXPECT_EQ(zarntest::gScheduleCandidateFaults(problem, candidate, &layouts), std::vector<std::string>{})
            << c.name;
        EXPECT_NO_THROW(oRefreshScheduleViews(candidate, problem)) << c.name;
    }
}

TEST_F(ScheduleE2e, TheLayoutMemoChangesNoAnswer) {
    std::uint64_t evictions = 0;
    for (const TqScheduleE2eCase& c : gCases()) {
        const std::string& reference = gReferenceDigests().at(c.name);
        oSetLayoutMemoBudget(0, 4);
        oSetLayoutMemoBudget(std::uint64_t{1} << 28, 4);
        EXPECT_EQ(gDigest(c, 1), reference) << c.name << ", memo cold";
        EXPECT_EQ(gDigest(c, 1), reference) << c.name << ", memo warm";
        oSetLayoutMemoBudget(0, 4);
        oSetLayoutMemoBudget(64 * 1024, 4);
        EXPECT_EQ(gDigest(c, 1), reference) << c.name << ", 64 KiB memo";
        evictions += gLayoutMemo().gCounters().evictions;
    }
    EXPECT_GE(evictions, 1u) << "the 64 KiB memo never evicted, so it proves nothing";
}

// The machine-day searches of a beam step, their states' arm choices and the closings of their
// cycles run on the pool's threads and are merged by index: two, three and eight workers give
// the bytes of one with the memo off, cold, warm and evicting.
TEST_F(ScheduleE2e, EveryWorkerCountGivesTheSameAnswers) {
    for (const std::int32_t workers : kWorkerCounts) {
        for (const TqScheduleE2eCase& c : gCases()) {
            const std::string& reference = gReferenceDigests().at(c.name);
            const std::string label = c.name + ", " + std::to_string(workers) + " workers";
            oSetLayoutMemoBudget(0, 4);
            EXPECT_EQ(gDigest(c, workers), reference) << label << ", memo off";
            oSetLayoutMemoBudget(std::uint64_t{1} << 28, 4);
            EXPECT_EQ(gDigest(c, workers), reference) << label << ", memo cold";
            EXPECT_EQ(gDigest(c, workers), reference) << label << ", memo warm";
            oSetLayoutMemoBudget(0, 4);
            oSetLayoutMemoBudget(64 * 1024, 4);
            EXPECT_EQ(gDigest(c, workers), reference) << label << ", 64 KiB memo";
        }
    }
}

// The digests notice a merge out of order: with the states of every beam step merged last
// first (what a merge by completion order would do now and then), problems whose steps keep
// several states give other bytes.
TEST_F(ScheduleE2e, AMergeOutOfOrderChangesTheDigests) {
    const TqScheduleE2eCase& twoMachines = gCase("two-machines-short.json");
    const std::string& reference = gReferenceDigests().at(twoMachines.name);
    const TzProblem generated = zarntest::gGeneratedScheduleProblem(0);
    const std::string generatedReference = gSolvedDigest(generated, 1);
    oMergeWholeScheduleStepsReversedForTest(true);
    const std::string reversed = gDigest(twoMachines, 3);
    const std::string generatedReversed = gSolvedDigest(generated, 3);
    oMergeWholeScheduleStepsReversedForTest(false);
    EXPECT_NE(reversed, reference);
    EXPECT_NE(generatedReversed, generatedReference);
}

// A state whose arm choices a worker made apart is made again on the search's thread when a state
// before it kept another answer to one of its layout questions (rare: no generated problem does
// it). Made again for every state, or for every second one (the worker's later states with it),
// the answers are the same bytes, and the searches count the states made again.
TEST_F(ScheduleE2e, ChoicesMadeAgainGiveTheSameAnswers) {
    const TqScheduleE2eCase& twoMachines = gCase("two-machines-short.json");
    const TzProblem problem = zarntest::gScheduleE2eProblem(twoMachines.document);
    const std::string& reference = gReferenceDigests().at(twoMachines.name);
    const TzProblem generated = zarntest::gGeneratedScheduleProblem(0);
    const std::string generatedReference = gSolvedDigest(generated, 1);
    for (const std::uint32_t n : {1u, 2u}) {
        oMakeEveryNthApartChoiceAgainForTest(n);
        TzSolveProfile profile;
        EXPECT_EQ(gSolvedDigest(problem, 3, &profile), reference) << "every " << n;
        EXPECT_EQ(gSolvedDigest(generated, 3, &profile), generatedReference) << "every " << n;
        oMakeEveryNthApartChoiceAgainForTest(0);
        EXPECT_GT(profile.beam.choicesMadeAgain, 0) << "every " << n;
    }
}

// A caller that has installed per-thread layout state (here a profile to count into) keeps its
// solve on its own thread, since the pool's threads would not see what it installed; the answer
// is the same.
TEST_F(ScheduleE2e, ACallersLayoutStateKeepsTheSolveOnItsThread) {
    const TzProblem problem = zarntest::gScheduleE2eProblem(gCase("two-machines-short.json").document);
    TzSolveProfile pooled;
    const std::string reference = gSolvedDigest(problem, 8, &pooled);
    EXPECT_EQ(pooled.workers, 8);
    TqLayoutProfile counted;
    TzSolveProfile alone;
    tqlayout::gpLayoutProfile = &counted;
    const std::string digest = gSolvedDigest(problem, 8, &alone);
    tqlayout::gpLayoutProfile = nullptr;
    EXPECT_EQ(alone.workers, 1);
    EXPECT_EQ(digest, reference);
}

// Four threads solve at once, each alternating between two problems, with the memo shared.
TEST_F(ScheduleE2e, FourThreadsAtOnceGiveTheSameAnswers) {
    const std::map<std::string, std::string>& reference = gReferenceDigests();
    oSetLayoutMemoBudget(std::uint64_t{1} << 28, 4);
    const std::vector<TqScheduleE2eCase>& cases = gCases();
    std::vector<std::vector<std::string>> mismatches(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t round = 0; round < 2; ++round) {
                const TqScheduleE2eCase& c = cases[(t + round) % cases.size()];
                if (gDigest(c) != reference.at(c.name)) mismatches[t].push_back(c.name);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t t = 0; t < 4; ++t) EXPECT_EQ(mismatches[t], std::vector<std::string>{}) << "thread " << t;
}

TEST_F(ScheduleE2e, AChildProcessReadingTheFilesPrintsTheSameDigests) {
    const zarntest::TqTempFolder folder;
    zarntest::TqProcessRequest request;
    std::string expected;
    std::vector<std::string> files;
    for (const TqScheduleE2eCase& c : gCases()) {
        const std::string name = c.name.ends_with(".json") ? c.name : c.name + ".json";
        zarntest::oWriteTestFile(folder / name, c.document);
        files.push_back((folder / name).string());
        expected += name + ' ' + gReferenceDigests().at(c.name) + '\n';
    }
    // The pool's count with the memo as the child starts it, then three and eight workers with
    // every search spread.
    const std::string once = expected;
    request.args = files;
    for (const auto& [workers, memo] : {std::pair{"3", "64k"}, std::pair{"8", "cold"}}) {
        request.args.insert(request.args.end(), {"--spread", "--workers", workers, "--memo", memo});
        request.args.insert(request.args.end(), files.begin(), files.end());
        expected += once;
    }
    request.timeoutMs = 540000;
    const zarntest::TqProcessResult child = zarntest::gRunProcess(ZARN_SCHEDULE_E2E_DRIVER, request);
    EXPECT_EQ(child.exitStatus, 0) << child.stderrText;
    EXPECT_EQ(child.stdoutText, expected);
}

}  // namespace
}  // namespace schedule_e2e_test
