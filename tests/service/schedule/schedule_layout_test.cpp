// The answer of schedule.layout over a found session, with stand-in inspections: one that throws
// (its text reaches only the diagnostic), one that finds the cycle unavailable, and documents at
// and one byte over their limit.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

#include "service/schedule/schedule_layout.h"

namespace schedule_layout_test {
namespace {

using namespace zarncli;

// What the stand-in inspections answer with.
TzArmCycleLayoutInspection gAnswered;

// Returns a copy of gAnswered, so a test fills that global before it asks for an answer and may
// change it between two calls. The arguments are ignored and stay unnamed; they are there because
// the address must fit TqServeScheduleLayoutInspector.
TzArmCycleLayoutInspection gAnsweredInspection(const TzFactoryScheduleCand&, const TzProblem&, const std::wstring&,
                                               const std::wstring&, const std::wstring&, std::int32_t) {
    return gAnswered;
}

// Throws a std::exception type, whose what() text the first test expects back word for word as the
// diagnostic, while the answer carries a fixed message instead.
TzArmCycleLayoutInspection gStandardThrow(const TzFactoryScheduleCand&, const TzProblem&, const std::wstring&,
                                          const std::wstring&, const std::wstring&, std::int32_t) {
    throw std::logic_error("a scheduled load names a mold the problem does not hold");
}

TzArmCycleLayoutInspection gOtherThrow(const TzFactoryScheduleCand&, const TzProblem&, const std::wstring&,
                                       const std::wstring&, const std::wstring&, std::int32_t) {
    // An int carries no text, so the expected diagnostic for this one is the fixed wording for an
    // unknown exception.
    throw 7;
}

TqServeScheduleSession gSession() {
    TqServeScheduleSession session;
    // The quote and the line feed both need escaping in JSON. gParams repeats the same id and
    // revision, so session and params agree.
    session.documentId = "plan\"A\n";
    session.revision = 3;
    return session;
}

TqServeScheduleLayoutParams gParams() {
    TqServeScheduleLayoutParams params;
    params.documentId = "plan\"A\n";
    params.revision = 3;
    params.date = L"2026-09-01";
    params.machineId = L"TQ\"1";
    params.armId = L"A1";
    // A negative index shows that the echo writes the number as it was given.
    params.cycleIndex = -1;
    return params;
}

TEST(ScheduleLayoutAnswer, AThrowingInspectionKeepsItsTextOutOfTheAnswer) {
    const struct {
        TqServeScheduleLayoutInspector inspect;
        std::string diagnostic;
    } cases[] = {
        {&gStandardThrow, "a scheduled load names a mold the problem does not hold"},
        {&gOtherThrow, "unknown schedule layout inspection exception"},
    };
    for (const auto& c : cases) {
        std::string diagnostic;
        // The request id is passed as ready JSON text: with its quotes it comes back as the string
        // "r-1", while the 4 of the next test comes back as a number.
        const std::string answer = gServeScheduleLayoutAnswer("\"r-1\"", gSession(), gParams(), c.inspect, diagnostic);
        EXPECT_EQ(answer,
                  R"({"id":"r-1","error":{"code":"internal_error","message":"Unexpected schedule layout inspection failure",)"
                  R"("params":{"documentId":"plan\"A\n","revision":3}}})");
        EXPECT_EQ(diagnostic, c.diagnostic);
    }
}

TEST(ScheduleLayoutAnswer, AnUnavailableCycleEchoesTheParamsWithTheReason) {
    // gAnswered is shared by the tests, so it is reset before use; a layout left by another test
    // would otherwise leak into this one.
    gAnswered = {};
    gAnswered.reasonCode = L"SCHEDULE_LAYOUT_CYCLE_EMPTY";
    gAnswered.message = L"The selected arm cycle has no mold load to inspect.";
    std::string diagnostic;
    const std::string answer = gServeScheduleLayoutAnswer("4", gSession(), gParams(), &gAnsweredInspection, diagnostic);
    EXPECT_EQ(answer,
              R"({"id":4,"error":{"code":"layout_unavailable","message":"The selected arm cycle has no mold load to inspect.",)"
              R"("params":{"documentId":"plan\"A\n","revision":3,"date":"2026-09-01","machineId":"TQ\"1","armId":"A1",)"
              R"("cycleIndex":-1,"reasonCode":"SCHEDULE_LAYOUT_CYCLE_EMPTY"}}})");
    EXPECT_TRUE(diagnostic.empty());
}

// The arm's model pads the document to exactly its limit, then to one byte more.
TEST(ScheduleLayoutAnswer, ADocumentLongerThanItsLimitIsRefused) {
    for (std::int32_t requested : {-4, 0, 2}) {
        // Also drops the padding of the previous round, which would spoil the bare size measured
        // below.
        gAnswered = {};
        gAnswered.qAvailable = true;
        gAnswered.layout.requestedCount = requested;
        const std::uint64_t limit = gServeScheduleLayoutByteLimit(gAnswered);
        const std::size_t bare = gServeScheduleLayoutJson(gSession(), gParams(), gAnswered).size();
        // Each x is one unescaped byte in the JSON, so the gap between the empty-model size and
        // the limit is the number of letters needed: a bare size of 900 under a limit of 1000
        // would take 100. The difference is unsigned, so the bare document must not exceed the
        // limit.
        gAnswered.armSpec.model.assign(limit - bare, L'x');
        const std::string document = gServeScheduleLayoutJson(gSession(), gParams(), gAnswered);
        ASSERT_EQ(document.size(), limit);
        std::string diagnostic;
        EXPECT_EQ(gServeScheduleLayoutAnswer("5", gSession(), gParams(), &gAnsweredInspection, diagnostic),
                  "{\"id\":5,\"result\":" + document + "}");

        // One more letter makes the document limit + 1 bytes, the figure the error reports as
        // responseBytes.
        gAnswered.armSpec.model += L'x';
        EXPECT_EQ(gServeScheduleLayoutAnswer("5", gSession(), gParams(), &gAnsweredInspection, diagnostic),
                  R"({"id":5,"error":{"code":"response_too_large",)"
                  R"("message":"The arm-cycle layout inspection exceeds its bounded projection limit",)"
                  R"("params":{"documentId":"plan\"A\n","revision":3,"responseBytes":)" +
                      std::to_string(limit + 1) + ",\"limitBytes\":" + std::to_string(limit) + "}}}");
        EXPECT_TRUE(diagnostic.empty());
    }
}

}  // namespace
}  // namespace schedule_layout_test
