/*
 * Runs the length readers, writers and validators on fixed texts and values and turns each
 * departure into an error text. Each helper builds one self-contained record, and the two public
 * functions at the end only collect these records in order. The conversion cases and the range
 * sweep go from value to text and back, while the guard cases look for a refusal, shown either by
 * a false answer or by a standard exception. No state passes from one record to the next.
 */
#include "selfcheck/geometry/length_suites.h"

#include <exception>
#include <limits>
#include <string>
#include <string_view>

namespace zarncli {
namespace {

// Length text as every edge writes it: three decimals at most in millimetres, five in inches,
// trailing zeros dropped.
std::wstring gSuiteLengthText(std::int64_t micrometres, TqLengthUnit unit) {
    // Five decimals are enough for both units. A step of 0.00001 in is 0.254 micrometres, so the
    // written inch text is off by at most 0.127 and rounds back to the same whole micrometre.
    return gLengthText(micrometres, unit, 5, true);
}

const wchar_t* gUnitWord(TqLengthUnit unit) { return unit == TqLengthUnit::Inches ? L"in" : L"mm"; }

// The input is read in the given unit, but both output texts are checked for every case. The inch
// text may differ from an inch input: 0.0625 in is 1587.5 micrometres, stored as 1588, and 1588 /
// 25400 is written as 0.06252.
struct TqLengthContractCase {
    const wchar_t* title;
    const wchar_t* input;
    TqLengthUnit unit;
    std::int64_t micrometres;
    const wchar_t* millimetreText;
    const wchar_t* inchText;
};

// Inch fractions are the texts most likely to lose a micrometre through binary rounding, and
// 1/16 inch is the one that must round exactly once, half away from zero.
constexpr TqLengthContractCase kContractCases[] = {
    {L"length 3.2 in is exact", L"3.2", TqLengthUnit::Inches, 81280, L"81.28", L"3.2"},
    {L"length 0.01 in is exact", L"0.01", TqLengthUnit::Inches, 254, L"0.254", L"0.01"},
    {L"length 1/8 in decimal is exact", L"0.125", TqLengthUnit::Inches, 3175, L"3.175", L"0.125"},
    {L"length 1/16 in rounds once to micrometres", L"0.0625", TqLengthUnit::Inches, 1588, L"1.588", L"0.06252"},
    {L"negative 1/16 in rounds away from zero", L"-0.0625", TqLengthUnit::Inches, -1588, L"-1.588", L"-0.06252"},
    {L"length one micrometre round-trips", L"0.001", TqLengthUnit::Millimetres, 1, L"0.001", L"0.00004"},
};

// The later steps use the expected value whatever the reading gave, so one fault in the reader
// does not hide a fault in the writers.
TqCliLayoutTestResult gContractCaseResult(const TqLengthContractCase& c) {
    TqCliLayoutTestResult result;
    result.title = c.title;
    std::int64_t read = 0;
    std::wstring message;
    if (!qParseLengthUm(c.input, c.unit, read, &message)) {
        result.errors.push_back(L"parse failed: " + message);
    } else if (read != c.micrometres) {
        result.errors.push_back(L"expected " + std::to_wstring(c.micrometres) + L" micrometres, got " +
                                std::to_wstring(read));
    }
    const std::wstring millimetres = gSuiteLengthText(c.micrometres, TqLengthUnit::Millimetres);
    if (millimetres != c.millimetreText) {
        result.errors.push_back(std::wstring(L"expected mm text ") + c.millimetreText + L", got " + millimetres);
    }
    const std::wstring inches = gSuiteLengthText(c.micrometres, TqLengthUnit::Inches);
    if (inches != c.inchText) {
        result.errors.push_back(std::wstring(L"expected inch text ") + c.inchText + L", got " + inches);
    } else {
        std::int64_t back = 0;
        // Reached only when the inch text was as expected, so a wrong text is reported once and
        // not again as a failed round trip. The value read back is compared only after a
        // successful parse.
        if (!qParseLengthUm(inches, TqLengthUnit::Inches, back) || back != c.micrometres) {
            result.errors.push_back(L"formatted inch text did not round-trip");
        }
    }
    oFinishLayoutTestResult(result);
    return result;
}

bool qRoundTripsInBothUnits(TqCliLayoutTestResult& result, std::int64_t micrometres) {
    // The inch trip is skipped once the millimetre trip has failed, so a value adds at most one
    // error.
    return qLengthRoundTrip(result, micrometres, TqLengthUnit::Millimetres) &&
           qLengthRoundTrip(result, micrometres, TqLengthUnit::Inches);
}

TqCliLayoutTestResult gRangeResult() {
    TqCliLayoutTestResult result;
    result.title = L"length formatters round-trip canonical micrometres across the supported range";
    // The ends of the range, their inner neighbours, one inch either way and the values around
    // zero come first, so a fault at an edge shows up without depending on the generated values.
    constexpr std::int64_t kFixed[] = {-kMaxDimensionUm, -kMaxDimensionUm + 1, -kMicrometresPerInch, -1, 0, 1,
                                       kMicrometresPerInch, kMaxDimensionUm - 1, kMaxDimensionUm};
    for (const std::int64_t value : kFixed) {
        // Stopping at the first failure keeps a broken formatter from filling the record with
        // thousands of texts. It also skips the generated values below.
        if (!qRoundTripsInBothUnits(result, value)) break;
    }
    if (result.errors.empty()) {
        // Knuth's MMIX generator: the same 20000 values on every run and every platform.
        std::uint64_t x = 0x9E3779B97F4A7C15ULL;
        // The span counts both ends and zero. With a limit of 100 m it is 200000001, so remainder
        // 0 maps to -100000000 micrometres and remainder 200000000 to +100000000.
        constexpr std::uint64_t kSpan = 2 * static_cast<std::uint64_t>(kMaxDimensionUm) + 1;
        for (int i = 0; i < 20000; ++i) {
            // The unsigned product wraps modulo 2^64, which is well defined and is the modulus
            // this generator needs. A signed type here would overflow.
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            const std::int64_t value = static_cast<std::int64_t>(x % kSpan) - kMaxDimensionUm;
            if (!qRoundTripsInBothUnits(result, value)) break;
        }
    }
    // These extremes lie far outside the supported range, so only some text is asked for, not a
    // round trip. The minimum is the delicate one, because its magnitude does not fit in a signed
    // 64-bit integer. This check runs even when the sweep has failed.
    if (gSuiteLengthText(std::numeric_limits<std::int64_t>::min(), TqLengthUnit::Inches).empty() ||
        gSuiteLengthText(std::numeric_limits<std::int64_t>::max(), TqLengthUnit::Inches).empty()) {
        result.errors.push_back(L"full-range TqLen formatting returned empty text");
    }
    oFinishLayoutTestResult(result);
    return result;
}

// True when the call throws a standard exception; anything else passes through.
template <class Call>
bool qThrowsStandard(Call call) {
    try {
        call();
    } catch (const std::exception&) {
        return true;
    }
    return false;
}

void oExpectRefused(TqCliLayoutTestResult& result, std::wstring_view text, const wchar_t* failure) {
    std::int64_t ignored = 0;
    if (qParseLengthUm(text, TqLengthUnit::Millimetres, ignored)) result.errors.push_back(failure);
}

TqCliLayoutTestResult gOverRangeResult() {
    TqCliLayoutTestResult result;
    result.title = L"over-range lengths are rejected at parse and validation";
    // This number is already larger than the greatest signed 64-bit value, about 9.22e18, before
    // any conversion to micrometres.
    oExpectRefused(result, L"9999999999999999999", L"19-digit millimetre text parsed instead of failing");
    // The millimetre count itself fits in 64 bits, but times 1000 it is 9.3e18 and no longer does.
    // This case therefore needs a check on the scaling and not only on the digits.
    oExpectRefused(result, L"9300000000000000", L"9.3e15 mm parsed even though micrometre ticks overflow");
    // The limit is inclusive: the maximum itself must pass and one micrometre more must throw. The
    // coordinate check below probes the negative side, where the first refused value is one
    // micrometre under the negative limit.
    if (qThrowsStandard([] { oValidateDimension(kMaxDimensionUm, "guardDim", false); })) {
        result.errors.push_back(L"exactly 100 m was rejected");
    }
    if (!qThrowsStandard([] { oValidateDimension(kMaxDimensionUm + 1, "guardDim", false); })) {
        result.errors.push_back(L"one micrometre over 100 m was accepted");
    }
    if (!qThrowsStandard([] { oValidateCoordinate(-kMaxDimensionUm - 1, "guardCoord"); })) {
        result.errors.push_back(L"coordinate below -100 m was accepted");
    }
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gNotationResult() {
    TqCliLayoutTestResult result;
    result.title = L"exponent and excess-precision length text is rejected";
    oExpectRefused(result, L"1e3", L"exponent notation parsed instead of failing");
    // Rounding this text would silently give 1 mm, so the reader has to refuse it rather than drop
    // the last digits.
    oExpectRefused(result, L"1.0000000000001", L"13 decimal places parsed instead of failing");
    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gDualKeyResult() {
    TqCliLayoutTestResult result;
    result.title = L"dual mm and inch aliases are rejected";
    std::int64_t micrometres = 0;
    // The two keys disagree, since 4 in is 101.6 mm and not 100 mm. Taking either one would hide
    // the conflict, so the call must throw.
    if (!qThrowsStandard([&] {
            qJsonDimension(R"({"footprintXMm": 100, "footprintXIn": 4})", "footprintXMm", "footprintXIn", micrometres);
        })) {
        result.errors.push_back(L"scalar with both mm and inch keys was accepted");
    }
    if (!qThrowsStandard([] { gJsonDimensionArray(R"({"dimsMm": [100, 200], "dimsIn": [4, 8]})", "dimsMm", "dimsIn"); })) {
        result.errors.push_back(L"array with both mm and inch keys was accepted");
    }
    // These readings are the control for the refusals above: each key alone must be accepted,
    // which shows that the pair is refused and not one of the names. An exception here becomes an
    // error text instead of leaving the section.
    try {
        std::int64_t millimetres = 0;
        if (!qJsonDimension(R"({"footprintXMm": 100})", "footprintXMm", "footprintXIn", millimetres) ||
            millimetres != 100 * kMicrometresPerMillimetre) {
            result.errors.push_back(L"mm-only scalar no longer parses to 100 mm");
        }
        std::int64_t inches = 0;
        // Four inches must be stored as 4 * 25400 = 101600 micrometres, with the inch key found
        // although the millimetre key is absent.
        if (!qJsonDimension(R"({"footprintXIn": 4})", "footprintXMm", "footprintXIn", inches) ||
            inches != 4 * kMicrometresPerInch) {
            result.errors.push_back(L"inch-only scalar no longer parses to 4 in");
        }
    } catch (const std::exception&) {
        result.errors.push_back(L"single-unit scalar parsing threw");
    }
    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace

bool qLengthRoundTrip(TqCliLayoutTestResult& result, std::int64_t micrometres, TqLengthUnit unit) {
    const std::wstring text = gSuiteLengthText(micrometres, unit);
    std::int64_t back = 0;
    // An empty text counts as a failure without being parsed. The error text below still shows the
    // value and the unit.
    if (!text.empty() && qParseLengthUm(text, unit, back) && back == micrometres) return true;
    result.errors.push_back(L"value " + std::to_wstring(micrometres) + L" did not round-trip as " + gUnitWord(unit) +
                            L" text " + text);
    return false;
}

std::vector<TqCliLayoutTestResult> gLengthContractTests() {
    std::vector<TqCliLayoutTestResult> results;
    // The table order is the report order, and a failed case does not keep the later ones from
    // running.
    for (const TqLengthContractCase& c : kContractCases) results.push_back(gContractCaseResult(c));
    results.push_back(gRangeResult());
    return results;
}

std::vector<TqCliLayoutTestResult> gLengthGuardTests() {
    return {gOverRangeResult(), gNotationResult(), gDualKeyResult()};
}

}  // namespace zarncli
