#pragma once
// Lenient, text-level JSON scanners: they take one value straight out of a JSON text, found by
// its key or by its byte offset, without reading the text as a whole. A key is found by
// searching for its quoted form anywhere in the text (the first occurrence wins, whatever its
// depth), a number is the run of number-like bytes at an offset, and lists are gathered by
// scanning an array's text. Strict checking of a whole text is the span-tree reader's work.
//
// Failures throw std::runtime_error whose text is the message; integer conversions throw
// std::invalid_argument / std::out_of_range. Output arguments are written only on success.
// White space is the ASCII set of the classic locale (space, \t, \n, \v, \f, \r).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarncli {

// "Absent": what a key lookup gives when the key is not found.
inline constexpr std::uint64_t kJsonNpos = ~std::uint64_t{0};

// Offset of the value of `key` (just past the colon and white space), or kJsonNpos.
std::uint64_t gJsonValueOffset(std::string_view text, std::string_view key);

// Decodes the JSON string whose opening quote stands at `offset`; gives UTF-8 text.
std::string gJsonStringAt(std::string_view text, std::uint64_t offset);
// False (out untouched) for an offset of kJsonNpos; otherwise decodes into wide text.
bool qJsonStringAt(std::string_view text, std::uint64_t offset, std::wstring& out);
bool qJsonString(std::string_view text, std::string_view key, std::wstring& out);
std::wstring gOptionalJsonString(std::string_view text, std::string_view key, const std::wstring& fallback);
// Why the JSON string opened at `offset` does not decode to exactly the characters it spells,
// empty when it does: "holds a lone surrogate escape" (decoded as U+FFFD) or "holds bytes that
// are not UTF-8" (which the wide conversion reads as other characters), so that a text kept
// anywhere would come back otherwise than sent. The first fault of the string counts.
std::string_view gJsonStringUnspeltReason(std::string_view text, std::uint64_t offset);
// Whether it does (gJsonStringUnspeltReason is empty).
bool qJsonStringSpellsText(std::string_view text, std::uint64_t offset);
// Offset of the quote that closes the string opened at `offset` (backslash skips a byte).
std::uint64_t gJsonStringEnd(std::string_view text, std::uint64_t offset);
// Value of one hexadecimal digit, or -1.
int gJsonHexDigit(char c);
// Four hexadecimal digits at `offset` as one 16-bit code unit.
bool qJsonHexCodeUnit(std::string_view text, std::uint64_t offset, std::uint16_t& unit);
// Appends a code point as UTF-8: 1 byte below 0x80, 2 below 0x800, 3 below 0x10000, else 4.
void oAppendUtf8CodePoint(std::string& out, std::uint32_t codePoint);

// The longest run of number bytes (digits, + - . e E) at `offset`; never empty.
std::string gJsonNumberToken(std::string_view text, std::uint64_t offset);
bool qJsonIntAt(std::string_view text, std::uint64_t offset, std::string_view name, std::int32_t& out);
bool qJsonInt(std::string_view text, std::string_view key, std::int32_t& out);
bool qJsonInt64(std::string_view text, std::string_view key, std::int64_t& out);
bool qJsonDoubleAt(std::string_view text, std::uint64_t offset, double& out);
bool qJsonDouble(std::string_view text, std::string_view key, double& out);
bool qJsonBoolAt(std::string_view text, std::uint64_t offset, bool& out);
bool qJsonBool(std::string_view text, std::string_view key, bool& out);

// Offset of the `close` byte matching the `open` byte at `offset`; strings are skipped.
std::uint64_t gJsonScopeEnd(std::string_view text, std::uint64_t offset, char open, char close);
// The key's container value from its opening to its closing byte, or an empty text when the
// key is absent or holds another kind of value and `required` is false.
std::string gJsonScopeText(std::string_view text, std::string_view key, char open, char close, bool required);
// Every number in the key's array text, nested values and strings included.
std::vector<std::int32_t> gJsonArrayInts(std::string_view text, std::string_view key);
// Every string in the key's array text, nested keys and values included.
std::vector<std::wstring> gJsonArrayStrings(std::string_view text, std::string_view key);
// A copy of the first object in `text` without its top-level members named in `names`.
std::string gJsonWithoutRootMembers(std::string_view text, const std::vector<std::string>& names);

}  // namespace zarncli
