#pragma once
// The small key scanners of the settings file. They work on narrow text (the whole file, or one
// section as gSettingJsonObject returns it) and find a key by the first occurrence of its
// quoted name, wherever that stands. The file has passed the strict JSON reader before they
// run, so they only have to find values, not judge the syntax; their quirks (first occurrence
// only, no square brackets tracked) are the file format's and stay as they are. Every failure
// throws std::runtime_error whose text is the reason.
#include <cstdint>
#include <string>
#include <string_view>

namespace zarncli {

// The index of the first character of the key's value, or -1 when the key is absent (no quoted
// key, or the first one not followed by a colon). May be the end of the text.
std::int64_t giSettingJsonValue(std::string_view text, std::string_view key);

// The key's object value from "{" to its closing "}" inclusive; empty when the key is absent.
std::string gSettingJsonObject(std::string_view text, std::string_view key);

// Sets `value` when the key is present: true or false by how the value begins.
void oReadSettingJsonBool(std::string_view text, std::string_view key, bool& value);

// True with the decoded value when the key is present, false (value untouched) when absent.
// Escapes \" \\ \/ \b \f \n \r \t and \uXXXX (surrogate pairs joined, a lone surrogate
// U+FFFD) are decoded; any other escaped character reads as "?". Raw bytes above 127 are
// taken as UTF-8; `qUtf8`, when given, tells whether they were well-formed UTF-8, since what
// is not (a text an editor saved in a code page) has lost characters in the value.
bool qReadSettingJsonString(std::string_view text, std::string_view key, std::wstring& value, bool* qUtf8 = nullptr);

// The longest run of "0"-"9", "+", "-" and "." from `index`.
std::string gSettingJsonNumberText(std::string_view text, std::int64_t index);

// Sets `value` when the key is present: an optional sign and the leading digits of its number
// text as a signed 32-bit integer (12.7 gives 12).
void oReadSettingJsonInteger(std::string_view text, std::string_view key, std::int32_t& value);

// Sets `valueUm` when the key is present and its number text is a millimetre length; a text
// the length parser refuses leaves it as it was, without a word.
void oReadSettingJsonLengthMm(std::string_view text, std::string_view key, std::int64_t& valueUm);

// One wide character per byte, a byte above 127 taken as a signed 8-bit value.
std::wstring gWideFromBytes(std::string_view text);

}  // namespace zarncli
