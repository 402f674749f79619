/*
 * Prepares the input for gBuildTqUserEditDocument from a factory, a request and the solver's
 * layout. It settles the arm, then the riser, then the target molds and last their geometry
 * authorities, and returns at the first refusal, so the document is built only when all of them
 * hold. Bindings, layout, rules and unplaced reasons are handed on as they came.
 */
#include "layout/edit/user_edit_baseline.h"

#include <algorithm>
#include <unordered_set>

#include "layout/edit/user_edit_canonical.h"

namespace zarncli {
namespace {

using Error = TqUserEditBuildError;

// Both index fields get the same target position; -1 marks a refusal that concerns the arm and not
// a mold.
TqUserEditBuildResult gBaselineRefused(Error error, std::int32_t index = -1) {
    TqUserEditBuildResult result;
    result.error = error;
    result.bindingIndex = index;
    result.layoutIndex = index;
    return result;
}

// The request names a machine and an arm slot, and the slot names the arm spec. The slot is
// range-checked before it is used as an index.
const TqArmSpec* gRequestedArm(const TqFactory& factory, const TqLayoutRequest& request) {
    const TqMachine* machine = factory.machineManager.gMachine(request.arm.iTqMachine);
    if (machine == nullptr || request.arm.iArm < 0 || request.arm.iArm >= machine->gArmCount()) return nullptr;
    return factory.armSpecMaster.gArmSpec(machine->arms[static_cast<std::size_t>(request.arm.iArm)].jTqArmSpec);
}

// The begin state without the removed molds, then the added ones: the solve's own mold list.
std::vector<std::int32_t> gTargetMoldIndexes(const TqLayoutRequest& request) {
    // Removal applies to the begin state only. Begin 4, 7, 9 with 7 removed and 12 added gives 4,
    // 9, 12; a mold both removed and added appears once, at the end.
    const std::unordered_set<std::int32_t> removed(request.removeITqMolds.begin(), request.removeITqMolds.end());
    std::vector<std::int32_t> targets;
    targets.reserve(request.begin.size() + request.addITqMolds.size());
    for (const TqMoldPlacement& placement : request.begin) {
        if (!removed.contains(placement.iTqMold)) targets.push_back(placement.iTqMold);
    }
    targets.insert(targets.end(), request.addITqMolds.begin(), request.addITqMolds.end());
    return targets;
}

}  // namespace

TqUserEditBuildResult gBuildTqUserEditSolverBaselineDocument(
    const std::string& documentId, const std::vector<TqUserEditInstanceBinding>& runtimeBindings,
    const TqLayoutResult& layout, const TqFactory& factory, const TqLayoutRequest& request,
    const TqLayoutRuleProfile& rules, const std::vector<TqUserEditUnplacedReason>& unplacedReasons,
    std::int32_t operationSequence) {
    const TqArmSpec* catalogueArm = gRequestedArm(factory, request);
    if (catalogueArm == nullptr) return gBaselineRefused(Error::InvalidArmReference);
    // A copy, because selecting the riser replaces the arm while the catalogue entry must stay as
    // it is.
    TqArmSpec arm = *catalogueArm;
    if (arm.armType == TqArmType::OffsetArm) {
        // The solver may leave the riser unselected (0); any other height must be one the arm has.
        const std::int64_t riserUm = layout.offsetArmRiserHeightUm;
        const std::vector<std::int64_t>& licensed = arm.offsetArmRiserHeightsUm;
        if (riserUm < 0 || (riserUm > 0 && std::find(licensed.begin(), licensed.end(), riserUm) == licensed.end())) {
            return gBaselineRefused(Error::BaselineRiserNotLicensed);
        }
        arm = arm.gWithOffsetArmRiser(riserUm);
    }

    const std::vector<std::int32_t> targets = gTargetMoldIndexes(request);
    std::vector<TqMold> molds;
    molds.reserve(targets.size());
    std::unordered_set<std::int32_t> seen;
    for (std::size_t k = 0; k < targets.size(); ++k) {
        const auto position = static_cast<std::int32_t>(k);
        // Also catches a mold that stays from the begin state and is added again: begin 4, 9 plus
        // 9 is refused at position 2.
        if (!seen.insert(targets[k]).second) return gBaselineRefused(Error::DuplicateRequestedMoldReference, position);
        const TqMold* mold = factory.moldManager.gMold(targets[k]);
        if (mold == nullptr) return gBaselineRefused(Error::InvalidRequestedMoldReference, position);
        molds.push_back(*mold);
    }
    // A pass of its own, so a bad reference at any position is reported ahead of a missing
    // authority.
    for (std::size_t k = 0; k < molds.size(); ++k) {
        if (!qTqUserEditGeometryAuthorityComplete(
                gTqUserEditMoldGeometryAuthority(molds[k], kTqUserEditGeometryOracleV2))) {
            return gBaselineRefused(Error::RequestedAuthorityMissing, static_cast<std::int32_t>(k));
        }
    }

    TqUserEditBuildInput input;
    input.documentId = documentId;
    input.revision = operationSequence;
    input.operationSequence = operationSequence;
    input.qSingleSpider = arm.qSingleSpider();
    input.runtimeBindings = runtimeBindings;
    input.unplacedReasons = unplacedReasons;
    return gBuildTqUserEditDocument(input, layout, molds, arm, rules);
}

}  // namespace zarncli
