/*
 * Converts lengths between decimal text in millimetres or inches and whole signed micrometres,
 * using integer arithmetic throughout so that no binary rounding creeps in. For JSON input, a key
 * lookup gives an offset, the value there is taken as text whether quoted or bare, and the parser
 * turns that text into micrometres. A pair of keys, one per unit, may stand for one dimension, and
 * giving both is an error. Parsing does not apply the limits on dimensions and coordinates;
 * callers get those from the separate validators.
 */
#include "foundation/length_text.h"

#include <limits>
#include <stdexcept>

#include "foundation/ascii.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"

namespace zarncli {
namespace {

constexpr std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();
// Keeps powers of ten at or below 10^12, which the scaling and rounding below need to stay within
// 64 bits.
constexpr int kMaxDecimals = 12;

std::uint64_t unitDivisor(TqLengthUnit unit) {
    return unit == TqLengthUnit::Inches ? kMicrometresPerInch : kMicrometresPerMillimetre;
}

// Gives 1 for an exponent of 0. Callers keep the exponent from 0 to kMaxDecimals, so the product
// does not overflow.
std::uint64_t powerOfTen(int exponent) {
    std::uint64_t value = 1;
    for (int i = 0; i < exponent; ++i) value *= 10;
    return value;
}

// Gives false in every case, so a caller can set the reason and leave in one statement; the
// message may be null.
bool fail(std::wstring* message, const wchar_t* reason) {
    if (message != nullptr) *message = reason;
    return false;
}

}  // namespace

// Scales all digits as one integer: 1.5 inches becomes digits 15 with one decimal, then 15 * 25400
// / 10 = 38100. The result is stored only at the very end, so a failure leaves micrometres
// unchanged.
bool qParseLengthUm(std::wstring_view text, TqLengthUnit unit, std::int64_t& micrometres, std::wstring* message) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && qAsciiSpace(text[begin])) ++begin;
    while (end > begin && qAsciiSpace(text[end - 1])) --end;
    if (begin == end) return fail(message, L"length is empty");

    bool negative = false;
    if (text[begin] == L'+' || text[begin] == L'-') {
        negative = text[begin] == L'-';
        ++begin;
        if (begin == end) return fail(message, L"length has no digits");
    }

    // All digits form one integer, the point ignored; the decimals count scales it afterwards.
    std::int64_t digits = 0;
    int decimals = 0;
    bool afterPoint = false;
    bool sawDigit = false;
    for (std::size_t i = begin; i < end; ++i) {
        const wchar_t c = text[i];
        // Only the first point is accepted; a second one falls through to the digit test and is
        // refused, as are exponents and grouping marks.
        if (c == L'.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (!qAsciiDigit(c)) return fail(message, L"length must be a plain decimal");
        if (afterPoint) {
            // Trailing zeros count as well, so a thirteenth decimal is refused even when it is 0.
            if (decimals == kMaxDecimals) return fail(message, L"length has more than 12 decimal places");
            ++decimals;
        }
        const int digit = static_cast<int>(c - L'0');
        // Checked before the multiplication, so digits never exceeds the signed 64-bit maximum.
        if (digits > (kMaxInt64 - digit) / 10) return fail(message, L"length is too large");
        digits = digits * 10 + digit;
        sawDigit = true;
    }
    // Catches a lone point, with or without a sign. Forms such as 5. and .5 hold a digit and are
    // accepted.
    if (!sawDigit) return fail(message, L"length has no digits");

    const std::uint64_t divisor = unitDivisor(unit);
    // The limit keeps the product below 2^63; it applies to the digits, not to the length.
    if (static_cast<std::uint64_t>(digits) > static_cast<std::uint64_t>(kMaxInt64) / divisor) {
        return fail(message, L"length is too large");
    }
    const std::uint64_t product = static_cast<std::uint64_t>(digits) * divisor;
    const std::uint64_t scale = powerOfTen(decimals);
    std::uint64_t magnitude = product / scale;
    const std::uint64_t remainder = product % scale;
    // Rounds halves up on the magnitude, before the sign is applied, so they move away from zero:
    // 0.0005 mm gives 1 and -0.0005 mm gives -1.
    if (remainder * 2 >= scale) ++magnitude;
    micrometres = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

std::wstring gLengthText(std::int64_t micrometres, TqLengthUnit unit, std::int32_t decimals, bool trimZeros) {
    const bool inches = unit == TqLengthUnit::Inches;
    // The decimals argument counts only for inches. Three places show a whole number of
    // micrometres exactly in millimetres.
    const std::int32_t places = inches ? decimals : 3;
    if (places < 0 || places > kMaxDecimals) return {};

    const std::uint64_t divisor = unitDivisor(unit);
    // Negated as an unsigned value, because the smallest 64-bit integer has no positive
    // counterpart.
    const std::uint64_t magnitude =
        micrometres < 0 ? 0 - static_cast<std::uint64_t>(micrometres) : static_cast<std::uint64_t>(micrometres);
    const std::uint64_t scale = powerOfTen(places);
    std::uint64_t whole = magnitude / divisor;
    // remainder < 25400 and scale <= 10^12, so the product stays far below 2^64.
    std::uint64_t fraction = ((magnitude % divisor) * scale + divisor / 2) / divisor;
    // Rounding can fill the fraction: 25399 micrometres in inches at two places gives 100 of 100,
    // which must become 1.00. With no places the scale is 1, and this carry alone rounds the whole
    // number.
    if (fraction >= scale) {
        ++whole;
        fraction = 0;
    }

    std::wstring out;
    // Decided after rounding, so a small negative length that shows as zero gets no minus sign.
    if (micrometres < 0 && (whole != 0 || fraction != 0)) out.push_back(L'-');
    out += std::to_wstring(whole);
    if (places == 0) return out;

    std::wstring digits(static_cast<std::size_t>(places), L'0');
    // Fills from the right into a row of zeros, which keeps leading zeros: 1050 micrometres has
    // the fraction 50 and is written 1.050, or 1.05 when trimmed.
    for (std::size_t i = digits.size(); i-- > 0;) {
        digits[i] = static_cast<wchar_t>(L'0' + fraction % 10);
        fraction /= 10;
    }
    if (trimZeros) {
        while (!digits.empty() && digits.back() == L'0') digits.pop_back();
        // Nothing is left after the point, so the point is dropped too.
        if (digits.empty()) return out;
    }
    out.push_back(L'.');
    out += digits;
    return out;
}

// Hands on the characters as written instead of a double, so the parser sees each decimal place.
// An exponent passes the number token but is then refused by qParseLengthUm.
std::wstring gJsonPlainDecimalAt(std::string_view text, std::uint64_t offset) {
    if (offset < text.size() && text[offset] == '"') return gWideFromUtf8(gJsonStringAt(text, offset));
    return gWideFromUtf8(gJsonNumberToken(text, offset));
}

bool qJsonLengthAt(std::string_view text, std::uint64_t offset, std::string_view name, TqLengthUnit unit,
                   std::int64_t& micrometres) {
    if (offset == kJsonNpos) return false;
    std::wstring reason;
    // The parser's reason is wrapped with the key's name, so the error tells which value was
    // wrong.
    if (!qParseLengthUm(gJsonPlainDecimalAt(text, offset), unit, micrometres, &reason)) {
        throw std::runtime_error("invalid length for " + std::string(name) + ": " + gUtf8FromWide(reason));
    }
    return true;
}

bool qJsonLength(std::string_view text, std::string_view key, TqLengthUnit unit, std::int64_t& micrometres) {
    return qJsonLengthAt(text, gJsonValueOffset(text, key), key, unit, micrometres);
}

std::uint64_t gJsonDimensionOffset(std::string_view text, std::string_view mmKey, std::string_view inchKey,
                                   std::string_view& key, TqLengthUnit& unit) {
    const std::uint64_t mmOffset = gJsonValueOffset(text, mmKey);
    const std::uint64_t inchOffset = gJsonValueOffset(text, inchKey);
    // Presence alone decides, before either value is read, so two keys that agree still throw.
    if (mmOffset != kJsonNpos && inchOffset != kJsonNpos) {
        throw std::runtime_error("use either " + std::string(mmKey) + " or " + std::string(inchKey) + ", not both");
    }
    const bool qMillimetres = mmOffset != kJsonNpos;
    // With neither key found this yields the inch key, inches and kJsonNpos, so callers must test
    // the offset before using the other two. The key is a view of the caller's argument and lives
    // no longer than it.
    key = qMillimetres ? mmKey : inchKey;
    unit = qMillimetres ? TqLengthUnit::Millimetres : TqLengthUnit::Inches;
    return qMillimetres ? mmOffset : inchOffset;
}

bool qJsonDimension(std::string_view text, std::string_view mmKey, std::string_view inchKey,
                    std::int64_t& micrometres) {
    std::string_view key;
    TqLengthUnit unit = TqLengthUnit::Millimetres;
    const std::uint64_t offset = gJsonDimensionOffset(text, mmKey, inchKey, key, unit);
    return qJsonLengthAt(text, offset, key, unit, micrometres);
}

std::vector<std::int64_t> gJsonArrayLengths(std::string_view text, std::string_view key, TqLengthUnit unit) {
    const std::string array = gJsonScopeText(text, key, '[', ']', false);
    std::vector<std::int64_t> lengths;
    // Covers both the empty text for a key without an array and the bare brackets; one element
    // needs at least three bytes.
    if (array.size() < 3) return lengths;

    std::size_t at = 1;
    // Index of the closing bracket, at which the walk over the elements stops.
    const std::size_t last = array.size() - 1;
    for (;;) {
        while (at < last && (qAsciiSpace(array[at]) || array[at] == ',')) ++at;
        if (at >= last || array[at] == ']') break;
        std::int64_t value = 0;
        std::wstring reason;
        // Unlike the lenient integer list, an element that is neither a string nor number bytes,
        // such as a nested array, throws here.
        if (!qParseLengthUm(gJsonPlainDecimalAt(array, at), unit, value, &reason)) {
            throw std::runtime_error("invalid length in " + std::string(key) + ": " + gUtf8FromWide(reason));
        }
        lengths.push_back(value);
        // The conversion does not report how far it read, so the element's end is found again by
        // its first byte.
        if (array[at] == '"') {
            at = static_cast<std::size_t>(gJsonStringEnd(array, at)) + 1;
        } else {
            while (at < array.size() && qNumberByte(array[at])) ++at;
        }
    }
    return lengths;
}

std::vector<std::int64_t> gJsonDimensionArray(std::string_view text, std::string_view mmKey, std::string_view inchKey) {
    // The scope text includes its brackets, so an empty array counts as given, while a value of
    // another kind counts as absent.
    const bool hasMm = !gJsonScopeText(text, mmKey, '[', ']', false).empty();
    const bool hasInch = !gJsonScopeText(text, inchKey, '[', ']', false).empty();
    if (hasMm && hasInch) {
        throw std::runtime_error("use either " + std::string(mmKey) + " or " + std::string(inchKey) + ", not both");
    }
    if (hasInch) return gJsonArrayLengths(text, inchKey, TqLengthUnit::Inches);
    // Also taken when neither key holds an array, which gives an empty list.
    return gJsonArrayLengths(text, mmKey, TqLengthUnit::Millimetres);
}

void oValidateDimension(std::int64_t micrometres, std::string_view name, bool allowZero) {
    // The smallest accepted size is one micrometre unless zero is allowed; the error then shows
    // 0.001 or 0 as the lower bound.
    const std::int64_t minimum = allowZero ? 0 : 1;
    if (micrometres >= minimum && micrometres <= kMaxDimensionUm) return;
    throw std::runtime_error(std::string(name) + " must be between " +
                             gUtf8FromWide(gLengthText(minimum, TqLengthUnit::Millimetres, 5, true)) +
                             " and 100000 mm");
}

void oValidateOptionalDimension(std::int64_t micrometres, std::string_view name) {
    // Zero stands for a dimension that was not given and passes; negative values still go on to
    // fail the range check.
    if (micrometres == 0) return;
    oValidateDimension(micrometres, name, false);
}

void oValidateCoordinate(std::int64_t micrometres, std::string_view name) {
    // A coordinate may lie on either side of the origin, so the same limit holds for both signs,
    // with both ends included.
    if (micrometres >= -kMaxDimensionUm && micrometres <= kMaxDimensionUm) return;
    throw std::runtime_error(std::string(name) + " must be within +/-100000 mm");
}

}  // namespace zarncli
