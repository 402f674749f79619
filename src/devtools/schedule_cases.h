#pragma once
// Schedule case files: a scheduler problem document that carries, beside the problem, how the
// case is to be run ("basePlan", the stored plan "plan", the room job "roomJob") and what it
// must give ("expect"). Reading splits a case text into these parts and solves nothing. Failures
// throw std::runtime_error (or the JSON reader's parse error) whose text is the message.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "devtools/cli_files.h"
#include "devtools/schedule_expect.h"
#include "scheduler/plans/stored_plan_records.h"
#include "scheduler/problem/problem.h"

namespace zarncli {

// One schedule case, as the case runner and the schedule suites run it.
struct TqCliScheduleCase {
    // The block expectations ("rooms", "loadProducts", "jobExceptions", "previewLoads",
    // "netting") that occur, each as the raw JSON text of its value, for the runner's checkers.
    std::map<std::string, std::string> expectBlocks;
    // The "expect" object without the blocks; empty when the case has no "expect" object.
    std::string expectJson;
    // A case that expects the problem reader to refuse it names a part of the message here ...
    std::wstring parseErrorContains;
    // ... and then holds the message, with nothing read after the problem.
    std::wstring parseError;
    bool qStoredBasePlan = false;  // "basePlan" "stored"; "automatic" and "empty" both give false
    TzStoredPlan plan;
    std::wstring name;
    TzProblem problem;
    TqCliScheduleExpect expect;
    // The room job and the product and mold its netting order names (empty when none does).
    std::wstring roomProductId;
    std::wstring roomMoldId;
    std::int32_t roomCycleCount = 0;
    std::wstring roomJobId;
};

TqCliScheduleCase gScheduleCaseFromJsonText(std::string_view caseText, const std::wstring& name);

// One case per case file of the path (the file itself, or the ".json" files of a folder in path
// order), each named by its path. A listed file is opened by the path as listed, so a name that is
// not UTF-8 still opens; one that cannot be read fails as `failure` says. No case file throws
// "no schedule json case files found".
std::vector<TqCliScheduleCase> gScheduleCasesFromPath(const std::wstring& path,
                                                      TqCaseFileFailure failure = TqCaseFileFailure::Unnamed);

}  // namespace zarncli
