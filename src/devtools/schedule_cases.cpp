/*
 * Turns the JSON text of a schedule case into the record that the case runner works from. The
 * expectations are split off first, because they decide whether a refusal by the problem reader is
 * an error or the awaited outcome. After the problem come the plan, the base plan choice and the
 * room job, whose product and mold are looked up in the problem just read. Reading a path repeats
 * this for its case files and refuses a path that yields no case.
 */
#include "devtools/schedule_cases.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "devtools/cli_files.h"
#include "devtools/layout_cases.h"
#include "foundation/json_reader.h"
#include "foundation/json_scanners.h"
#include "foundation/scheduler_json.h"
#include "foundation/utf8.h"
#include "scheduler/plans/stored_plan_reader.h"
#include "scheduler/problem/problem_reader.h"
#include "service/serve_params.h"

namespace zarncli {
namespace {

// The expectations that the case runner's own checkers read as raw JSON, in this order.
const std::vector<std::string> kScheduleCaseExpectBlocks = {
    "rooms", "loadProducts", "jobExceptions", "previewLoads", "netting",
};

// Copies the raw text of the blocks that occur into the map and then cuts them out of expectJson,
// so the general expectation reader, which runs next, does not meet their inner keys. The copies
// must be taken before the cut. With "rooms" and "ok" in the object, the map gets "rooms" and
// expectJson keeps "ok".
void oTakeScheduleCaseExpectBlocks(TqCliScheduleCase& scheduleCase) {
    const TqSchedulerJsonObject expectObject(scheduleCase.expectJson, false);
    for (const std::string& block : kScheduleCaseExpectBlocks) {
        if (const TqServeJsonMember* member = gFindJsonMember(expectObject, block)) {
            scheduleCase.expectBlocks[block] = gJsonValueText(expectObject, member->value);
        }
    }
    if (!scheduleCase.expectBlocks.empty()) {
        scheduleCase.expectJson = gJsonWithoutRootMembers(scheduleCase.expectJson, kScheduleCaseExpectBlocks);
    }
}

// "plan" must be one object; its violation reads as "$.plan: plan is required" and the like.
TqServeJsonMember gScheduleCasePlanMember(std::string_view caseText, const std::vector<TqServeJsonMember>& members) {
    std::optional<TqServeJsonMember> member;
    std::string path;
    std::string rule;
    std::string message;
    if (!qServeSchemaMember(caseText, members, "plan", TqServeJsonKind::Object, true, "$", member, path, rule,
                            message)) {
        throw std::runtime_error(path + ": " + message);
    }
    return *member;
}

bool qScheduleCaseStoredBasePlan(const TqSchedulerJsonObject& caseObject) {
    std::wstring basePlan;
    const bool qStated = qJsonString(caseObject, "basePlan", basePlan);
    // There is no default: a case without "basePlan" is refused just like one with an unknown
    // word.
    if (!qStated || (basePlan != L"automatic" && basePlan != L"empty" && basePlan != L"stored")) {
        throw std::runtime_error("basePlan must be automatic, empty or stored");
    }
    return basePlan == L"stored";
}

void oReadScheduleCaseRoomJob(const TqSchedulerJsonObject& caseObject, TqCliScheduleCase& scheduleCase) {
    const std::string roomText = gJsonObject(caseObject, "roomJob");
    // Without a room job the record keeps its defaults, empty ids and a cycle count of 0.
    if (roomText.empty()) return;
    const bool qJobId = qJsonString(roomText, "jobId", scheduleCase.roomJobId);
    const bool qCycleCount = qJsonInt(roomText, "cycleCount", scheduleCase.roomCycleCount);
    if (!qJobId || !qCycleCount) throw std::runtime_error("roomJob must contain jobId and an integer cycleCount");
    const TzProblem& problem = scheduleCase.problem;
    // The loop runs on after a match, so of two orders with the same id the last one decides. Say
    // J1 names P1 with mold M1 and then P2, which no product lists: the result is P2 with an empty
    // mold, since the clear below drops M1.
    for (const TzNettingOrder& order : problem.orders) {
        if (order.orderId != scheduleCase.roomJobId) continue;
        scheduleCase.roomProductId = order.productId;
        // A product the netting does not list leaves no mold rather than failing the case.
        scheduleCase.roomMoldId.clear();
        for (const TzNettingProduct& product : problem.products) {
            if (product.productId == order.productId) {
                scheduleCase.roomMoldId = product.moldId;
                break;
            }
        }
    }
}

}  // namespace

TqCliScheduleCase gScheduleCaseFromJsonText(std::string_view caseText, const std::wstring& name) {
    TqCliScheduleCase scheduleCase;
    scheduleCase.name = name;
    const TqSchedulerJsonObject caseObject{std::string(caseText), false};
    scheduleCase.expectJson = gJsonObject(caseObject, "expect");
    if (!scheduleCase.expectJson.empty()) oTakeScheduleCaseExpectBlocks(scheduleCase);
    scheduleCase.expect = gScheduleExpectFromJsonText(scheduleCase.expectJson);
    scheduleCase.parseErrorContains = gOptionalJsonString(scheduleCase.expectJson, "parseErrorContains", std::wstring());

    try {
        scheduleCase.problem = gSchedulerProblemFromJsonText(caseText);
    } catch (const std::exception& error) {
        // When no refusal is expected the exception goes on unchanged. Otherwise the case returns
        // early, so its plan, base plan and room job are neither read nor checked.
        if (scheduleCase.parseErrorContains.empty()) throw;
        // Whether the message holds the expected text is the runner's check.
        scheduleCase.parseError = gWideFromUtf8(error.what());
        return scheduleCase;
    }

    const TqServeJsonReader reader{caseText};
    const std::vector<TqServeJsonMember> members = reader.gRootMembers();
    const TqServeJsonMember planMember = gScheduleCasePlanMember(caseText, members);
    scheduleCase.qStoredBasePlan = qScheduleCaseStoredBasePlan(caseObject);
    std::string path;
    std::string rule;
    std::string message;
    if (!qServeStoredPlan(caseText, reader, planMember.value, "$.plan", scheduleCase.plan, path, rule, message)) {
        throw std::runtime_error(path + ": " + message);
    }
    // Has to follow the problem reader, as the lookup goes through the problem's orders and
    // products.
    oReadScheduleCaseRoomJob(caseObject, scheduleCase);
    return scheduleCase;
}

std::vector<TqCliScheduleCase> gScheduleCasesFromPath(const std::wstring& path, TqCaseFileFailure failure) {
    std::vector<TqCliScheduleCase> cases;
    for (const std::filesystem::path& file : gLayoutCaseFilePaths(path)) {
        oReadCaseFile(file, failure, [&cases](std::string_view bytes, const std::wstring& name) {
            cases.push_back(gScheduleCaseFromJsonText(bytes, name));
        });
    }
    if (cases.empty()) throw std::runtime_error("no schedule json case files found");
    return cases;
}

}  // namespace zarncli
