#pragma once
// Readers of the developer commands' argument words: flags, option values, whole numbers, the
// display unit, the output path and the positional paths. Word 0 is the program, word 1 the
// area, word 2 the command; comparisons are exact and case-sensitive unless a reader says
// otherwise. Failures throw std::runtime_error whose text is the message.
#include <string>
#include <string_view>

#include "foundation/length_text.h"

namespace zarncli {

// True when one of the words at positions 1 to count-1 equals `word`.
bool qHasArg(int count, const wchar_t* const* words, std::wstring_view word);

// At the first of the words 1 to count-2 that equals `option`, sets `value` to the word after
// it. An option in the last position has no value and is not found; `value` is then unchanged.
bool qArgValue(int count, const wchar_t* const* words, std::wstring_view option, std::wstring& value);

// The whole text as a base-10 int: leading ASCII white space and a sign allowed, every other
// character a digit, the number inside the int range. False, with `value` unchanged, otherwise.
bool qTryParseWholeInt(std::wstring_view text, int& value);

// The whole text as a base-10 int (leading ASCII white space and a sign allowed), raised to at
// least 1. False, with `value` unchanged, for anything else: no digits, trailing characters
// (a trailing space included) or a number outside the int range.
bool qTryParseInt(std::wstring_view text, int& value);

// "in", "inch", "inches", "mm", "millimetre(s)", "millimeter(s)"; false for any other text.
bool qParseDisplayUnit(std::wstring_view text, TqLengthUnit& unit);

// The value of "--unit", lower-cased letter by letter (ASCII only); millimetres when the option
// is absent. A word outside the table throws "--unit must be mm or in".
TqLengthUnit gDisplayUnitArg(int count, const wchar_t* const* words);

// The word after the first "--out" among the words 1 to count-2; empty when there is none.
std::wstring gOutPathArg(int count, const wchar_t* const* words);

// The first word from position `start` on that is neither "--json" nor "--out" or the word after
// an "--out"; `fallback` when the words run out.
std::wstring gCasePathArg(int count, const wchar_t* const* words, int start, std::wstring_view fallback);

// gCasePathArg with no fallback; no path throws "missing path argument: " + placeholder.
std::wstring gRequiredPathArg(int count, const wchar_t* const* words, int start, std::wstring_view placeholder);

}  // namespace zarncli
