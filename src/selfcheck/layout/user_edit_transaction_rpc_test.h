#pragma once
// The worked example of layout.editPreview, layout.editApply and layout.editRecover: solves a
// two-copy straight-arm case, binds its solver baseline through layout.editAssess and then drives
// the edit methods with request frames built from the answers before them (a set-aside previewed
// and applied under its proposal fingerprint, the solver baseline restored, the applied document
// recovered, a copy placed again, an overlap rejected or kept as an armed warning, stale
// fingerprints, cases and poses refused, the version document and the dispatcher routes). An
// offset arm whose layout selects its riser repeats assess, preview, apply and recovery, and a
// document claiming a riser the arm lacks is refused. Only the two fixture solves catch.
#include <array>
#include <string_view>

#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// What the set-aside preview must carry.
inline constexpr std::array<std::string_view, 7> kEditPreviewNeedles = {
    R"("schema":"zarn.layout.edit-transaction.v1")",
    R"("phase":"Preview")",
    R"("status":"Accepted")",
    R"("revision":1,"operationSequence":1)",
    R"("strictAssessment":{"status":"Valid")",
    R"("layoutProjection":{"schema":"zarn.layout.result.v3")",
    R"("unplacedReason":"UserSetAside")",
};
// What the recovery of the applied set-aside must carry.
inline constexpr std::array<std::string_view, 6> kEditRecoveryNeedles = {
    R"("schema":"zarn.layout.edit-recovery.v1")",
    R"("status":"Validated")",
    R"("revision":1,"operationSequence":1)",
    R"("strictAssessment":{"status":"Valid")",
    R"("layoutProjection":{"schema":"zarn.layout.result.v3")",
    R"("unplacedReason":"UserSetAside")",
};

// "layout.editPreview and layout.editApply recompute one fixed-v3 proposal".
TqCliLayoutTestResult gUserEditTransactionRpcTest();

}  // namespace zarncli
