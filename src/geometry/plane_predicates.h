#pragma once
// The exact predicates of integer plane geometry that every footprint, ring and cap test
// shares: the orientation of three points and the ear clipping of a simple ring. Answers are
// exact for every point whose coordinates lie within +-kTqPlaneCoordinateLimit (2^62):
// differences are formed in 128 bits (two coordinates at opposite ends differ by 2^63), each
// product of two differences stays within 2^126, and their difference within 2^127. Callers
// with smaller ranges (the footprints of valid shapes reach 1e8) reuse these instead of
// writing narrower copies of their own.
#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/int128.h"

namespace zarncli {

constexpr std::int64_t kTqPlaneCoordinateLimit = std::int64_t{1} << 62;

// A point of the x-z plane in the caller's integer unit.
struct TqPlanePoint {
    std::int64_t x;
    std::int64_t z;
};

// (b - a) x (c - a): negative when a, b, c turn clockwise in the x-z plane as this engine
// draws it (the turn of a valid footprint ring), zero when they are collinear.
inline TqInt128 gTqOrientation(const TqPlanePoint& a, const TqPlanePoint& b, const TqPlanePoint& c) {
    return (TqInt128{b.x} - a.x) * (TqInt128{c.z} - a.z) - (TqInt128{b.z} - a.z) * (TqInt128{c.x} - a.x);
}

inline int gTqOrientationSign(const TqPlanePoint& a, const TqPlanePoint& b, const TqPlanePoint& c) {
    const TqInt128 orientation = gTqOrientation(a, b, c);
    return orientation > 0 ? 1 : (orientation < 0 ? -1 : 0);
}

// Ear clipping of a simple ring that turns like a valid footprint (orientation < 0 at its
// convex corners). `remaining` is scratch of at least ring.size() entries, so that a caller
// in an inner loop need not allocate. Each ear (previous, corner, next) goes to
// `emit(previous, corner, next)` as ring positions, in the order found: the first strictly
// convex corner, in ring order, whose closed triangle holds no other remaining point; the
// last three points are the last triangle. Answers false, having emitted part of the
// triangles, when a ring of fewer than three points is given or no ear is left (a ring that
// is not simple or turns the other way).
template <typename Emit>
bool qTqClipEars(std::span<const TqPlanePoint> ring, std::span<std::uint32_t> remaining, Emit&& emit) {
    const std::size_t n = ring.size();
    if (n < 3 || remaining.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i) remaining[i] = static_cast<std::uint32_t>(i);
    std::size_t count = n;
    while (count > 3) {
        bool qFound = false;
        for (std::size_t j = 0; j < count; ++j) {
            const std::uint32_t prev = remaining[(j + count - 1) % count];
            const std::uint32_t cur = remaining[j];
            const std::uint32_t next = remaining[(j + 1) % count];
            const TqPlanePoint& p = ring[prev];
            const TqPlanePoint& c = ring[cur];
            const TqPlanePoint& nx = ring[next];
            if (gTqOrientationSign(p, c, nx) >= 0) continue;  // reflex or straight corner
            bool qEar = true;
            for (std::size_t k = 0; k < count; ++k) {
                const std::uint32_t other = remaining[k];
                if (other == prev || other == cur || other == next) continue;
                const TqPlanePoint& q = ring[other];
                const bool qOutside = gTqOrientationSign(p, c, q) > 0 || gTqOrientationSign(c, nx, q) > 0 ||
                                      gTqOrientationSign(nx, p, q) > 0;
                if (!qOutside) {
                    qEar = false;
                    break;
                }
            }
            if (!qEar) continue;
            emit(prev, cur, next);
            for (std::size_t k = j + 1; k < count; ++k) remaining[k - 1] = remaining[k];
            --count;
            qFound = true;
            break;
        }
        if (!qFound) return false;
    }
    emit(remaining[0], remaining[1], remaining[2]);
    return true;
}

}  // namespace zarncli
