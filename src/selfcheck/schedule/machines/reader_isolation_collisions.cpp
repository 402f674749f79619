// The allowed-machine collisions of the reader isolation checkpoint: for each writing of the key
// (plain, then with its first letter escaped) seven problems whose one order J1 lists a machine
// id spelled like a member name, read by every reader.
#include <stdexcept>
#include <string>
#include <vector>

#include "devtools/schedule_cases.h"
#include "devtools/schedule_requests.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "scheduler/problem/problem_reader.h"
#include "scheduler/problem/validate_problem.h"
#include "selfcheck/schedule/machines/machine_checkpoint_builders.h"
#include "selfcheck/schedule/machines/reader_isolation.h"

namespace zarncli {
namespace {

constexpr std::string_view kPlainAllowedKey = "allowedMachineIds";
// Decodes to the same name as the plain key; the raw string leaves the escape for the reader to
// resolve.
constexpr std::string_view kEscapedAllowedKey = R"(\u0061llowedMachineIds)";
// The leading comma keeps the search off the list value of the same spelling, which stands after a
// bracket as ["machineDayConfigs"].
constexpr std::string_view kDaysInsertionPoint = R"(,"machineDayConfigs")";
// Like the case members below, this starts with a comma and ends without one, because it is
// inserted in front of the comma that leads the machine days.
constexpr std::string_view kBareEditMember =
    R"(,"edit":{"operation":"assignment-move","date":"2026-06-25","machineId":"TQ-1","armId":"A1","cycleIndex":1})";
constexpr std::string_view kCaseMembers = R"(,"expect":{"ok":true},"roomJob":{"jobId":"J1","cycleCount":2})";

// `"<key>":["<value>"]`, the member an order states its allowed machines with.
std::string gCollisionMember(std::string_view key, std::string_view value) {
    return "\"" + std::string(key) + R"(":[")" + std::string(value) + "\"]";
}

// The problem text with `members` put at the root right before its machine days (after the
// netting member when that stands first).
std::string gWithMembersBeforeDays(std::string text, std::string_view members) {
    // With the edit member the result reads ,"edit":{...},"machineDayConfigs", so the commas on
    // both sides stay right.
    const std::size_t at = text.find(kDaysInsertionPoint);
    if (at == std::string::npos)
        throw std::runtime_error(R"(the checkpoint problem has no ,"machineDayConfigs" to insert before)");
    text.insert(at, members);
    return text;
}

// The value goes in twice, as J1's listed id and as the id handed to the problem builder, because
// a listed id without a machine would draw JOB_ALLOWED_MACHINE_UNKNOWN.
std::string gCollisionProblem(std::string_view key, std::string_view value, bool qNettingFirst) {
    return gMachinesOneAllowedProblem(gNettingOrderText("J1", gCollisionMember(key, value)), value, qNettingFirst);
}

void oExpectCollisionsOfKey(std::string_view key, TqCliErrorList& errors) {
    // Netting stands first here, so the list value machineDayConfigs comes before the real root
    // member of that name, and a reader that took the first match in the text would pick the wrong
    // one.
    for (const std::string_view value : {"jobId", "machineDayConfigs"})
        oExpectCollisionSurvives(errors, gSchedulerProblemFromJsonText(gCollisionProblem(key, value, true)),
                                 gWideFromUtf8(value));

    // The order text ends with its closing brace; taking that off and adding it back after the
    // list makes the list the order's last member instead of a leading one.
    std::string lastMember = gNettingOrderText("J1", "");
    lastMember.pop_back();
    lastMember += "," + gCollisionMember(key, "jobId") + "}";
    oExpectCollisionSurvives(
        errors, gSchedulerProblemFromJsonText(gMachinesOneAllowedProblem(lastMember, "jobId", true)), L"jobId");
    // The reverse arrangement: netting stands last, so the misleading value now follows the real
    // machine days.
    oExpectCollisionSurvives(errors, gSchedulerProblemFromJsonText(gCollisionProblem(key, "machineDayConfigs", false)),
                             L"machineDayConfigs");

    // The list value "edit" comes ahead of the root's edit member, so reading the operation back
    // proves that the reader took the member and not the value.
    const TzCheckRequest bare = gSchedulerCheckRequestFromJsonText(
        gWithMembersBeforeDays(gCollisionProblem(key, "edit", true), kBareEditMember));
    oExpectCollisionSurvives(errors, bare.problem, L"edit");
    oExpectText(L"bare request reads edit", bare.edit.operation, L"assignment-move", errors);

    // The listed id is an ordinary one this time; what is tested is the problem one level down,
    // with the plan and edit beside it.
    const TzCheckRequest wrapped =
        gSchedulerCheckRequestFromJsonText(gWrappedCheckRequestText(gCollisionProblem(key, "TQ-2", true)));
    oExpectCollisionSurvives(errors, wrapped.problem, L"TQ-2");
    oExpectText(L"wrapped request reads edit", wrapped.edit.operation, L"assignment-move", errors);

    const TqCliScheduleCase scheduleCase = gScheduleCaseFromJsonText(
        gWithMembersBeforeDays(gCollisionProblem(key, "expect", true), kCaseMembers), L"case reader collision");
    oExpectCollisionSurvives(errors, scheduleCase.problem, L"expect");
    // An expectation that was not read counts as false, so it becomes a recorded miss and not an
    // exception.
    oExpectBool(L"case reads expectation", scheduleCase.expect.ok.value_or(false), true, errors);
    oExpectText(L"case reads room job", scheduleCase.roomJobId, L"J1", errors);
}

}  // namespace

std::string gWrappedCheckRequestText(std::string_view problemText) {
    // Both halves work from the untouched problem text, so taking the plan out of the problem does
    // not lose the copy that is placed at the root.
    return R"({"problem":)" + gJsonWithoutRootMembers(problemText, {"plan", "basePlan"}) + R"(,"plan":)" +
           gJsonScopeText(problemText, "plan", '{', '}', true) + R"(,"edit":{"operation":"assignment-move"}})";
}

void oExpectCollisionSurvives(TqCliErrorList& errors, const TzProblem& problem, std::wstring_view collisionValue) {
    std::vector<TzDiagnostic> diagnostics;
    oExpectBool(L"collision input valid", qValidateProblem(problem, diagnostics), true, errors);
    oExpectInt(L"collision has no diagnostic", static_cast<std::int64_t>(diagnostics.size()), 0, errors);
    // A reader that mistook the list value for the machineDayConfigs member would lose these two
    // days.
    oExpectInt(L"machine days survive", static_cast<std::int64_t>(problem.machineDayConfigs.size()), 2, errors);
    oExpectInt(L"one source job", static_cast<std::int64_t>(problem.jobs.size()), 1, errors);
    // The job count miss is already recorded, and the checks below need a first job.
    if (problem.jobs.empty()) return;
    const TzJob& job = problem.jobs.front();
    oExpectText(L"job id survives", job.jobId, L"J1", errors);
    oExpectTextListEquals(L"list survives", job.allowedMachineIds, {std::wstring(collisionValue)}, errors);
    // The switch has two parts, one on the problem and one on the job, and both must be on.
    oExpectBool(L"machines switch survives", problem.qJobMachinesStated && job.qAllowedMachineIds, true, errors);
}

void oReaderIsolationCheckpoint(std::string_view so1OrderTail, std::string_view moldsOrderTail,
                                TqCliErrorList& errors) {
    for (const std::string_view key : {kPlainAllowedKey, kEscapedAllowedKey}) oExpectCollisionsOfKey(key, errors);
    oExpectNettingPlacementAcrossReaders(so1OrderTail, moldsOrderTail, errors);
    oExpectNettingDeclarations(so1OrderTail, errors);
}

}  // namespace zarncli
