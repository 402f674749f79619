#pragma once
// The two suites that pin the length contract at every edge of the engine: the contract suite
// checks exact conversions of chosen texts, the texts written for them, and that every length
// of the supported range survives a round trip through its own millimetre and inch text; the
// guard suite checks that over-range values, exponent notation, excess precision and a length
// given under both its millimetre and its inch key are refused while the single-key forms still
// read. Neither takes input, touches a file or changes process-wide state.
#include <cstdint>
#include <vector>

#include "foundation/length_text.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// Seven records: six chosen conversions, then the round trip across the supported range.
std::vector<TqCliLayoutTestResult> gLengthContractTests();

// Three records: over-range values, exponent and excess-precision texts, dual-unit keys.
std::vector<TqCliLayoutTestResult> gLengthGuardTests();

// Writes the value as length text in the unit and reads it back; on any difference appends
// "value <v> did not round-trip as <mm|in> text <text>" to the record and answers false.
bool qLengthRoundTrip(TqCliLayoutTestResult& result, std::int64_t micrometres, TqLengthUnit unit);

}  // namespace zarncli
