#pragma once
// Per-thread state of the layout solver that the geometry code reads or counts into: the
// shape-proposal policy of the running solver stage and the count of allocation failures met
// while solving. The solver owns both; geometry only reads the policy and only adds to the
// count.
#include <cstdint>
#include <string>

namespace zarncli {
struct TqImportedAngleAuthorityRegistry;  // kept by the geometry library, which sits above
}  // namespace zarncli

namespace tqlayout {

// The policy kind whose policy serves one imported geometry asset with a radial fan of
// prepared angles.
inline constexpr std::int32_t kTqShapeProposalImportedRadialFan = 8;

// What a solver stage proposes shapes under. The solver extends this record; the geometry
// code reads only these three fields.
struct TqShapeProposalPolicy {
    std::int32_t kind = 0;
    std::string geometryAssetId;  // the asset the policy serves (UTF-8, compared byte for byte)
    zarncli::TqImportedAngleAuthorityRegistry* importedAngleRegistry = nullptr;  // may be null
};

// The policy of the stage running on this thread; null outside a stage. The solver's
// portfolio driver sets it for a stage and restores the previous value afterwards.
extern thread_local const TqShapeProposalPolicy* gpShapeProposalPolicy;

}  // namespace tqlayout

// Memory or length failures turned into an inconclusive or failed answer on this thread.
// Starts at 0 on every thread and only grows; the layout memo refuses to store an answer
// computed while it grew.
extern thread_local std::uint64_t gLayoutAllocationFailureCount;
