#pragma once
// Writing the physical copies that an allocated shot holds back into its arm load, so that the
// schedule views, the stored plans and later allocations all name the same copies. Required
// names are kept as they stand; preferred names survive only when the shot really holds the
// copy; the remaining places take the shot's copies of the right mold in the shot's order.
#include "scheduler/plans/copy_allocation_records.h"
#include "scheduler/solve/schedule_records.h"

// Changes the load's mold quantities in place: names its copies, clears qAnyCopy, and merges
// entries of one mold into the first of them. A mold the shot fell short of without naming
// copies is left as it was.
void oNameLoadCopies(TzArmLoad& load, const TzAllocatedShot& shot);
