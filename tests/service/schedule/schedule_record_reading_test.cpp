// schedule.recordReading in process over sessions the open handler makes: what a stored reading
// changes beside the revision (the pending preview, the start-by rows, the estimate), what a
// refused one leaves alone (the memory budget included), the largest increase one line carries,
// and the delivery line's JSON.
#include "service/schedule/schedule_record_reading.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "service/schedule/schedule_handlers.h"
#include "service/schedule/schedule_session_bytes.h"
#include "support/params_request.h"
#include "support/schedule_open_fixtures.h"

namespace schedule_record_reading_test {
namespace {

using Json = nlohmann::ordered_json;
using zarncli::TqServeScheduleSessionMap;

// The id is passed as the text "5" and comes back unquoted as "id":5 at the start of every answer
// the tests compare.
std::string gRecord(TqServeScheduleSessionMap& sessions, const Json& params) {
    const zarntest::TqParamsRequest request("{\"params\":" + params.dump() + "}");
    return zarncli::gHandleServeScheduleRecordReading(request.frame, request.reader, "5", request.params, sessions);
}

// The two revisions are different things: the outer one must be the document's current revision, 1
// after the open and 2 after one stored reading, while the one inside "reading" gives the first
// number of the line ids, such as "l1-1". The delivery lines take "throughDay" as their date.
Json gReadingParams(std::uint64_t revision, const Json& lines) {
    return {{"documentId", "plan-A"},
            {"revision", revision},
            {"reading",
             {{"revision", 1},
              {"throughDay", "2026-09-01"},
              {"enteredAt", {{"date", "2026-09-01"}, {"minuteOfDay", 0}}},
              {"lines", lines}}}};
}

// "plan-A" opened empty from the base problem, with an accepted preview pending and start-by
// rows kept.
TqServeScheduleSessionMap gOpenedWithPendingPreview() {
    // The session is made by the real handlers, open first and preview second, because the preview
    // names the document and revision 1 that the open leaves behind. The start-by rows are then
    // put in by hand, with no solve.
    TqServeScheduleSessionMap sessions;
    {
        const zarntest::TqParamsRequest open(
            "{\"params\":" + zarntest::gScheduleOpenParams(zarntest::gScheduleBaseProblem(), "empty").dump() + "}");
        const std::string answer =
            zarncli::gHandleServeScheduleOpen(open.frame, open.reader, "1", open.params, sessions);
        // A position of 0 means the answer begins with this text, so an error answer fails here
        // and shows its first 300 characters.
        EXPECT_EQ(answer.find("{\"id\":1,\"result\":"), 0u) << answer.substr(0, 300);
    }
    const Json operation = {
        {"type", "productAssignment"}, {"date", "2026-09-01"}, {"machineId", "TQ-1"},  {"armId", "A1"},
        {"productId", "PJ1"},          {"moldId", "M1"},       {"beginCycleIndex", 1}, {"cycleCount", 2}};
    const Json params = {{"documentId", "plan-A"}, {"revision", 1}, {"sequence", 1}, {"operation", operation}};
    const zarntest::TqParamsRequest preview("{\"params\":" + params.dump() + "}");
    // The preview's answer is dropped; the pending flag checked below shows that it was accepted.
    zarncli::gHandleServeSchedulePreview(preview.frame, preview.reader, "2", preview.params, sessions);
    zarncli::TqServeScheduleSession& session = sessions.at("plan-A");
    EXPECT_TRUE(session.pendingPreview.qPending);
    session.startByDays.resize(3);
    session.qStartByDays = true;
    // The estimate is taken again after the rows are added, so that it matches the session the
    // tests start from. They compare residentBytes with a fresh estimate or with this starting
    // value.
    session.residentBytes = zarncli::gServeScheduleSessionBytes(session);
    return sessions;
}

// Nothing has been delivered for J1, so a shipped total of 0 is an increase of 0: the answer has
// no lines and the production log stays empty, yet the revision goes from 1 to 2 and what was
// derived from the old revision is dropped.
TEST(ScheduleRecordReading, AStoredReadingDropsThePendingPreviewAndTheStartByRows) {
    TqServeScheduleSessionMap sessions = gOpenedWithPendingPreview();
    // An equal total adds nothing and is still a new revision.
    const std::string answer = gRecord(sessions, gReadingParams(1, {{{"orderId", "J1"}, {"shippedQty", 0}}}));
    ASSERT_EQ(answer.find(R"({"id":5,"result":{"lines":[],"lowerShippedTotals":[],"snapshot":{)"), 0u)
        << answer.substr(0, 300);
    const zarncli::TqServeScheduleSession& session = sessions.at("plan-A");
    EXPECT_EQ(session.revision, 2u);
    EXPECT_FALSE(session.pendingPreview.qPending);
    EXPECT_TRUE(session.startByDays.empty());
    EXPECT_FALSE(session.qStartByDays);
    EXPECT_EQ(session.residentBytes, zarncli::gServeScheduleSessionBytes(session));
    EXPECT_EQ(session.problem.productionLog.size(), 0u);
}

// The three calls all name document revision 1. That works only because the two refused ones leave
// the revision alone; had either moved it, the last reading would no longer name the current one.
TEST(ScheduleRecordReading, ARefusedReadingLeavesTheSessionWhole) {
    TqServeScheduleSessionMap sessions = gOpenedWithPendingPreview();
    // The reference is read after each call, the stored reading included, so the test also relies
    // on the handler leaving this session's map entry in place.
    const zarncli::TqServeScheduleSession& session = sessions.at("plan-A");
    const std::uint64_t bytes = session.residentBytes;
    const Json increase = {{{"orderId", "J1"}, {"shippedQty", 3}}};

    // A negative shipped total is refused by the rule for a reading's lines, before any budget has
    // been lowered.
    const std::string refused = gRecord(sessions, gReadingParams(1, {{{"orderId", "J1"}, {"shippedQty", -3}}}));
    EXPECT_NE(refused.find("\"rule\":\"readingLine\""), std::string::npos) << refused;

    // The new copy over the session budget: the budget's answer, and nothing stored.
    sessions.budgets.sessionBytes = bytes / 4;
    // The limit is now a quarter of what the session already takes, so the reading is refused for
    // memory although its increase of 3 is valid. The expected text stops before the byte figure,
    // which leaves the size of the estimate open.
    const std::string overBudget = gRecord(sessions, gReadingParams(1, increase));
    EXPECT_EQ(
        overBudget.find(
            R"({"id":5,"error":{"code":"session_limit","message":"The resident schedule sessions would exceed their memory budget","params":{"sessionBytes":)"),
        0u)
        << overBudget;
    // These checks cover both refusals at once: the revision, the preview, the rows, the log and
    // the estimate must all be as they were before the first call.
    EXPECT_EQ(session.revision, 1u);
    EXPECT_TRUE(session.pendingPreview.qPending);
    EXPECT_TRUE(session.qStartByDays);
    EXPECT_EQ(session.startByDays.size(), 3u);
    EXPECT_TRUE(session.problem.productionLog.empty());
    EXPECT_EQ(session.residentBytes, bytes);

    // Within the budget the same reading is stored.
    sessions.budgets.sessionBytes = zarncli::kServeScheduleDefaultSessionBytes;
    EXPECT_EQ(gRecord(sessions, gReadingParams(1, increase)).find(R"({"id":5,"result":{"lines":[{"lineId":"l1-1")"),
              0u);
    EXPECT_EQ(session.problem.productionLog.size(), 1u);
}

// The increase is the new total less what is already delivered: 2147483647 - 0 fills one line to
// the 32-bit limit, then 2147483648 - 2147483647 gives 1. The limit is therefore on the increase
// and not on the total, which may itself pass 32 bits.
TEST(ScheduleRecordReading, OneLineCarriesAnIncreaseUpToTheLargest32BitQuantity) {
    TqServeScheduleSessionMap sessions = gOpenedWithPendingPreview();
    const std::string answer = gRecord(sessions, gReadingParams(1, {{{"orderId", "J1"}, {"shippedQty", 2147483647}}}));
    EXPECT_EQ(
        answer.find(
            R"({"id":5,"result":{"lines":[{"lineId":"l1-1","kind":"delivery","enteredAt":{"date":"2026-09-01","minuteOfDay":0},"productId":"PJ1","goodQty":2147483647,"date":"2026-09-01","orderId":"J1"}],"lowerShippedTotals":[],)"),
        0u)
        << answer.substr(0, 400);
    // Delivered in full now, a total one above is again a single increase of one.
    const std::string next = gRecord(sessions, gReadingParams(2, {{{"orderId", "J1"}, {"shippedQty", 2147483648LL}}}));
    EXPECT_NE(next.find(R"("goodQty":1,)"), std::string::npos) << next.substr(0, 400);
}

TEST(ScheduleRecordReading, OnlyTheReadingsOwnMembersCountAndTheLastOfARepeatedOne) {
    TqServeScheduleSessionMap sessions = gOpenedWithPendingPreview();
    // The params are written as raw text because a Json object holds each key once and could not
    // carry the repeated "throughDay". The nested "revision", "throughDay" and "date" members are
    // decoys with other values: the revisions 9 and 8 must lose to the reading's own 3, which
    // gives "l3-1", and the date must be the later "throughDay", 2026-09-01, not 2026-08-01 or the
    // line's 2026-01-01.
    const std::string params =
        R"({"documentId":"plan-A","revision":1,"reading":{"throughDay":"2026-08-01",)"
        R"("enteredAt":{"revision":9,"date":"2026-09-02","minuteOfDay":5,"throughDay":"2026-09-02"},)"
        R"("lines":[{"revision":8,"orderId":"J1","shippedQty":2,"date":"2026-01-01"}],)"
        R"("revision":3,"throughDay":"2026-09-01"}})";
    const zarntest::TqParamsRequest request("{\"params\":" + params + "}");
    const std::string answer =
        zarncli::gHandleServeScheduleRecordReading(request.frame, request.reader, "5", request.params, sessions);
    EXPECT_EQ(
        answer.find(
            R"({"id":5,"result":{"lines":[{"lineId":"l3-1","kind":"delivery","enteredAt":{"date":"2026-09-02","minuteOfDay":5},"productId":"PJ1","goodQty":2,"date":"2026-09-01","orderId":"J1"}])"),
        0u)
        << answer.substr(0, 400);
}

// The writer is called directly with a line filled by hand, so ids that the base problem does not
// have can be tried without a session.
TEST(ScheduleRecordReading, DeliveryLineTextsAreEscaped) {
    TzProductionLogLine line;
    line.lineId = L"l12-3";
    line.kind = L"delivery";
    // Minute 1439 is 23:59, the last minute of a day counted from 0.
    line.enteredAt = {L"2026-09-02", 1439};
    line.productId = L"P\"1";
    line.goodQty = 7;
    line.date = L"2026-09-01";
    line.orderId = L"J\u00e91";
    // The quote must gain a backslash, and the e with an acute accent must come out as its two
    // UTF-8 bytes, C3 A9. The expected literal is split before the last "1" because a hex escape
    // takes every hex digit after it and would swallow that character.
    EXPECT_EQ(zarncli::gServeReadingDeliveryJson(line),
              "{\"lineId\":\"l12-3\",\"kind\":\"delivery\",\"enteredAt\":{\"date\":\"2026-09-02\",\"minuteOfDay\":"
              "1439},\"productId\":\"P\\\"1\",\"goodQty\":7,\"date\":\"2026-09-01\",\"orderId\":\"J\xc3\xa9"
              "1\"}");
}

}  // namespace
}  // namespace schedule_record_reading_test
