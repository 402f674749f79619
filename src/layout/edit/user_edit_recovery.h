#pragma once
// Taking a client's current user-edit document back into use: the solver baseline it started
// from must be an unedited baseline for the request whose layout passes the strict assessment
// cleanly, and the current document must be intact and belong to that baseline. The answer is
// the current document as the engine rebuilds it, with its layout and strict assessment;
// nothing is applied or changed.
#include <cstdint>
#include <string_view>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/layout_result.h"
#include "factory/mold.h"
#include "layout/edit/user_edit_build.h"
#include "layout/edit/user_edit_document.h"
#include "layout/edit/user_edit_strict.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

// The first five fields mean what the fields of the same names of a transaction input mean.
struct TqUserEditRecoveryInput {
    std::vector<TqMold> targetMolds;
    std::vector<std::int32_t> targetFactoryIndexes;
    TqArmSpec arm;
    TqLayoutRuleProfile rules;
    std::vector<TqUserEditInstanceBinding> runtimeBindings;
    TqUserEditDocument baselineDocument;
    TqUserEditDocument document;  // the current document
};

// The numbers are part of the answers clients read, so they never change.
enum class TqUserEditRecoveryError : std::int32_t {
    None = 0,
    TargetMoldCountMismatch = 1,
    TargetFactoryIndexCountMismatch = 2,
    InvalidTargetFactoryIndex = 3,
    DuplicateTargetFactoryIndex = 4,
    BaselineDocumentInvalid = 5,
    BaselineDocumentStale = 6,
    BaselineStrictAssessmentInvalid = 7,
    CurrentDocumentInvalid = 8,
    CurrentDocumentStale = 9,
    RequestedAuthorityMissing = 10,
    DocumentRebuildFailed = 11,
};

// A refusal leaves the document, the layout and the assessment at their defaults.
struct TqUserEditRecoveryResult {
    TqUserEditRecoveryError recoveryError = TqUserEditRecoveryError::None;
    TqUserEditBuildError documentBuildError = TqUserEditBuildError::None;
    std::int32_t targetIndex = -1;
    TqUserEditDocument document;
    TqLayoutResult layoutProjection;
    TqUserEditStrictAssessment strictAssessment;
};

TqUserEditRecoveryResult gTqUserEditRecoverCurrentDocument(const TqUserEditRecoveryInput& input);

// "unknown" for a value outside the table.
std::string_view gTqUserEditRecoveryErrorKey(TqUserEditRecoveryError error);

}  // namespace zarncli
