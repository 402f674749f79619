#include "layout/edit/user_edit_build.h"

#include <array>

namespace zarncli {

namespace {

constexpr std::array<std::string_view, 33> kBuildErrorKeys = {
    "none",
    "invalid_document_id",
    "invalid_revision",
    "invalid_operation_sequence",
    "binding_count_mismatch",
    "mold_count_mismatch",
    "invalid_arm_reference",
    "invalid_requested_mold_reference",
    "duplicate_requested_mold_reference",
    "baseline_riser_not_licensed",
    "requested_authority_missing",
    "empty_edit_instance_id",
    "duplicate_edit_instance_id",
    "empty_mold_type_id",
    "invalid_request_ordinal",
    "duplicate_mold_type_ordinal",
    "duplicate_physical_instance_id",
    "non_finite_mold_weight",
    "invalid_mold_weight",
    "non_finite_arm_maximum_load",
    "invalid_arm_maximum_load",
    "placed_rect_representations_mismatch",
    "invalid_spider_topology",
    "layout_arm_geometry_mismatch",
    "active_riser_mismatch",
    "invalid_layout_index",
    "duplicate_layout_index",
    "placed_count_mismatch",
    "incomplete_layout_partition",
    "candidate_authority_missing",
    "candidate_heading_not_licensed",
    "invalid_unplaced_reason_override",
    "canonicalization_failed",
};

}  // namespace

std::string_view gTqUserEditBuildErrorKey(TqUserEditBuildError error) {
    // Negative values wrap to large ones and fall outside the table with the rest.
    const auto value = static_cast<std::uint32_t>(error);
    return value < kBuildErrorKeys.size() ? kBuildErrorKeys[value] : "unknown";
}

}  // namespace zarncli
