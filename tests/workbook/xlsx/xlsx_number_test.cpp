#include "workbook/xlsx/xlsx_number.h"

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

#include <gtest/gtest.h>

#include "support/process_runner.h"

namespace xlsx_number_test {
namespace {

using tqxlsx::gNumberText;
using tqxlsx::qTryParseNumber;
using tqxlsx::qTryParseNumberUtf8;

void oExpectNumberRules() {
    const std::pair<const char*, double> numbers[] = {
        {"1.5", 1.5},          {"-2", -2},    {"1e3", 1000}, {"+4", 4},
        {".5", 0.5},           {"1.50", 1.5}, {"5.", 5},     {"0.30000000000000004", 0.1 + 0.2},
        {"-1.25E-2", -0.0125}, {"1e-400", 0},
    };
    for (const auto& [text, value] : numbers) {
        double v = -99;
        EXPECT_TRUE(qTryParseNumberUtf8(text, v)) << text;
        EXPECT_EQ(v, value) << text;
        std::wstring wide(text, text + std::char_traits<char>::length(text));
        v = -99;
        EXPECT_TRUE(qTryParseNumber(wide, v)) << text;
        EXPECT_EQ(v, value) << text;
    }
    for (const char* text : {"", " 1", "1 ", "1,5", "0x10", "inf", "nan", "1e400", "-1e400", "12abc", "+", ".", "e5",
                             "1e", "1e+", "+-1", "1.2.3", "1e5.5",
                             "\xc2\xa0"
                             "1"}) {
        double v = -99;
        EXPECT_FALSE(qTryParseNumberUtf8(text, v)) << text;
        EXPECT_EQ(v, -99) << text;  // untouched on failure
    }
    double v = -99;
    EXPECT_FALSE(qTryParseNumber(L"\x0661", v));  // an Arabic-Indic digit is no digit here

    const std::pair<double, const wchar_t*> texts[] = {
        {0.1 + 0.2, L"0.3"},
        {1e20, L"1e+20"},
        {1.5e-7, L"1.5e-07"},
        {0.0001, L"0.0001"},
        {123456789012345.0, L"123456789012345"},
        {1234567890123456.0, L"1.23456789012346e+15"},
        {1.0 / 3.0, L"0.333333333333333"},
        {-0.0, L"-0"},
        {1234.5, L"1234.5"},
        {std::numeric_limits<double>::infinity(), L"inf"},
        {std::numeric_limits<double>::quiet_NaN(), L"nan"},
    };
    for (const auto& [value, text] : texts) {
        EXPECT_EQ(gNumberText(value), text);
    }
}

TEST(XlsxNumber, FollowsTheClassicStreamRules) { oExpectNumberRules(); }

// A German locale, in C++ and in the C library at once, changes nothing.
TEST(XlsxNumber, IgnoresAGermanGlobalLocale) {
    const auto qMake = [] {
        try {
            std::locale("de_DE.UTF-8");
            return true;
        } catch (const std::runtime_error&) {
            return false;
        }
    };
    if (!qMake()) {
        zarntest::TqProcessRequest request;
        request.args = {"-i", "de_DE", "-f", "UTF-8", "de_DE.UTF-8"};
        zarntest::gRunProcess("/usr/bin/localedef", request);
    }
    ASSERT_TRUE(qMake()) << "the de_DE.UTF-8 locale cannot be built (install the locales package)";
    const std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    oExpectNumberRules();
    std::locale::global(previous);
}

}  // namespace
}  // namespace xlsx_number_test
