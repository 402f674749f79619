#include "layout_state/layout_thread_state.h"

namespace tqlayout {

thread_local const TqShapeProposalPolicy* gpShapeProposalPolicy = nullptr;

}  // namespace tqlayout

thread_local std::uint64_t gLayoutAllocationFailureCount = 0;
