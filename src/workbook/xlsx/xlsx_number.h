#pragma once
// Cell numbers as text and text as cell numbers, independent of the user's locale: a double is
// written the way printf's %.15g writes it in the C locale, and a text is a number only when the
// whole of it reads as one the way a classic-locale stream extracts a double without skipping
// white space ("+4" and ".5" are numbers; " 1", "1,5", "0x10", "inf" and "1e400" are not).
#include <string>
#include <string_view>

namespace tqxlsx {

// At most 15 significant digits, trailing zeros dropped, exponent form below 1e-4 and from
// 1e15 on; "-0", "inf", "nan" for the special values.
std::wstring gNumberText(double value);
// The strict number rule on UTF-8 text; `value` is written only on success.
bool qTryParseNumberUtf8(std::string_view text, double& value);
// The same rule on wide text.
bool qTryParseNumber(std::wstring_view text, double& value);
// The number that a saved cell holding `value` reads as: its text of 15 significant digits read
// back. False (`saved` untouched) when that text reads as no number, as for a value that rounds
// beyond the largest double.
bool qSavedNumber(double value, double& saved);

}  // namespace tqxlsx
