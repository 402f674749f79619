/*
 * Checks that text quoting escapes just what JSON demands and that a stream switched to the JSON
 * locale writes plain numbers while the program's locale groups digits and uses a decimal comma.
 */
#include "foundation/json_write.h"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "support/user_locale.h"

namespace json_write_test {
namespace {

struct TqQuoteCase {
    std::wstring text;
    std::wstring quoted;
};

TEST(JsonWriteTest, QuoteEscapesOnlyQuoteBackslashAndControlCharacters) {
    // Other characters pass through as they are, even values beyond Unicode such as 0x110000, so
    // quoting does not validate its input.
    const std::vector<TqQuoteCase> cases = {
        {L"", L"\"\""},
        {L"\"\\\t", L"\"\\\"\\\\\\t\""},
        {L"\b\f\n\r\t", L"\"\\b\\f\\n\\r\\t\""},
        {std::wstring(1, L'\0'), L"\"\\u0000\""},
        {L"\x01", L"\"\\u0001\""},
        {L"\x1B", L"\"\\u001B\""},
        {L"\x1F", L"\"\\u001F\""},
        {L"a/b\x7F", L"\"a/b\x7F\""},
        {L"\u6A21\u5177 \u00E9", L"\"\u6A21\u5177 \u00E9\""},
        {std::wstring(1, static_cast<wchar_t>(0x110000)),
         L"\"" + std::wstring(1, static_cast<wchar_t>(0x110000)) + L"\""},
        {std::wstring(1, static_cast<wchar_t>(-1)), L"\"" + std::wstring(1, static_cast<wchar_t>(-1)) + L"\""},
    };
    for (const TqQuoteCase& c : cases) {
        EXPECT_EQ(zarncli::gJsonQuote(c.text), c.quoted);
    }
}

TEST(JsonWriteTest, JsonLocaleWritesPlainNumbersUnderAGroupingCommaLocale) {
    const TqTestNumberLocale userLocale;
    std::wostringstream plain;
    plain << 1234.5 << L' ' << 1234567;
    // Without this locale in force the checks below would pass even if oUseJsonLocale did nothing.
    ASSERT_EQ(plain.str(), L"1.234,5 1.234.567") << "the test locale is not in force";

    std::wostringstream json;
    zarncli::oUseJsonLocale(json);
    json << 1234.5 << L' ' << 1234567 << L' ' << -0.25;
    EXPECT_EQ(json.str(), L"1234.5 1234567 -0.25");
    EXPECT_EQ(json.getloc(), std::locale::classic());
    // The buffer holds a locale of its own, which has to change along with the stream's.
    EXPECT_EQ(json.rdbuf()->getloc(), std::locale::classic());
}

}  // namespace
}  // namespace json_write_test
