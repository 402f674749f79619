#pragma once
// The authority sections of the user-edit contract suite, over the base document that the
// stable identity section built. The context section edits copies of the base field by field
// and rebuilds the document from changed engine inputs: every mold, arm, rule and solve input
// must move the authority-context and document fingerprints (and only the staged asset's
// revision the geometry-authority one), stale stored hashes must be refused and values that
// contradict the arm must fail closed. The fingerprint section pins what each of the three
// fingerprints covers: not the instance order, the revision only in the document fingerprint,
// the pose angle in the authority fingerprint but not the position. A refused base ends each
// section at its gate with one text; nothing is caught.
#include <string>

#include "factory/layout_result.h"
#include "layout/edit/user_edit_build.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "edit authority context binds every mold, arm, rule, and solve input". `input` and `layout`
// are the fixtures the base was built from; the rebuilt documents change copies of them.
TqCliLayoutTestResult gUserEditAuthorityContextSection(const TqUserEditBuildResult& base,
                                                       const TqUserEditBuildInput& input,
                                                       const TqLayoutResult& layout);

// "edit document fingerprints are canonical and bind authority, revision and pose".
TqCliLayoutTestResult gUserEditFingerprintSection(const TqUserEditBuildResult& base, const TqUserEditBuildInput& input,
                                                  const TqLayoutResult& layout);

// The check of one changed context value on a copy of the base document that still stores the
// base's fingerprints: its context fingerprint must move (else "<label> did not change context
// authority"), its document fingerprint must then be refused (else "<label> was accepted with a
// stale context hash"), and with the new context fingerprint stored the document fingerprint
// must be a new one (else "<label> did not bind the document hash"). At most one text.
void oExpectUserEditContextAuthorityChange(const TqUserEditDocument& base, TqCliLayoutTestResult& record,
                                           TqUserEditDocument changed, const std::wstring& label);

// A build without error whose authority-context and document fingerprints both differ from
// the base's stored ones.
bool qUserEditContextAndDocumentChanged(const TqUserEditDocument& base, const TqUserEditBuildResult& result);

}  // namespace zarncli
