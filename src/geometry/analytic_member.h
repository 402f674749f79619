#pragma once
// The binary archive member "analytic.zshape" of an analytic shape descriptor. The form is
// canonical: one descriptor has exactly one encoding, the decoder accepts only bytes that
// re-encode to themselves, and both ends validate the descriptor.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/analytic_descriptor.h"
#include "geometry/little_endian.h"

namespace zarncli {

inline constexpr const char* kTqAnalyticShapeMember = "analytic.zshape";

// Largest member accepted or written, in bytes (1 MiB).
inline constexpr std::size_t kTqAnalyticShapeMemberMaxBytes = 1048576;

// The member bytes, or an empty vector when the descriptor does not validate or its encoding
// would exceed 1 MiB.
std::vector<std::uint8_t> gEncodeTqAnalyticShapeDescriptor(const TqAnalyticShapeDescriptor& descriptor);

// Decodes and validates a member. On Ok, out holds the decoded descriptor (with its apex
// triangles derived again); on any other code out is left exactly as it was. Never throws
// for bad bytes.
TqAnalyticShapeDiagnostic gDecodeTqAnalyticShapeDescriptor(const std::vector<std::uint8_t>& bytes,
                                                           TqAnalyticShapeDescriptor& out);

}  // namespace zarncli
