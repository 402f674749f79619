/*
 * Checks an object that parses one JSON text into a member list up front and answers typed lookups
 * from it. It owns its text, and its reader refers into that text, so copies and moves must end up
 * reading their own. A lookup takes the first top-level member with the decoded key, and a scalar
 * of the wrong kind fails with the scanners' messages. Broken text either throws at construction
 * or gives an object without members, depending on the second constructor argument.
 */
#include "foundation/scheduler_json.h"
#include "support/error_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace scheduler_json_test {
namespace {

using zarncli::TqSchedulerJsonObject;

// Keys appear first as string values and inside nested objects, so a plain text search would
// find the wrong place; an escaped key must still be found under its decoded name.
const char* const kDocument = R"({
  "label": "count", "nested": {"count": 9, "inner": {"z": 1}},
  "count": 3, "count": 4,
  "\u0061": "first", "a": "second",
  "ratio": 0.25, "flag": true, "quoted": "5", "fraction": 2.5,
  "lengthNumber": 12.5, "lengthText": "12.5", "lengthBad": "12.5 mm",
  "items": [{"x":1}, 2, {"y":2}, "s"], "names": ["a", 1, "b", {"c":"d"}],
  "notArray": 7
})";

TEST(SchedulerJsonObject, ScalarAccessorsTakeTheFirstMemberByDecodedKey) {
    const TqSchedulerJsonObject object{std::string(kDocument)};
    ASSERT_TRUE(object.qValid);

    std::int32_t count = 0;
    EXPECT_TRUE(zarncli::qJsonInt(object, "count", count));
    EXPECT_EQ(count, 3);
    std::wstring a;
    EXPECT_TRUE(zarncli::qJsonString(object, "a", a));
    EXPECT_EQ(a, L"first");
    EXPECT_EQ(zarncli::gOptionalJsonString(object, "label", L"-"), L"count");
    EXPECT_EQ(zarncli::gOptionalJsonString(object, "missing", L"-"), L"-");
    double ratio = 0;
    EXPECT_TRUE(zarncli::qJsonDouble(object, "ratio", ratio));
    EXPECT_EQ(ratio, 0.25);
    bool flag = false;
    EXPECT_TRUE(zarncli::qJsonBool(object, "flag", flag));
    EXPECT_TRUE(flag);
    for (const char* key : {"lengthNumber", "lengthText"}) {
        std::int64_t um = 0;
        EXPECT_TRUE(zarncli::qJsonLength(object, key, um)) << key;
        EXPECT_EQ(um, 12500) << key;
    }
    const TqServeJsonMember* member = zarncli::gFindJsonMember(object, "count");
    ASSERT_NE(member, nullptr);
    // The result points into `members`, where label is 0 and nested is 1, so it must not be used
    // once the object is gone or its member list has changed.
    EXPECT_EQ(member, &object.members[2]);
    EXPECT_EQ(zarncli::gFindJsonMember(object, "z"), nullptr) << "nested keys are not members";

    // Absent keys answer false and leave the out-values alone.
    std::wstring text = L"keep";
    std::int32_t number = 77;
    std::int64_t length = 77;
    EXPECT_FALSE(zarncli::qJsonString(object, "missing", text));
    EXPECT_FALSE(zarncli::qJsonInt(object, "missing", number));
    EXPECT_FALSE(zarncli::qJsonDouble(object, "missing", ratio));
    EXPECT_FALSE(zarncli::qJsonBool(object, "missing", flag));
    EXPECT_FALSE(zarncli::qJsonLength(object, "missing", length));
    EXPECT_EQ(text, L"keep");
    EXPECT_EQ(number, 77);
    EXPECT_EQ(length, 77);
}

TEST(SchedulerJsonObject, WrongKindsFailInTheScanner) {
    const TqSchedulerJsonObject object{std::string(kDocument)};
    std::wstring text;
    std::int32_t number = 0;
    double real = 0;
    bool flag = false;
    std::int64_t length = 0;
    // A scalar that is there but of the wrong kind throws, even where a fallback is given; false
    // is kept for absent keys. The flag read as a length goes to the number scan because it is no
    // string.
    const struct {
        std::function<void()> read;
        const char* error;
    } cases[] = {
        {[&] { zarncli::qJsonInt(object, "quoted", number); }, "expected json number"},
        {[&] { zarncli::qJsonInt(object, "fraction", number); }, "fraction must be a whole number"},
        {[&] { zarncli::qJsonDouble(object, "label", real); }, "expected json number"},
        {[&] { zarncli::qJsonString(object, "count", text); }, "expected json string"},
        {[&] { zarncli::gOptionalJsonString(object, "ratio", L""); }, "expected json string"},
        {[&] { zarncli::qJsonBool(object, "count", flag); }, "expected json bool"},
        {[&] { zarncli::qJsonLength(object, "lengthBad", length); },
         "invalid length for lengthBad: length must be a plain decimal"},
        {[&] { zarncli::qJsonLength(object, "flag", length); }, "expected json number"},
    };
    for (const auto& c : cases) EXPECT_EQ(zarntest::gErrorText(c.read), c.error);
}

// Here a wrong kind does not throw but gives the same empty result as a missing key, so a caller
// cannot tell the two apart. Arrays keep just their direct items of the wanted kind: {"c":"d"} in
// names adds nothing, while the gJsonArrayStrings that takes plain text collects nested strings
// too.
TEST(SchedulerJsonObject, ContainerAccessorsSkipOtherKinds) {
    const TqSchedulerJsonObject object{std::string(kDocument)};
    EXPECT_EQ(zarncli::gJsonObject(object, "nested"), R"({"count": 9, "inner": {"z": 1}})");
    EXPECT_EQ(zarncli::gJsonObject(object, "count"), "");
    EXPECT_EQ(zarncli::gJsonObject(object, "missing"), "");
    EXPECT_EQ(zarncli::gJsonArrayObjects(object, "items"), (std::vector<std::string>{R"({"x":1})", R"({"y":2})"}));
    EXPECT_EQ(zarncli::gJsonArrayStrings(object, "names"), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_TRUE(zarncli::gJsonArrayObjects(object, "notArray").empty());
    EXPECT_TRUE(zarncli::gJsonArrayStrings(object, "notArray").empty());
    EXPECT_TRUE(zarncli::gJsonArrayStrings(object, "missing").empty());

    // A nested object read through a new object of its text.
    const TqSchedulerJsonObject nested{zarncli::gJsonObject(object, "nested")};
    std::int32_t count = 0;
    EXPECT_TRUE(zarncli::qJsonInt(nested, "count", count));
    EXPECT_EQ(count, 9);
}

TEST(SchedulerJsonObject, ValueOperations) {
    const TqSchedulerJsonObject object{std::string(kDocument)};
    // A value holds a position in the text, so the calls below take it together with the object it
    // came from.
    const TqServeJsonValue label = zarncli::gFindJsonMember(object, "label")->value;
    const TqServeJsonValue nested = zarncli::gFindJsonMember(object, "nested")->value;
    EXPECT_EQ(zarncli::gJsonMemberString(object, label), L"count");
    EXPECT_EQ(zarntest::gErrorText([&] { zarncli::gJsonMemberString(object, nested); }), "expected json string");

    const std::vector<TqServeJsonMember> members = zarncli::gJsonObjectMembers(object, nested);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[1].value.kind, TqServeJsonKind::Object);
    // Caught by hand because the offset is checked as well as the message: it has to be the start
    // of the refused value.
    try {
        zarncli::gJsonObjectMembers(object, label);
        ADD_FAILURE() << "a string is not an object";
    } catch (const TqServeJsonParseError& e) {
        EXPECT_STREQ(e.what(), "JSON value must be an object");
        EXPECT_EQ(e.offset, label.begin);
    }
}

TEST(SchedulerJsonObject, BrokenTextIsRefusedWhenStrictAndEmptyWhenLenient) {
    // In order: a trailing comma, an array at the root, text after the object, and no text at all.
    for (const char* broken : {R"({"a":1,})", R"([{"a":1}])", R"({"a":1} x)", ""}) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(TqSchedulerJsonObject(broken, true), TqServeJsonParseError);
        const TqSchedulerJsonObject lenient(broken, false);
        EXPECT_FALSE(lenient.qValid);
        // The first text has a readable member before its error, and even that one is not kept.
        // Lookups on the empty object then act as for a missing key.
        EXPECT_TRUE(lenient.members.empty());
        std::int32_t a = 5;
        EXPECT_FALSE(zarncli::qJsonInt(lenient, "a", a));
        EXPECT_EQ(a, 5);
        EXPECT_TRUE(zarncli::gJsonArrayObjects(lenient, "a").empty());
    }
}

// Copies and moves must read their own text once the source is gone. Both a short text (held
// inside the string object) and a long one (on the heap) are tried; AddressSanitizer reports
// any read through the source's storage.
TEST(SchedulerJsonObject, CopiesAndMovesOutliveTheirSource) {
    const std::string shortText = R"({"l":["v"]})";
    const std::string longText = R"({"l":["v"],"padding":")" + std::string(200, 'p') + "\"}";
    using Make = std::function<TqSchedulerJsonObject(std::unique_ptr<TqSchedulerJsonObject>&)>;
    // Each entry makes a new object from the source in one way. The source comes in its
    // unique_ptr, so the loop can destroy it before anything is read.
    const std::vector<std::pair<const char*, Make>> ways = {
        {"copy construction", [](auto& source) { return TqSchedulerJsonObject(*source); }},
        {"move construction", [](auto& source) { return TqSchedulerJsonObject(std::move(*source)); }},
        {"copy assignment",
         [](auto& source) {
             // The target starts with another text, so the assignment has to replace its members
             // and turn its reader to the new text.
             TqSchedulerJsonObject target{std::string(R"({"other":1})")};
             target = *source;
             return target;
         }},
        {"move assignment",
         [](auto& source) {
             TqSchedulerJsonObject target;
             target = std::move(*source);
             return target;
         }},
    };
    for (const std::string& text : {shortText, longText}) {
        for (const auto& [name, make] : ways) {
            SCOPED_TRACE(name);
            auto source = std::make_unique<TqSchedulerJsonObject>(text);
            auto target = std::make_unique<TqSchedulerJsonObject>(make(source));
            source.reset();
            // A short text sits inside the string object, so its address changes even in a move; a
            // reader carried over as it was would still point at the destroyed source.
            EXPECT_EQ(target->reader.text.data(), target->text.data());
            // The array accessors read through the object's reader.
            EXPECT_EQ(zarncli::gJsonArrayStrings(*target, "l"), std::vector<std::wstring>{L"v"});
            const TqSchedulerJsonObject again = *target;  // and a copy of a copy
            target.reset();
            EXPECT_EQ(zarncli::gJsonArrayStrings(again, "l"), std::vector<std::wstring>{L"v"});
        }
    }
}

}  // namespace
}  // namespace scheduler_json_test
