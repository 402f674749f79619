#pragma once
// The solver baseline: the user-edit document of a layout exactly as the solver produced it
// for a layout request, before any manual edit. Unlike the plain builder it derives the arm and
// the target molds from the factory and the request, takes the riser the solver chose (which
// the arm must license), and demands a complete geometry authority of every target mold.
#include <cstdint>
#include <string>
#include <vector>

#include "factory/factory.h"
#include "factory/layout_request.h"
#include "factory/layout_result.h"
#include "layout/edit/user_edit_build.h"
#include "layout_state/solver_settings.h"

namespace zarncli {

// The bindings are the client's, one per target mold in target order; the overrides are empty
// or one per binding. The document's revision and operation sequence are both operationSequence.
TqUserEditBuildResult gBuildTqUserEditSolverBaselineDocument(
    const std::string& documentId, const std::vector<TqUserEditInstanceBinding>& runtimeBindings,
    const TqLayoutResult& layout, const TqFactory& factory, const TqLayoutRequest& request,
    const TqLayoutRuleProfile& rules, const std::vector<TqUserEditUnplacedReason>& unplacedReasons,
    std::int32_t operationSequence);

}  // namespace zarncli
