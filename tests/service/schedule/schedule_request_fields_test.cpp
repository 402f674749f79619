// The field readers of the schedule methods' params: the lenient unsigned reader over every
// kind of value, the last of repeated members, the copy count and its answer member.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "service/schedule/schedule_request_fields.h"
#include "support/params_request.h"

namespace schedule_request_fields_test {
namespace {

using namespace zarncli;

// The members of the params object of {"params":<paramsText>}.
struct TqParamsMembers {
    // The members are parsed in the constructor body, once the request is complete. The readers
    // under test take the frame beside the members, so both must come from the same object.
    explicit TqParamsMembers(const std::string& paramsText) : request("{\"params\":" + paramsText + "}") {
        // Parsing starts from a local copy of the position, at the opening of the params object.
        std::uint64_t at = request.params.begin;
        request.reader.gParseValue(at, 1, &members);
    }
    zarntest::TqParamsRequest request;
    std::vector<TqServeJsonMember> members;
};

// Reading stops at the first character that is not a digit: "3e2" gives 3 and not 300, and "-1" or
// a quoted "7" stops at once and gives 0. A value past 18446744073709551615, the largest 64-bit
// one, gives 0 too; it neither wraps nor stays at the maximum.
TEST(ScheduleRequestFields, TheIntegerReaderTakesLeadingDigitsOfAnyValue) {
    const struct {
        const char* value;
        std::uint64_t expected;
    } cases[] = {
        {"7.9", 7},
        {"\"7\"", 0},
        {"-1", 0},
        {"true", 0},
        {"null", 0},
        {"[7]", 0},
        {"{\"a\":7}", 0},
        {"12.5", 12},
        {"3e2", 3},
        {"0", 0},
        {"0.9", 0},
        {"18446744073709551615", 18446744073709551615ULL},
        {"18446744073709551616", 0},
        {"99999999999999999999", 0},
        {"123456789012345678901", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const TqParamsMembers params(std::string("{\"revision\":") + c.value + "}");
        EXPECT_EQ(gServeScheduleInteger(params.request.frame, params.request.reader, params.members, "revision"),
                  c.expected);
    }
    // Leading zeros do not count against the 20 digits of the largest value.
    EXPECT_EQ(gServeScheduleUnsigned("000018446744073709551615"), 18446744073709551615ULL);
    // No digits at all count as 0, just like a value that starts with something else.
    EXPECT_EQ(gServeScheduleUnsigned(""), 0u);
}

// The default of one copy is for an absent member only. A "copyCount" that is present but quoted
// is read by the lenient rule and gives 0, so a caller can still tell the two apart.
TEST(ScheduleRequestFields, TheLastOfRepeatedMembersCountsAndAnAbsentCopyCountIsOne) {
    const struct {
        const char* params;
        std::int32_t copyCount;
        std::uint64_t revision;
    } cases[] = {
        {R"({"copyCount":3,"revision":4,"copyCount":5,"revision":9})", 5, 9},
        {R"({"revision":2})", 1, 2},
        {R"({"copyCount":"2","revision":1})", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        const TqParamsMembers params(c.params);
        EXPECT_EQ(gServeCopyCount(params.request.frame, params.request.reader, params.members), c.copyCount);
        EXPECT_EQ(gServeScheduleInteger(params.request.frame, params.request.reader, params.members, "revision"),
                  c.revision);
    }
}

// The text begins with its own comma, so it can be appended straight after another member; for one
// copy or fewer it is empty and the answer stays unchanged.
TEST(ScheduleRequestFields, TheCopyCountMemberIsWrittenFromTwoCopiesOn) {
    EXPECT_EQ(gServeCopyCountJson(-1), "");
    EXPECT_EQ(gServeCopyCountJson(0), "");
    EXPECT_EQ(gServeCopyCountJson(1), "");
    EXPECT_EQ(gServeCopyCountJson(2), ",\"copyCount\":2");
    EXPECT_EQ(gServeCopyCountJson(2147483647), ",\"copyCount\":2147483647");
}

TEST(ScheduleRequestFields, TextsAreDecodedFromTheLastMember) {
    const TqParamsMembers params(R"({"documentId":"old","documentId":"Pl\u00e4n \ud83d\ude00\n"})");
    EXPECT_EQ(gServeScheduleText(params.request.frame, params.members, "documentId"),
              "Pl\xC3\xA4n \xF0\x9F\x98\x80\n");
    EXPECT_EQ(gServeScheduleIdentifier(params.request.frame, params.members, "documentId"),
              L"Pl\u00e4n \U0001F600\n");
}

TEST(ScheduleRequestFields, AbsentMembersAndNonStringsAreRefused) {
    const TqParamsMembers params(R"({"machineId":7})");
    const std::string& frame = params.request.frame;
    // Handlers test presence first; asking for an absent member is an engine fault naming it.
    try {
        // The throw is caught by hand because EXPECT_THROW checks only the type, and the message
        // must also name the member.
        gServeScheduleText(frame, params.members, "armId");
        ADD_FAILURE() << "absent member was read";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("armId"), std::string::npos) << error.what();
    }
    EXPECT_THROW(gServeScheduleInteger(frame, params.request.reader, params.members, "revision"), std::logic_error);
    // A member that is there with the wrong kind of value throws runtime_error, while an absent
    // one throws logic_error, so bad input stays distinct from a handler's mistake.
    EXPECT_THROW(gServeScheduleIdentifier(frame, params.members, "machineId"), std::runtime_error);
}

}  // namespace
}  // namespace schedule_request_fields_test
