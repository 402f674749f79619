#include "layout/edit/user_edit_prepare.h"

#include <array>

namespace zarncli {

namespace {

constexpr std::array<std::string_view, 31> kTransactionErrorKeys = {
    "none",
    "target_mold_count_mismatch",
    "target_factory_index_count_mismatch",
    "invalid_target_factory_index",
    "duplicate_target_factory_index",
    "base_document_invalid",
    "base_document_stale",
    "baseline_document_missing",
    "baseline_document_invalid",
    "baseline_document_stale",
    "requested_authority_missing",
    "invalid_operation_kind",
    "empty_operation_instance_id",
    "unexpected_operation_instance_id",
    "operation_instance_not_found",
    "invalid_state_transition",
    "unexpected_place_pose",
    "missing_place_pose",
    "unexpected_arrangement",
    "missing_arrangement",
    "arrangement_partition_mismatch",
    "invalid_place_side",
    "pose_coordinate_out_of_range",
    "place_heading_not_licensed",
    "place_footprint_unavailable",
    "revision_overflow",
    "operation_sequence_overflow",
    "document_rebuild_failed",
    "proposal_canonicalization_failed",
    "proposal_fingerprint_mismatch",
    "strict_assessment_rejected",
};

}  // namespace

std::string_view gTqUserEditTransactionErrorKey(TqUserEditTransactionError error) {
    // Negative values wrap to large ones and fall outside the table with the rest.
    const auto value = static_cast<std::uint32_t>(error);
    return value < kTransactionErrorKeys.size() ? kTransactionErrorKeys[value] : "unknown";
}

}  // namespace zarncli
