/*
 * Collects the end-to-end problem documents, reads and solves them, and checks the results. A
 * case's text passes through gScheduleE2eProblem to gSolveScheduleE2e, and gScheduleResultFaults
 * then compares the result with the same problem. An empty fault list means that no check
 * objected.
 */
#include "support/schedule_e2e_cases.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/utf8.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/solve/schedule_solve.h"
#include "support/scheduler_problem_documents.h"

namespace zarntest {

namespace {

// Binary mode keeps the bytes as they are on disk. A file that can't be opened reads as an empty
// string.
std::string gFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<TqScheduleE2eCase> gScheduleE2eCases() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(ZARN_SCHEDULE_FIXTURES_DIR))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory iteration has no specified order, so sorting keeps the case order the same on
    // every run.
    std::sort(files.begin(), files.end());
    std::vector<TqScheduleE2eCase> cases;
    for (const std::filesystem::path& file : files) cases.push_back({file.filename().string(), gFileText(file)});
    cases.push_back({"generated-small", gSchedulerProblemDocument(gSmallProblemDocumentSize())});
    return cases;
}

TzProblem gScheduleE2eProblem(const std::string& document) { return zarncli::gSchedulerProblemFromJsonText(document); }

TzResult gSolveScheduleE2e(const TzProblem& problem, std::int32_t workers) {
    return gSolveSchedule(problem, nullptr, nullptr, workers);
}

std::vector<std::string> gScheduleResultFaults(const TzProblem& problem, const TzResult& result,
                                               TqSoundnessLayoutCache* layoutCache) {
    std::vector<std::string> faults;
    for (const TzFactoryScheduleCand& candidate : result.factoryScheduleCands) {
        for (const std::string& fault : gScheduleCandidateFaults(problem, candidate, layoutCache))
            faults.push_back(gUtf8FromWide(candidate.candId) + ": " + fault);
    }
    // Ok and "nothing unmet" must hold together or fail together: Ok with 3 pieces unmet is a
    // fault, and so is another code with 0 unmet. An invalid problem is exempt.
    if (result.resultCode != TzResultCode::InvalidProblem &&
        (result.resultCode == TzResultCode::Ok) != (result.summary.unmetRequiredGoodQty < 1)) {
        faults.push_back("result code " + std::to_string(static_cast<int>(result.resultCode)) + " with " +
                         std::to_string(result.summary.unmetRequiredGoodQty) + " required pieces unmet");
    }
    return faults;
}

}  // namespace zarntest
