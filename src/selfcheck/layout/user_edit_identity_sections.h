#pragma once
// The identity sections of the user-edit contract suite: what the fixture document must hold
// (its identity, instances in edit-id order, a placed copy that became an authoritative
// candidate with the layout's exact pose, a staged copy with its reason, the whole authority
// context), which inputs it must follow and which not, and the build errors with which the
// engine refuses broken instance identities and ambiguous layout ownership. Each section owns
// one record and goes on after a failed check; nothing is caught.
#include "factory/layout_result.h"
#include "layout/edit/user_edit_build.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "edit document preserves stable identity and exact placed/staged ownership". Builds `base`
// from `input` and `layout` first; the later sections read it. A refused base ends the section
// with the one text "valid fixture was rejected".
TqCliLayoutTestResult gUserEditStableIdentitySection(const TqUserEditBuildInput& input, const TqLayoutResult& layout,
                                                     TqUserEditBuildResult& base);

// "edit document rejects incomplete and duplicate instance identities", on copies of `input`.
TqCliLayoutTestResult gUserEditIdentityRefusalSection(const TqUserEditBuildInput& input, const TqLayoutResult& layout);

// "edit document fails closed on ambiguous or incomplete result ownership", on copies of
// `layout`, the fixture molds and the fixture arm.
TqCliLayoutTestResult gUserEditOwnershipRefusalSection(const TqUserEditBuildInput& input,
                                                       const TqLayoutResult& layout);

}  // namespace zarncli
