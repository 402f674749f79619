/*
 * Builds circles of three or more alike pending rects by trial, taking the first that passes. The
 * public entries walk the pending list, gather the twins of one rect and ask gPlacePolarRing for
 * the largest ring that fits, shrinking it by one member at a time. Attempts work on copies:
 * candidates and a trial placed list come first, and bin and pending are changed only by
 * oCommitRing once all members have passed. Heading fans are tried before plain rings where the
 * molds allow them. An undecided gate ends the walk, so no smaller ring, other spider or later
 * rect follows it.
 */
#include "layout/core/polar_rings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "factory/mold_orientation.h"
#include "layout/options/layout_options.h"
#include "layout/packing/orientation_proposals.h"
#include "layout/packing/pack_primitives.h"
#include "layout/packing/pack_rects.h"
#include "layout/packing/shape_gates.h"
#include "layout_state/layout_thread_state.h"

namespace tqlayout {
namespace {

constexpr double kPi = std::numbers::pi;
// Trial radii are 25 mm apart. A finer step would test more radii, each with up to 24 phases in a
// plain ring.
constexpr std::int64_t kRadialStepUm = 25000;
// Plain rings start at 0, 15, 30 and so on up to 345 degrees. With three members, phases 0 and 8
// give the same three spots with the members shifted round by one place.
constexpr std::int32_t kPlainPhaseCount = 24;
constexpr std::int64_t kRotationSymmetricExtraUm = 2;
constexpr std::int32_t kFullTurn = 360000;
constexpr std::size_t kMinRingMembers = 3;

using Angles = std::vector<TqMoldOrient>;
using PackRects = std::vector<TqPackRect>;
using Placed = std::vector<TqFootprintRect>;

// The C++ remainder takes the sign of the dividend, so a negative angle needs one more turn:
// -90000 stays -90000 and becomes 270000, while 450000 gives 90000. Results lie in 0 to 359999,
// which lets orientations be compared by plain equality.
TqMoldOrient gReduceTurn(std::int64_t angle) {
    const std::int64_t r = angle % kFullTurn;
    return static_cast<TqMoldOrient>(r < 0 ? r + kFullTurn : r);
}

bool qContains(const Angles& list, TqMoldOrient angle) {
    return std::find(list.begin(), list.end(), angle) != list.end();
}

// A member of a trial ring, with its size and heading once an orientation is chosen.
struct TqRingMember {
    TqPackRect rect;
    Angles order;  // the member's own polar ring orientation order
    // Both sides stay 0 until qSizesAt fills them for a chosen heading, so it must run before
    // gRingCand or the plain radius limits read them.
    std::int64_t wUm = 0;
    std::int64_t hUm = 0;
};

// Position of a member at polar angle `thetaRad` on radius `radiusUm`.
TqPlacedCand gRingCand(const TqRingMember& m, double thetaRad, std::int64_t radiusUm, TqMoldOrient angle) {
    const double rho = static_cast<double>(radiusUm);
    return {gRoundUm(std::cos(thetaRad) * rho),
            gRoundUm(std::sin(thetaRad) * rho),
            m.wUm,
            m.hUm,
            angle,
            0.0,
            m.rect.qCircle};
}

TqFootprintRect gFootprint(const TqRingMember& m, const TqPlacedCand& c) {
    return {m.rect.moldIndex, c.xUm, c.yUm, c.wUm, c.hUm, c.angleMilliDeg, c.qCircle};
}

// Stores each member's sides at its heading and stops at the first member whose sides cannot be
// had. Members before it then already carry the new sides, so after false the caller must drop
// this orientation; the next call overwrites them. The headings list needs one entry per member.
bool qSizesAt(std::vector<TqRingMember>& members, const std::vector<TqMold>& molds, const Angles& headings) {
    for (std::size_t j = 0; j < members.size(); ++j) {
        TqRingMember& m = members[j];
        if (!qPackRectDimensionsAtOrientation(m.rect, molds[static_cast<std::size_t>(m.rect.moldIndex)], headings[j],
                                              m.wUm, m.hUm)) {
            return false;
        }
    }
    return true;
}

// What the members' molds ask of a ring.
struct TqRingTraits {
    // One member with a non-legacy orientation table is enough to set this; it switches off the
    // quarter-turn shortcut for square molds.
    bool qNonLegacy = false;
    // Holds only if every member is round, has a usable geometry asset and has a shape that
    // rotation leaves unchanged.
    bool qRotationSymmetric = false;
    bool qShapeGated = false;
    bool qBoundaryGated = false;
    // Concerns the rects already in the bin, not the members: a gated neighbour sends even ungated
    // members through the shape gate.
    bool qPlacedGated = false;
};

TqRingTraits gRingTraits(const std::vector<TqRingMember>& members, const TqPackBin& bin,
                         const std::vector<TqMold>& molds) {
    TqRingTraits t;
    // Starts true because it is and-ed over the members; a ring has at least three, so the start
    // value never stands untested.
    t.qRotationSymmetric = true;
    bool qAnyShapeGate = false;
    for (const TqRingMember& m : members) {
        const TqMold& mold = molds[static_cast<std::size_t>(m.rect.moldIndex)];
        t.qNonLegacy = t.qNonLegacy || qTqMoldProposalUsesNonLegacyOrientationTable(mold);
        t.qRotationSymmetric = t.qRotationSymmetric && m.rect.qCircle && zarncli::qTqMoldHasUsableGeometryAsset(mold) &&
                               zarncli::gTqMoldManualAngleCapability(mold).kind ==
                                   zarncli::TqMoldManualAngleCapabilityKind::RotationHasNoGeometricEffect;
        qAnyShapeGate = qAnyShapeGate || qShapeCandidateGateRequired(mold);
        t.qBoundaryGated = t.qBoundaryGated || qExactSpiderBoundaryCandidateGateRequired(mold);
    }
    // A rotation-symmetric ring is gated even if no mold asks for it, because its plane test in
    // gTryPlainRings takes neither fit radius nor arm and leaves the outer limit to the gate.
    t.qShapeGated = t.qRotationSymmetric || qAnyShapeGate;
    t.qPlacedGated = qPlacedRectsHaveShapeGate(bin.placed, molds, -1);
    return t;
}

// Everything one ring attempt reads.
struct TqRingContext {
    // Refers to the live bin, which must not change until the attempt is over; each trial copies
    // its placed list.
    const TqPackBin& bin;
    const std::vector<TqMold>& molds;
    const TqArmSpec& arm;
    std::int64_t spiderRadiusUm;
};

// A placed ring: its members' candidates in member order, and whether it came from a fan.
struct TqRingLayout {
    std::vector<TqPlacedCand> cands;
    bool qFan = false;
};

// Outward from about the first member's half size, alternating outer and inner radii.
std::vector<std::int64_t> gFanRadii(std::int64_t spiderRadiusUm, const TqRingMember& first) {
    std::vector<std::int64_t> radii;
    if (spiderRadiusUm < 0) return radii;
    // Uses the pack rect's own sides, since the oriented ones are still unset here. With a spider
    // radius of 100000 and a first member of 60000 by 40000 the start is 30000, and the list
    // becomes 30000, 55000, 5000, 80000, 100000.
    const std::int64_t r0 = std::min(spiderRadiusUm, std::max(first.rect.wUm, first.rect.hUm) / 2);
    radii.push_back(r0);
    for (std::int64_t d = kRadialStepUm;; d += kRadialStepUm) {
        const bool qOuter = r0 + d <= spiderRadiusUm;
        const bool qInner = r0 - d >= 0;
        if (!qOuter && !qInner) break;
        if (qOuter) radii.push_back(r0 + d);
        if (qInner) radii.push_back(r0 - d);
    }
    // The steps need not land on the spider radius, so it is added at the end. The back() call is
    // valid because r0 is always pushed.
    if (radii.back() != spiderRadiusUm) radii.push_back(spiderRadiusUm);
    return radii;
}

// Turns the heading back by one step per member while the polar angle moves on by one step, so
// their sum is the same for all members apart from full turns. Only the shape gate judges these
// candidates. The first complete fan wins, and the layout is written only then.
std::int32_t gTryHeadingFans(std::vector<TqRingMember>& members, const Angles& order, std::int32_t stepMilliDeg,
                             const TqRingContext& ctx, TqRingLayout& out) {
    const std::size_t n = members.size();
    std::vector<Angles> fans;
    for (TqMoldOrient h : order) {
        Angles fan(n);
        bool qKept = true;
        for (std::size_t j = 0; j < n && qKept; ++j) {
            // From heading 60000 with a step of 30000 the members get 60000, 30000, 0 and 330000.
            // The fan is dropped at the first heading missing from that member's own order, since
            // members can come from different molds.
            fan[j] = gReduceTurn(static_cast<std::int64_t>(h) - static_cast<std::int64_t>(j) * stepMilliDeg);
            qKept = qContains(members[j].order, fan[j]);
        }
        // Equal fans are kept once, because a repeat would run the same gate checks again.
        if (qKept && std::find(fans.begin(), fans.end(), fan) == fans.end()) fans.push_back(fan);
    }
    const std::vector<std::int64_t> radii = gFanRadii(ctx.spiderRadiusUm, members.front());
    for (const Angles& fan : fans) {
        if (!qSizesAt(members, ctx.molds, fan)) continue;
        // Reads the sides qSizesAt has just set for this fan. Polar angle plus heading comes to
        // 90000 when the first member's w is below its h, and to 0 otherwise. With heading 30000
        // and w below h, phase1 is 60000 and phase0, on the opposite side, is 240000.
        const TqMoldOrient phase1 =
            gReduceTurn(static_cast<std::int64_t>(members[0].wUm < members[0].hUm ? 90000 : 0) - fan[0]);
        const TqMoldOrient phase0 = gReduceTurn(static_cast<std::int64_t>(phase1) - 180000);
        for (std::int64_t rho : radii) {
            for (TqMoldOrient phase : {phase0, phase1}) {
                // Each radius and phase starts from a fresh copy of the bin, so the members of a
                // rejected trial leave nothing behind.
                Placed trial = ctx.bin.placed;
                std::vector<TqPlacedCand> cands;
                for (std::size_t j = 0; j < n; ++j) {
                    const std::int64_t polarMilliDeg =
                        static_cast<std::int64_t>(phase) + static_cast<std::int64_t>(j) * stepMilliDeg;
                    const TqPlacedCand c =
                        gRingCand(members[j], static_cast<double>(polarMilliDeg) * kPi / 180000.0, rho, fan[j]);
                    const TqFootprintRect fp = gFootprint(members[j], c);
                    const std::int32_t d = gShapeCandidateDecision(fp, trial, -1, ctx.bin.qUpper, ctx.molds, ctx.arm,
                                                                   ctx.spiderRadiusUm, true);
                    // Undecided is not a rejection: the gate has met its deadline or probe budget,
                    // so the attempt ends instead of moving to the next phase.
                    if (d == kShapeGateUndecided) return kRingUndecided;
                    if (d != kShapeGateAccept) break;
                    // Lets the gate check later members against earlier ones as well as against
                    // the bin.
                    trial.push_back(fp);
                    cands.push_back(c);
                }
                if (cands.size() == n) {
                    out = {std::move(cands), true};
                    return kRingPlaced;
                }
            }
        }
    }
    return kRingNotPlaced;
}

// Counts a probe-budget stop for every later orientation a ring could still have tried.
void oCountRingBudgetStops(const std::vector<TqRingMember>& members, const Angles& order, std::size_t oIndex) {
    // A stop caused by the deadline is not a budget stop, and neither is one with probes left in
    // the ledger; both return without counting.
    if (qSearchExpired(gpShapeCandidateGateDeadline)) return;
    TqShapeProbeLedger* ledger = gpShapeProbeLedger;
    if (ledger == nullptr || ledger->remainingProbes >= 1) return;
    // The orientation being tried is entered first so that a repeat of it is not counted. Stopping
    // at the first of 0, 90000 and 180000, all shared by the members, adds two stops.
    Angles recorded{order[oIndex]};
    for (std::size_t i = oIndex + 1; i < order.size(); ++i) {
        const TqMoldOrient o = order[i];
        const bool qAll =
            std::all_of(members.begin(), members.end(), [o](const TqRingMember& m) { return qContains(m.order, o); });
        if (!qAll || qContains(recorded, o)) continue;
        recorded.push_back(o);
        ++ledger->budgetStops;
        ++ledger->budgetStopsByOrientation[o];
    }
}

// The smallest radius at which adjacent members keep their larger side plus the clearance
// apart, centre to centre.
std::int64_t gPlainInnerRadiusUm(const std::vector<TqRingMember>& members, bool qRotationSymmetric) {
    // Rounding two centres to the nearest micrometre can bring them about 1.4 closer together,
    // which the extra two cover.
    const std::int64_t clearanceUm = gMoldToMoldClearanceUm() + (qRotationSymmetric ? kRotationSymmetricExtraUm : 0);
    // Neighbours on radius r in a ring of n stand 2 r sin(pi / n) apart. For four members with a
    // span of 100 mm the factor is about 1.4142 and the radius about 70.7107 mm, which is rounded
    // up to 70711.
    const double chordFactor = 2.0 * std::sin(kPi / static_cast<double>(members.size()));
    std::int64_t rmin = 0;
    for (const TqRingMember& m : members) {
        const double spanMm = static_cast<double>(clearanceUm + std::max(m.wUm, m.hUm)) / 1000.0;
        const double radiusMm = spanMm / chordFactor;
        rmin = std::max(rmin, static_cast<std::int64_t>(std::ceil(radiusMm * 1000.0)));
    }
    return rmin;
}

std::int64_t gPlainOuterRadiusUm(const std::vector<TqRingMember>& members, bool qRotationSymmetric,
                                 const TqRingContext& ctx) {
    // No fit radius enters here: the ring may reach out to the sphere radius, and the shape gate
    // decides afterwards.
    if (qRotationSymmetric) return gSphereRadiusUm(ctx.arm, ctx.spiderRadiusUm);
    std::int64_t rmax = 0;
    for (std::size_t j = 0; j < members.size(); ++j) {
        const TqRingMember& m = members[j];
        // A centre can go out as far as the fit radius less the half diagonal: 300 mm less 100 mm
        // gives 200000. The tiny addition keeps a value a hair under a whole micrometre from being
        // floored to the one below. A member too large for its fit radius gives a negative limit,
        // which is below any inner radius and so skips the orientation.
        const double roomMm = static_cast<double>(m.rect.fitRadiusUm) / 1000.0 -
                              gFootprintHalfDiagMm(m.wUm, m.hUm, m.rect.qCircle) + 1e-9;
        const std::int64_t r = static_cast<std::int64_t>(std::floor(roomMm * 1000.0));
        // The first member sets the value, because a minimum taken against the starting 0 could
        // never rise above it. After that the tightest member limits the ring.
        rmax = j == 0 ? r : std::min(rmax, r);
    }
    return rmax;
}

// The gate verdict on a ring that passed the plane tests.
std::int32_t gPlainRingGate(const std::vector<TqRingMember>& members, const std::vector<TqPlacedCand>& cands,
                            const TqRingTraits& traits, const TqRingContext& ctx) {
    Placed second = ctx.bin.placed;
    for (std::size_t j = 0; j < members.size(); ++j) {
        const TqFootprintRect fp = gFootprint(members[j], cands[j]);
        // The full shape decision takes the neighbours too, so it is used when a member or a
        // placed rect is shape gated. When only the boundary gate is required, the boundary
        // decision is made without the placed list, which the plane tests have already covered.
        const std::int32_t d =
            traits.qShapeGated || traits.qPlacedGated
                ? gShapeCandidateDecision(fp, second, -1, ctx.bin.qUpper, ctx.molds, ctx.arm, ctx.spiderRadiusUm, true)
                : gExactSpiderBoundaryCandidateDecision(fp, ctx.bin.qUpper, ctx.molds, ctx.arm, ctx.spiderRadiusUm);
        if (d != kShapeGateAccept) return d == kShapeGateUndecided ? kShapeGateUndecided : kShapeGateReject;
        second.push_back(fp);
    }
    return kShapeGateAccept;
}

// Walks orientations in order, radii from the inside out and phases from 0, and takes the first
// ring that passes. An earlier orientation therefore wins over a tighter ring at a later one.
// Plane tests come first, so the gate sees only complete rings.
std::int32_t gTryPlainRings(std::vector<TqRingMember>& members, const Angles& order, const TqRingTraits& traits,
                            const TqRingContext& ctx, TqRingLayout& out) {
    const std::size_t n = members.size();
    const bool qSquareFirst = members[0].rect.wUm == members[0].rect.hUm;
    const bool qGated = traits.qBoundaryGated || traits.qShapeGated || traits.qPlacedGated;
    for (std::size_t oi = 0; oi < order.size(); ++oi) {
        const TqMoldOrient o = order[oi];
        const bool qAll =
            std::all_of(members.begin(), members.end(), [o](const TqRingMember& m) { return qContains(m.order, o); });
        if (!qAll) continue;
        // A square mold of the legacy table looks the same a quarter turn on.
        if (!traits.qNonLegacy && qSquareFirst && o == 90000) continue;
        if (!qSizesAt(members, ctx.molds, Angles(n, o))) continue;
        const std::int64_t rmin = gPlainInnerRadiusUm(members, traits.qRotationSymmetric);
        const std::int64_t rmax = gPlainOuterRadiusUm(members, traits.qRotationSymmetric, ctx);
        // Also guarantees that the radius list is not empty, which back() relies on.
        if (rmax < rmin) continue;
        std::vector<std::int64_t> radii;
        // Inner 70711 and outer 130000 give 70711, 95711, 120711 and, added after the loop,
        // 130000.
        for (std::int64_t r = rmin; r <= rmax; r += kRadialStepUm) radii.push_back(r);
        if (radii.back() != rmax) radii.push_back(rmax);
        for (std::int64_t rho : radii) {
            for (std::int32_t k = 0; k < kPlainPhaseCount; ++k) {
                Placed trial = ctx.bin.placed;
                std::vector<TqPlacedCand> cands;
                for (std::size_t j = 0; j < n; ++j) {
                    // Phase k = 1 starts the ring at 15 degrees; with four members the second one
                    // then stands at 105 degrees.
                    const double theta = 2.0 * kPi * static_cast<double>(k) / kPlainPhaseCount +
                                         2.0 * kPi * static_cast<double>(j) / static_cast<double>(n);
                    const TqPlacedCand c = gRingCand(members[j], theta, rho, o);
                    const bool qOk = traits.qRotationSymmetric ? qRectFeasibleKnownEnvelope(c, trial)
                                                               : qRectFeasible(c, trial, members[j].rect.fitRadiusUm,
                                                                               ctx.arm, ctx.spiderRadiusUm);
                    if (!qOk) break;
                    trial.push_back(gFootprint(members[j], c));
                    cands.push_back(c);
                }
                if (cands.size() != n) continue;
                if (qGated) {
                    const std::int32_t gate = gPlainRingGate(members, cands, traits, ctx);
                    if (gate == kShapeGateUndecided) {
                        oCountRingBudgetStops(members, order, oi);
                        return kRingUndecided;
                    }
                    if (gate != kShapeGateAccept) continue;
                }
                out = {std::move(cands), false};
                return kRingPlaced;
            }
        }
    }
    return kRingNotPlaced;
}

// Indexes in `pending` of the twins of `rect`, in pending order.
std::vector<std::size_t> gTwinIndexes(const PackRects& pending, const TqPackRect& rect) {
    // A rect taken from the list finds itself too, so it counts among its own twins. The indexes
    // come out ascending, which oCommitRing needs.
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (qRingTwins(pending[i], rect)) out.push_back(i);
    }
    return out;
}

void oCommitRing(TqPackBin& bin, PackRects& pending, const std::vector<std::size_t>& twins,
                 const std::vector<TqRingMember>& members, const TqRingLayout& layout) {
    // A fan is added as locked only if everything already in the bin is locked. An empty bin
    // qualifies, as 0 >= 0; four placed with three locked does not. The max keeps a negative count
    // from turning into a huge unsigned number.
    const bool qLocked = layout.qFan && static_cast<std::size_t>(std::max(bin.lockedCount, 0)) >= bin.placed.size();
    for (std::size_t j = 0; j < members.size(); ++j) {
        if (qLocked) {
            oAddLockedPlacedRect(bin, members[j].rect, layout.cands[j]);
        } else {
            oAddPlacedRect(bin, members[j].rect, layout.cands[j]);
        }
    }
    PackRects rest;
    rest.reserve(pending.size() - members.size());
    // Removes only as many twins as the ring has members, walking both ascending lists together.
    // With twins 1, 3, 4, 6 and three members, 1, 3 and 4 go and 6 stays pending.
    std::size_t next = 0;
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (next < members.size() && twins[next] == i) {
            ++next;
        } else {
            rest.push_back(pending[i]);
        }
    }
    pending = std::move(rest);
}

std::size_t gMemberQuota(std::size_t twinCount, const TqPackBin& first, const TqPackBin& second) {
    // Up to five twins go into one ring; from six on, half of them rounded up, which still leaves
    // each spider enough for a ring of three: 6 gives 3 and 7 gives 4.
    std::size_t quota = twinCount < 6 ? twinCount : (twinCount + 1) / 2;
    const bool qSecondAllLocked =
        !second.placed.empty() && static_cast<std::size_t>(std::max(second.lockedCount, 0)) >= second.placed.size();
    // An empty spider facing a fully locked one may match its count: with 8 twins and 6 locked
    // rects opposite, the quota rises from 4 to 6.
    if (first.placed.empty() && qSecondAllLocked) quota = std::max(quota, std::min(twinCount, second.placed.size()));
    return quota;
}

std::int32_t gClampCount(std::size_t n) { return static_cast<std::int32_t>(std::min<std::size_t>(n, 0x7fffffff)); }

// Offers every pending rect with at least three twins to `attempt`(rect, twin count); after a
// placed ring the walk starts again from the first rect, since the list has changed. True when
// a ring was placed; an undecided attempt sets the stop flag and ends the walk.
template <class Attempt>
bool qWalkRingGroups(std::vector<TqPackRect>& pending, bool* pStopped, Attempt attempt) {
    if (pStopped != nullptr) *pStopped = false;
    bool qPlaced = false;
    std::size_t i = 0;
    while (i < pending.size()) {
        // Must be a copy, because a successful attempt replaces the contents of the pending list
        // and a reference into it would dangle.
        const TqPackRect rect = pending[i];
        const std::size_t twins = gTwinIndexes(pending, rect).size();
        const std::int32_t outcome = twins >= kMinRingMembers ? attempt(rect, twins) : kRingNotPlaced;
        if (outcome == kRingPlaced) {
            // Restarting cannot go on forever, since each placed ring removes at least three
            // rects.
            qPlaced = true;
            i = 0;
            continue;
        }
        if (outcome == kRingUndecided) {
            if (pStopped != nullptr) *pStopped = true;
            return qPlaced;
        }
        ++i;
    }
    return qPlaced;
}

}  // namespace

bool qRingTwins(const TqPackRect& a, const TqPackRect& b) {
    // Masses have a tolerance, so twinship does not carry over: with 1.00000, 1.00008 and 1.00016
    // kg the middle one matches both others, which do not match each other. Groups are therefore
    // gathered around one given rect.
    return a.wUm == b.wUm && a.hUm == b.hUm && a.heightUm == b.heightUm && a.fitRadiusUm == b.fitRadiusUm &&
           a.qCircle == b.qCircle && std::fabs(a.massKg - b.massKg) <= 0.0001;
}

std::vector<TqMoldOrient> gPolarRingOrientationOrder(const TqMold& mold) {
    Angles order = gTqMoldProposalOrientations(mold);
    // Only this exact pair is narrowed; a longer list that contains both angles stays whole.
    if (order == Angles{0, 90000}) return {0};
    return order;
}

std::int32_t gPlacePolarRing(TqPackBin& bin, std::vector<TqPackRect>& pending, const TqPackRect& rect,
                             std::int32_t memberLimit, const std::vector<TqMold>& molds, const TqArmSpec& arm,
                             std::int64_t spiderRadiusUm, double existingWeightKg) {
    const std::vector<std::size_t> twins = gTwinIndexes(pending, rect);
    // A negative limit counts as 0 and so ends in kRingNotPlaced.
    std::size_t n = std::min(twins.size(), static_cast<std::size_t>(std::max(memberLimit, 0)));
    if (n < kMinRingMembers) return kRingNotPlaced;
    const TqRingContext ctx{bin, molds, arm, spiderRadiusUm};
    for (;; --n) {
        double massKg = 0;
        // Summed anew for each ring size, since a ring too heavy for the arm may pass the weight
        // cap with one member fewer.
        for (std::size_t j = 0; j < n; ++j) massKg += pending[twins[j]].massKg;
        const std::int32_t firstMold = pending[twins[0]].moldIndex;
        if (qWithinArmWeightCap(arm, existingWeightKg, massKg) && firstMold >= 0 &&
            static_cast<std::size_t>(firstMold) < molds.size()) {
            std::vector<TqRingMember> members;
            members.reserve(n);
            bool qMoldsValid = true;
            for (std::size_t j = 0; j < n; ++j) {
                const TqPackRect& r = pending[twins[j]];
                // Twins may be copies of other molds; every one must name a mold.
                qMoldsValid = qMoldsValid && r.moldIndex >= 0 && static_cast<std::size_t>(r.moldIndex) < molds.size();
                if (!qMoldsValid) break;
                members.push_back({r, gPolarRingOrientationOrder(molds[static_cast<std::size_t>(r.moldIndex)]), 0, 0});
            }
            if (qMoldsValid) {
                const TqMold& firstMoldRef = molds[static_cast<std::size_t>(firstMold)];
                const TqRingTraits traits = gRingTraits(members, bin, molds);
                const Angles& order = members[0].order;
                const std::int32_t step = gTqShapeProposalRadialStepMilliDeg(gClampCount(n));
                TqRingLayout layout;
                std::int32_t outcome = kRingNotPlaced;
                if (step >= 1 && traits.qShapeGated && firstMoldRef.footprintXUm != firstMoldRef.footprintZUm) {
                    outcome = gTryHeadingFans(members, order, step, ctx, layout);
                }
                if (outcome == kRingNotPlaced) outcome = gTryPlainRings(members, order, traits, ctx, layout);
                if (outcome == kRingUndecided) return kRingUndecided;
                if (outcome == kRingPlaced) {
                    oCommitRing(bin, pending, twins, members, layout);
                    return kRingPlaced;
                }
            }
        }
        // Tested after the attempt so that a ring of three is still tried; n never goes lower.
        if (n == kMinRingMembers) return kRingNotPlaced;
    }
}

bool qTryPlacePolarRingsSingle(TqPackBin& bin, std::vector<TqPackRect>& pending, const std::vector<TqMold>& molds,
                               const TqArmSpec& arm, std::int64_t spiderRadiusUm, bool* pStopped) {
    return qWalkRingGroups(pending, pStopped, [&](const TqPackRect& rect, std::size_t twins) {
        return gPlacePolarRing(bin, pending, rect, gClampCount(twins), molds, arm, spiderRadiusUm, bin.weightKg);
    });
}

bool qTryPlacePolarRingsDual(TqPackBin& upper, TqPackBin& lower, std::vector<TqPackRect>& pending,
                             const std::vector<TqMold>& molds, const TqArmSpec& arm, std::int64_t spiderRadiusUm,
                             bool* pStopped) {
    return qWalkRingGroups(pending, pStopped, [&](const TqPackRect& rect, std::size_t twins) {
        // The lighter or less crowded spider gets the first chance.
        const bool qUpperFirst = upper.weightKg <= lower.weightKg || upper.placed.size() <= lower.placed.size();
        TqPackBin& first = qUpperFirst ? upper : lower;
        TqPackBin& second = qUpperFirst ? lower : upper;
        const std::int32_t quota = gClampCount(gMemberQuota(twins, first, second));
        std::int32_t outcome = kRingNotPlaced;
        for (TqPackBin* bin : {&first, &second}) {
            // The cap is for the whole arm, so the weights of both spiders go in whichever bin is
            // tried.
            outcome = gPlacePolarRing(*bin, pending, rect, quota, molds, arm, spiderRadiusUm,
                                      upper.weightKg + lower.weightKg);
            // One call places at most one ring; the next attempt then chooses the first spider
            // afresh from the new weights and counts.
            if (outcome != kRingNotPlaced) break;
        }
        return outcome;
    });
}

}  // namespace tqlayout
