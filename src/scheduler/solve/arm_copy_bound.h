#pragma once
// The most copies of one mold that any layout of an arm can hold, known from sizes alone. The
// layout solver lays out a mold without a usable geometry asset as its footprint, keeps every
// footprint inside the spider's fit circle, which is never wider than the arm's largest
// declared diameter, keeps the footprints of one spider apart, and has at most two spiders. A
// count above this bound therefore never fits whole, and the searches that ask the layout
// solver count after count for the most copies that fit start there instead of at the copies a
// mold has.
#include <cstdint>
#include <optional>

#include "factory/arm_specs.h"
#include "factory/mold.h"

// None when the sizes bound nothing: a mold whose geometry asset the solver uses (its copies
// may nest closer than their footprints), a footprint or an arm without a size.
std::optional<std::int32_t> gArmCopyBound(const TqArmSpec& armSpec, const TqMold& mold);
