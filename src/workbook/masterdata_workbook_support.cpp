/*
 * Turns cell doubles into bounded integers and micrometres into centimetres, and tells which molds
 * are native round ones; the centimetre text is built from the centimetre number, so both clamp
 * alike.
 */
#include "workbook/masterdata_workbook_support.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

template <class Int>
Int gRoundedInt(double value) {
    // NaN fails both range tests below and would reach the cast, where its conversion is
    // undefined.
    if (std::isnan(value)) {
        return 0;
    }
    const double rounded = std::round(value);
    // Both bounds are exact as doubles: the smallest value is a power of two, and the largest
    // value plus one is the next power of two.
    constexpr double kLow = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double kHighExclusive = -kLow;
    if (rounded < kLow) {
        return std::numeric_limits<Int>::min();
    }
    if (rounded >= kHighExclusive) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(rounded);
}

}  // namespace

std::int32_t gRoundedInt32(double value) { return gRoundedInt<std::int32_t>(value); }

std::int64_t gRoundedInt64(double value) { return gRoundedInt<std::int64_t>(value); }

double gCentimetres(std::int64_t micrometres) { return static_cast<double>(std::max<std::int64_t>(micrometres, 0)) / 1000 / 10; }

std::wstring gCentimetreText(std::int64_t micrometres) {
    char buffer[64];
    // Four decimals still show a single micrometre, 0.0001 cm, and even the largest length needs
    // only 20 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, gCentimetres(micrometres),
                                      std::chars_format::fixed, 4);
    std::string text(buffer, result.ptr);
    // The point stops the stripping, so zeros before it stay: 100000 gives "10.0000", then "10.",
    // then "10".
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return std::wstring(text.begin(), text.end());
}

// A revision without an id is already enough to rule a mold out.
bool qNativeRoundMold(const TqMold& mold) {
    return mold.qCircleFootprint && mold.geometryAssetId.empty() && mold.geometryAssetRevision.empty();
}
