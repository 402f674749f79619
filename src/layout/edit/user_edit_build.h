#pragma once
// The one place where user-edit documents are made: a solved (or projected) layout, the
// runtime bindings of its requested molds, the target molds, the arm and the rule profile are
// checked against each other and turned into a fingerprinted document. The builder trusts
// none of its inputs; it answers the first inconsistency it meets as an error value naming the
// binding and the layout index at fault, and never throws for bad content.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/edit/user_edit_document.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

// The numbers are part of the answers clients read, so they never change. Values 6 to 10 are
// raised by the solver-baseline builder, every other one by the document builder.
enum class TqUserEditBuildError : std::int32_t {
    None = 0,
    InvalidDocumentId = 1,
    InvalidRevision = 2,
    InvalidOperationSequence = 3,
    BindingCountMismatch = 4,
    MoldCountMismatch = 5,
    InvalidArmReference = 6,
    InvalidRequestedMoldReference = 7,
    DuplicateRequestedMoldReference = 8,
    BaselineRiserNotLicensed = 9,
    RequestedAuthorityMissing = 10,
    EmptyEditInstanceId = 11,
    DuplicateEditInstanceId = 12,
    EmptyMoldTypeId = 13,
    InvalidRequestOrdinal = 14,
    DuplicateMoldTypeOrdinal = 15,
    DuplicatePhysicalInstanceId = 16,
    NonFiniteMoldWeight = 17,
    InvalidMoldWeight = 18,
    NonFiniteArmMaximumLoad = 19,
    InvalidArmMaximumLoad = 20,
    PlacedRectRepresentationsMismatch = 21,
    InvalidSpiderTopology = 22,
    LayoutArmGeometryMismatch = 23,
    ActiveRiserMismatch = 24,
    InvalidLayoutIndex = 25,
    DuplicateLayoutIndex = 26,
    PlacedCountMismatch = 27,
    IncompleteLayoutPartition = 28,
    CandidateAuthorityMissing = 29,
    CandidateHeadingNotLicensed = 30,
    InvalidUnplacedReasonOverride = 31,
    CanonicalizationFailed = 32,
};

// Binding i belongs to target mold i and to index i of the layout result's index space.
struct TqUserEditBuildInput {
    std::string documentId;  // must not be empty
    std::int32_t revision = 0;
    std::int32_t operationSequence = 0;
    bool qSingleSpider = false;  // must agree with the arm
    std::vector<TqUserEditInstanceBinding> runtimeBindings;
    std::vector<TqUserEditUnplacedReason> unplacedReasons;  // empty, or one override per binding
};

// A refused build leaves the document in its default state.
struct TqUserEditBuildResult {
    TqUserEditDocument document;
    TqUserEditBuildError error = TqUserEditBuildError::None;
    std::int32_t bindingIndex = -1;  // -1 when the error concerns no single binding
    std::int32_t layoutIndex = -1;   // -1 when no index of the layout result is at fault
};

// "unknown" for a value outside the table.
std::string_view gTqUserEditBuildErrorKey(TqUserEditBuildError error);

// The molds are the target molds in binding order; the arm is the one the layout was solved
// on (an offset arm with its selected riser set); the rules are the profile it was solved under.
TqUserEditBuildResult gBuildTqUserEditDocument(const TqUserEditBuildInput& input, const TqLayoutResult& layout,
                                               const std::vector<TqMold>& molds, const TqArmSpec& arm,
                                               const TqLayoutRuleProfile& rules);

// Which geometry judges the mold under the oracle: native for a mold without an asset, the
// asset or its generated shape otherwise; all four texts empty for an empty oracle or an asset
// that is not usable.
TqUserEditGeometryAuthority gTqUserEditMoldGeometryAuthority(const TqMold& mold, std::string_view oracleVersion);

}  // namespace zarncli
