// The seeded problems of the whole-solve property tests: every seed reads and validates, equal
// seeds give equal documents, and the seeds reach the spread the tests rely on.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "scheduler/problem/validate_problem.h"
#include "support/generated_schedule_problems.h"

namespace generated_schedule_problems_test {
namespace {

using zarntest::gGeneratedScheduleDocument;
using zarntest::gGeneratedScheduleOutline;
using zarntest::TqGeneratedScheduleOutline;

// Runs the seeds 0 to 49 through the generator, first as finished problems that must validate and
// then as outlines and the documents written from them. The seed range is fixed and equal seeds
// repeat their output, so the second test can expect exact sets of values. A change to how the
// generator draws its values can break those sets even when every problem stays valid.
TEST(GeneratedScheduleProblems, EverySeedReadsAndValidates) {
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        const TzProblem problem = zarntest::gGeneratedScheduleProblem(seed);
        std::vector<TzDiagnostic> diagnostics;
        EXPECT_TRUE(qValidateProblem(problem, diagnostics)) << "seed " << seed;
        // Each finding is a failure of its own, so a problem that validates but still leaves a
        // diagnostic does not pass.
        for (const TzDiagnostic& finding : diagnostics)
            ADD_FAILURE() << "seed " << seed << ": " << gUtf8FromWide(finding.code + L" " + finding.ref + L" " + finding.message);
        // A problem without jobs could validate while giving a solver nothing to do.
        EXPECT_FALSE(problem.jobs.empty()) << "seed " << seed;
    }
}

TEST(GeneratedScheduleProblems, EqualSeedsGiveEqualDocumentsAndTheSeedsSpreadOut) {
    // Sets drop repeats, so their sizes and contents show which different values the seeds
    // reached.
    std::set<std::string> documents;
    std::set<std::size_t> machineCounts, armCounts, moldCounts;
    std::set<std::int32_t> dates, lags, copies;
    std::set<bool> turrets, geometry;
    std::set<std::string> materials;
    for (std::uint32_t seed = 0; seed < 50; ++seed) {
        const TqGeneratedScheduleOutline outline = gGeneratedScheduleOutline(seed);
        const std::string document = gGeneratedScheduleDocument(outline);
        // The outline is built again from the seed, so both the drawing and the writing must
        // repeat exactly.
        EXPECT_EQ(document, gGeneratedScheduleDocument(gGeneratedScheduleOutline(seed)));
        documents.insert(document);
        machineCounts.insert(outline.machines.size());
        for (const zarntest::TqGeneratedMachine& machine : outline.machines) {
            turrets.insert(machine.qTurret);
            armCounts.insert(machine.armGeometry.size());
            for (const bool q : machine.armGeometry) geometry.insert(q);
        }
        dates.insert(outline.dates);
        lags.insert(outline.lagSlots);
        moldCounts.insert(outline.molds.size());
        for (const zarntest::TqGeneratedMold& mold : outline.molds) {
            copies.insert(mold.copies);
            materials.insert(mold.material);
        }
    }
    // Fifty different documents from fifty seeds means that no two seeds give the same problem.
    EXPECT_EQ(documents.size(), 50u);
    // Comparing whole sets fails both when a value is not reached and when one outside the range
    // appears.
    EXPECT_EQ(machineCounts, (std::set<std::size_t>{2, 3}));
    EXPECT_EQ(armCounts, (std::set<std::size_t>{1, 2, 3}));
    EXPECT_EQ(turrets.size(), 2u);
    EXPECT_EQ(geometry.size(), 2u);
    EXPECT_EQ(dates, (std::set<std::int32_t>{2, 3, 4}));
    EXPECT_EQ(lags, (std::set<std::int32_t>{0, 1, 2}));
    // Sets are ordered, so the first and last elements are the smallest and largest mold counts; a
    // gap between 3 and 8 would still pass.
    EXPECT_EQ(*moldCounts.begin(), 3u);
    EXPECT_EQ(*moldCounts.rbegin(), 8u);
    EXPECT_EQ(copies, (std::set<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(materials.size(), 3u);
}

}  // namespace
}  // namespace generated_schedule_problems_test
