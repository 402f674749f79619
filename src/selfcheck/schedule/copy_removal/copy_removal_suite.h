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
// One record per section, named "HP-5 " and the section's title, in a fixed order. A failed
// check is one line of its record and the section goes on; a standard exception ends the section
// and its text becomes the record's last line. Anything else thrown leaves the suite.
#include <vector>

#include "devtools/expect_checks.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleCopyRemovalTests();

// One section: its title without the "HP-5 " prefix, and its body, which appends one line per
// failed check to the list it is given.
struct TqCopyRemovalTestSection {
    const wchar_t* title;
    void (*run)(TqCliErrorList& errors);
};

// The frame of the suite over any table of sections, in table order.
std::vector<TqCliScheduleTestResult> gRunCopyRemovalTestSections(const std::vector<TqCopyRemovalTestSection>& sections);

}  // namespace zarncli
