/*
 * Runs six groups of checks over problem texts made by small edits to one base case and read back.
 * Two groups here feed the problem reader directly, the third passes fixed order texts to the
 * reader isolation checkpoint, and the rest are functions declared in the suite's header. Misses
 * go into the failure list a group is handed, and the runner turns the table at the end into
 * results in table order.
 */
#include "selfcheck/schedule/machines/machine_checkpoint_suite.h"

#include <stdexcept>
#include <string>

#include "scheduler/problem/problem_reader.h"
#include "selfcheck/schedule/machines/machine_checkpoint_builders.h"
#include "selfcheck/schedule/machines/netting_outcome_probes.h"
#include "selfcheck/schedule/machines/reader_isolation.h"
#include "selfcheck/schedule/runner/schedule_test_sections.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"

namespace zarncli {
namespace {

// The checkpoint problem of one order J1 led by `leadingMembers`, netting first.
std::string gJ1Problem(std::string_view leadingMembers) {
    // Callers pass members without a trailing comma, and an empty text adds none.
    return gMachinesOneAllowedProblem(gNettingOrderText("J1", leadingMembers), "TQ-2", true);
}

// Whether the problem reader refuses the text with a runtime error.
bool qProblemReaderRefuses(const std::string& text) {
    // Only a runtime error counts as a refusal; an exception of another kind leaves the function
    // and ends the section.
    try {
        (void)gSchedulerProblemFromJsonText(text);
    } catch (const std::runtime_error&) {
        return true;
    }
    return false;
}

void oCheckpointCurrentSchema(TqCliErrorList& errors) {
    const std::string text = gJ1Problem("");
    std::string retired = text;
    const std::size_t schema = retired.find("zarn.scheduler.problem.v2");
    // The schema name is 25 characters long. Were it not found, the text would stay current and
    // readable, and the next check would fail, so this edit cannot miss silently.
    if (schema != std::string::npos) retired.replace(schema, 25, "zarn.scheduler.problem.v1");
    oExpectBool(L"retired problem form refused", qProblemReaderRefuses(retired), true, errors);
    // Dropping the final brace reopens the root object for one more member; even an empty jobs
    // list must be refused.
    const std::string statedJobs = text.substr(0, text.size() - 1) + R"(,"jobs":[]})";
    oExpectBool(L"retired problem form refused", qProblemReaderRefuses(statedJobs), true, errors);
    const TzProblem problem = gSchedulerProblemFromJsonText(text);
    oExpectText(L"the order computes the job", gJobsAndIssuesText(problem), L"|J1:8", errors);
    oExpectText(L"the computed job is an order", gTimelineTestAt(problem.jobs, 0).demandKind != 0 ? L"stock" : L"order",
                L"order", errors);
}

void oCheckpointStrictLists(TqCliErrorList& errors) {
    for (const char* value :
         {"[]", R"("TQ-1")", "[1]", R"([""])", R"(["TQ-1","TQ-1"])", "null", R"([{"jobId":"X"}])"}) {
        const TzProblem problem =
            gSchedulerProblemFromJsonText(gJ1Problem(R"("allowedMachineIds":)" + std::string(value)));
        oExpectSingleDiagnostic(
            problem, L"NETTING_MEMBER_INVALID",
            L"netting.orders[0].allowedMachineIds must be a non-empty list of distinct machine ids.", errors);
        // Zero jobs shows that the bad list was not simply dropped, which would have derived J1
        // without its restriction.
        oExpectInt(L"invalid machine list derives no job", static_cast<std::int64_t>(problem.jobs.size()), 0, errors);
    }
    for (const char* writing : {"allowedMachineIds", R"(\u0061llowedMachineIds)"}) {
        const std::string members = R"("allowedMachineIds":["TQ-1"],")" + std::string(writing) + R"(":["TQ-2"])";
        oExpectSingleDiagnostic(gSchedulerProblemFromJsonText(gJ1Problem(members)), L"NETTING_MEMBER_INVALID",
                                L"netting.orders[0].allowedMachineIds is stated more than once.", errors);
    }
    // The list itself is well formed here, so the refusal carries a job code instead of a netting
    // one.
    oExpectSingleDiagnostic(gSchedulerProblemFromJsonText(gJ1Problem(R"("allowedMachineIds":["TQ-9"])")),
                            L"JOB_ALLOWED_MACHINE_UNKNOWN", L"Job allowedMachineIds references unknown machine TQ-9.",
                            errors);
}

void oCheckpointReaderIsolation(TqCliErrorList& errors) {
    oReaderIsolationCheckpoint(kCheckpointSo1OrderTail, kCheckpointMoldsOrderTail, errors);
}

}  // namespace

std::vector<TqCliScheduleTestResult> gScheduleMachineCheckpointTests() {
    static const std::vector<TqScheduleTestSection> sections = {
        {L"D1 accepts only the current problem schema and orders", oCheckpointCurrentSchema},
        {L"strict lists and one declaration issue", oCheckpointStrictLists},
        {L"all readers isolate decoded names and retain list slots", oCheckpointReaderIsolation},
        {L"netting isolation preserves complete solve and snapshot answers", oCheckpointNettingIsolation},
        {L"netting counts every piece once and a refusal derives nothing", oCheckpointNettingCounts},
        {L"single-machine twin and native refusal evidence", oCheckpointSingleMachineTwin},
    };
    return gRunScheduleTestSections(L"K3-2b checkpoint ", sections);
}

}  // namespace zarncli
