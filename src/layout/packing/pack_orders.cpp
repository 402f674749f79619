/*
 * Puts the rects of a pack request into the sequence a given mode calls for, and drops modes from
 * a list when their sequence and traits repeat an earlier one. oSortPackRects sorts by the mode's
 * comparison chain first and reshapes afterwards, so the interleave, swap and window steps read a
 * rect's position as its rank. gDistinctPackOrders completes the rects with fit radius and centre
 * height, sorts a copy per mode through oSortPackRects, and compares the resulting ordinals
 * together with the score and candidate traits defined at the end. Comparisons yield -1, 0 or 1,
 * and gChain ends in the instance ordinal whichever branch it takes.
 */
#include "layout/packing/pack_orders.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "factory/mold_orientation.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "layout/packing/stable_merge_sort.h"
#include "layout_state/layout_thread_state.h"

namespace tqlayout {
namespace {

using Mode = TqPackOrderMode;
using PackRects = std::vector<TqPackRect>;

// Real keys no further apart than this count as equal and leave the decision to the next key in
// the chain.
constexpr double kKeyTolerance = 0.0001;

// Indexed by the numeric value of the mode, so the sequence must match the numbers used in the
// switches below.
constexpr std::array<std::wstring_view, 16> kNames = {
    L"Tightness",
    L"Area",
    L"Balance",
    L"LongSide",
    L"SmallArea",
    L"Loose",
    L"Light",
    L"AlternatingArea",
    L"VnsTightSwap",
    L"EvoSmallBias",
    L"CompactTightness",
    L"GridContact",
    L"EdgeSeed",
    L"VnsWindow3",
    L"VnsWindow5",
    L"VnsWindow7",
};

std::int32_t gValue(Mode mode) { return static_cast<std::int32_t>(mode); }

// −1 when a comes first by an ascending real key, 1 when b does, 0 within the tolerance.
int gAsc(double a, double b) {
    // With a = 1.0 and b = 1.0002 this gives -1, while b = 1.00005 gives 0. A NaN key fails both
    // tests and therefore counts as a tie.
    if (a < b - kKeyTolerance) return -1;
    if (a > b + kKeyTolerance) return 1;
    return 0;
}
// Exchanging the arguments turns the ascending rule into a descending one with the same tolerance,
// so the larger key comes first.
int gDesc(double a, double b) { return gAsc(b, a); }
int gOrdinal(const TqPackRect& a, const TqPackRect& b) {
    return a.instanceOrdinal < b.instanceOrdinal ? -1 : (a.instanceOrdinal > b.instanceOrdinal ? 1 : 0);
}

int gDefaultChain(const TqPackRect& a, const TqPackRect& b) {
    // A nonzero result ends the chain; a tie falls through to the next key. Less slack wins, then
    // more area, then more mass.
    if (int c = gAsc(gPackRectSlackMm(a), gPackRectSlackMm(b))) return c;
    if (int c = gDesc(a.areaMm2, b.areaMm2)) return c;
    if (int c = gDesc(a.massKg, b.massKg)) return c;
    return gOrdinal(a, b);
}

int gChain(Mode mode, const TqPackRect& a, const TqPackRect& b) {
    // Values without a case of their own, such as 0, 8, 10 and 13 to 15, sort by the default
    // chain.
    switch (gValue(mode)) {
        case 1:
            if (int c = gDesc(a.areaMm2, b.areaMm2)) return c;
            if (int c = gAsc(gPackRectSlackMm(a), gPackRectSlackMm(b))) return c;
            if (int c = gDesc(a.massKg, b.massKg)) return c;
            return gOrdinal(a, b);
        case 2:
            if (int c = gDesc(gPackRectBalanceMoment(a), gPackRectBalanceMoment(b))) return c;
            if (int c = gAsc(gPackRectSlackMm(a), gPackRectSlackMm(b))) return c;
            if (int c = gDesc(a.areaMm2, b.areaMm2)) return c;
            return gOrdinal(a, b);
        case 3: {
            const std::int64_t longA = std::max(a.wUm, a.hUm);
            const std::int64_t longB = std::max(b.wUm, b.hUm);
            // Whole micrometres are compared exactly, without the tolerance: a 300 by 500 mm rect
            // comes before a 400 by 400 mm one because 500 exceeds 400.
            if (longA != longB) return longA > longB ? -1 : 1;
            return gDefaultChain(a, b);
        }
        case 4:
            if (int c = gAsc(a.areaMm2, b.areaMm2)) return c;
            if (int c = gAsc(gPackRectSlackMm(a), gPackRectSlackMm(b))) return c;
            return gOrdinal(a, b);
        case 5:
            if (int c = gDesc(gPackRectSlackMm(a), gPackRectSlackMm(b))) return c;
            if (int c = gDesc(a.areaMm2, b.areaMm2)) return c;
            return gOrdinal(a, b);
        case 6:
            if (int c = gAsc(a.massKg, b.massKg)) return c;
            if (int c = gDesc(a.areaMm2, b.areaMm2)) return c;
            return gOrdinal(a, b);
        // These four share one base sort, which differs from mode 1 in leaving out mass. They part
        // ways later, through reshaping (7 and 9) or through score and candidate traits (11 and
        // 12).
        case 7:
        case 9:
        case 11:
        case 12:
            if (int c = gDesc(a.areaMm2, b.areaMm2)) return c;
            if (int c = gAsc(gPackRectSlackMm(a), gPackRectSlackMm(b))) return c;
            return gOrdinal(a, b);
        default: return gDefaultChain(a, b);
    }
}

template <class Chain>
void oSortByChain(PackRects& rects, Chain chain) {
    // Ties within a tolerance are not transitive: keys 0, 0.00008 and 0.00016 tie pairwise as
    // neighbours, yet the first precedes the third. The chain is thus not the strict weak order
    // that std::sort demands, so it must not be handed to std::sort.
    oStableMergeSort(rects, [&](const TqPackRect& a, const TqPackRect& b) { return chain(a, b) < 0; });
}

// The same ordinal sequence and candidate behaviour as a mode kept before.
struct TqKeptOrder {
    Mode mode;
    std::vector<std::int32_t> ordinals;
};

// Exactly the modes that oSortPackRects may reshape after sorting. They bypass the repeat filter
// and are not recorded there, so later modes are not compared with them either.
bool qAlwaysKept(Mode mode) {
    const std::int32_t v = gValue(mode);
    return v == 7 || v == 8 || v == 9 || v == 13 || v == 14 || v == 15;
}

}  // namespace

std::wstring_view gPackOrderName(Mode mode) {
    const std::int32_t v = gValue(mode);
    return v >= 1 && v <= 15 ? kNames[static_cast<std::size_t>(v)] : kNames[0];
}

void oSortPackRects(PackRects& rects, Mode mode) {
    // The sort has to come before the reshaping below, which works purely on positions.
    oSortByChain(rects, [mode](const TqPackRect& a, const TqPackRect& b) { return gChain(mode, a, b); });
    const std::size_t n = rects.size();
    switch (gValue(mode)) {
        case 7: oInterleaveLargeSmall(rects); break;
        case 8: oSwapNearRankPairs(rects); break;
        case 9: oSmallBiasOrder(rects); break;
        case 13:
            // The size guard leaves a list shorter than one window in its base order. The seed is
            // fixed per mode, so the same rects shuffle the same way in every run.
            if (n >= 3) oHashWindowShuffle(rects, 3, 15141);
            break;
        case 14:
            if (n >= 5) oHashWindowShuffle(rects, 5, 23825);
            break;
        case 15:
            if (n >= 7) oHashWindowShuffle(rects, 7, 30457);
            break;
        default: break;
    }
}

void oInterleaveLargeSmall(PackRects& rects) {
    if (rects.size() < 3) return;
    PackRects out;
    out.reserve(rects.size());
    std::size_t front = 0;
    std::size_t back = rects.size() - 1;
    // Takes alternately from both ends: A B C D E becomes A E B D C. The front != back test keeps
    // the middle rect of an odd count from being added twice.
    while (front <= back) {
        out.push_back(rects[front]);
        if (front != back) out.push_back(rects[back]);
        ++front;
        // The index is unsigned, so decrementing it at 0 would wrap to a huge value and keep the
        // loop going.
        if (back == 0) break;
        --back;
    }
    rects = std::move(out);
}

void oSwapNearRankPairs(PackRects& rects) {
    if (rects.size() < 3) return;
    // Swaps positions 1 and 2, 5 and 6, and so on, leaving the first and last of every four in
    // place. Seven rects 0 to 6 become 0 2 1 3 4 6 5.
    for (std::size_t k = 0; 4 * k + 2 < rects.size(); ++k) std::swap(rects[4 * k + 1], rects[4 * k + 2]);
}

// Merges two sorted copies of the input, three rects from the smallest end for one from the
// largest. Areas 1 to 6 come out as 1 2 3 6 4 5. Fewer than four rects stay as they are.
void oSmallBiasOrder(PackRects& rects) {
    if (rects.size() < 4) return;
    PackRects small = rects;
    oSortByChain(small, [](const TqPackRect& a, const TqPackRect& b) {
        if (int c = gAsc(a.areaMm2, b.areaMm2)) return c;
        if (int c = gOrdinal(a, b)) return c;
        return a.moldIndex < b.moldIndex ? -1 : (a.moldIndex > b.moldIndex ? 1 : 0);
    });
    PackRects large = rects;
    oSortByChain(large, [](const TqPackRect& a, const TqPackRect& b) {
        if (int c = gDesc(a.areaMm2, b.areaMm2)) return c;
        return gOrdinal(a, b);
    });
    // A taken rect is the first unused position of the input with its mold index and instance
    // ordinal. The positions are grouped by that pair, ascending within a group, so each group
    // hands out its positions in order through a cursor: no search of the input per rect.
    std::vector<std::size_t> byKey(rects.size());
    std::iota(byKey.begin(), byKey.end(), std::size_t{0});
    const auto qKeyBefore = [&](std::size_t a, std::size_t b) {
        const TqPackRect& ra = rects[a];
        const TqPackRect& rb = rects[b];
        if (ra.moldIndex != rb.moldIndex) return ra.moldIndex < rb.moldIndex;
        if (ra.instanceOrdinal != rb.instanceOrdinal) return ra.instanceOrdinal < rb.instanceOrdinal;
        return a < b;
    };
    std::sort(byKey.begin(), byKey.end(), qKeyBefore);
    // The cursor of a group sits at the group's first place in byKey; it starts there.
    std::vector<std::size_t> nextOfGroup(rects.size());
    std::iota(nextOfGroup.begin(), nextOfGroup.end(), std::size_t{0});
    PackRects out;
    out.reserve(rects.size());
    const auto oTake = [&](const TqPackRect& r) {
        // The search compares only the mold index and ordinal, the leading keys of qKeyBefore, so
        // it lands on the first place of the group, which is also where that group's cursor is
        // stored.
        const auto group = std::lower_bound(byKey.begin(), byKey.end(), r, [&](std::size_t i, const TqPackRect& key) {
            const TqPackRect& ri = rects[i];
            if (ri.moldIndex != key.moldIndex) return ri.moldIndex < key.moldIndex;
            return ri.instanceOrdinal < key.instanceOrdinal;
        });
        if (group == byKey.end()) return;
        const auto first = static_cast<std::size_t>(group - byKey.begin());
        std::size_t& cursor = nextOfGroup[first];
        if (cursor >= byKey.size()) return;
        const TqPackRect& at = rects[byKey[cursor]];
        // Both sorted copies contain the whole input, so a rect comes up twice. Once its group is
        // used up, the cursor points into the next group, the keys differ, and the second request
        // is ignored.
        if (at.moldIndex != r.moldIndex || at.instanceOrdinal != r.instanceOrdinal) return;
        out.push_back(at);
        ++cursor;
    };
    std::size_t s = 0;
    std::size_t l = 0;
    while (out.size() < rects.size() && (s < small.size() || l < large.size())) {
        for (int taken = 0; taken < 3 && s < small.size(); ++taken) oTake(small[s++]);
        if (l < large.size()) oTake(large[l++]);
    }
    // The input is replaced only by a full-length result; otherwise it keeps its sequence. Until
    // this point oTake reads from rects, so it must not change earlier.
    if (out.size() == rects.size()) rects = std::move(out);
}

// Depends on mold index, instance ordinal and seed alone, not on position. Unsigned arithmetic
// wraps by definition, which keeps the value the same on all platforms.
std::uint32_t gRectShakeHash(const TqPackRect& rect, std::uint32_t seed) {
    const auto m = static_cast<std::uint32_t>(rect.moldIndex);
    const auto o = static_cast<std::uint32_t>(rect.instanceOrdinal);
    const std::uint32_t a = o * 0x9E3779B1u + 0x9E3779B1u;
    const std::uint32_t b = m * 0x85EBCA77u + 0xE4A871E7u;
    const std::uint32_t h = a ^ b;
    std::uint32_t x = (seed + (h << 6) + (h >> 2) + 0x9E3779B9u) ^ h;
    x ^= x >> 16;
    x *= 0x85EBCA77u;
    x ^= x >> 13;
    x *= 0xC2B2AE3Du;
    x ^= x >> 16;
    return x;
}

void oHashWindowShuffle(PackRects& rects, std::int32_t window, std::uint32_t seed) {
    if (window < 2 || static_cast<std::size_t>(window) > rects.size()) return;
    const auto size = static_cast<std::size_t>(window);
    // Windows do not overlap, so a rect moves at most window - 1 places. Eight rects with window 3
    // give blocks of 3, 3 and 2.
    for (std::size_t lo = 0; lo < rects.size(); lo += size) {
        PackRects part(rects.begin() + static_cast<std::ptrdiff_t>(lo),
                   rects.begin() + static_cast<std::ptrdiff_t>(std::min(lo + size, rects.size())));
        oStableMergeSort(part, [seed](const TqPackRect& a, const TqPackRect& b) {
            const std::uint32_t ha = gRectShakeHash(a, seed);
            const std::uint32_t hb = gRectShakeHash(b, seed);
            // Equal hashes fall back to the ordinal, which keeps the result defined on a
            // collision.
            return ha != hb ? ha < hb : a.instanceOrdinal < b.instanceOrdinal;
        });
        std::copy(part.begin(), part.end(), rects.begin() + static_cast<std::ptrdiff_t>(lo));
    }
}

std::vector<Mode> gDistinctPackOrders(const std::vector<Mode>& modes, const std::vector<TqMold>& molds,
                                      const std::vector<int>& quantities, const TqArmSpec& arm) {
    // Input that cannot be judged returns the full list: the filter drops a mode only after
    // comparing real sequences.
    if (molds.size() != quantities.size() || arm.gSpiderDiameterUm() < 1) return modes;
    PackRects rects = gBuildPackRects(molds, quantities);
    const std::int64_t spiderRadiusUm = arm.gSpiderDiameterUm() / 2;
    bool qAnyRound = false;
    for (TqPackRect& rect : rects) {
        const TqMold& mold = molds[static_cast<std::size_t>(rect.moldIndex)];
        // The negated comparison also catches a NaN weight.
        if (rect.wUm < 1 || rect.hUm < 1 || !(mold.weightKg > 0)) return modes;
        // A mold with a usable geometry asset gets the radius without the overhang clamp, the same
        // choice gRectFitRadiusUm makes.
        rect.fitRadiusUm = zarncli::qTqMoldHasUsableGeometryAsset(mold)
                               ? gMoldEnvelopeFitRadiusUm(mold, arm, spiderRadiusUm)
                               : gMoldFitRadiusUm(mold, arm, spiderRadiusUm);
        rect.centerHMm = gMoldCenterHMm(mold, arm, spiderRadiusUm);
        qAnyRound = qAnyRound || rect.qCircle;
    }
    std::vector<Mode> out;
    std::vector<TqKeptOrder> kept;
    for (Mode mode : modes) {
        if (qAlwaysKept(mode)) {
            out.push_back(mode);
            continue;
        }
        PackRects copy = rects;
        oCountSortedPassWork(copy.size());
        oSortPackRects(copy, mode);
        std::vector<std::int32_t> ordinals;
        ordinals.reserve(copy.size());
        for (const TqPackRect& r : copy) ordinals.push_back(r.instanceOrdinal);
        // With one rectangular copy, modes 0 and 1 give the same ordinals and traits, so 1 is
        // dropped after 0, while 10 stays because its score mode differs. The circle trait counts
        // only if a round rect is present. A new per-mode trait has to join this test, or
        // differing modes would be merged.
        const bool qRepeats = std::any_of(kept.begin(), kept.end(), [&](const TqKeptOrder& k) {
            return gPlacementScoreMode(k.mode) == gPlacementScoreMode(mode) &&
                   qOrderUsesPairCornerCands(k.mode) == qOrderUsesPairCornerCands(mode) &&
                   qOrderUsesEdgeSeed(k.mode) == qOrderUsesEdgeSeed(mode) &&
                   (!qAnyRound ||
                    qOrderUsesCircleDoubleContactCands(k.mode) == qOrderUsesCircleDoubleContactCands(mode)) &&
                   k.ordinals == ordinals;
        });
        if (qRepeats) continue;
        // The earliest of several equal modes survives, and the survivors keep their input
        // sequence.
        out.push_back(mode);
        kept.push_back({mode, std::move(ordinals)});
    }
    return out;
}

TqPlacementScoreMode gPlacementScoreMode(Mode mode) {
    switch (gValue(mode)) {
        case 10: return TqPlacementScoreMode::kCompact;
        case 11:
        case 12: return TqPlacementScoreMode::kEdgeContact;
        default: return TqPlacementScoreMode::kSpread;
    }
}

bool qOrderUsesPairCornerCands(Mode mode) {
    const std::int32_t v = gValue(mode);
    return v == 10 || v == 11 || v == 12;
}

bool qOrderUsesEdgeSeed(Mode mode) { return gValue(mode) == 12; }

bool qOrderUsesCircleDoubleContactCands(Mode mode) { return gValue(mode) != 5; }

}  // namespace tqlayout
