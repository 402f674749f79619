// schedule.recordReading through one held-open `zarncli serve` on the base problem with a second
// order J2 of PJ1: increases made into numbered delivery lines, lower and equal totals, the
// lookup errors with their bare params, and every refused reading answered invalid_params while
// the document stays as it was.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "support/schedule_open_fixtures.h"
#include "support/serve_session.h"

namespace zarntest {
namespace serve_schedule_reading_test {
namespace {

using Json = nlohmann::ordered_json;

// The base problem with order J2 of 8 pieces of PJ1 beside J1.
Json gTwoOrderProblem() {
    Json problem = gScheduleBaseProblem();
    // J2 is appended after J1, so the tests below read J1 at index 0 and J2 at index 1 of the
    // snapshot's netting orders.
    problem["netting"]["orders"].push_back({{"orderId", "J2"},
                                            {"number", "J2"},
                                            {"productId", "PJ1"},
                                            {"orderedQty", 8},
                                            {"dueDate", "2026-09-02"},
                                            {"priority", 50}});
    return problem;
}

// A reading of revision `readingRevision` through 2026-09-01, entered on 2026-09-02 at 10:00.
Json gReading(std::int64_t readingRevision, const Json& lines) {
    // This revision is the reading's own and is separate from the document revision that gParams
    // puts beside it. It also shows up in the new line ids: revision 3 gives l3-1, l3-2 and so on.
    return {{"revision", readingRevision},
            {"throughDay", "2026-09-01"},
            {"enteredAt", {{"date", "2026-09-02"}, {"minuteOfDay", 600}}},
            {"lines", lines}};
}

// The quantity is 64 bits wide so that a total such as 2147483648, one above the 32-bit maximum,
// reaches the service unchanged.
Json gShipped(const std::string& orderId, std::int64_t shippedQty) {
    return {{"orderId", orderId}, {"shippedQty", shippedQty}};
}

// `revision` is the document revision the caller believes is current. It must follow each accepted
// reading: 1 after the open, 2 after the first reading, 3 after the second.
Json gParams(std::uint64_t revision, const Json& reading, const std::string& documentId = "plan-A") {
    return {{"documentId", documentId}, {"revision", revision}, {"reading", reading}};
}

// Expected text of one delivery line as the service writes it. It is compared as raw text, so key
// order and spacing count; the clock and day are those fixed in gReading, and a change there must
// be repeated here.
std::string gDelivery(const std::string& lineId, const std::string& orderId, int goodQty) {
    return R"({"lineId":")" + lineId +
           R"(","kind":"delivery","enteredAt":{"date":"2026-09-02","minuteOfDay":600},"productId":"PJ1","goodQty":)" +
           std::to_string(goodQty) + R"(,"date":"2026-09-01","orderId":")" + orderId + "\"}";
}

// A serve child with "plan-A" opened empty from `open`.
struct TqReadingServe {
    TqServeSession serve;
    // Raised before each send, so the first request carries 101. After a send it holds the id of
    // the request just answered.
    int id = 100;
    explicit TqReadingServe(const Json& open = gScheduleOpenParams(gTwoOrderProblem(), "empty")) {
        const Json opened = Json::parse(gSend("schedule.open", open));
        EXPECT_EQ(opened.at("result").at("revision"), 1) << opened.dump();
    }
    std::string gSend(const std::string& method, const Json& params) {
        return serve.gRoundTrip(gScheduleFrame(++id, method, params));
    }
    // Sends parameters as written, for input that would lose its exact form as a Json value. A
    // std::string argument matches this overload exactly, so it is not turned into a JSON string
    // by the other one.
    std::string gSend(const std::string& method, const std::string& paramsText) {
        return serve.gRoundTrip(gScheduleFrame(++id, method, paramsText));
    }
    // The answer's text up to its snapshot, and its snapshot.
    std::string gHead(const std::string& answer) const { return answer.substr(0, answer.find(",\"snapshot\":")); }
    // Works only on a successful answer: `at` throws when there is no result or snapshot.
    Json gSnapshot(const std::string& answer) const { return Json::parse(answer).at("result").at("snapshot"); }
    // Start of the answer to the latest request. Call it after gSend, since a call before it would
    // still give the previous id.
    std::string gIdText() const { return "{\"id\":" + std::to_string(id) + ",\"result\":"; }
};

// Looks an order up by position, not by its orderId.
Json gNettingOrder(const Json& snapshot, std::size_t index) { return snapshot.at("netting").at("orders").at(index); }

TEST(ServeScheduleReading, IncreasesBecomeDeliveryLinesAndLowerTotalsAreOnlyReported) {
    TqReadingServe reading;
    const std::string first =
        reading.gSend("schedule.recordReading", gParams(1, gReading(3, {gShipped("J1", 5), gShipped("J2", 3)})));
    // gHead cuts the answer just before its snapshot, so the expected text ends with the result
    // object still open. If the answer is an error, nothing is cut and the whole error shows in
    // the failure.
    EXPECT_EQ(reading.gHead(first), reading.gIdText() + "{\"lines\":[" + gDelivery("l3-1", "J1", 5) + "," +
                                        gDelivery("l3-2", "J2", 3) + "],\"lowerShippedTotals\":[]");
    const Json snapshot = reading.gSnapshot(first);
    EXPECT_EQ(snapshot.at("revision"), 2);
    EXPECT_EQ(gNettingOrder(snapshot, 0).at("deliveredGoodQty"), 5);
    EXPECT_EQ(gNettingOrder(snapshot, 0).at("targetToMakeGoodQty"), 11);
    EXPECT_EQ(gNettingOrder(snapshot, 1).at("deliveredGoodQty"), 3);
    // The stored document is the one answered.
    const std::string stored = reading.gSend("schedule.snapshot", Json{{"documentId", "plan-A"}});
    // ordered_json compares objects in key order, so this checks the order of the keys as well as
    // their values.
    EXPECT_EQ(Json::parse(stored).at("result"), snapshot);

    // J1 reported below its 5 delivered pieces, J2 equal: no line, and still a new revision.
    const std::string second =
        reading.gSend("schedule.recordReading", gParams(2, gReading(4, {gShipped("J1", 4), gShipped("J2", 3)})));
    // J1's total of 4 is under the 5 delivered, so it is listed with both numbers. J2's total of 3
    // equals its delivered 3 and appears in neither list.
    EXPECT_EQ(reading.gHead(second),
              reading.gIdText() +
                  R"({"lines":[],"lowerShippedTotals":[{"orderId":"J1","shippedQty":4,"deliveredGoodQty":5}])");
    const Json after = reading.gSnapshot(second);
    EXPECT_EQ(after.at("revision"), 3);
    EXPECT_EQ(gNettingOrder(after, 0).at("deliveredGoodQty"), 5);
    // The revision moved from 2 to 3, yet netting stays identical because no delivery line was
    // added.
    EXPECT_EQ(after.at("netting"), snapshot.at("netting"));
}

TEST(ServeScheduleReading, NewLineIdsPassOverTheIdsOfTheLog) {
    Json open = gScheduleOpenParams(gTwoOrderProblem(), "empty");
    // This log line already holds l3-1, the id that a reading of revision 3 would otherwise give
    // to its first new line.
    open["log"] = Json::array({{{"lineId", "l3-1"},
                                {"kind", "delivery"},
                                {"enteredAt", {{"date", "2026-08-31"}, {"minuteOfDay", 0}}},
                                {"productId", "PJ1"},
                                {"goodQty", 2},
                                {"date", "2026-08-31"},
                                {"orderId", "J1"}}});
    TqReadingServe reading(open);
    // J1 has 2 delivered pieces by the log line, so a total of 5 adds 3.
    const std::string answer =
        reading.gSend("schedule.recordReading", gParams(1, gReading(3, {gShipped("J1", 5), gShipped("J2", 1)})));
    // Numbering starts at l3-2 because l3-1 is taken, and J2 follows with l3-3. The quantities are
    // increases, not totals: 5 - 2 = 3 for J1 and 1 - 0 = 1 for J2.
    EXPECT_EQ(reading.gHead(answer), reading.gIdText() + "{\"lines\":[" + gDelivery("l3-2", "J1", 3) + "," +
                                         gDelivery("l3-3", "J2", 1) + "],\"lowerShippedTotals\":[]");
    EXPECT_EQ(gNettingOrder(reading.gSnapshot(answer), 0).at("deliveredGoodQty"), 5);
}

TEST(ServeScheduleReading, RefusedReadingsLeaveTheDocumentAsItWas) {
    TqReadingServe reading;
    // Taken before any refused request, as the state that plan-A must still have at the end.
    const std::string before = reading.gSend("schedule.snapshot", Json{{"documentId", "plan-A"}});
    // A second document in the same session. It opens successfully but has no selected plan, which
    // the last lookup case needs.
    const Json planless = gScheduleOpenParams(gScheduleUndeclaredProductProblem(), "automatic", "planless");
    EXPECT_NE(reading.gSend("schedule.open", planless).find("\"result\""), std::string::npos);

    // The valid reading that the variants below start from. Json::array is spelled out because
    // braces around a single Json value may copy that value instead of making a one-element array.
    const Json good = gReading(1, Json::array({gShipped("J1", 1)}));
    Json noRevision = gParams(1, good);
    noRevision.erase("revision");
    // Empty params, followed by the braces that close the error and the whole answer.
    const std::string bare = R"(,"params":{}}})";
    struct Lookup {
        const char* label;
        Json params;
        std::string error;
    };
    // plan-A is at revision 1 throughout, so a missing revision and a newer one, 2, both get the
    // same conflict answer.
    const std::vector<Lookup> lookups = {
        {"no revision", noRevision,
         R"({"code":"revision_conflict","message":"The schedule document revision is stale")" + bare},
        {"a newer revision", gParams(2, good),
         R"({"code":"revision_conflict","message":"The schedule document revision is stale")" + bare},
        {"another document", gParams(1, good, "nowhere"),
         R"({"code":"document_not_found","message":"The schedule document is not open")" + bare},
        {"no selected plan", gParams(1, good, "planless"),
         R"({"code":"schedule_plan_missing","message":"The schedule has no selected plan")" + bare},
    };
    for (const Lookup& lookup : lookups) {
        // The send must come before the comparison, which uses the id that the send has just
        // raised.
        const std::string answer = reading.gSend("schedule.recordReading", lookup.params);
        EXPECT_EQ(answer, "{\"id\":" + std::to_string(reading.id) + ",\"error\":" + lookup.error) << lookup.label;
    }

    const std::string clock = "a reading requires its revision, clock and totals through a day no later than now";
    const std::string line = "a reading requires each matched order once and a nonnegative shipped quantity";
    // Changes one key in a copy, so `good` stays intact for the following cases.
    auto with = [&](const char* key, const Json& value) {
        Json changed = good;
        changed[key] = value;
        return changed;
    };
    auto entered = [&](const Json& enteredAt) { return with("enteredAt", enteredAt); };
    Json noReadingRevision = good;
    noReadingRevision.erase("revision");
    Json noLines = good;
    noLines.erase("lines");
    struct Refusal {
        const char* label;
        Json reading;  // null: the params carry no "reading"
        std::string path;
        std::string rule;
        std::string message;
    };
    // A missing or wrongly typed container is refused at its own path with `required` or `type`. A
    // missing or bad revision, throughDay or minute is refused as `readingClock` at the reading
    // itself. Minutes run from 0 to 1439, so 1440 and -1 fail. Line faults name the index: J1 at 0
    // and again at 2 is refused at lines[2].
    const std::vector<Refusal> refusals = {
        {"no reading", nullptr, "$.params.reading", "required", "reading is required"},
        {"reading an array", Json::array(), "$.params.reading", "type", "reading has the wrong JSON type"},
        {"throughDay a number", with("throughDay", 20260901), "$.params.reading.throughDay", "type",
         "throughDay has the wrong JSON type"},
        {"no enteredAt",
         [&] {
             // A lambda called on the spot, because erasing a key needs statements and the table
             // entry needs one expression.
             Json r = good;
             r.erase("enteredAt");
             return r;
         }(),
         "$.params.reading.enteredAt", "required", "enteredAt is required"},
        {"enteredAt a text", entered("2026-09-02"), "$.params.reading.enteredAt", "type",
         "enteredAt has the wrong JSON type"},
        {"entered date a number", entered({{"date", 1}, {"minuteOfDay", 600}}), "$.params.reading.enteredAt.date",
         "type", "date has the wrong JSON type"},
        {"no throughDay",
         [&] {
             Json r = good;
             r.erase("throughDay");
             return r;
         }(),
         "$.params.reading", "readingClock", clock},
        {"throughDay after the entered date", with("throughDay", "2026-09-03"), "$.params.reading", "readingClock",
         clock},
        {"throughDay not a date", with("throughDay", "2026-9-01"), "$.params.reading", "readingClock", clock},
        {"minute 1440", entered({{"date", "2026-09-02"}, {"minuteOfDay", 1440}}), "$.params.reading", "readingClock",
         clock},
        {"minute -1", entered({{"date", "2026-09-02"}, {"minuteOfDay", -1}}), "$.params.reading", "readingClock",
         clock},
        {"minute 1.5", entered({{"date", "2026-09-02"}, {"minuteOfDay", 1.5}}), "$.params.reading", "readingClock",
         clock},
        {"no minute", entered({{"date", "2026-09-02"}}), "$.params.reading", "readingClock", clock},
        {"reading revision 0", with("revision", 0), "$.params.reading", "readingClock", clock},
        {"no reading revision", noReadingRevision, "$.params.reading", "readingClock", clock},
        {"no lines", noLines, "$.params.reading.lines", "required", "lines is required"},
        {"lines an object", with("lines", Json::object()), "$.params.reading.lines", "type",
         "lines has the wrong JSON type"},
        {"an order twice", with("lines", {gShipped("J1", 1), gShipped("J2", 1), gShipped("J1", 2)}),
         "$.params.reading.lines[2]", "readingLine", line},
        {"a negative total", with("lines", Json::array({gShipped("J1", -1)})), "$.params.reading.lines[0]",
         "readingLine", line},
        {"an unknown order after a value that is no object", with("lines", Json::array({7, gShipped("J9", 1)})),
         "$.params.reading.lines[1]", "readingLine", line},
        {"no shippedQty", with("lines", Json::array({{{"orderId", "J1"}}})), "$.params.reading.lines[0]", "readingLine",
         line},
        {"shippedQty a text", with("lines", Json::array({{{"orderId", "J1"}, {"shippedQty", "1"}}})),
         "$.params.reading.lines[0]", "readingLine", line},
        {"an increase beyond 32 bits", with("lines", {gShipped("J2", 1), gShipped("J1", 2147483648LL)}),
         "$.params.reading.lines[1].shippedQty", "maximum",
         "shippedQty may exceed the delivered quantity by at most 2147483647"},
    };
    // The last case limits the increase: J1 has nothing delivered, so 2147483648 is one more than
    // allowed. The valid J2 line before it must not be kept either, which the closing snapshot
    // comparison shows.
    for (const Refusal& refusal : refusals) {
        Json params = gParams(1, refusal.reading);
        // A null reading would still be a present key, so it is removed to test the missing one.
        if (refusal.reading.is_null()) params.erase("reading");
        // Built before the send, hence id + 1. The lookup loop builds its text after the send and
        // uses id as it is.
        const std::string expected =
            "{\"id\":" + std::to_string(reading.id + 1) + R"(,"error":{"code":"invalid_params","message":")" +
            refusal.message + R"(","params":{"path":")" + refusal.path + R"(","rule":")" + refusal.rule + "\"}}}";
        EXPECT_EQ(reading.gSend("schedule.recordReading", params), expected) << refusal.label;
    }
    // A total beyond 64 bits is refused as an increase too large, not read short.
    const std::string huge =
        R"({"documentId":"plan-A","revision":1,"reading":{"revision":1,"throughDay":"2026-09-01","enteredAt":{"date":"2026-09-01","minuteOfDay":0},"lines":[{"orderId":"J1","shippedQty":99999999999999999999}]}})";
    // The number is sent as raw text because a Json value would hold it as a floating-point
    // number. Its clock is valid, with throughDay equal to the entered date and minute 0, so the
    // refusal comes from the quantity.
    EXPECT_NE(reading.gSend("schedule.recordReading", huge).find(R"("rule":"maximum")"), std::string::npos);

    const std::string after = reading.gSend("schedule.snapshot", Json{{"documentId", "plan-A"}});
    // Only the results are compared, since the two answers carry different request ids. Equality
    // covers the revision too, so no refused reading advanced it.
    EXPECT_EQ(Json::parse(after).at("result"), Json::parse(before).at("result"));
}

}  // namespace
}  // namespace serve_schedule_reading_test
}  // namespace zarntest
