/*
 * Decides which angles of a mold are proposed, and in what order, from its licensed orientations
 * and the policy behind gpShapeProposalPolicy. Most policy kinds filter or reorder the licensed
 * list, while the radial kinds compute a fan from base, step and count. The test for one exact
 * angle inverts that fan arithmetic, so the two must change together. The pointer is read anew on
 * each call that depends on the policy, so a list and a later angle test agree only while the same
 * policy stays installed. Angles are in thousandths of a degree.
 */
#include "layout/packing/orientation_proposals.h"

#include <algorithm>

#include "factory/mold_orientation.h"
#include "geometry/imported_angle.h"

namespace tqlayout {
namespace {

using Kind = TqShapeProposalKind;
using Capability = zarncli::TqMoldManualAngleCapabilityKind;
using Angles = std::vector<TqMoldOrient>;

constexpr std::int64_t kFullTurn = 360000;

// The installed policy, or a default one (kind AllPermitted, heading 0) when none is.
const TqShapeProposalPolicy& gPolicy(bool& qInstalled) {
    // Static, so the returned reference stays valid after the call.
    static const TqShapeProposalPolicy kNone;
    qInstalled = gpShapeProposalPolicy != nullptr;
    return qInstalled ? *gpShapeProposalPolicy : kNone;
}

// Numbers above ImportedRadialFan are read as AllPermitted. A new kind with a higher value has no
// effect until this bound is raised.
Kind gKind(const TqShapeProposalPolicy& policy) {
    return policy.kind <= static_cast<std::uint32_t>(Kind::ImportedRadialFan) ? static_cast<Kind>(policy.kind)
                                                                              : Kind::AllPermitted;
}

bool qRadialKind(Kind kind) { return kind == Kind::ExactRadialFan || kind == Kind::ImportedRadialFan; }

bool qHasAsset(const TqMold& mold) { return mold.geometryAsset != nullptr; }

Capability gCapability(const TqMold& mold) { return zarncli::gTqMoldManualAngleCapability(mold).kind; }

// The remainder keeps the sign of the angle, hence the second step: -30000 becomes 330000, and
// 360000 becomes 0.
std::int64_t gReduced(std::int64_t angle) { return ((angle % kFullTurn) + kFullTurn) % kFullTurn; }

// The fan step of a policy for `count` angles; 0 when none.
std::int64_t gFanStep(const TqShapeProposalPolicy& policy, std::int64_t count) {
    // An explicit step wins and may leave the turn open: 20000 times 5 covers 100000. If it
    // overshoots the turn the answer is 0, not the even division. Without one the turn must divide
    // exactly: 12 gives 30000, 7 gives 0. The count must not be zero.
    if (policy.radialStepMilliDeg >= 1) {
        const std::int64_t step = policy.radialStepMilliDeg;
        return step * count <= kFullTurn ? step : 0;
    }
    return kFullTurn % count == 0 ? kFullTurn / count : 0;
}

bool qFanCount(std::uint32_t count) { return count >= 3 && count <= 12; }

// An exact fan starts at 0 whatever base the policy holds.
std::int64_t gFanBase(const TqShapeProposalPolicy& policy) {
    return gKind(policy) == Kind::ImportedRadialFan ? policy.baseMilliDeg : 0;
}

bool qFindsImported(const TqShapeProposalPolicy& policy, const TqMold& mold, TqMoldOrient angle) {
    return policy.pImportedAngles != nullptr && mold.geometryAsset != nullptr &&
           policy.pImportedAngles->gFind(*mold.geometryAsset, angle) != nullptr;
}

// The radial fan of the policy for this mold; false when any condition of the fan fails.
bool qRadialFan(const TqShapeProposalPolicy& policy, const TqMold& mold, Angles& out) {
    // All or nothing: one missing angle fails the fan. `out` may then hold a partial list, which
    // the caller must not use.
    const Kind kind = gKind(policy);
    if (!qFanCount(policy.radialCount)) return false;
    const std::int64_t count = policy.radialCount;
    const std::int64_t step = gFanStep(policy, count);
    if (step == 0) return false;
    if (kind == Kind::ImportedRadialFan) {
        // An imported fan needs a step of whole degrees.
        if (step % 1000 != 0 || gCapability(mold) != Capability::ImportedAnglePreparation) return false;
    } else if (!zarncli::qTqMoldHasAnalyticMilliDegreeAuthority(mold)) {
        return false;
    }
    // The fan is tied to one asset. The empty test keeps a policy without an id from matching a
    // mold without one.
    if (policy.assetId.empty() || policy.assetId != mold.geometryAssetId) return false;
    if (kind == Kind::ImportedRadialFan && policy.pImportedAngles == nullptr) return false;
    const std::int64_t base = gFanBase(policy);
    const bool qWhole = step * count == kFullTurn;
    out.clear();
    for (std::int64_t i = 0; i < count; ++i) {
        // A closed fan counts up from the base, an open one down: base 0, step 20000 and count 5
        // give 0, 340000, 320000, 300000, 280000.
        const auto angle = static_cast<TqMoldOrient>(gReduced(qWhole ? base + i * step : base - i * step));
        if (kind == Kind::ImportedRadialFan && !zarncli::qTqMoldOrientationLicensed(mold, angle) &&
            !qFindsImported(policy, mold, angle)) {
            continue;
        }
        out.push_back(angle);
    }
    return static_cast<std::int64_t>(out.size()) == count;
}

// Keeps the order of the licensed list. The result may be empty; nothing falls back to the full
// list.
template <class Keep>
Angles gFiltered(const Angles& permitted, Keep keep) {
    Angles out;
    for (TqMoldOrient a : permitted) {
        if (keep(a)) out.push_back(a);
    }
    return out;
}

// The heading first (when `qFirst`), then every other entry that `keep` admits.
template <class Keep>
Angles gHeadingFirst(const Angles& permitted, TqMoldOrient heading, bool qFirst, Keep keep) {
    Angles out;
    // Not checked here: the caller sets `qFirst` only for a licensed heading. The loop skips the
    // heading so that it cannot appear twice.
    if (qFirst) out.push_back(heading);
    for (TqMoldOrient a : permitted) {
        if (a != heading && keep(a)) out.push_back(a);
    }
    return out;
}

bool qQuarter(TqMoldOrient a) { return a % 90000 == 0; }
bool qLegacy(TqMoldOrient a) { return a == 0 || a == 90000; }
bool qContains(const Angles& list, TqMoldOrient a) { return std::find(list.begin(), list.end(), a) != list.end(); }

}  // namespace

// The order of the branches matters, since the first that applies decides. Kinds whose asset
// condition fails fall through to a later branch or to the full licensed list.
std::vector<TqMoldOrient> gTqMoldProposalOrientations(const TqMold& mold) {
    bool qInstalled = false;
    const TqShapeProposalPolicy& policy = gPolicy(qInstalled);
    const Kind kind = qInstalled ? gKind(policy) : Kind::AllPermitted;
    const TqMoldOrient heading = qInstalled ? policy.headingMilliDeg : 0;
    const Angles permitted = zarncli::gTqMoldLicensedOrientations(mold);
    const bool qAsset = qHasAsset(mold);

    // Comes before the rotation shortcut, so even a mold that looks the same at every angle keeps
    // both 0 and 90000 when licensed.
    if (kind == Kind::LegacyPair) return gFiltered(permitted, qLegacy);
    // One angle stands for all when turning changes nothing. The empty test guards front().
    if (!permitted.empty() && gCapability(mold) == Capability::RotationHasNoGeometricEffect) return {permitted.front()};
    if (qRadialKind(kind)) {
        Angles fan;
        // A fan that fails any condition gives way to the whole licensed list, not to an empty
        // one.
        return qRadialFan(policy, mold, fan) ? fan : permitted;
    }
    if (kind == Kind::QuarterTurns && qAsset) return gFiltered(permitted, qQuarter);
    if (kind == Kind::FifteenDegreeOffsets) {
        // Admits 15000, 45000 and 75000, but not 30000 or 60000.
        return gFiltered(permitted, [](TqMoldOrient a) { return a % 30000 == 15000; });
    }
    if (kind == Kind::ThirtyDegreeTable) return gFiltered(permitted, [](TqMoldOrient a) { return a % 30000 == 0; });
    if (kind == Kind::PreferredHeading && qAsset) {
        return gHeadingFirst(permitted, heading, qQuarter(heading) && qContains(permitted, heading), qQuarter);
    }
    if (kind == Kind::ExpansionBase && !qAsset) return gFiltered(permitted, qLegacy);
    if (kind == Kind::ExpansionBase) {
        // Keeps the angles whose geometry record has the policy's base as grid angle; an angle
        // without a record is dropped.
        return gFiltered(permitted, [&](TqMoldOrient a) {
            const zarncli::TqGeometryOrientation* record = zarncli::gTqGeometryOrientation(*mold.geometryAsset, a);
            return record != nullptr && record->gridAngleMilliDeg == policy.baseMilliDeg;
        });
    }
    // Only molds without an asset get here, so the heading need not be a quarter turn.
    if (kind == Kind::PreferredHeading) {
        return gHeadingFirst(permitted, heading, qContains(permitted, heading), [](TqMoldOrient) { return true; });
    }
    return permitted;
}

// Takes the count from the caller, not the policy. The policy's step applies only to radial kinds;
// otherwise the turn is divided evenly, so 5 gives 72000 and 7 gives 0.
std::int32_t gTqShapeProposalRadialStepMilliDeg(std::int32_t count) {
    if (count < 3 || count > 12) return 0;
    bool qInstalled = false;
    const TqShapeProposalPolicy& policy = gPolicy(qInstalled);
    if (qInstalled && qRadialKind(gKind(policy)) && policy.radialStepMilliDeg >= 1) {
        // Widened to 64 bits so that a large step cannot overflow the product.
        return static_cast<std::int64_t>(policy.radialStepMilliDeg) * count <= kFullTurn ? policy.radialStepMilliDeg
                                                                                         : 0;
    }
    return kFullTurn % count == 0 ? static_cast<std::int32_t>(kFullTurn / count) : 0;
}

// Judges this angle alone; whether the rest of the fan is available is not asked.
bool qTqMoldProposalAllowsExactAngle(const TqMold& mold, TqMoldOrient angle) {
    bool qInstalled = false;
    const TqShapeProposalPolicy& policy = gPolicy(qInstalled);
    if (!qInstalled || !qRadialKind(gKind(policy))) return false;
    if (policy.assetId.empty() || policy.assetId != mold.geometryAssetId) return false;
    if (!qFanCount(policy.radialCount)) return false;
    const std::int64_t count = policy.radialCount;
    const std::int64_t step = gFanStep(policy, count);
    if (step == 0) return false;
    const std::int64_t base = gFanBase(policy);
    // Mirrors the direction of the fan. With base 0, step 20000 and count 5, angle 320000 gives
    // offset 40000, index 2, and passes; angle 20000 gives 340000, index 17, and fails.
    const std::int64_t offset = gReduced(step * count == kFullTurn ? angle - base : base - angle);
    if (offset % step != 0 || offset / step >= count) return false;
    // Lying on the fan is not enough; the mold must authorize the angle as well.
    if (!zarncli::qTqMoldManualAngleAuthorized(mold, angle)) return false;
    if (gKind(policy) == Kind::ExactRadialFan) return zarncli::qTqMoldHasAnalyticMilliDegreeAuthority(mold);
    if (step % 1000 != 0) return false;
    return zarncli::qTqMoldOrientationLicensed(mold, angle) || qFindsImported(policy, mold, angle);
}

bool qTqMoldProposalPrefersHeading(const TqMold& mold) {
    bool qInstalled = false;
    const TqShapeProposalPolicy& policy = gPolicy(qInstalled);
    if (!qInstalled) return false;
    const Kind kind = gKind(policy);
    if (kind != Kind::PreferredHeading && kind != Kind::ExpansionBase) return false;
    if (kind == Kind::ExpansionBase && !qHasAsset(mold)) return false;
    // With an asset, the proposal list puts only a quarter-turn heading first, so another heading
    // is not preferred here either.
    if (kind == Kind::PreferredHeading && qHasAsset(mold) && !qQuarter(policy.headingMilliDeg)) return false;
    return zarncli::qTqMoldOrientationLicensed(mold, policy.headingMilliDeg);
}

// The order counts: only exactly 0 then 90000 is the legacy table. A single angle or an empty list
// answers true.
bool qTqMoldProposalUsesNonLegacyOrientationTable(const TqMold& mold) {
    const Angles list = gTqMoldProposalOrientations(mold);
    return !(list.size() == 2 && list[0] == 0 && list[1] == 90000);
}

// Asks the licensed list, so the installed policy has no influence. Both legacy angles and at
// least one other are required.
bool qTqMoldHasLegacyOrientationSuperset(const TqMold& mold) {
    const Angles permitted = zarncli::gTqMoldLicensedOrientations(mold);
    return qContains(permitted, 0) && qContains(permitted, 90000) &&
           std::any_of(permitted.begin(), permitted.end(), [](TqMoldOrient a) { return !qLegacy(a); });
}

// The rank is the position in the set. A missing angle gets the list's size and so ranks after all
// present ones: in {0, 90000}, 45000 gets 2.
std::int32_t gTqMoldProposalOrientationRank(const TqMoldProposalOrientationSet& set, TqMoldOrient angle) {
    const auto it = std::find(set.orientations.begin(), set.orientations.end(), angle);
    return static_cast<std::int32_t>(it - set.orientations.begin());
}

}  // namespace tqlayout
