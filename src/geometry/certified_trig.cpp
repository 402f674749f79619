#include "geometry/certified_trig.h"

#include <array>
#include <cmath>
#include <memory>
#include <utility>

namespace zarncli {
namespace certified_trig_detail {
// Generated at build time: entry[k] - entry[k-1] for k = 1..90000.
extern const std::uint32_t kSineTableDifferences[90000];
}  // namespace certified_trig_detail

namespace {

constexpr int kQuarter = 90000;
constexpr int kEntries = kQuarter + 1;
constexpr std::uint64_t kOne = std::uint64_t{1} << 47;

// The digest of the table's 90001 entries as little-endian 64-bit words. The table is fixed by
// its rule, so this text is too; a test recomputes it from the table.
constexpr char kKernelVersion[] =
    "zarn.certified-angle-kernel.v1.sha256:"
    "587f2ac22d83c398364daef2cfb46c92110334447e3820c2ca20e3c8e667f097";
static_assert(sizeof(kKernelVersion) == 103);

using TqSineTable = std::array<std::uint64_t, kEntries>;

// Built once by prefix sums on first use; a function-local static gives thread-safe
// initialisation and release at exit.
const TqSineTable& gTable() {
    static const std::unique_ptr<const TqSineTable> table = [] {
        auto built = std::make_unique<TqSineTable>();
        std::uint64_t sum = 0;
        (*built)[0] = 0;
        for (int k = 1; k < kEntries; ++k) {
            sum += certified_trig_detail::kSineTableDifferences[k - 1];
            (*built)[k] = sum;
        }
        return std::unique_ptr<const TqSineTable>(std::move(built));
    }();
    return *table;
}

struct TqTriple {
    double nominal;
    double lo;
    double hi;
};

struct TqFixedPair {
    std::int64_t lo;
    std::int64_t hi;
};

TqTriple gLookup(const TqSineTable& table, int k) {
    const std::uint64_t t = table[k];
    if (t == 0) return {0.0, 0.0, 0.0};
    if (t == kOne) return {1.0, 1.0, 1.0};
    // Both conversions are exact (t + 1 < 2^53) and so is scaling by a power of two.
    const double lo = static_cast<double>(t) * 0x1p-47;
    const double hi = static_cast<double>(t + 1) * 0x1p-47;
    return {std::fma(hi - lo, 0.5, lo), lo, hi};
}

TqFixedPair gFixedLookup(const TqSineTable& table, int k) {
    const std::int64_t t = static_cast<std::int64_t>(table[k]);
    if (t == 0 || t == static_cast<std::int64_t>(kOne)) return {t, t};
    return {t, t + 1};
}

TqTriple gNegated(const TqTriple& v) { return {-v.nominal, -v.hi, -v.lo}; }
TqFixedPair gNegated(const TqFixedPair& v) { return {-v.hi, -v.lo}; }

bool qInRange(int angleMilliDeg) { return static_cast<unsigned>(angleMilliDeg) <= 359999u; }

// Sine and cosine of a reduced angle, by quarter turn.
template <typename Value, typename Lookup>
void oReduce(int angle, Lookup lookup, Value& sine, Value& cosine) {
    const int q = angle / kQuarter;
    const int r = angle % kQuarter;
    const int rc = kQuarter - r;
    switch (q) {
        case 0:
            sine = lookup(r);
            cosine = lookup(rc);
            break;
        case 1:
            sine = lookup(rc);
            cosine = gNegated(lookup(r));
            break;
        case 2:
            sine = gNegated(lookup(r));
            cosine = gNegated(lookup(rc));
            break;
        default:
            sine = gNegated(lookup(rc));
            cosine = lookup(r);
            break;
    }
}

}  // namespace

bool qTqCertifiedAngleTrig(int angleMilliDeg, TqCertifiedAngleTrig& out) {
    if (!qInRange(angleMilliDeg)) return false;
    const TqSineTable& table = gTable();
    TqTriple sine{};
    TqTriple cosine{};
    oReduce(
        angleMilliDeg, [&](int k) { return gLookup(table, k); }, sine, cosine);
    out.cos = cosine.nominal;
    out.sin = sine.nominal;
    out.cosLo = cosine.lo;
    out.cosHi = cosine.hi;
    out.sinLo = sine.lo;
    out.sinHi = sine.hi;
    return true;
}

bool qTqCertifiedAngleFixedTrig(int angleMilliDeg, TqCertifiedAngleFixedTrig& out) {
    if (!qInRange(angleMilliDeg)) return false;
    const TqSineTable& table = gTable();
    TqFixedPair sine{};
    TqFixedPair cosine{};
    oReduce(
        angleMilliDeg, [&](int k) { return gFixedLookup(table, k); }, sine, cosine);
    out.cosLo = cosine.lo;
    out.cosHi = cosine.hi;
    out.sinLo = sine.lo;
    out.sinHi = sine.hi;
    return true;
}

const char* gTqCertifiedAngleKernelVersion() { return kKernelVersion; }

std::span<const std::uint64_t> gTqCertifiedSineTable() {
    const TqSineTable& table = gTable();
    return {table.data(), table.size()};
}

}  // namespace zarncli
