// The readers of the developer commands' argument words.
#include "devtools/cli_args.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/utf8.h"
#include "support/error_text.h"

namespace zarncli {
namespace cli_args_test {
namespace {

// Argument words as a command receives them, with a null pointer after the last.
struct TqWords {
    // Owns the characters that the pointers below refer to, so it has to stay unchanged for as
    // long as those are in use.
    std::vector<std::wstring> words;
    std::vector<const wchar_t*> pointers;

    // The pointers are collected only once the words sit in their final place; taking them from
    // the parameter before the move could leave short words, held inside the string object,
    // dangling. A copied TqWords would still point into its source, so the tests build each one
    // where it is used.
    explicit TqWords(std::vector<std::wstring> given) : words(std::move(given)) {
        for (const std::wstring& word : words) pointers.push_back(word.c_str());
        pointers.push_back(nullptr);
    }
    // Leaves out the closing null: four words give 4 while the pointer array holds five elements.
    int count() const { return static_cast<int>(words.size()); }
    const wchar_t* const* data() const { return pointers.data(); }
};

std::wstring gUnitName(TqLengthUnit unit) { return unit == TqLengthUnit::Inches ? L"in" : L"mm"; }

TEST(CliArgs, DisplayUnitWords) {
    struct Case {
        std::vector<std::wstring> words;
        const wchar_t* unit;  // null: refused
    };
    // The first --unit decides, so "--unit mm --unit in" gives mm, and a --unit with no word after
    // it counts as not given, which also means mm. An empty value is different: it is a value, and
    // is refused. Names match in either case but must match whole, hence the refusal of "in " with
    // its trailing space.
    const Case cases[] = {
        {{L"zarn-dev", L"layout", L"check", L"c.json"}, L"mm"},
        {{L"zarn-dev", L"layout", L"check", L"c.json", L"--unit", L"in"}, L"in"},
        {{L"zarn-dev", L"layout", L"check", L"c.json", L"--unit", L"IN"}, L"in"},
        {{L"zarn-dev", L"layout", L"check", L"c.json", L"--unit", L"Inches"}, L"in"},
        {{L"zarn-dev", L"layout", L"check", L"c.json", L"--unit", L"inch"}, L"in"},
        {{L"zarn-dev", L"layout", L"check", L"c.json", L"--unit", L"MILLIMETERS"}, L"mm"},
        {{L"zarn-dev", L"layout", L"check", L"c.json", L"--unit", L"millimetre"}, L"mm"},
        {{L"zarn-dev", L"layout", L"check", L"c.json", L"--unit", L"mm", L"--unit", L"in"}, L"mm"},
        {{L"zarn-dev", L"layout", L"check", L"c.json", L"--unit"}, L"mm"},  // last: no value
        {{L"zarn-dev", L"layout", L"check", L"c.json", L"--unit", L"cm"}, nullptr},
        {{L"zarn-dev", L"layout", L"check", L"c.json", L"--unit", L""}, nullptr},
        {{L"zarn-dev", L"layout", L"check", L"c.json", L"--unit", L"in "}, nullptr},
        {{L"zarn-dev", L"layout", L"check", L"c.json", L"--unit", L"\u0130N"}, nullptr},  // no locale case mapping
    };
    for (const Case& c : cases) {
        const TqWords words(c.words);
        const std::string label = gUtf8FromWide(c.words.back());
        // The refused rows have to branch off first, since comparing a std::wstring with a null
        // pointer is undefined.
        if (c.unit == nullptr) {
            EXPECT_EQ(zarntest::gErrorText([&] { gDisplayUnitArg(words.count(), words.data()); }),
                      "--unit must be mm or in")
                << label;
        } else {
            EXPECT_EQ(gUnitName(gDisplayUnitArg(words.count(), words.data())), c.unit) << label;
        }
    }
    // Starts from inches because mm is what the argument reader falls back to: a parser that wrote
    // a default before refusing the empty text would show up here.
    TqLengthUnit unit = TqLengthUnit::Inches;
    EXPECT_FALSE(qParseDisplayUnit(L"", unit));
    EXPECT_EQ(unit, TqLengthUnit::Inches);
}

TEST(CliArgs, OutputPathAndFlags) {
    struct Case {
        std::vector<std::wstring> words;
        std::wstring out;
        bool qJson;
    };
    // The word after the first --out is taken as it stands, even when it looks like a flag: "--out
    // --json" gives the path "--json", and the flag search, which knows nothing of option values,
    // still finds --json in the same words. An empty result stands both for no --out and for one
    // without a value.
    const Case cases[] = {
        {{L"zarn-dev", L"layout", L"check", L"c.json"}, L"", false},
        {{L"zarn-dev", L"layout", L"check", L"c.json", L"--out", L"r.json"}, L"r.json", false},
        {{L"zarn-dev", L"layout", L"check", L"c.json", L"--out"}, L"", false},
        {{L"zarn-dev", L"layout", L"check", L"--out", L"a.json", L"c.json", L"--out", L"b.json"}, L"a.json", false},
        {{L"zarn-dev", L"layout", L"check", L"c.json", L"--out", L"--json"}, L"--json", true},
        {{L"zarn-dev", L"--json", L"check"}, L"", true},
        {{L"zarn-dev", L"--out", L"x"}, L"x", false},
        {{L"zarn-dev", L"--out"}, L"", false},
        {{L"zarn-dev"}, L"", false},
    };
    for (const Case& c : cases) {
        const TqWords words(c.words);
        EXPECT_EQ(gOutPathArg(words.count(), words.data()), c.out);
        EXPECT_EQ(qHasArg(words.count(), words.data(), L"--json"), c.qJson);
    }
    const TqWords programOnly({L"--json"});
    EXPECT_FALSE(qHasArg(programOnly.count(), programOnly.data(), L"--json"));  // word 0 is the program
}

TEST(CliArgs, PositionalPathsSkipOnlyJsonAndOut) {
    struct Case {
        std::vector<std::wstring> words;
        std::wstring path;  // empty: missing
    };
    // The search steps over --json alone and over --out together with its value. With "--out
    // r.json case.json" words 3 and 4 are passed and word 5 is the path. Other options are not
    // known to it, so "--unit in case.json" yields "--unit"; a command that takes --unit has to
    // expect its path before that option.
    const Case cases[] = {
        {{L"zarn-dev", L"layout", L"check", L"case.json"}, L"case.json"},
        {{L"zarn-dev", L"layout", L"check", L"--json", L"case.json"}, L"case.json"},
        {{L"zarn-dev", L"layout", L"check", L"--out", L"r.json", L"case.json"}, L"case.json"},
        {{L"zarn-dev", L"layout", L"check", L"--unit", L"in", L"case.json"}, L"--unit"},
        {{L"zarn-dev", L"layout", L"check", L"--json", L"--out", L"r.json"}, L""},
        {{L"zarn-dev", L"layout", L"check", L"--out"}, L""},
        {{L"zarn-dev", L"layout", L"check"}, L""},
    };
    for (const Case& c : cases) {
        const TqWords words(c.words);
        // Index 3 is the first word after the program and the two command words. Both readers are
        // run on the same rows, so they must agree on which word is the path and differ only when
        // there is none: this one returns the fallback, the other throws.
        EXPECT_EQ(gCasePathArg(words.count(), words.data(), 3, L"fallback"), c.path.empty() ? L"fallback" : c.path);
        if (c.path.empty()) {
            // The last argument is no default but the text quoted in the error message.
            EXPECT_EQ(zarntest::gErrorText([&] { gRequiredPathArg(words.count(), words.data(), 3, L"<case.json>"); }),
                      "missing path argument: <case.json>");
        } else {
            EXPECT_EQ(gRequiredPathArg(words.count(), words.data(), 3, L"<case.json>"), c.path);
        }
    }
}

TEST(CliArgs, WholeNumbers) {
    struct Case {
        const wchar_t* text;
        bool qOk;
        int value;
    };
    // Accepted numbers below 1 are raised to 1, so 0, -3 and even -2147483648 succeed with 1. The
    // range is checked before that: -2147483649 does not fit an int and is refused instead of
    // being raised. White space may lead but not trail, and one sign at most may precede the
    // digits.
    const Case cases[] = {
        {L"250", true, 250},
        {L"0", true, 1},
        {L"-3", true, 1},
        {L"+7", true, 7},
        {L" \t7", true, 7},
        {L"2147483647", true, INT_MAX},
        {L"-2147483648", true, 1},
        {L"007", true, 7},
        {L"12x", false, 42},
        {L"7 ", false, 42},
        {L"", false, 42},
        {L" ", false, 42},
        {L"-", false, 42},
        {L"+-1", false, 42},
        {L"0x10", false, 42},
        {L"1.5", false, 42},
        {L"2147483648", false, 42},
        {L"-2147483649", false, 42},
        {L"99999999999999999999999", false, 42},
        {L"\u00a07", false, 42},  // only the ASCII white space leads
        {L"\u0667", false, 42},   // only ASCII digits count
    };
    for (const Case& c : cases) {
        // Set afresh for each row to a number no accepted row yields, so the 42 expected in the
        // refused rows proves that a failed parse leaves the caller's value alone.
        int value = 42;
        // The brackets make blank or empty texts visible in a failure message.
        EXPECT_EQ(qTryParseInt(c.text, value), c.qOk) << '[' << gUtf8FromWide(c.text) << ']';
        EXPECT_EQ(value, c.value);
    }
}

}  // namespace
}  // namespace cli_args_test
}  // namespace zarncli
