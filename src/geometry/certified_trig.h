#pragma once
// Certified sine and cosine of integer milli-degree headings, answered from one fixed table
// so that every build and platform gives bit-identical bounds.
#include <cstdint>
#include <span>

namespace zarncli {

struct TqCertifiedAngleTrig {
    double cos = 1.0;
    double sin = 0.0;
    double cosLo = 1.0;
    double cosHi = 1.0;
    double sinLo = 0.0;
    double sinHi = 0.0;
};

// Bounds in units of 2^-47.
struct TqCertifiedAngleFixedTrig {
    std::int64_t cosLo = std::int64_t{1} << 47;
    std::int64_t cosHi = std::int64_t{1} << 47;
    std::int64_t sinLo = 0;
    std::int64_t sinHi = 0;
};

// False (out untouched) unless 0 <= angleMilliDeg <= 359999.
bool qTqCertifiedAngleTrig(int angleMilliDeg, TqCertifiedAngleTrig& out);
bool qTqCertifiedAngleFixedTrig(int angleMilliDeg, TqCertifiedAngleFixedTrig& out);

// "zarn.certified-angle-kernel.v1.sha256:" + the digest of the table's bytes.
const char* gTqCertifiedAngleKernelVersion();

// The 90001 table entries floor(sin(k * pi / 180000) * 2^47), built on first use.
std::span<const std::uint64_t> gTqCertifiedSineTable();

}  // namespace zarncli
