/*
 * Checks how a request's params are read, validated and reported. Params parses a small JSON
 * object and hands its frame, reader and members to the function under test. The validators return
 * false and fill a path, a rule and a message, whereas the typed readers give 0 or false for
 * values they cannot read. A path and rule then become the params text of an error envelope,
 * together with the raw document texts that oServeStatefulCase copies from the request.
 */
#include "service/serve_params.h"
#include "support/user_locale.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <locale>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace serve_params_test {
namespace {

// Numbers must not notice a user locale with grouping and a decimal comma.
const auto* const kLocale = ::testing::AddGlobalTestEnvironment(new TqTestNumberLocaleEnvironment);

// A params object read the way a handler reads it.
struct Params {
    // The reader is built from the stored frame and the members from the reader, not from the text
    // argument, which has been moved from by then.
    explicit Params(std::string text) : frame(std::move(text)), reader{frame}, members(reader.gRootMembers()) {}
    // Gives the last member with the key and throws when there is none, so a mistyped key in a
    // test fails loudly.
    TqServeJsonValue value(std::string_view key) const { return zarncli::gServeRequired(frame, members, key); }

    // The declaration order of these three is the order in which they are initialised: moving
    // reader or members above frame would make them read a string that does not exist yet.
    std::string frame;
    TqServeJsonReader reader;
    std::vector<TqServeJsonMember> members;
};

// Filled with recognisable texts, so a test can tell a field that was left alone from one that was
// set to empty.
struct Violation {
    std::string path = "old path", rule = "old rule", message = "old message";
};

// When ok is true, path, rule and message are not compared with the result; the three fields must
// then still hold their old texts.
struct SchemaCase {
    const char* json;
    TqServeJsonKind kind;
    bool required;
    bool ok;
    std::optional<std::string> lastValue;  // text of the member given back
    const char* path;
    const char* rule;
    const char* message;
};

TEST(ServeSchemaMember, CountsKindsAndReportsTheViolation) {
    const auto kString = TqServeJsonKind::String;
    // A repeated key is refused even when the member is optional, and an escaped spelling of the
    // key counts as a repeat. Optional means the member may be absent, not null: a null is present
    // and has the wrong type. On a unique or type violation the last member found is still given
    // back.
    const SchemaCase cases[] = {
        {R"({"documentId":"d1"})", kString, true, true, R"("d1")", "", "", ""},
        {R"({"other":1})", kString, false, true, std::nullopt, "", "", ""},
        {R"({"other":1})", kString, true, false, std::nullopt, "$.params.documentId", "required",
         "documentId is required"},
        {R"({"documentId":"a","documentId":"b"})", kString, true, false, R"("b")", "$.params.documentId", "unique",
         "documentId must occur exactly once"},
        {R"({"documentId":"a","\u0064ocumentId":"b"})", kString, false, false, R"("b")", "$.params.documentId",
         "unique", "documentId must occur exactly once"},
        {R"({"documentId":5})", kString, true, false, "5", "$.params.documentId", "type",
         "documentId has the wrong JSON type"},
        {R"({"documentId":null})", kString, false, false, "null", "$.params.documentId", "type",
         "documentId has the wrong JSON type"},
    };
    for (const SchemaCase& c : cases) {
        SCOPED_TRACE(c.json);
        const Params params(c.json);
        Violation v;
        // Starts with a value, so the cases without documentId prove that the call clears it.
        std::optional<TqServeJsonMember> member = TqServeJsonMember{};
        EXPECT_EQ(zarncli::qServeSchemaMember(params.frame, params.members, "documentId", c.kind, c.required,
                                              "$.params", member, v.path, v.rule, v.message),
                  c.ok);
        // Stops the test on a mismatch, because the comparison below dereferences lastValue
        // whenever a member was returned.
        ASSERT_EQ(member.has_value(), c.lastValue.has_value());
        if (member) {
            EXPECT_EQ(params.frame.substr(member->value.begin, member->value.end - member->value.begin), *c.lastValue);
        }
        const Violation untouched;
        EXPECT_EQ(v.path, c.ok ? untouched.path : c.path);
        EXPECT_EQ(v.rule, c.ok ? untouched.rule : c.rule);
        EXPECT_EQ(v.message, c.ok ? untouched.message : c.message);
    }
}

TEST(ServeOnlyProperties, FirstUnknownKeyNamesThePathAndTheObject) {
    const std::vector<std::string_view> allowed = {"documentId", "revision"};
    Violation v;
    // Two keys are unknown; the path must name extra, the first in the text, and not other.
    const Params mixed(R"({"documentId":"d","extra":1,"other":2})");
    EXPECT_FALSE(
        zarncli::qServeOnlyProperties(mixed.frame, mixed.members, allowed, "$.params", v.path, v.rule, v.message));
    EXPECT_EQ(v.path, "$.params.extra");
    EXPECT_EQ(v.rule, "additionalProperties");
    EXPECT_EQ(v.message, "$.params contains an unsupported property");

    for (const char* json : {"{}", R"({"revision":1,"documentId":"d","revision":2})", R"({"\u0072evision":1})"}) {
        const Params params(json);
        Violation fresh;
        EXPECT_TRUE(zarncli::qServeOnlyProperties(params.frame, params.members, allowed, "$.params", fresh.path,
                                                  fresh.rule, fresh.message))
            << json;
        EXPECT_EQ(fresh.path, "old path");
    }
}

TEST(ServeIntegerValue, ChecksKindDigitsAndBounds) {
    // The value must first fit a 64-bit integer and is then held against the bounds 0 and
    // 2147483647. So -9223372036854775808 breaks the minimum rule, while a 30-digit number breaks
    // the integer rule, as do 1.0 and 1e3, although both are whole numbers.
    const struct {
        const char* value;
        const char* rule;  // empty when accepted
        std::int32_t stored;
    } cases[] = {
        {"5", "", 5},
        {"0", "", 0},
        {"-0", "", 0},
        {"2147483647", "", 2147483647},
        {"-1", "minimum", 0},
        {"2147483648", "maximum", 0},
        {"-9223372036854775808", "minimum", 0},
        {"1.0", "integer", 0},
        {"1e3", "integer", 0},
        {"123456789012345678901234567890", "integer", 0},
        {"\"5\"", "type", 0},
        {"true", "type", 0},
        {"null", "type", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Params params(std::string(R"({"n":)") + c.value + "}");
        Violation v;
        // Lies outside the accepted range, so finding it afterwards proves that a refused value
        // was not stored.
        std::int32_t out = -99;
        const bool ok = zarncli::qServeIntegerValue(params.reader, params.value("n"), 0, 2147483647, out, "$.params.n",
                                                    v.path, v.rule, v.message);
        const std::string rule = c.rule;
        EXPECT_EQ(ok, rule.empty());
        if (rule.empty()) {
            EXPECT_EQ(out, c.stored);
            EXPECT_EQ(v.rule, "old rule");
            continue;
        }
        EXPECT_EQ(out, -99);
        EXPECT_EQ(v.path, "$.params.n");
        EXPECT_EQ(v.rule, rule);
        // The integer and type rules share one message; the rule text is what tells them apart.
        EXPECT_EQ(v.message, rule == "minimum" || rule == "maximum"
                                 ? "$.params.n is outside the supported integer range"
                                 : "$.params.n must be an integer");
    }
}

TEST(ServeTypedReaders, AreLenientAboutWhatTheyCannotRead) {
    // Each row is read by all four readers. The integer reader stops at the first character that
    // is not a digit, so 12.5 gives 12 and 1e3 gives 1. The length reader alone accepts strings,
    // with blanks around the number but no unit or comma, and takes no exponent. Lengths are
    // rounded to whole micrometres with halves away from zero: -0.0005 mm is -0.5 and becomes -1.
    const struct {
        const char* value;
        bool boolean;
        std::int64_t integer;
        double real;
        std::int64_t micrometres;
    } cases[] = {
        {"true", true, 0, 0, 0},
        {"false", false, 0, 0, 0},
        {"null", false, 0, 0, 0},
        {"\"true\"", false, 0, 0, 0},
        {"-7", false, -7, -7, -7000},
        {"12.5", false, 12, 12.5, 12500},
        {"-0.0005", false, 0, -0.0005, -1},
        {"1e3", false, 1, 1000, 0},
        {"\"12\"", false, 0, 0, 12000},
        {"\" 12.5 \"", false, 0, 0, 12500},
        {"\"12.5 mm\"", false, 0, 0, 0},
        {"\"12,5\"", false, 0, 0, 0},
        {"99999999999999999999", false, 0, 1e20, 0},
        {"[1]", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Params params(std::string(R"({"v":)") + c.value + "}");
        const TqServeJsonValue value = params.value("v");
        EXPECT_EQ(zarncli::gServeBool(params.reader, value), c.boolean);
        EXPECT_EQ(zarncli::gServeInteger(params.reader, value), c.integer);
        EXPECT_EQ(zarncli::gServeDouble(params.reader, value), c.real);
        EXPECT_EQ(zarncli::gServeMillimetres(params.reader, value), c.micrometres);
    }
}

// A number and the same digits in a string read alike, whichever road each takes.
TEST(ServeTypedReaders, MillimetreNumbersReadAsTheirTextDoes) {
    // The list goes to the edges: 123456789012345.999 has more digits than a double keeps, and
    // 9223372036854775 mm is 9223372036854775000 micrometres, just below the 64-bit limit. 1.2345
    // and -0.0005 fall on a half micrometre, where both forms have to round the same way.
    for (const char* text : {"0", "-0", "7", "-12.5", "0.125", "-0.001", "400.10", "999999.999", "123456789012345.999",
                             "-123456789012345", "1234567890123456", "9223372036854775", "1.2345", "-0.0005", "2e2"}) {
        SCOPED_TRACE(text);
        const Params number(std::string(R"({"v":)") + text + "}");
        const Params quoted(std::string(R"({"v":")") + text + "\"}");
        EXPECT_EQ(zarncli::gServeMillimetres(number.reader, number.value("v")),
                  zarncli::gServeMillimetres(quoted.reader, quoted.value("v")));
    }
}

TEST(ServeTypedReaders, TextAndRequiredMember) {
    const Params params(R"({"s":"first","s":"a\u00e9\n","n":1})");
    EXPECT_EQ(zarncli::gServeText(params.frame, params.value("s")), "a\xc3\xa9\n") << "the last member";
    // A member of the wrong kind and a missing member raise different exception types, so a caller
    // can tell them apart.
    EXPECT_THROW(zarncli::gServeText(params.frame, params.value("n")), std::runtime_error);
    EXPECT_THROW(zarncli::gServeRequired(params.frame, params.members, "absent"), std::logic_error);
}

// A length a handler has not validated must be refused with a message, never read as 0 mm.
TEST(ServeMillimetresValue, RefusesWhatIsNotALength) {
    // The text 12.5 mm, which gServeMillimetres reads as 0, is refused here with a reason. Zero
    // and negative lengths are accepted, so a caller that needs a positive length has to check
    // that itself. The value 0.0000000000001 has 13 decimal places, one more than allowed.
    const struct {
        const char* value;
        std::optional<std::int64_t> micrometres;
        const char* reason;
    } cases[] = {
        {"12.5", 12500, ""},
        {"\"12.5\"", 12500, ""},
        {"0", 0, ""},
        {"-3", -3000, ""},
        {"\"12.5 mm\"", std::nullopt, "length must be a plain decimal"},
        {"1e3", std::nullopt, "length must be a plain decimal"},
        {"\"\"", std::nullopt, "length is empty"},
        {"0.0000000000001", std::nullopt, "length has more than 12 decimal places"},
        {"null", std::nullopt, "expected json number"},
        {"true", std::nullopt, "expected json number"},
        {"{}", std::nullopt, "expected json number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const Params params(std::string(R"({"xMm":)") + c.value + "}");
        Violation v;
        std::int64_t out = -99;
        EXPECT_EQ(zarncli::qServeMillimetresValue(params.reader, params.value("xMm"), out, "$.params.xMm", v.path,
                                                  v.rule, v.message),
                  c.micrometres.has_value());
        // The output is written on success only; after a refusal it still holds -99.
        EXPECT_EQ(out, c.micrometres.value_or(-99));
        if (!c.micrometres) {
            EXPECT_EQ(v.path, "$.params.xMm");
            // The rule is type for all refusals, even for a number with too many places, so the
            // cause is found in the message alone.
            EXPECT_EQ(v.rule, "type");
            EXPECT_EQ(v.message, std::string("$.params.xMm must be a length in millimetres: ") + c.reason);
        }
    }
}

TEST(ServeValidationParams, PathRuleAndTheRawCaseTexts) {
    // These are raw JSON texts, so the document id carries its own quotes. The last one, the case
    // text, does not appear in the result.
    const zarncli::TqServeStatefulCase statefulCase{"\"d1\"", "3", "7", "{}"};
    EXPECT_EQ(zarncli::gServeValidationParams("$.params.case", "zarn.layout.case.v3", &statefulCase),
              R"({"path":"$.params.case","rule":"zarn.layout.case.v3","documentId":"d1","revision":3,)"
              R"("sequence":7})");
    EXPECT_EQ(zarncli::gServeValidationParams("$.params.case", "zarn.layout.case.v3"),
              R"({"path":"$.params.case","rule":"zarn.layout.case.v3"})");
    // Unlike the case texts, path and rule are plain text and are escaped on the way in.
    EXPECT_EQ(zarncli::gServeValidationParams("$.params.\"a\\b\"\n", "r\x01"),
              R"({"path":"$.params.\"a\\b\"\n","rule":"r\u0001"})");

    // A case member the request did not carry still leaves valid JSON.
    const zarncli::TqServeStatefulCase partial{"\"d1\"", "", "7", "{}"};
    // The empty revision text is written as null; left empty, it would put a comma straight after
    // the colon.
    const std::string params = zarncli::gServeValidationParams("$.params", "required", &partial);
    EXPECT_EQ(params, R"({"path":"$.params","rule":"required","documentId":"d1","revision":null,"sequence":7})");

    // gServeError inserts params as it stands, so parsing the whole line shows that the two
    // functions fit together.
    const std::string line = zarncli::gServeError("4", "invalid_params", "revision is required", params);
    const nlohmann::json parsed = nlohmann::json::parse(line);
    EXPECT_EQ(parsed["error"]["params"]["sequence"], 7);
    EXPECT_EQ(parsed["error"]["params"]["path"], "$.params");
}

}  // namespace
}  // namespace serve_params_test

namespace serve_params_test {
namespace {

TEST(ServeStatefulCase, CopiesTheRawTextsAndTheLastOfRepeatedKeys) {
    // The texts are copied, not interpreted: 12.50 keeps its final zero, the object keeps its
    // inner blanks, and a number is taken as documentId without complaint. Of the two revisions
    // the later one is kept.
    const Params params(
        R"({"params":{"documentId":12.50,"revision":"1","revision":{"b": [1, 2]},"sequence":"s\"q","case":{ "a" : 1 }}})");
    zarncli::TqServeStatefulCase read;
    zarncli::oServeStatefulCase(params.frame, params.reader, params.value("params"), read);
    EXPECT_EQ(read.documentId, "12.50");
    EXPECT_EQ(read.revision, R"({"b": [1, 2]})");
    EXPECT_EQ(read.sequence, R"("s\"q")");
    EXPECT_EQ(read.caseText, R"({ "a" : 1 })");

    const Params array(R"({"params":[1]})");
    EXPECT_THROW(zarncli::oServeStatefulCase(array.frame, array.reader, array.value("params"), read),
                 TqServeJsonParseError);
    const Params missing(R"({"params":{"documentId":1,"revision":2,"case":{}}})");
    // A try block is used because the message, which names the missing key, is compared as well as
    // the type. ADD_FAILURE covers the path where nothing is thrown.
    try {
        zarncli::oServeStatefulCase(missing.frame, missing.reader, missing.value("params"), read);
        ADD_FAILURE() << "a missing sequence was read";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "missing json key: sequence");
    }
}

}  // namespace
}  // namespace serve_params_test
