#pragma once
// Adding up the layout profile: geometry counters that saturate and report an overflow by a
// flag instead of failing, counters that simply wrap, and the merge of one profile's geometry
// part into another. Stages count through the per-thread profile pointer, and only while a
// profile is installed.
#include <cstdint>

#include "factory/layout_result.h"

namespace tqlayout {

// Adds `amount` to a geometry counter, clamping the sum to 0..2147483647; a sum outside that
// range sets `qOverflow`.
void oAddSaturating(std::int32_t& counter, std::int64_t amount, bool& qOverflow);

// The sum modulo 2^32, read back as a signed counter; never an overflow in the language sense.
std::int32_t gWrappingSum(std::int32_t a, std::int32_t b);

// Adds the geometry part of `other` into `profile`: the asset-load and check counters and the
// candidate and deadline counters wrap, the peak cache size takes the larger value, every
// other geometry counter saturates, the overflow flag joins `other`'s, and the timings add.
// The search counters, the shape-search block, the budget and the elapsed time stay.
void oAccumulateTqGeometryProfile(TqLayoutProfile& profile, const TqLayoutProfile& other);

// Adds one to a counter of the installed profile; nothing when none is installed.
void oCountInLayoutProfile(std::int32_t TqLayoutProfile::*counter);

}  // namespace tqlayout
