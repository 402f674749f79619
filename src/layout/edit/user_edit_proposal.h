#pragma once
// The proposal fingerprint: one text that binds everything a preview showed — the base
// document's identity, the operation with the permissions armed, the edited document, its
// strict assessment and the canonical bytes of its layout projection — so that an apply, which
// the engine cannot link to its preview otherwise, commits exactly that proposal.
#include <string>
#include <string_view>
#include <vector>

#include "factory/layout_result.h"
#include "layout/edit/user_edit_canonical.h"
#include "layout/edit/user_edit_document.h"
#include "layout/edit/user_edit_operation.h"
#include "layout/edit/user_edit_prepare.h"
#include "layout/edit/user_edit_strict.h"

namespace zarncli {

inline constexpr std::string_view kTqUserEditLayoutProjectionFormSchema = "zarn.user-edit.layout-projection.v1";
inline constexpr std::string_view kTqUserEditProposalFormSchema = "zarn.user-edit.proposal.v1";

// Empty when a document fingerprint or the assessment fingerprint is empty, or a layout metric
// is not finite. The base document is the one rebuilt while the base was prepared.
std::string gTqUserEditProposalFingerprint(const TqUserEditDocument& baseDocument, const TqUserEditOperation& operation,
                                           const TqUserEditPermissions& editingPermissions,
                                           const TqUserEditDocument& editedDocument,
                                           const TqUserEditStrictAssessment& assessment,
                                           const TqLayoutResult& layoutProjection);

// The canonical bytes of a layout projection: its figures, metrics, geometry summary, rect
// lists, unplaced indexes, end placements and diagnostics, without its texts and solver
// counters. Empty when one of its metrics is not finite.
TqUserEditBytes gTqUserEditLayoutProjectionCanonical(const TqLayoutResult& layoutProjection);

// The count, then per rect: mold index, x, y, width, height, angle, circle flag.
void oAppendTqFootprintRectsCanonical(TqUserEditBytes& bytes, const std::vector<TqFootprintRect>& rects);

}  // namespace zarncli
