#pragma once
// Where the physical mold copies are, as the floor reported them in the production log's
// mold-copies lines: the applied sightings in moment order, each dated to the first machine day
// of its machine that starts at or after it, and the last known place of every copy.
#include "scheduler/plans/copy_facts.h"

struct TzProblem;

// Reads the problem's mold manager, production log and machine-day configurations and changes
// nothing. Lines on a carrier that no machine day declares and ids that no mold record carries
// are passed over without a word.
TzMoldCopyLocations gResolveMoldCopyLocations(const TzProblem& problem);
