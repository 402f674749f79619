/*
 * Checks the conversion between decimal length text and whole micrometres in both directions, and
 * the JSON readers and range checks for such lengths. Parsing answers false with an optional
 * reason; the JSON readers take a number or string from the text, parse it by the same rules and
 * throw with the key's name in front of that reason. Lengths are 64-bit integers, so the tables
 * dwell on rounding, on the largest values and on outputs that must stay unwritten after a
 * failure.
 */
#include "foundation/length_text.h"
#include "support/user_locale.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <locale>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "support/error_text.h"

namespace length_text_test {
namespace {

using zarncli::gLengthText;
using zarncli::qParseLengthUm;
constexpr TqLengthUnit kMm = TqLengthUnit::Millimetres;
constexpr TqLengthUnit kIn = TqLengthUnit::Inches;

// Lengths must not notice a user locale with grouping and a decimal comma.
const auto* const kLocale = ::testing::AddGlobalTestEnvironment(new TqTestNumberLocaleEnvironment);

struct ParseCase {
    const wchar_t* text;
    TqLengthUnit unit;
    std::int64_t micrometres;  // expected when `reason` is empty
    const wchar_t* reason;
};

// Halves round away from zero: 0.0005 mm is 0.5 um and gives 1. An inch is 25400 um, so 0.00001 in
// is 0.254 um and gives 0, while 0.00002 in is 0.508 um and gives 1. The size limit applies to all
// digits taken as one integer times the unit's factor, whatever the point says: 9223372036854776 *
// 1000 exceeds 64 bits, so the short length 9223.372036854776 mm is refused too. A unit outside
// the enum is read as millimetres.
const ParseCase kParseCases[] = {
    {L"12.5", kMm, 12500, L""},
    {L" 12.5 ", kMm, 12500, L""},
    {L"\t\n12.5\r\v\f", kMm, 12500, L""},
    {L"+12.5", kMm, 12500, L""},
    {L"-12.5", kMm, -12500, L""},
    {L"0.0005", kMm, 1, L""},
    {L"-0.0005", kMm, -1, L""},
    {L"0.00049", kMm, 0, L""},
    {L"-0.0004", kMm, 0, L""},
    {L"-0", kMm, 0, L""},
    {L"1", kIn, 25400, L""},
    {L"-1.5", kIn, -38100, L""},
    {L"0.00001", kIn, 0, L""},
    {L"0.00002", kIn, 1, L""},
    {L"1.000000000000", kMm, 1000, L""},
    {L"5.", kMm, 5000, L""},
    {L".5", kMm, 500, L""},
    {L"007", kMm, 7000, L""},
    {L"9223372036854775", kMm, 9223372036854775000, L""},
    {L"9223.372036854775", kMm, 9223372, L""},
    {L"363124883340739", kIn, 363124883340739 * 25400, L""},
    {L"12.5", static_cast<TqLengthUnit>(7), 12500, L""},
    {L"", kMm, 0, L"length is empty"},
    {L"   ", kMm, 0, L"length is empty"},
    {L"-", kMm, 0, L"length has no digits"},
    {L"+", kMm, 0, L"length has no digits"},
    {L".", kMm, 0, L"length has no digits"},
    {L"+.", kMm, 0, L"length has no digits"},
    {L"12.5 mm", kMm, 0, L"length must be a plain decimal"},
    {L"1.2.3", kMm, 0, L"length must be a plain decimal"},
    {L"1e3", kMm, 0, L"length must be a plain decimal"},
    {L"1,5", kMm, 0, L"length must be a plain decimal"},
    {L"1 2", kMm, 0, L"length must be a plain decimal"},
    {L"--1", kMm, 0, L"length must be a plain decimal"},
    {L"+-1", kMm, 0, L"length must be a plain decimal"},
    {L"\u0661", kMm, 0, L"length must be a plain decimal"},  // an Arabic-Indic digit
    {L"1.0000000000000", kMm, 0, L"length has more than 12 decimal places"},
    {L"9223372036854776", kMm, 0, L"length is too large"},
    {L"9223.372036854776", kMm, 0, L"length is too large"},
    {L"363124883340740", kIn, 0, L"length is too large"},
    {L"99999999999999999999", kMm, 0, L"length is too large"},
};

// GoogleTest finds this overload through the namespace of ParseCase and names a failing row by its
// text and unit; without it the row would be printed as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << '"' << gUtf8FromWide(c.text) << (c.unit == kIn ? "\" in" : "\" mm");
}

// An empty fixture that carries one table row into the test; the rows come from
// INSTANTIATE_TEST_SUITE_P below, and without it none would run.
class ParseLength : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseLength, GivesMicrometresOrTheReason) {
    const ParseCase& c = GetParam();
    // No row expects 424242, so finding it afterwards shows that the parser wrote nothing.
    std::int64_t micrometres = 424242;
    std::wstring reason = L"untouched";
    const bool ok = qParseLengthUm(c.text, c.unit, micrometres, &reason);
    if (std::wstring(c.reason).empty()) {
        EXPECT_TRUE(ok) << gUtf8FromWide(reason);
        EXPECT_EQ(micrometres, c.micrometres);
        // The reason is written on failure only, so a caller has to go by the returned bool and
        // not by the text.
        EXPECT_EQ(reason, L"untouched");
    } else {
        EXPECT_FALSE(ok);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(micrometres, 424242) << "nothing is written on failure";
        EXPECT_FALSE(qParseLengthUm(c.text, c.unit, micrometres)) << "works without a message";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ParseLength, ::testing::ValuesIn(kParseCases));

// `decimals` matters for inches alone, where 0 and 12 are accepted but -1 and 13 give an empty
// text; millimetres take three places even when 20 are asked for. `trimZeros` drops trailing zeros
// and a point left bare.
struct TextCase {
    std::int64_t micrometres;
    TqLengthUnit unit;
    std::int32_t decimals;
    bool trimZeros;
    const wchar_t* text;
};

// Halves round away from zero here too: 12700 um is 0.5 in and gives 1 without decimals, 12699
// gives 0. 25399 um is about 0.99996 in, so four places round up to 1.0000 and are trimmed to 1,
// while five keep the fraction. The smallest 64-bit value is listed because its magnitude does not
// fit the signed type.
const TextCase kTextCases[] = {
    {1500, kMm, 5, true, L"1.5"},
    {-1500, kMm, 5, true, L"-1.5"},
    {1000, kMm, 5, true, L"1"},
    {1, kMm, 5, true, L"0.001"},
    {-1, kMm, 5, true, L"-0.001"},
    {0, kMm, 5, true, L"0"},
    {1500, kMm, 5, false, L"1.500"},
    {1500, kMm, 0, true, L"1.5"},  // millimetres always take three decimals
    {1500, kMm, 20, true, L"1.5"},
    {std::numeric_limits<std::int64_t>::min(), kMm, 5, true, L"-9223372036854775.808"},
    {std::numeric_limits<std::int64_t>::max(), kMm, 5, true, L"9223372036854775.807"},
    {25400, kIn, 5, true, L"1"},
    {12700, kIn, 5, true, L"0.5"},
    {12700, kIn, 5, false, L"0.50000"},
    {1, kIn, 5, true, L"0.00004"},
    {-1, kIn, 5, true, L"-0.00004"},
    {-1, kIn, 3, true, L"0"},  // rounds to zero: no "-0"
    {12700, kIn, 0, true, L"1"},
    {-12700, kIn, 0, true, L"-1"},
    {12699, kIn, 0, true, L"0"},
    {25399, kIn, 4, true, L"1"},  // the fraction carries into the whole part
    {25399, kIn, 5, true, L"0.99996"},
    {1, kIn, 12, false, L"0.000039370079"},
    {1, kIn, 13, true, L""},
    {1, kIn, -1, true, L""},
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.micrometres << (c.unit == kIn ? " um in inches" : " um in mm") << ", " << c.decimals << " decimals";
}

class LengthText : public ::testing::TestWithParam<TextCase> {};

TEST_P(LengthText, WritesTheDecimalText) {
    const TextCase& c = GetParam();
    EXPECT_EQ(gLengthText(c.micrometres, c.unit, c.decimals, c.trimZeros), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, LengthText, ::testing::ValuesIn(kTextCases));

// Up to the reader's digit limit (all digits of the text taken together), which is what every
// millimetre text of 9223372036854775 micrometres or less stays within.
TEST(LengthText, MillimetreTextReadsBackToTheSameMicrometres) {
    // The largest 64-bit value divided by 1000 and rounded down. Its text, 9223372036854.775, has
    // the same digits, which the parser can still multiply by 1000.
    constexpr std::int64_t kLimit = 9223372036854775;
    // A constant seed gives the same values on every run.
    std::mt19937_64 random(7);
    std::vector<std::int64_t> values = {0, 1, -1, 999, 1000, 1001, -100000000, kLimit, -kLimit};
    for (int i = 0; i < 2000; ++i) {
        // The shift keeps the sign and spreads the sizes, from the full 64 bits down to -16..15 at
        // a shift of 59; the remainder then brings each value within -kLimit..kLimit.
        values.push_back((static_cast<std::int64_t>(random()) >> (i % 60)) % (kLimit + 1));
    }
    for (const std::int64_t um : values) {
        std::int64_t back = 0;
        ASSERT_TRUE(qParseLengthUm(gLengthText(um, kMm, 5, true), kMm, back)) << um;
        EXPECT_EQ(back, um);
    }
}

// An expectation on a reader: a value, "absent" (the reader gives false / an empty list), or
// the text of the error it throws.
template <typename Read>
void expectRead(const char* json, Read read, std::optional<std::int64_t> value, const char* error) {
    SCOPED_TRACE(json);
    // -5 marks the output as unwritten; it has to survive an error and an absent key alike.
    std::int64_t micrometres = -5;
    // When an error is expected, `value` plays no part.
    if (error[0] != '\0') {
        EXPECT_EQ(zarntest::gErrorText([&] { read(json, micrometres); }), error);
        EXPECT_EQ(micrometres, -5);
        return;
    }
    EXPECT_EQ(read(json, micrometres), value.has_value());
    EXPECT_EQ(micrometres, value.value_or(-5));
}

TEST(JsonLength, ReadsNumbersAndDecimalStrings) {
    const auto read = [](const char* json, std::int64_t& um) { return zarncli::qJsonLength(json, "w", kMm, um); };
    // Numbers and strings follow the same decimal rules, so 1e3 passes as a JSON number and is
    // still refused as a length. A value that is neither fails earlier, in the number scan, whose
    // message does not name the key.
    expectRead(R"({"w":12.5})", read, 12500, "");
    expectRead(R"({"w" : "12.5"})", read, 12500, "");
    expectRead(R"({"w":" -0.0005 "})", read, -1, "");
    expectRead(R"({"x":1})", read, std::nullopt, "");
    expectRead(R"({"w":"12.5 mm"})", read, std::nullopt, "invalid length for w: length must be a plain decimal");
    expectRead(R"({"w":1e3})", read, std::nullopt, "invalid length for w: length must be a plain decimal");
    expectRead(R"({"w":""})", read, std::nullopt, "invalid length for w: length is empty");
    expectRead(R"({"w":null})", read, std::nullopt, "expected json number");
    expectRead(R"({"w":[1]})", read, std::nullopt, "expected json number");

    std::int64_t um = 0;
    // kJsonNpos counts as an absent key. The name is there for messages, as the offset already
    // finds the value: 1.5 * 25400 = 38100.
    EXPECT_FALSE(zarncli::qJsonLengthAt("{}", zarncli::kJsonNpos, "w", kMm, um));
    EXPECT_TRUE(zarncli::qJsonLengthAt(R"([1.5])", 1, "w", kIn, um));
    EXPECT_EQ(um, 38100);
}

TEST(JsonLength, DimensionTakesEitherUnitButNeverBoth) {
    const auto read = [](const char* json, std::int64_t& um) {
        return zarncli::qJsonDimension(json, "footprintXMm", "footprintXIn", um);
    };
    expectRead(R"({"footprintXMm":"250"})", read, 250000, "");
    expectRead(R"({"footprintXIn":2})", read, 50800, "");
    expectRead(R"({"other":2})", read, std::nullopt, "");
    // 25.4 mm and 1 in are the same length, yet the pair is refused: having both keys is the
    // error, whatever their values.
    expectRead(R"({"footprintXMm":25.4,"footprintXIn":1})", read, std::nullopt,
               "use either footprintXMm or footprintXIn, not both");
    expectRead(R"({"footprintXIn":"1in"})", read, std::nullopt,
               "invalid length for footprintXIn: length must be a plain decimal");
}

struct ArrayCase {
    const char* json;
    std::vector<std::int64_t> lengths;
    const char* error;
};

TEST(JsonLengthArrays, ReadEveryItem) {
    // Blank slots between commas are skipped, but null and a nested array throw, unlike in
    // gJsonArrayInts, which reads numbers at any depth. The escaped quote in "1\"" does not end
    // the string, so the item decodes to 1" and is refused as a length. A missing key and a value
    // that is no array both give an empty list.
    const ArrayCase cases[] = {
        {R"({"a":[1, "2.5" ,3,-0.0005]})", {1000, 2500, 3000, -1}, ""},
        {R"({"a":[ 1 , , 2 ]})", {1000, 2000}, ""},
        {R"({"a":[]})", {}, ""},
        {R"({"a":[ ]})", {}, ""},
        {R"({"b":[1]})", {}, ""},
        {R"({"a":5})", {}, ""},
        {R"({"a":[1,null]})", {}, "expected json number"},
        {R"({"a":[[1]]})", {}, "expected json number"},
        {R"({"a":[1,"x"]})", {}, "invalid length in a: length must be a plain decimal"},
        {R"({"a":["1\"",2]})", {}, "invalid length in a: length must be a plain decimal"},
        {R"({"a":[1.0000000000001]})", {}, "invalid length in a: length has more than 12 decimal places"},
    };
    for (const ArrayCase& c : cases) {
        SCOPED_TRACE(c.json);
        if (c.error[0] == '\0') {
            EXPECT_EQ(zarncli::gJsonArrayLengths(c.json, "a", kMm), c.lengths);
        } else {
            EXPECT_EQ(zarntest::gErrorText([&] { zarncli::gJsonArrayLengths(c.json, "a", kMm); }), c.error);
        }
    }
}

TEST(JsonLengthArrays, DimensionArrayTakesEitherUnitButNeverBoth) {
    // What counts is whether a key holds an array, not whether that array has items: [] beside [1]
    // is refused, while 5 under xIn is passed over and xMm is read.
    const ArrayCase cases[] = {
        {R"({"xMm":[1,2]})", {1000, 2000}, ""},
        {R"({"xIn":[1,"0.5"]})", {25400, 12700}, ""},
        {R"({"xMm":[1],"xIn":5})", {1000}, ""},  // a non-array gives no text
        {R"({"y":[1]})", {}, ""},
        {R"({"xMm":[],"xIn":[1]})", {}, "use either xMm or xIn, not both"},
        {R"({"xMm":[1],"xIn":[]})", {}, "use either xMm or xIn, not both"},
    };
    for (const ArrayCase& c : cases) {
        SCOPED_TRACE(c.json);
        if (c.error[0] == '\0') {
            EXPECT_EQ(zarncli::gJsonDimensionArray(c.json, "xMm", "xIn"), c.lengths);
        } else {
            EXPECT_EQ(zarntest::gErrorText([&] { zarncli::gJsonDimensionArray(c.json, "xMm", "xIn"); }), c.error);
        }
    }
}

TEST(DimensionChecks, RangesAndMessages) {
    // Limits are in micrometres and messages in millimetres: 1 is 0.001 mm and 100000000 is 100000
    // mm, both within range. The bool lets 0 through and changes the lower bound in the message.
    // The optional check also lets 0 pass, but its message still names 0.001.
    const struct {
        const char* what;
        std::function<void()> check;
        const char* error;
    } cases[] = {
        {"dimension 1", [] { zarncli::oValidateDimension(1, "width", false); }, ""},
        {"dimension max", [] { zarncli::oValidateDimension(100000000, "width", false); }, ""},
        {"dimension 0 allowed", [] { zarncli::oValidateDimension(0, "width", true); }, ""},
        {"dimension 0", [] { zarncli::oValidateDimension(0, "width", false); },
         "width must be between 0.001 and 100000 mm"},
        {"dimension above", [] { zarncli::oValidateDimension(100000001, "width", false); },
         "width must be between 0.001 and 100000 mm"},
        {"dimension negative, zero allowed", [] { zarncli::oValidateDimension(-1, "width", true); },
         "width must be between 0 and 100000 mm"},
        {"optional 0", [] { zarncli::oValidateOptionalDimension(0, "depth"); }, ""},
        {"optional negative", [] { zarncli::oValidateOptionalDimension(-1, "depth"); },
         "depth must be between 0.001 and 100000 mm"},
        {"optional above", [] { zarncli::oValidateOptionalDimension(100000001, "depth"); },
         "depth must be between 0.001 and 100000 mm"},
        {"coordinate min", [] { zarncli::oValidateCoordinate(-100000000, "x"); }, ""},
        {"coordinate max", [] { zarncli::oValidateCoordinate(100000000, "x"); }, ""},
        {"coordinate below", [] { zarncli::oValidateCoordinate(-100000001, "x"); }, "x must be within +/-100000 mm"},
        {"coordinate above", [] { zarncli::oValidateCoordinate(100000001, "x"); }, "x must be within +/-100000 mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty `error` means that the check has to return without throwing.
        EXPECT_EQ(zarntest::gErrorText(c.check), c.error);
    }
}

}  // namespace
}  // namespace length_text_test
