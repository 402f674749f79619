/*
 * Builds the fragments by joining strings, with each number passing through a writer that fixes
 * its format. Lengths stored as integer micrometres go straight to gServeJsonMillimetres; lengths
 * computed as millimetre doubles are rounded first and end in the same writer, so both print
 * alike. The edit-metrics object nests the clearance and balance-weight objects made by the
 * private helpers. No state is shared, so the functions can be called in any order.
 */
#include "service/layout_answer_json.h"

#include <cmath>
#include <limits>

#include "factory/layout_metrics.h"
#include "foundation/length_text.h"
#include "foundation/utf8.h"
#include "service/serve_envelope.h"

namespace zarncli {

namespace {

std::string gInteger(std::int64_t value) { return std::to_string(value); }

const char* gTruth(bool value) { return value ? "true" : "false"; }

std::string gClearanceJson(const TqClearanceMetrics& metrics) {
    return "{\"minAllowedMm\":" + gServeJsonMillimetres(metrics.minAllowed) +
           ",\"targetMm\":" + gServeJsonMillimetres(metrics.target) +
           ",\"solveClearanceMm\":" + gServeJsonMillimetres(metrics.solveClearance) +
           ",\"minimumActualMm\":" + gServeJsonMillimetres(metrics.minimumActual) +
           ",\"worstTargetShortfallMm\":" + gServeJsonMillimetres(metrics.worstTargetShortfall) +
           ",\"relaxedPairCount\":" + gInteger(metrics.relaxedPairCount) +
           ",\"qMeetsHardMinimum\":" + gTruth(metrics.qMeetsHardMinimum) +
           ",\"qMeetsTarget\":" + gTruth(metrics.qMeetsTarget) + "}";
}

// The call fills in qUpper along with the weight it returns, so the side may be read only
// afterwards.
std::string gBalanceWeightJson(const TqLayoutResult& result) {
    bool qUpper = false;
    const double weightKg = gSuggestedBalanceWeightKg(result, qUpper);
    // Negating the comparison sends NaN to null as well as zero and negative weights; a plain "<=
    // 0" would let NaN through.
    if (!(weightKg > 0)) return "null";
    return std::string("{\"side\":") + (qUpper ? "\"upper\"" : "\"lower\"") +
           ",\"weightKg\":" + gServeJsonDouble(weightKg) + "}";
}

}  // namespace

// Three decimals of a millimetre are exactly one micrometre, so no stored length loses precision
// here.
std::string gServeJsonMillimetres(std::int64_t micrometres) {
    return gUtf8FromWide(gLengthText(micrometres, TqLengthUnit::Millimetres, 3, true));
}

std::string gServeJsonDerivedMillimetres(double millimetres) {
    // 2^63 is exact as a double, while the largest 64-bit integer, 2^63 - 1, is not, so the limits
    // are tested against the power of two.
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    // 12.3456 mm becomes 12345.6, rounds to 12346 and is written as 12.346. A tiny negative value
    // rounds to negative zero, whose sign the integer conversion drops.
    const double scaled = std::round(millimetres * 1000.0);
    std::int64_t micrometres = 0;
    // NaN has to be caught first: it fails both range comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(scaled)) {
        micrometres = 0;
    } else if (scaled >= kLimit) {
        // 2^63 itself no longer fits, hence ">=" here but "<" at the lower end, where -2^63 still
        // fits. The infinities are caught by these two branches as well.
        micrometres = std::numeric_limits<std::int64_t>::max();
    } else if (scaled < -kLimit) {
        micrometres = std::numeric_limits<std::int64_t>::min();
    } else {
        micrometres = static_cast<std::int64_t>(scaled);
    }
    return gServeJsonMillimetres(micrometres);
}

std::string gServePlacedRectJson(const TqFootprintRect& rect) {
    return "{\"moldIndex\":" + gInteger(rect.moldIndex) + ",\"xMm\":" + gServeJsonMillimetres(rect.xUm) +
           ",\"yMm\":" + gServeJsonMillimetres(rect.yUm) + ",\"wMm\":" + gServeJsonMillimetres(rect.wUm) +
           ",\"hMm\":" + gServeJsonMillimetres(rect.hUm) + ",\"angleMilliDeg\":" + gInteger(rect.angleMilliDeg) + "}";
}

// The centre-of-gravity values are millimetre doubles and need the derived writer; the riser
// height is in micrometres and takes the direct one. Mixing them up still compiles but is wrong by
// a factor of 1000: 12.5 mm passed to the direct writer would be cut to 12 and written as 0.012.
std::string gServeEditMetricsJson(const TqLayoutResult& result) {
    return std::string("{\"feasible\":") + gTruth(result.feasible) +
           ",\"resultCode\":" + gServeJsonString(gLayoutResultCodeKey(result.resultCode)) +
           ",\"requestedCount\":" + gInteger(result.requestedCount) +
           ",\"placedCount\":" + gInteger(result.placedCount) +
           ",\"upperPlacedCount\":" + gInteger(result.upperPlacedCount) +
           ",\"lowerPlacedCount\":" + gInteger(result.lowerPlacedCount) +
           ",\"upperWeightKg\":" + gServeJsonDouble(result.upperWeightKg) +
           ",\"lowerWeightKg\":" + gServeJsonDouble(result.lowerWeightKg) +
           ",\"spiderUtilization\":" + gServeJsonDouble(result.spiderUtilization) +
           ",\"centerOfGravityXMm\":" + gServeJsonDerivedMillimetres(result.centerOfGravityXMm) +
           ",\"centerOfGravityYMm\":" + gServeJsonDerivedMillimetres(result.centerOfGravityYMm) +
           ",\"centerOfGravityOffsetMm\":" + gServeJsonDerivedMillimetres(result.centerOfGravityOffsetMm) +
           ",\"centerOfGravityHMm\":" + gServeJsonDerivedMillimetres(result.centerOfGravityHMm) +
           ",\"centerOfGravity3dOffsetMm\":" + gServeJsonDerivedMillimetres(result.centerOfGravity3dOffsetMm) +
           ",\"geometryViolationCount\":" + gInteger(result.geometryViolationCount) +
           ",\"offsetArmRiserHeightMm\":" + gServeJsonMillimetres(result.offsetArmRiserHeightUm) +
           ",\"clearanceMetrics\":" + gClearanceJson(result.clearanceMetrics) +
           ",\"suggestedBalanceWeight\":" + gBalanceWeightJson(result) + "}";
}

// An empty list gives "[]".
std::string gServeWarningsJson(const std::vector<std::wstring>& warnings) {
    std::string out = "[";
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        if (i > 0) out += ',';
        out += gServeJsonString(warnings[i]);
    }
    return out + "]";
}

}  // namespace zarncli
