#include "layout/edit/user_edit_recovery.h"

#include <array>

namespace zarncli {

namespace {

constexpr std::array<std::string_view, 12> kRecoveryErrorKeys = {
    "none",
    "target_mold_count_mismatch",
    "target_factory_index_count_mismatch",
    "invalid_target_factory_index",
    "duplicate_target_factory_index",
    "baseline_document_invalid",
    "baseline_document_stale",
    "baseline_strict_assessment_invalid",
    "current_document_invalid",
    "current_document_stale",
    "requested_authority_missing",
    "document_rebuild_failed",
};

}  // namespace

std::string_view gTqUserEditRecoveryErrorKey(TqUserEditRecoveryError error) {
    // Negative values wrap to large ones and fall outside the table with the rest.
    const auto value = static_cast<std::uint32_t>(error);
    return value < kRecoveryErrorKeys.size() ? kRecoveryErrorKeys[value] : "unknown";
}

}  // namespace zarncli
