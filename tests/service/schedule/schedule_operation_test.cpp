// The operation of the schedule edit methods: its canonical text whatever the request's order,
// escapes and extra members; the required members and their kinds; the integer and plan-date
// rules; and the params that check, preview and apply share.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "service/schedule/schedule_operation.h"
#include "support/params_request.h"

namespace schedule_operation_test {
namespace {

using namespace zarncli;

// Keeps the three results of one read together: the returned flag, the params and the violation.
// Tests look at the params after a successful read and at the violation after a refusal.
struct TqReadOutcome {
    bool read = false;
    TqServeScheduleEditParams params;
    TqServeScheduleViolation violation;
};

// Wraps the params text in a whole request and runs the shared params reader on it. The apply
// token is left unread unless asked for, which is how check and preview style params are tested
// without one.
TqReadOutcome gReadParams(const std::string& paramsText, bool readApplyToken = false) {
    const zarntest::TqParamsRequest request("{\"params\":" + paramsText + "}");
    TqReadOutcome outcome;
    outcome.read = qServeScheduleEditParams(request.frame, request.reader, request.params, readApplyToken,
                                            outcome.params, outcome.violation);
    return outcome;
}

// The params around one operation text.
std::string gEditParams(const std::string& operationText) {
    // Document id, revision and sequence are valid here, so a refusal of such params can come from
    // nothing but the operation text. The text is pasted in as raw JSON and may be of any kind,
    // such as an array.
    return R"({"documentId":"plan-A","revision":1,"sequence":1,"operation":)" + operationText + "}";
}

// Shortcut for the operation tests, which read without an apply token.
TqReadOutcome gReadOperation(const std::string& operationText) { return gReadParams(gEditParams(operationText)); }

// The canonical text of an operation that must read.
std::string gCanonical(const std::string& operationText) {
    const TqReadOutcome outcome = gReadOperation(operationText);
    // EXPECT is used because the function returns a value, and the fatal ASSERT macros need a void
    // function. After a refusal it therefore goes on and returns whatever text the operation
    // holds.
    EXPECT_TRUE(outcome.read) << operationText << " refused: " << outcome.violation.path << " "
                              << outcome.violation.rule;
    // The text stored while reading must equal the text written afresh from the parsed records, so
    // the two ways to obtain it cannot drift apart.
    EXPECT_EQ(outcome.params.operation.canonicalJson, gServeScheduleOperationJson(outcome.params.operation));
    return outcome.params.operation.canonicalJson;
}

// The request spells out one copy or none at all, and either way the canonical text has no
// copyCount. Two differently written requests below must both give this text.
constexpr const char* kMoveCanonical =
    R"({"type":"runMove","sourceDate":"2026-06-25","sourceMachineId":"TQ-1","sourceArmId":"A1","sourceBeginCycleIndex":1,"targetDate":"2026-06-25","targetMachineId":"TQ-1","targetArmId":"A1","targetBeginCycleIndex":2,"moldId":"M1","cycleCount":1})";
constexpr const char* kAssignmentCanonical =
    R"({"type":"productAssignment","date":"2026-09-01","machineId":"M","armId":"A1","productId":"PJ1","moldId":"M1","beginCycleIndex":1,"cycleCount":4})";
// With two copies the copyCount is written, after cycleCount and before newCycleCount.
constexpr const char* kResizeCanonical =
    R"({"type":"runResize","date":"d","machineId":"m","armId":"a","moldId":"M1","beginCycleIndex":3,"cycleCount":2,"copyCount":2,"newCycleCount":5})";

// Two requests that mean the same operation must give the same text, byte for byte, so the
// comparison is on strings and not on parsed JSON, which would hide a change in member order.
TEST(ScheduleOperation, TheCanonicalTextFollowsTheTypeNotTheRequest) {
    // In the second case cycleCount is given as 9 and later as 1, and the expected text has 1: the
    // last value of a repeated key counts. Its type is spelled with an escaped M and still matches
    // runMove, so escapes are decoded before the type is compared. Members that a type does not
    // read are dropped even when their values would be wrong elsewhere, like the cycleCount of -1
    // in generateSchedule.
    const struct {
        const char* operation;
        const char* canonical;
    } cases[] = {
        // The members of a preview request in their own order give the fixed order.
        {R"({"type":"runMove","sourceDate":"2026-06-25","sourceMachineId":"TQ-1","sourceArmId":"A1","targetDate":"2026-06-25","targetMachineId":"TQ-1","targetArmId":"A1","moldId":"M1","sourceBeginCycleIndex":1,"targetBeginCycleIndex":2,"cycleCount":1})",
         kMoveCanonical},
        // Escapes, white space, extra members, a single copy and a repeated key.
        {R"({ "type" : "run\u004dove", "cycleCount":9, "sourceDate":"2026-06-25","sourceMachineId":"TQ-1","sourceArmId":"A1","targetDate":"2026-06-25","targetMachineId":"TQ-1","targetArmId":"A1","moldId":"\u004d1","sourceBeginCycleIndex":1,"targetBeginCycleIndex":2,"cycleCount":1,"copyCount":1,"note":[1]})",
         kMoveCanonical},
        {R"({"type":"productAssignment","cycleCount":4,"beginCycleIndex":1,"moldId":"M1","productId":"PJ1","armId":"A1","machineId":"M","date":"2026-09-01"})",
         kAssignmentCanonical},
        {R"({"type":"productAssignment","date":"2026-09-01","machineId":"M","armId":"A1","productId":"PJ1","moldId":"M1","beginCycleIndex":1,"cycleCount":4,"copyCount":1})",
         kAssignmentCanonical},
        {R"({"type":"productAssignment","date":"2026-09-01","machineId":"M","armId":"A1","productId":"PJ1","moldId":"M1","beginCycleIndex":1,"cycleCount":4,"copyCount":2})",
         R"({"type":"productAssignment","date":"2026-09-01","machineId":"M","armId":"A1","productId":"PJ1","moldId":"M1","beginCycleIndex":1,"cycleCount":4,"copyCount":2})"},
        {R"({"type":"runMove","copyCount":2147483647,"sourceDate":"","sourceMachineId":"","sourceArmId":"","sourceBeginCycleIndex":2147483647,"targetDate":"","targetMachineId":"","targetArmId":"","targetBeginCycleIndex":0,"moldId":"","cycleCount":0})",
         R"({"type":"runMove","sourceDate":"","sourceMachineId":"","sourceArmId":"","sourceBeginCycleIndex":2147483647,"targetDate":"","targetMachineId":"","targetArmId":"","targetBeginCycleIndex":0,"moldId":"","cycleCount":0,"copyCount":2147483647})"},
        {R"({"type":"runUnschedule","date":"d\"\n","machineId":"m","armId":"a","moldId":"M1","beginCycleIndex":3,"cycleCount":2,"productId":"ignored"})",
         R"({"type":"runUnschedule","date":"d\"\n","machineId":"m","armId":"a","moldId":"M1","beginCycleIndex":3,"cycleCount":2})"},
        // "newCycleCount" first in the request is still written last, after the copy count.
        {R"({"newCycleCount":5,"type":"runResize","date":"d","machineId":"m","armId":"a","moldId":"M1","beginCycleIndex":3,"cycleCount":2,"copyCount":2})",
         kResizeCanonical},
        {R"({"type":"planDates","lastDate":"2026-09-02","firstDate":"2026-09-01","date":"x"})",
         R"({"type":"planDates","firstDate":"2026-09-01","lastDate":"2026-09-02"})"},
        {R"({"type":"generateSchedule","date":"2026-09-01","cycleCount":-1})", R"({"type":"generateSchedule"})"},
        // A type that names no operation reads nothing: the empty runMove.
        {R"({"type":"RunMove","sourceDate":"x","cycleCount":"many"})",
         R"({"type":"runMove","sourceDate":"","sourceMachineId":"","sourceArmId":"","sourceBeginCycleIndex":0,"targetDate":"","targetMachineId":"","targetArmId":"","targetBeginCycleIndex":0,"moldId":"","cycleCount":0})"},
    };
    // gCanonical also checks that the read succeeded and that the stored text matches a fresh one,
    // so each row covers all three.
    for (const auto& c : cases) EXPECT_EQ(gCanonical(c.operation), c.canonical) << c.operation;
}

TEST(ScheduleOperation, TheRecordsHoldWhatWasRead) {
    // The numbers differ where it matters (3, 2, 2 and 5), so that a value stored in the wrong
    // field shows up in the comparison below.
    const TqReadOutcome resize = gReadOperation(
        R"({"type":"runResize","date":"d","machineId":"m","armId":"a","moldId":"M1","beginCycleIndex":3,"cycleCount":2,"copyCount":2,"newCycleCount":5})");
    ASSERT_TRUE(resize.read);
    const TqServeScheduleOperation& operation = resize.params.operation;
    EXPECT_EQ(operation.type, TqServeScheduleOperationType::RunResize);
    // Reading a resize fills two records: the unschedule record with the run as it stands, and the
    // resize record with the same seven values followed by the new cycle count of 5.
    EXPECT_EQ(operation.unschedule, (TzAssignmentUnschedule{L"d", L"m", L"a", L"M1", 3, 2, 2}));
    EXPECT_EQ(operation.resize, (TzRunResize{L"d", L"m", L"a", L"M1", 3, 2, 2, 5}));

    const TqReadOutcome move = gReadOperation(
        R"({"type":"runMove","sourceDate":"s","sourceMachineId":"sm","sourceArmId":"sa","sourceBeginCycleIndex":4,"targetDate":"t","targetMachineId":"tm","targetArmId":"ta","targetBeginCycleIndex":7,"moldId":"M\u00e9","cycleCount":2})");
    ASSERT_TRUE(move.read);
    // The record lists its values in another order than the request: both places first, then the
    // mold, then the begin cycles 4 and 7, the cycle count 2 and the copy count. The request gives
    // no copyCount, so the record holds 1.
    EXPECT_EQ(move.params.operation.move,
              (TzAssignmentMove{L"s", L"sm", L"sa", L"t", L"tm", L"ta", L"M\u00e9", 4, 7, 2, 1}));
    // A record that the type does not use keeps its default value.
    EXPECT_EQ(move.params.operation.jobAssignment, TzJobAssignment{});

    // An operation type outside the six writes the empty object.
    TqServeScheduleOperation unknown;
    // The value has to lie outside the enumeration. If a further type took the number 6, this case
    // would no longer test an unknown one.
    unknown.type = static_cast<TqServeScheduleOperationType>(6);
    EXPECT_EQ(gServeScheduleOperationJson(unknown), "{}");
}

// Every member its type reads, each removed and each of the wrong kind.
TEST(ScheduleOperation, EachRequiredMemberAbsentOrOfTheWrongKindIsNamed) {
    // Each type is listed with a valid JSON value for every member it requires. The value serves
    // twice: to build a complete operation, and to tell by its first character whether the member
    // is a text or a number. The dates of planDates must be real ones, because that type also
    // checks their form. generateSchedule has no row, as it reads with its type alone.
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> types = {
        {"runMove",
         {{"sourceDate", "\"d\""},
          {"sourceMachineId", "\"m\""},
          {"sourceArmId", "\"a\""},
          {"sourceBeginCycleIndex", "1"},
          {"targetDate", "\"d\""},
          {"targetMachineId", "\"m\""},
          {"targetArmId", "\"a\""},
          {"targetBeginCycleIndex", "2"},
          {"moldId", "\"M1\""},
          {"cycleCount", "1"}}},
        {"productAssignment",
         {{"date", "\"d\""},
          {"machineId", "\"m\""},
          {"armId", "\"a\""},
          {"productId", "\"p\""},
          {"moldId", "\"M1\""},
          {"beginCycleIndex", "1"},
          {"cycleCount", "4"}}},
        {"runUnschedule",
         {{"date", "\"d\""},
          {"machineId", "\"m\""},
          {"armId", "\"a\""},
          {"moldId", "\"M1\""},
          {"beginCycleIndex", "1"},
          {"cycleCount", "4"}}},
        {"runResize",
         {{"date", "\"d\""},
          {"machineId", "\"m\""},
          {"armId", "\"a\""},
          {"moldId", "\"M1\""},
          {"beginCycleIndex", "1"},
          {"cycleCount", "4"},
          {"newCycleCount", "2"}}},
        {"planDates", {{"firstDate", "\"2026-09-01\""}, {"lastDate", "\"2026-09-01\""}}},
    };
    for (const auto& [type, members] : types) {
        // Builds the operation with one member changed or left out. The two captures are spelled
        // out because C++17 does not let a lambda capture structured bindings by a plain reference
        // default.
        const auto operationText = [&, &type = type, &members = members](const std::string& key,
                                                                          const std::string& value) {
            std::string text = "{\"type\":\"" + type + "\"";
            for (const auto& [name, good] : members) {
                // An empty value stands for leaving the member out. Called with an empty key,
                // which matches no member, the lambda gives the complete operation.
                if (name == key && value.empty()) continue;
                text += ",\"" + name + "\":" + (name == key ? value : good);
            }
            return text + "}";
        };
        // The complete operation must read first; otherwise the refusals below could have a cause
        // other than the member under test.
        EXPECT_TRUE(gReadOperation(operationText("", "")).read) << type;
        for (const auto& [key, good] : members) {
            // Valid texts in the table start with a quote and numbers do not, so this picks the
            // wrong kind to send: a 7 for a text member, a quoted "7" for a number.
            const bool qText = good.front() == '"';
            // Absence and a wrong kind are told apart by rule and message. A null counts as
            // present with the wrong kind, not as absent, and an array is refused even when its
            // one element would have been valid.
            const struct {
                std::string value;  // empty: the member is left out
                const char* rule;
                std::string message;
            } mistakes[] = {
                {"", "required", key + " is required"},
                {qText ? "7" : "\"7\"", "type", key + " has the wrong JSON type"},
                {"null", "type", key + " has the wrong JSON type"},
                {qText ? "[\"d\"]" : "[7]", "type", key + " has the wrong JSON type"},
            };
            for (const auto& mistake : mistakes) {
                // For runMove, moldId and the first mistake, the text holds the other nine
                // members; the expected path is then $.params.operation.moldId and the message
                // "moldId is required".
                const std::string text = operationText(key, mistake.value);
                const TqReadOutcome outcome = gReadOperation(text);
                EXPECT_FALSE(outcome.read) << text;
                EXPECT_EQ(outcome.violation.path, "$.params.operation." + key) << text;
                EXPECT_EQ(outcome.violation.rule, mistake.rule) << text;
                EXPECT_EQ(outcome.violation.message, mistake.message) << text;
            }
        }
    }
    // The type itself and the operation object.
    const struct {
        const char* operation;
        const char* path;
        const char* rule;
        const char* message;
    } cases[] = {
        {R"({"date":"d"})", "$.params.operation.type", "required", "type is required"},
        {R"({"type":5})", "$.params.operation.type", "type", "type has the wrong JSON type"},
        {"[]", "$.params.operation", "type", "operation has the wrong JSON type"},
        {"\"runMove\"", "$.params.operation", "type", "operation has the wrong JSON type"},
    };
    for (const auto& c : cases) {
        const TqReadOutcome outcome = gReadOperation(c.operation);
        EXPECT_FALSE(outcome.read) << c.operation;
        EXPECT_EQ(outcome.violation.path, c.path) << c.operation;
        EXPECT_EQ(outcome.violation.rule, c.rule) << c.operation;
        EXPECT_EQ(outcome.violation.message, c.message) << c.operation;
    }
}

TEST(ScheduleOperation, IndexesAndCountsArePlainIntegersWithinThirtyTwoBits) {
    // Takes both numbers as raw JSON text rather than as integers, so that spellings such as 1.0,
    // -0 or 1e2 reach the reader exactly as written.
    const auto assignment = [](const std::string& beginCycleIndex, const std::string& copyCount) {
        std::string text =
            R"({"type":"productAssignment","date":"d","machineId":"m","armId":"a","productId":"p","moldId":"M1","cycleCount":4,"beginCycleIndex":)" +
            beginCycleIndex;
        // An empty text leaves the member out, which must read as one copy.
        if (!copyCount.empty()) text += ",\"copyCount\":" + copyCount;
        return text + "}";
    };
    // The begin cycle may start at 0, the copy count at 1, and both end at 2147483647. The larger
    // values catch silent narrowing: 4294967297 cut to 32 bits would be 1 and 4294967295 would be
    // -1, while the value with 23 digits does not fit 64 bits either. A fraction, an exponent or a
    // minus sign is refused by its spelling, even where the value is whole, as with 1.0, 1E0 and
    // -0.
    const struct {
        const char* beginCycleIndex;
        const char* copyCount;  // empty: absent
        bool read;
        std::int32_t begin;
        std::int32_t copies;
    } cases[] = {
        {"0", "", true, 0, 1},
        {"2147483647", "2", true, 2147483647, 2},
        {"1", "2147483647", true, 1, 2147483647},
        {"2147483648", "", false, 0, 0},
        {"4294967297", "", false, 0, 0},
        {"99999999999999999999999", "", false, 0, 0},
        {"-1", "", false, 0, 0},
        {"-0", "", false, 0, 0},
        {"1.0", "", false, 0, 0},
        {"1.5", "", false, 0, 0},
        {"1e2", "", false, 0, 0},
        {"1E0", "", false, 0, 0},
        {"1", "0", false, 0, 0},
        {"1", "-1", false, 0, 0},
        {"1", "4294967295", false, 0, 0},
        {"1", "2.0", false, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string text = assignment(c.beginCycleIndex, c.copyCount);
        const TqReadOutcome outcome = gReadOperation(text);
        EXPECT_EQ(outcome.read, c.read) << text;
        // For a refused row begin and copies are placeholders and are not compared; the checks
        // after this block look at the violation instead.
        if (c.read) {
            EXPECT_EQ(outcome.params.operation.jobAssignment.beginCycleIndex, c.begin) << text;
            EXPECT_EQ(outcome.params.operation.jobAssignment.copyCount, c.copies) << text;
            continue;
        }
        // A begin cycle of 1 is valid, so a refused row that has it must fail on its copy count. A
        // new row for a bad begin cycle must therefore not be spelled "1", or the wrong member
        // would be expected.
        const bool qCopy = std::string(c.beginCycleIndex) == "1";
        EXPECT_EQ(outcome.violation.path, qCopy ? "$.params.operation.copyCount" : "$.params.operation.beginCycleIndex")
            << text;
        EXPECT_EQ(outcome.violation.rule, "integer") << text;
        // The message states the range of its own member, which differs in the lower end: 1 for
        // copies, 0 for the begin cycle.
        EXPECT_EQ(outcome.violation.message, qCopy ? "copyCount must be an integer from 1 to 2147483647"
                                                   : "beginCycleIndex must be an integer from 0 to 2147483647")
            << text;
    }
    // A copy count of another kind is a kind mistake, not a count.
    const TqReadOutcome text = gReadOperation(assignment("1", "\"2\""));
    // The kind is judged before the range: a quoted "2" breaks the type rule, although its digits
    // would make a valid count.
    EXPECT_EQ(text.violation.rule, "type");
    EXPECT_EQ(text.violation.path, "$.params.operation.copyCount");
}

// Both the form of each date and their order are checked, and equal dates make a valid window of
// one day.
TEST(ScheduleOperation, PlanDatesMustMakeAWindowThatOpenWouldAccept) {
    // The refused rows are a reversed pair, a month with one digit, slashes, an empty text, extra
    // characters after the day, and a first digit in its full-width form, which looks like a 2 but
    // is not the ASCII character.
    const struct {
        const char* firstDate;
        const char* lastDate;
        bool read;
    } cases[] = {
        {"2026-09-01", "2026-09-01", true},
        {"2026-08-31", "2026-09-01", true},
        {"2026-09-02", "2026-09-01", false},
        {"2026-9-01", "2026-09-01", false},
        {"2026-09-01", "2026/09/02", false},
        {"", "2026-09-01", false},
        {"2026-09-01", "2026-09-01T00", false},
        {"２026-09-01", "2026-09-01", false},
    };
    for (const auto& c : cases) {
        // The dates go into the JSON unescaped, which works as long as no row holds a quote, a
        // backslash or a control character.
        const std::string text = std::string(R"({"type":"planDates","firstDate":")") + c.firstDate +
                                 R"(","lastDate":")" + c.lastDate + "\"}";
        const TqReadOutcome outcome = gReadOperation(text);
        EXPECT_EQ(outcome.read, c.read) << text;
        if (c.read) continue;
        // The violation names firstDate for every refused row, also when lastDate is the malformed
        // one, as in the row with slashes: the pair is judged as a whole under one rule.
        EXPECT_EQ(outcome.violation.path, "$.params.operation.firstDate") << text;
        EXPECT_EQ(outcome.violation.rule, "planDates") << text;
        EXPECT_EQ(outcome.violation.message, "Plan dates must be YYYY-MM-DD, with firstDate no later than lastDate.")
            << text;
    }
}

// Several rows hold more than one mistake, and the expected path is the one met first. With a
// numeric documentId and an empty operation, for example, documentId is named and not the missing
// type.
TEST(ScheduleOperation, TheEditParamsAreReadInOrderAndRevisionsStayLax) {
    // generateSchedule needs no other member, so the rows built with it reach the apply token
    // without a mistake in the operation.
    const std::string operation = R"({"type":"generateSchedule"})";
    // The last two rows send the same numeric token: it is a type mistake when the token is read
    // and goes unnoticed when it is not.
    const struct {
        std::string params;
        bool readApplyToken;
        const char* path;  // empty: read
        const char* rule;
    } cases[] = {
        {"[]", false, "$.params", "type"},
        {R"({"revision":1,"sequence":1,"operation":{"type":"x"}})", false, "$.params.documentId", "required"},
        {R"({"documentId":1,"revision":1,"sequence":1,"operation":{}})", false, "$.params.documentId", "type"},
        {R"({"documentId":"p","sequence":1,"operation":{}})", false, "$.params.revision", "required"},
        {R"({"documentId":"p","revision":1,"operation":{}})", false, "$.params.sequence", "required"},
        {R"({"documentId":"p","revision":1,"sequence":1})", false, "$.params.operation", "required"},
        {R"({"documentId":"p","revision":1,"sequence":1,"operation":null})", false, "$.params.operation", "type"},
        // The operation is read before the token.
        {R"({"documentId":"p","revision":1,"sequence":1,"operation":{}})", true, "$.params.operation.type",
         "required"},
        {R"({"documentId":"p","revision":1,"sequence":1,"operation":)" + operation + "}", true,
         "$.params.applyToken", "required"},
        {R"({"documentId":"p","revision":1,"sequence":1,"applyToken":7,"operation":)" + operation + "}", true,
         "$.params.applyToken", "type"},
        {R"({"documentId":"p","revision":1,"sequence":1,"applyToken":7,"operation":)" + operation + "}", false, "",
         ""},
    };
    for (const auto& c : cases) {
        const TqReadOutcome outcome = gReadParams(c.params, c.readApplyToken);
        // An empty path marks a row that must read. The two checks after this one then also
        // require that a successful read leaves the violation's path and rule empty.
        EXPECT_EQ(outcome.read, *c.path == '\0') << c.params;
        EXPECT_EQ(outcome.violation.path, c.path) << c.params;
        EXPECT_EQ(outcome.violation.rule, c.rule) << c.params;
    }

    // One request combines the lax cases: an escaped letter in the document id, a revision given
    // as text, the largest unsigned 64-bit sequence, a token with an accented letter and a
    // repeated replay.
    const TqReadOutcome apply = gReadParams(
        R"({"documentId":"pl\u0061n","revision":"2","sequence":18446744073709551615,"applyToken":"t\u00e9","replay":true,"operation":{"type":"generateSchedule"},"replay":true})",
        true);
    ASSERT_TRUE(apply.read);
    EXPECT_EQ(apply.params.documentId, "plan");
    // A revision of the wrong kind is not refused but reads as 0, unlike the indexes and counts
    // inside the operation.
    EXPECT_EQ(apply.params.revision, 0u);
    // The largest value must arrive exactly; a detour through a double would round it up to 2 to
    // the 64th power.
    EXPECT_EQ(apply.params.sequence, 18446744073709551615ULL);
    EXPECT_EQ(apply.params.applyToken, "t\xc3\xa9");
    EXPECT_TRUE(apply.params.replay);
    EXPECT_EQ(apply.params.operation.canonicalJson, R"({"type":"generateSchedule"})");

    // Replay is set by the JSON value true and by nothing else here: absent, the text "true", 1
    // and false all leave it off without a refusal. In the last entry true is followed by null,
    // and the later value counts.
    for (const char* replay : {"", R"(,"replay":"true")", R"(,"replay":1)", R"(,"replay":false)",
                               R"(,"replay":true,"replay":null)"}) {
        const TqReadOutcome outcome =
            gReadParams(R"({"documentId":"p","revision":2.5,"sequence":-1,"operation":{"type":"generateSchedule"})" +
                        std::string(replay) + "}");
        ASSERT_TRUE(outcome.read) << replay;
        EXPECT_FALSE(outcome.params.replay) << replay;
        // A fraction is cut off, so 2.5 reads as 2.
        EXPECT_EQ(outcome.params.revision, 2u);
        // A negative sequence reads as 0; it does not wrap round to a huge unsigned value.
        EXPECT_EQ(outcome.params.sequence, 0u);
    }
}

}  // namespace
}  // namespace schedule_operation_test
