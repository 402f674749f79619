#pragma once
// The built-in verification suite of mold-copy removal in manual schedule edits: an edit that
// needs a copy takes it where it idles and plans its removal there (noted "EDIT_COPY_REMOVED",
// yellow), a plant that changes plates only at a shift's start is warned of that removal, a copy
// still inside the transfer lag or still mounted refuses the edit, a stored plan holding a shot
// without its copy stays editable, and an opening with take-off gives a run its copy where a
// removal can and takes off what no removal helps. The sections read "s84_ringless_stored.json",
// "k1c2_transfer_circular.json" and "k1b4_preview_exposure.json" of the default schedule case
// library and change only their own copies.
//
// One record per section, named "HP-5 " and the section's title, in a fixed order, through the
// runner's frame of titled sections.
#include <vector>

#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleCopyRemovalTests();

}  // namespace zarncli
