// Sections 3 and 4 of the start-by question suite: the rows a session keeps through a preview and
// the apply of a manual edit, and the rows of an automatic session whose solve selected nothing.
#include <cstdint>
#include <filesystem>

#include "devtools/cli_files.h"
#include "devtools/layout_cases.h"
#include "foundation/json_scanners.h"
#include "selfcheck/schedule/start_by/start_by_question_fixtures.h"
#include "selfcheck/schedule/start_by/start_by_question_frames.h"
#include "selfcheck/schedule/start_by/start_by_question_sections.h"
#include "service/layout_result_json.h"
#include "service/serve_envelope.h"

namespace zarncli {
namespace {

// Moves M1's run on TQ-1/A1 from cycle 1 to cycle 2 of 2026-06-25 at the first revision.
constexpr std::string_view kStartByRunMovePreview =
    "{\"documentId\":\"start-by\",\"revision\":1,\"sequence\":1,\"operation\":{\"type\":\"runMove\","
    "\"sourceDate\":\"2026-06-25\",\"sourceMachineId\":\"TQ-1\",\"sourceArmId\":\"A1\",\"targetDate\":\"2026-06-25\","
    "\"targetMachineId\":\"TQ-1\",\"targetArmId\":\"A1\",\"moldId\":\"M1\",\"sourceBeginCycleIndex\":1,"
    "\"targetBeginCycleIndex\":2,\"cycleCount\":1}}";

// Only TQ-2 may make the order and its one day is closed: every start is short, and no day gives
// a date or a daily peak.
constexpr std::string_view kStartByNoPlanOwners =
    "[{\"ownerId\":\"J1\",\"plannedStartsQty\":8,\"shortStartsQty\":8,\"peakDailyStartsQty\":0,"
    "\"qFitAssumed\":false}]";

// The case file whose automatic solve plans M1 on cycle 1 of its only day, without its
// expectations, minified.
std::string gStartByEditCaseProblem() {
    const std::filesystem::path path =
        std::filesystem::path(gDefaultScheduleCasesPath()) / L"k3_exceptions_cleared_by_edit.json";
    return gServeJsonMinified(gJsonWithoutRootMembers(gReadFileUtf8(path.wstring()), {"expect"}));
}

}  // namespace

void oStartByQuestionAcrossEdit(TqCliErrorList& errors) {
    TqStartByQuestionServe serve;
    serve.oOpen(gStartByEditCaseProblem(), "automatic");
    const std::string before = serve.gAsk("schedule.snapshot", kStartByPlainParams);
    const std::string asked = gStartByAnswerResult(serve.gAskStartBy());
    oExpectBool(L"snapshot byte-identical after question",
                serve.gAsk("schedule.snapshot", kStartByPlainParams) == before, true, errors);

    const std::string preview = gStartByAnswerResult(serve.gAsk("schedule.preview", kStartByRunMovePreview));
    bool qAccepted = false;
    qJsonBool(preview, "accepted", qAccepted);
    oExpectBool(L"move accepted", qAccepted, true, errors);
    if (!qAccepted) return;
    oExpectBool(L"question between preview and apply", gStartByAnswerResult(serve.gAskStartBy()) == asked, true,
                errors);

    const std::string token = gServeJsonString(gOptionalJsonString(preview, "applyToken", L""));
    const std::string applied = gStartByAnswerResult(
        serve.gAsk("schedule.apply", gJsonWithRootMember(kStartByRunMovePreview, "applyToken", token)));
    const std::string after = gStartByAnswerResult(serve.gAskStartBy());
    oExpectBool(L"rows unchanged after apply", gStartByResultOwners(after) == gStartByResultOwners(asked), true,
                errors);
    oExpectInt(L"current revision after apply", static_cast<std::int64_t>(serve.gSession().revision), 2, errors);
    oExpectBool(L"only the revision changes",
                gJsonWithoutRootMembers(after, {"revision"}) == gJsonWithoutRootMembers(asked, {"revision"}), true,
                errors);
    oExpectInt(L"answer revision", gStartByResultRevision(after), 2, errors);
    oExpectBool(L"computed flag survives apply", serve.gSession().qStartByDays, true, errors);
    oExpectBool(L"apply snapshot unchanged by question",
                gStartByAnswerResult(serve.gAsk("schedule.snapshot", kStartByPlainParams)) ==
                    gJsonScopeText(applied, "snapshot", '{', '}', true),
                true, errors);
}

void oStartByQuestionWithoutPlan(TqCliErrorList& errors) {
    TqStartByQuestionServe serve;
    serve.oOpen(gStartByQuestionFixtures().otherMachine, "automatic");
    oExpectBool(L"automatic open has no selected plan", serve.gSession().qSelected, false, errors);
    oExpectBool(L"no plan still reports shortfall", gStartByAnswerOwners(serve.gAskStartBy()) == kStartByNoPlanOwners,
                true, errors);
}

}  // namespace zarncli
