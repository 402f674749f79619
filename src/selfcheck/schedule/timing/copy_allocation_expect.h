#pragma once
// A mold-copy allocation held against the "copyAllocation" block of a schedule case file: its
// overall status and findings, totals over groups of carrier days ("scopes", each also written
// as one line to standard output), exact carrier days with all their shots, and single shots
// picked by their source cycle. Members are found at the first occurrence of their key in the
// block's text, so the block writes its own "status" and "diagnostics" before "scopes" and any
// top-level "carrierDays" array before the scopes' integer totals of that name.
#include <string_view>

#include "devtools/expect_checks.h"
#include "scheduler/plans/copy_allocation_records.h"

namespace zarncli {

// One line per difference; the required arrays ("diagnostics", the copy lists, "shots",
// "blockedCopies") throw the scanners' errors when missing, with the lines so far kept.
void oExpectCopyAllocation(const TzCopyAllocation& allocation, std::string_view copyAllocation, TqCliErrorList& errors);

}  // namespace zarncli
