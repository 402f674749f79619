// The preview and apply documents and the error line of an edit answer over its limit: which
// results count as accepted, what a refused preview leaves out, and the escaping of the id.
#include <gtest/gtest.h>

#include <string>

#include "scheduler/edits/schedule_edit_records.h"
#include "service/schedule/schedule_edit_answers.h"
#include "service/schedule/schedule_session.h"

namespace schedule_edit_answers_test {
namespace {

using namespace zarncli;

// Compares the written JSON with literal text, so member order counts as much as the values. Two
// small builders give each writer what it needs: a session with an id and a revision, and a result
// with a flag, a signal and perhaps timing. Token, delta and snapshot are handed over as ready
// strings, and each writer decides whether they appear.
TqServeScheduleSession gSession(const std::string& documentId, std::uint64_t revision) {
    TqServeScheduleSession session;
    session.documentId = documentId;
    session.revision = revision;
    return session;
}

// The signal is a plain number so that a case can leave the known values: 0 is written as grey, 1
// green, 2 yellow, 3 red, and 7 falls back to grey. A timed result gets one day whose state and
// arms keep their defaults, which kTiming expects as "unknown" and [].
TzScheduleEditResult gResult(bool accepted, std::int32_t signal, bool timed) {
    TzScheduleEditResult result;
    result.accepted = accepted;
    result.fitSignal = static_cast<TzFitSignal>(signal);
    if (timed) {
        TzScheduleEditTiming& timing = result.timing.emplace_back();
        timing.date = L"2026-09-01";
        timing.machineId = L"TQ-1";
    }
    return result;
}

constexpr const char* kTiming =
    R"(,"timing":[{"date":"2026-09-01","machineId":"TQ-1","timingState":"unknown","arms":[]}])";

TEST(ScheduleEditAnswers, PreviewAcceptsOnlyGreenOrYellowWithTheFlagSet) {
    const struct {
        const char* name;
        TzScheduleEditResult result;
        std::string tail;
    } cases[] = {
        {"green", gResult(true, 1, false),
         R"("accepted":true,"fitSignal":"green","reasons":[],"applyToken":"t-1","delta":{"changes":[]}})"},
        {"yellow with timing", gResult(true, 2, true),
         std::string(R"("accepted":true,"fitSignal":"yellow","reasons":[],"applyToken":"t-1","delta":{"changes":[]})") +
             kTiming + "}"},
        {"red with the flag set", gResult(true, 3, false),
         R"("accepted":false,"fitSignal":"red","reasons":[],"applyToken":null,"delta":null})"},
        {"grey with the flag set", gResult(true, 0, false),
         R"("accepted":false,"fitSignal":"grey","reasons":[],"applyToken":null,"delta":null})"},
        {"signal 7", gResult(true, 7, false),
         R"("accepted":false,"fitSignal":"grey","reasons":[],"applyToken":null,"delta":null})"},
        {"green without the flag, timed", gResult(false, 1, true),
         std::string(R"("accepted":false,"fitSignal":"green","reasons":[],"applyToken":null,"delta":null)") + kTiming +
             "}"},
    };
    const TqServeScheduleSession session = gSession("plan-A", 3);
    for (const auto& c : cases) {
        // Refused cases get a token and a delta too, so the nulls in their tails come from the
        // refusal and not from missing input. Timing does not depend on it: the refused green case
        // still ends with its day.
        EXPECT_EQ(gServeSchedulePreviewResultJson(session, 9, c.result, "t-1", R"({"changes":[]})"),
                  R"({"schema":"zarn.schedule.preview.v1","documentId":"plan-A","revision":3,"sequence":9,)"
                  R"("authoritative":true,)" +
                      c.tail)
            << c.name;
    }
}

TEST(ScheduleEditAnswers, ApplyAndTooLargeCarryTheEscapedIdAndEveryMember) {
    const TqServeScheduleSession session = gSession("a\"b", 4);
    // The result is timed, yet the apply document carries neither timing nor an accepted member.
    EXPECT_EQ(gServeScheduleApplyResultJson(session, 12, gResult(true, 7, true), "{}", R"({"revision":4})"),
              R"({"schema":"zarn.schedule.apply.v1","documentId":"a\"b","revision":4,"sequence":12,)"
              R"("fitSignal":"grey","reasons":[],"delta":{},"snapshot":{"revision":4}})");
    // Sixty characters end inside the name "revision", just past the escaped id.
    EXPECT_EQ(gServeSchedulePreviewResultJson(session, 1, gResult(true, 1, false), "x", "{}").substr(0, 60),
              R"({"schema":"zarn.schedule.preview.v1","documentId":"a\"b","re)");
    // The request id is passed as JSON text, so "7" comes out as the number 7.
    EXPECT_EQ(gServeScheduleEditTooLarge("7", session, 49153, 49152),
              R"({"id":7,"error":{"code":"response_too_large","message":"The schedule edit response exceeds its )"
              R"(bounded projection limit","params":{"documentId":"a\"b","responseBytes":49153,"limitBytes":49152}}})");
}

}  // namespace
}  // namespace schedule_edit_answers_test
