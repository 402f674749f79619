// STAND-IN bodies; see the header. Delete both files when the real stages land.
#include "layout/core_stage_stand_ins.h"

namespace tqlayout {
namespace {

// Clears the optional stop flag as well as returning false, so a caller that reads the flag
// afterwards sees an attempt that ran to its end without placing anything, not whatever the
// variable held before. A null pointer is accepted and skipped.
bool qNothingPlaced(bool* pStopped) {
    if (pStopped != nullptr) *pStopped = false;
    return false;
}

}  // namespace

bool qTryPlacePolarRingsSingle(TqPackBin&, std::vector<TqPackRect>&, const std::vector<TqMold>&, const TqArmSpec&,
                               std::int64_t, bool* pStopped) {
    return qNothingPlaced(pStopped);
}

bool qTryPlacePolarRingsDual(TqPackBin&, TqPackBin&, std::vector<TqPackRect>&, const std::vector<TqMold>&,
                             const TqArmSpec&, std::int64_t, bool* pStopped) {
    return qNothingPlaced(pStopped);
}

// False for just one combination: fast mode with both the sequence and the evolutionary flag off.
// Either flag turns the search on even in fast mode.
bool qUseEjectionSearch(const TqLayoutOptions& options) {
    const TqLayoutSearchProfile& search = options.searchProfile;
    return search.mode != TqSearchMode::fast || search.qUseSequenceVns || search.qUseEvolutionaryDecoder;
}

std::int32_t gEjectionTrialLimit(const TqLayoutOptions&) { return 0; }

std::int32_t gEjectionPassLimit(const TqLayoutOptions&) { return 0; }

// An empty list alone does not give false; the profile must be load-only too. A load-only profile
// with one rect still gives true.
bool qNeedRefineForLoad(const TqLayoutOptions& options, const std::vector<TqPackRect>& rects) {
    return !(options.searchProfile.qLoadOnly && rects.empty());
}

bool qTryAugmentBinByOneEjection(TqPackBin&, std::vector<TqPackRect>&, const std::vector<TqMold>&, const TqArmSpec&,
                                 std::int64_t, double, TqPackOrderMode, std::int32_t, const TqSearchDeadline*,
                                 bool* pStopped) {
    // Bin and rects are unnamed parameters, so both stay exactly as the caller passed them.
    return qNothingPlaced(pStopped);
}

bool qTryAugmentDualByOneEjection(TqPackBin&, TqPackBin&, std::vector<TqPackRect>&, const std::vector<TqMold>&,
                                  const TqArmSpec&, std::int64_t, TqPackOrderMode, std::int32_t,
                                  const TqSearchDeadline*, bool* pStopped) {
    return qNothingPlaced(pStopped);
}

}  // namespace tqlayout
