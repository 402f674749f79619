// schedule.snapshot over hand-built sessions: the params it reads, its lookup errors in their
// order, the lenient revision, and an answer that is the snapshot writer's text unchanged.
#include <gtest/gtest.h>

#include <string>

#include "service/schedule/schedule_handlers.h"
#include "service/schedule/schedule_snapshot_json.h"
#include "service/schedule/schedule_snapshot_request.h"
#include "support/params_request.h"

namespace schedule_snapshot_request_test {
namespace {

// The params text is spliced in as it stands, so a case must pass valid JSON of its own. The id
// goes in as a separate argument, "9", and comes back in the answer as the bare number 9.
std::string gAsk(const zarncli::TqServeScheduleSessionMap& sessions, const std::string& paramsText) {
    const zarntest::TqParamsRequest request("{\"params\":" + paramsText + "}");
    return zarncli::gHandleServeScheduleSnapshot(request.frame, request.reader, "9", request.params, sessions);
}

TEST(ScheduleSnapshotRequest, AnswersTheSnapshotAtTheRevisionAskedForOrAny) {
    zarncli::TqServeScheduleSessionMap sessions;
    // The quote in the key makes every case depend on escaping: the params must be unescaped
    // before the lookup, and the errors must escape the id again.
    zarncli::TqServeScheduleSession& session = sessions["a\"b"];
    session.documentId = "a\"b";
    // The largest 64-bit unsigned value leaves no room for rounding or wrapping: a reader going
    // through a double could not tell it from 18446744073709551616, which has to be stale.
    session.revision = 18446744073709551615ULL;
    const std::string answer = "{\"id\":9,\"result\":" + zarncli::gServeScheduleSnapshotJson(session) + "}";
    const std::string stale =
        R"({"id":9,"error":{"code":"revision_conflict","message":"The schedule document revision is stale","params":{"documentId":"a\"b","currentRevision":18446744073709551615}}})";
    struct Case {
        const char* params;
        // The reference in the last case binds to a temporary string made from the literal. Brace
        // initialization of the aggregate keeps that temporary alive as long as the array; giving
        // Case a constructor would lose that.
        const std::string& expected;
    };
    // An absent revision matches whatever is current, and a fraction is cut off, so ...615.5 still
    // matches ...615. A string, null or negative revision is not a params mistake but simply fails
    // to match. When documentId is repeated the last one counts, and ids differ by case.
    const Case cases[] = {
        {R"({"documentId":"a\"b"})", answer},
        {R"({"documentId":"a\u0022b","revision":18446744073709551615})", answer},
        {R"({"documentId":"a\"b","revision":18446744073709551615.5})", answer},
        {R"({"documentId":"a\"b","revision":18446744073709551616})", stale},
        {R"({"documentId":"a\"b","revision":"18446744073709551615"})", stale},
        {R"({"documentId":"a\"b","revision":null})", stale},
        {R"({"documentId":"a\"b","revision":-1})", stale},
        {R"({"revision":3,"documentId":"a\"b","documentId":"A\"b"})",
         R"({"id":9,"error":{"code":"document_not_found","message":"The schedule document is not open","params":{"documentId":"A\"b"}}})"},
    };
    for (const Case& c : cases) EXPECT_EQ(gAsk(sessions, c.params), c.expected) << c.params;
}

TEST(ScheduleSnapshotRequest, ParamsMistakesAreNamedBeforeTheDocumentIsLookedUp) {
    // No session is open, so a lookup made too early would answer document_not_found instead of
    // the expected invalid_params.
    const zarncli::TqServeScheduleSessionMap sessions;
    struct Case {
        const char* params;
        const char* message;
        const char* path;
        const char* rule;
    };
    const Case cases[] = {
        {"[]", "params has the wrong JSON type", "$.params", "type"},
        {"\"plan-A\"", "params has the wrong JSON type", "$.params", "type"},
        {R"({"revision":1})", "documentId is required", "$.params.documentId", "required"},
        {R"({"documentId":["plan-A"]})", "documentId has the wrong JSON type", "$.params.documentId", "type"},
    };
    for (const Case& c : cases) {
        // Starting from a std::string makes each + a concatenation. The case texts go in
        // unescaped, so they must not contain quotes or backslashes.
        EXPECT_EQ(gAsk(sessions, c.params), std::string(R"({"id":9,"error":{"code":"invalid_params","message":")") +
                                                c.message + R"(","params":{"path":")" + c.path + R"(","rule":")" +
                                                c.rule + "\"}}}")
            << c.params;
    }
}

}  // namespace
}  // namespace schedule_snapshot_request_test
