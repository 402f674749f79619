// The texts the start-by question suite sends: the open params composed from a problem in
// case-file form, the root member setter, and the frame answered in process.
#include "selfcheck/schedule/start_by/start_by_question_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/error_text.h"

namespace zarncli {
namespace start_by_question_frames_test {
namespace {

TEST(StartByOpenParams, MovesThePlanLastAndTheModeInPlaceOfTheProblemsBasePlan) {
    const std::string problem =
        R"({"schema":"zarn.scheduler.problem.v2","basePlan":"automatic","plan":{"schema":"p","loads":[]},)"
        R"("molds":[{"moldId":"M1"}]})";
    EXPECT_EQ(gStartByOpenParams(problem, "empty"),
              R"({"documentId":"start-by","basePlan":"empty","problem":{"schema":"zarn.scheduler.problem.v2",)"
              R"("molds":[{"moldId":"M1"}]},"plan":{"schema":"p","loads":[]}})");
}

TEST(StartByOpenParams, RefusesAProblemWithoutAPlanObject) {
    struct TqRow {
        const char* problem;
        const char* error;
    };
    const std::vector<TqRow> rows = {
        {R"({"schema":"zarn.scheduler.problem.v2","basePlan":"automatic","molds":[]})", "missing json key: plan"},
        {R"({"schema":"zarn.scheduler.problem.v2","plan":[]})", "json key has wrong value type: plan"},
    };
    for (const TqRow& row : rows) {
        EXPECT_EQ(zarntest::gErrorText([&] { gStartByOpenParams(row.problem, "stored"); }), row.error) << row.problem;
    }
}

TEST(JsonWithRootMember, ReplacesOrAppendsTheMemberLastAndMinifiesTheRest) {
    struct TqRow {
        const char* object;
        const char* key;
        const char* value;
        const char* expected;
    };
    const std::vector<TqRow> rows = {
        // held: the old member goes, the new one stands last
        {R"({"netting":{"orders":[]},"products":[],"plan":{}})", "netting", R"({"orders":[1]})",
         R"({"products":[],"plan":{},"netting":{"orders":[1]}})"},
        // not held: appended last
        {R"({"documentId":"d","revision":1})", "applyToken", R"("t")",
         R"({"documentId":"d","revision":1,"applyToken":"t"})"},
        // the only member: no comma
        {R"({"plan":1})", "plan", "2", R"({"plan":2})"},
        {"{}", "plan", "2", R"({"plan":2})"},
        // white space goes outside strings of the object, the value stays verbatim
        {"{ \"a b\" : \"c d\" ,\n \"x\": 1 }", "x", "[ 1, 2 ]", "{\"a b\":\"c d\",\"x\":[ 1, 2 ]}"},
        // a nested member of the same name stays
        {R"({"m":{"plan":0},"plan":1})", "plan", "2", R"({"m":{"plan":0},"plan":2})"},
    };
    for (const TqRow& row : rows) {
        EXPECT_EQ(gJsonWithRootMember(row.object, row.key, row.value), row.expected) << row.object;
    }
}

TEST(StartByQuestionResponse, AnswersTheMinifiedFrameAgainstTheCallersSessions) {
    TqServeMasterdataState masterdata;
    TqServeScheduleSessionMap sessions;
    // White space outside strings goes before the dispatch reads the frame; inside the id it stays.
    const std::string answer =
        gStartByQuestionResponse(masterdata, sessions, "schedule.startBy", "{\n  \"documentId\" : \"start by\"\n}");
    EXPECT_EQ(answer.rfind(R"({"id":1,"error":{"code":"document_not_found",)", 0), 0u) << answer;
    EXPECT_NE(answer.find(R"("documentId":"start by")"), std::string::npos) << answer;
    EXPECT_TRUE(sessions.empty());
}

}  // namespace
}  // namespace start_by_question_frames_test
}  // namespace zarncli
