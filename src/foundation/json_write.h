#pragma once
// Helpers for JSON documents written by hand on wide output streams.
#include <ostream>
#include <string>
#include <string_view>

namespace zarncli {

// A double quote, the text escaped for the inside of a JSON string, a double quote. Only the
// quote, the backslash and characters below U+0020 are escaped; the text stays wide, and the
// stream's conversion writes it as UTF-8.
std::wstring gJsonQuote(std::wstring_view text);
// The same quoted text appended to `out`, for writers that build a line before writing it.
void oAppendJsonQuote(std::wstring& out, std::wstring_view text);

// The JSON (and report) word of a truth value.
constexpr const wchar_t* gBoolWord(bool value) noexcept { return value ? L"true" : L"false"; }

// Puts the stream (and its buffer) into the classic locale, so numbers are written with a
// point and without digit grouping whatever the user's locale. Call it before the first number.
void oUseJsonLocale(std::wostream& stream);

}  // namespace zarncli
