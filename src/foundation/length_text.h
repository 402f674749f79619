#pragma once
// Lengths at the edges of the engine. Inside, every length is a signed 64-bit count of
// micrometres; requests, documents and workbook cells carry decimal text in millimetres or
// inches. The conversions are integer-only and exact, so no text changes its value through
// binary rounding, and a length written in millimetres reads back to the same micrometres.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The unit of a length text. Any value other than Inches is read as millimetres.
enum class TqLengthUnit : std::int32_t {
    Millimetres = 0,
    Inches = 1,
};

namespace zarncli {

inline constexpr std::int64_t kMicrometresPerMillimetre = 1000;
inline constexpr std::int64_t kMicrometresPerInch = 25400;
// Dimensions lie in 1 (0 where allowed) to this; coordinates within plus or minus this.
inline constexpr std::int64_t kMaxDimensionUm = 100000000;

// Decimal text to micrometres, rounded half away from zero. Leading and trailing white space
// is ignored. Never throws; on failure gives false, leaves `micrometres` alone and, when
// `message` is given, sets it to the reason.
bool qParseLengthUm(std::wstring_view text, TqLengthUnit unit, std::int64_t& micrometres,
                    std::wstring* message = nullptr);

// Micrometres to decimal text, rounded half away from zero. Millimetres always take three
// decimals; inches take `decimals` (0 to 12, else the text is empty). `trimZeros` drops the
// trailing zeros of the fraction and the point when none remain. No "-0" is ever written.
std::wstring gLengthText(std::int64_t micrometres, TqLengthUnit unit, std::int32_t decimals, bool trimZeros);

// The decimal text of the JSON value at `offset`: a decoded string, else the number token
// ("expected json number" when there is none).
std::wstring gJsonPlainDecimalAt(std::string_view text, std::uint64_t offset);

// The length at `offset` (false for kJsonNpos). A text that is not a length throws
// "invalid length for <name>: <reason>".
bool qJsonLengthAt(std::string_view text, std::uint64_t offset, std::string_view name, TqLengthUnit unit,
                   std::int64_t& micrometres);
// The length under `key`, named by the key.
bool qJsonLength(std::string_view text, std::string_view key, TqLengthUnit unit, std::int64_t& micrometres);
// One length given in millimetres under `mmKey` or in inches under `inchKey`, never both
// ("use either <mmKey> or <inchKey>, not both"). False when neither is present.
bool qJsonDimension(std::string_view text, std::string_view mmKey, std::string_view inchKey, std::int64_t& micrometres);
// Where that length stands: the offset of its value (kJsonNpos when neither key is present), its
// key and its unit; both keys throw as qJsonDimension does.
std::uint64_t gJsonDimensionOffset(std::string_view text, std::string_view mmKey, std::string_view inchKey,
                                   std::string_view& key, TqLengthUnit& unit);

// Every item of the array under `key` as a length; absent key or non-array gives an empty
// list. An item that is not a length throws "invalid length in <key>: <reason>".
std::vector<std::int64_t> gJsonArrayLengths(std::string_view text, std::string_view key, TqLengthUnit unit);
// The array under `mmKey` (millimetres) or `inchKey` (inches), never both.
std::vector<std::int64_t> gJsonDimensionArray(std::string_view text, std::string_view mmKey, std::string_view inchKey);

// Range checks; each throws std::runtime_error with the user-facing message.
void oValidateDimension(std::int64_t micrometres, std::string_view name, bool allowZero);
// Zero means "not given" and passes; anything else is a dimension without zero.
void oValidateOptionalDimension(std::int64_t micrometres, std::string_view name);
void oValidateCoordinate(std::int64_t micrometres, std::string_view name);

}  // namespace zarncli
