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

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleTransferTests();

// One section: its title without the "K1c-2 " prefix, and its body, which appends one line per
// failed check to the list it is given.
struct TqTransferTestSection {
    const wchar_t* title;
    void (*run)(TqCliErrorList& errors);
};

// The frame of the suite over any table of sections, in table order.
std::vector<TqCliScheduleTestResult> gRunTransferTestSections(const std::vector<TqTransferTestSection>& sections);

}  // namespace zarncli
