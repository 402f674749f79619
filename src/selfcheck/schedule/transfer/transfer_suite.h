#pragma once
// The built-in verification suite of crew releases and mold-copy transfers: a crew release as
// an ownership event at the owner's origin, which releases may be executed, what a reopened
// stored plan keeps of persisted crew decisions, carried owners on a later date, machines that
// stop at once, the frontier of incoming operations, copies used twice, rollbacks after a
// refused cycle, predecessor admissions and the precedence of transfer minutes. The sections
// read the "k1c2_transfer_" files of the default schedule case library, change their own copies
// in memory and call the production operations directly.
//
// One record per section, named "K1c-2 " and the section's title, in a fixed order. A failed
// check is one line of its record and the section goes on; a standard exception ends the section
// and its text becomes the record's last line, after the lines of the checks made before it.
// Anything thrown that is not a standard exception leaves the suite.
#include <vector>

#include "devtools/expect_checks.h"
#include "selfcheck/schedule/runner/schedule_test_result.h"
#include "selfcheck/schedule/runner/schedule_test_sections.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleTransferTests();

// One section: its title without the "K1c-2 " prefix, and its body.
using TqTransferTestSection = TqScheduleTestSection;

// The frame of the suite over any table of sections, in table order.
inline std::vector<TqCliScheduleTestResult> gRunTransferTestSections(const std::vector<TqTransferTestSection>& sections) {
    return gRunScheduleTestSections(L"K1c-2 ", sections);
}

}  // namespace zarncli
