/*
 * Serves the lanes before and after they pack. Imported fan lanes first have their angles acquired
 * through the registry, and the first failure ends that pass with a reason that can become part of
 * a skipped lane's record name. The tag builder looks angles up without acquiring them, so it has
 * to follow preparation to find any identities. After a lane has run, its ledger is folded into
 * the profile's running totals and, when profiling, appended as a record of its own.
 */
#include "layout/portfolio/shape_lane_records.h"

#include "layout/options/layout_options.h"
#include "layout/options/layout_profile.h"
#include "layout/packing/shape_gates.h"

namespace tqlayout {

namespace {

// The registry's cancel test takes a mutable argument; the deadline is only read.
bool qPreparationCancelled(void* deadline) { return qGeometrySearchDeadlineExpired(deadline); }

std::wstring gPreparationReason(const TqShapeSearchLane& lane, const std::vector<TqMold>& molds,
                                zarncli::TqImportedAngleAuthorityRegistry& registry, const TqSearchDeadline& deadline) {
    // The sign test must come before the cast, because a negative index would turn into a huge
    // unsigned value.
    if (lane.fanMoldIndex < 0 || static_cast<std::size_t>(lane.fanMoldIndex) >= molds.size() ||
        molds[lane.fanMoldIndex].geometryAsset == nullptr) {
        return L"invalid-source";
    }
    const zarncli::TqGeometryAsset& asset = *molds[lane.fanMoldIndex].geometryAsset;
    for (std::int32_t angle : lane.fanAngles) {
        // Tested again before each angle, so an expired deadline starts no further preparation. An
        // expiry during gAcquire is seen through the cancel callback instead and comes back as a
        // null result or a status.
        if (qSearchExpired(&deadline)) return L"deadline";
        const auto prepared =
            registry.gAcquire(asset, angle, qPreparationCancelled, const_cast<TqSearchDeadline*>(&deadline));
        if (prepared == nullptr) return L"internal-error";
        if (prepared->status == zarncli::TqImportedAnglePreparationStatus::Ready) continue;
        std::wstring reason = gWidenBytes(zarncli::gTqImportedAnglePreparationStatusKey(prepared->status));
        // Reasons are joined into lane ids whose parts are separated by dashes, so a key of the
        // form a_b becomes a-b.
        for (wchar_t& c : reason) {
            if (c == L'_') c = L'-';
        }
        return reason;
    }
    return {};
}

void oAddCounts(TqOrientationCounts& into, const std::map<std::int32_t, std::int32_t>& counts) {
    for (const auto& [angle, count] : counts) into[angle] = gWrappingSum(into[angle], count);
}

}  // namespace

zarncli::TqImportedAngleAuthorityRegistryLimits gPortfolioImportedAngleLimits() {
    zarncli::TqImportedAngleAuthorityRegistryLimits limits;
    limits.maxPreparedAngles = 16;
    limits.maxResidentBytes = 536870912;
    // These values are matched by position, so their order must follow the member order of the
    // preparation limits.
    limits.preparation = {4000000, 64000000, 16000000, 268435456, nullptr, nullptr};
    return limits;
}

std::wstring gPrepareImportedFanLanes(const std::vector<TqShapeSearchLane>& lanes, const std::vector<TqMold>& molds,
                                      zarncli::TqImportedAngleAuthorityRegistry& registry,
                                      const TqSearchDeadline& deadline) {
    for (const TqShapeSearchLane& lane : lanes) {
        if (!qImportedFanLane(lane)) continue;
        // The first lane that fails ends the pass, and the imported lanes after it are not
        // attempted.
        std::wstring reason = gPreparationReason(lane, molds, registry, deadline);
        if (!reason.empty()) return reason;
    }
    return {};
}

std::wstring gImportedFanLaneTag(const TqShapeSearchLane& lane, const std::vector<TqMold>& molds,
                                 const zarncli::TqImportedAngleAuthorityRegistry& registry) {
    // The lane id stays at the front, so qImportedRadialLaneTag still recognises the extended tag
    // by its prefix.
    std::wstring tag = lane.id;
    if (lane.fanMoldIndex < 0 || static_cast<std::size_t>(lane.fanMoldIndex) >= molds.size() ||
        molds[lane.fanMoldIndex].geometryAsset == nullptr) {
        return tag;
    }
    const zarncli::TqGeometryAsset& asset = *molds[lane.fanMoldIndex].geometryAsset;
    for (std::int32_t angle : lane.fanAngles) {
        const auto prepared = registry.gFind(asset, angle);
        // An angle that is not ready adds nothing: a lane with three angles of which two are ready
        // gets two angle sections.
        if (prepared == nullptr || prepared->status != zarncli::TqImportedAnglePreparationStatus::Ready) continue;
        tag += L"-angle-" + std::to_wstring(angle) + L"-transform-" + gWidenBytes(prepared->transformerVersion) +
               L"-kernel-" + gWidenBytes(prepared->angleKernelVersion) + L"-search-" +
               gWidenBytes(prepared->search.derivedContentMember) + L"-refine-" +
               gWidenBytes(prepared->refine.derivedContentMember) + L"-auth-" +
               gWidenBytes(prepared->authorityFingerprint);
    }
    return tag;
}

void oRecordShapeLane(TqLayoutProfile& profile, const TqLaneOutcome& outcome, const TqShapeProbeLedger& ledger,
                      bool qProfiling) {
    // Must stay ahead of the profiling test, since this count is kept in either case.
    profile.geometryShapePrefilterSkips = gWrappingSum(profile.geometryShapePrefilterSkips, ledger.prefilterSkips);
    if (!qProfiling) return;
    TqShapeLaneProfile record;
    record.id = outcome.tag;
    record.probeBudget = outcome.probeBudget;
    record.probes = ledger.probes;
    // The ledger may receive its budget in several shares, so its remainder alone does not give
    // the lane's. With a budget of 50000, 30000 handed out and 5000 left in the ledger, 25000 were
    // consumed and the lane's remainder is 25000.
    const std::int64_t consumed = outcome.sharesHanded - ledger.remainingProbes;
    record.remainingProbes = static_cast<std::int32_t>(outcome.probeBudget - consumed);
    record.budgetStops = ledger.budgetStops;
    record.outerDeadlineSkips = outcome.qOuterDeadlineSkip ? 1 : 0;
    // The profile's count runs on across lanes, so the lane's part is a difference: 3 at its start
    // and 5 now gives 2.
    record.geometryDeadlineSkips = profile.geometryDeadlineSkips - outcome.geometryDeadlineSkipsBefore;
    record.prefilterSkips = ledger.prefilterSkips;
    record.probesByOrientation = ledger.probesByOrientation;
    record.budgetStopsByOrientation = ledger.budgetStopsByOrientation;
    oAddCounts(profile.geometryShapeProbesByOrientation, ledger.probesByOrientation);
    oAddCounts(profile.geometryShapeBudgetStopsByOrientation, ledger.budgetStopsByOrientation);
    // The totals are the probes and budget stops over all lanes, so they sum what the maps hold.
    oAddSaturating(profile.geometryShapeProbes, ledger.probes, profile.qGeometryProfileCounterOverflow);
    oAddSaturating(profile.geometryShapeBudgetStops, ledger.budgetStops, profile.qGeometryProfileCounterOverflow);
    profile.geometryShapeLanes.push_back(std::move(record));
}

void oRecordSkippedShapeLane(TqLayoutProfile& profile, const std::wstring& id, const std::wstring& reason,
                             bool qProfiling) {
    if (!qProfiling) return;
    TqShapeLaneProfile record;
    // An empty reason is replaced so that the name does not end in a bare dash; id "x" with reason
    // "deadline" gives "x-skipped-deadline".
    record.id = id + L"-skipped-" + (reason.empty() ? std::wstring(L"internal-error") : reason);
    profile.geometryShapeLanes.push_back(std::move(record));
}

}  // namespace tqlayout
