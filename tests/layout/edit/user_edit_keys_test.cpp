// The error and violation keys are texts clients match on: each table is checked at its ends,
// at values where an entry left out or doubled would shift every later key, and outside.
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "layout/edit/user_edit_build.h"
#include "layout/edit/user_edit_prepare.h"
#include "layout/edit/user_edit_recovery.h"
#include "layout/edit/user_edit_strict.h"

namespace zarncli {
namespace user_edit_keys_test {
namespace {

struct TqKeyCase {
    const char* table;
    std::int64_t value;
    std::string_view key;
};

std::string_view gKeyOf(std::string_view table, std::int64_t value) {
    if (table == "build") return gTqUserEditBuildErrorKey(static_cast<TqUserEditBuildError>(value));
    if (table == "transaction") return gTqUserEditTransactionErrorKey(static_cast<TqUserEditTransactionError>(value));
    if (table == "recovery") return gTqUserEditRecoveryErrorKey(static_cast<TqUserEditRecoveryError>(value));
    return gTqUserEditViolationCodeKey(static_cast<TqUserEditViolationCode>(value));
}

TEST(UserEditKeys, TablesGiveTheirKeysAndUnknownOutside) {
    const TqKeyCase cases[] = {
        {"build", 0, "none"},
        {"build", 6, "invalid_arm_reference"},
        {"build", 10, "requested_authority_missing"},
        {"build", 11, "empty_edit_instance_id"},
        {"build", 21, "placed_rect_representations_mismatch"},
        {"build", 32, "canonicalization_failed"},
        {"build", 33, "unknown"},
        {"build", -1, "unknown"},
        {"transaction", 0, "none"},
        {"transaction", 10, "requested_authority_missing"},
        {"transaction", 20, "arrangement_partition_mismatch"},
        {"transaction", 30, "strict_assessment_rejected"},
        {"transaction", 31, "unknown"},
        {"transaction", -1, "unknown"},
        {"recovery", 0, "none"},
        {"recovery", 7, "baseline_strict_assessment_invalid"},
        {"recovery", 11, "document_rebuild_failed"},
        {"recovery", 12, "unknown"},
        {"recovery", -1, "unknown"},
        {"violation", 0, "unknown"},
        {"violation", 1, "spider_boundary"},
        {"violation", 6, "conservative_clearance_not_certified"},
        {"violation", 8, "arm_maximum_load"},
        {"violation", 9, "unknown"},
        {"violation", 255, "unknown"},
    };
    for (const TqKeyCase& c : cases) EXPECT_EQ(gKeyOf(c.table, c.value), c.key) << c.table << " " << c.value;
}

}  // namespace
}  // namespace user_edit_keys_test
}  // namespace zarncli
