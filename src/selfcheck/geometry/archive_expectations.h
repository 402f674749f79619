#pragma once
// Expectations that a geometry archive is refused, written onto a section's record, and the
// analytic descriptor of a generated shape at the twelve catalogue headings. A refusal is a
// standard exception from the archive reader; anything else that is thrown passes through.
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/analytic_descriptor.h"
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// Builds the synthetic box archive (solid masks, revision, schema "zarn.geometry.asset.v3") with
// the given manifest validation member and loads it; appends the failure text only when the
// archive loads. A standard exception while building or loading is the expected refusal.
void oExpectGeometryValidationRefused(TqCliLayoutTestResult& record, const std::string& validationJson,
                                      const std::wstring& failureText);

// Loads the bytes. When they load, appends the failure text. When the reader's standard
// exception carries the fragment (a plain, case-sensitive byte substring; the empty fragment is
// in every message), appends nothing; otherwise appends the failure text followed by
// " (wrong diagnostic: ", the message widened from UTF-8, and ")".
void oExpectGeometryPackageLoadError(TqCliLayoutTestResult& record, const std::vector<std::uint8_t>& bytes,
                                     const std::string& fragment, const std::wstring& failureText);

// The descriptor of the definition under its own id and digest, headings 0, 30 ... 330 degrees.
TqAnalyticShapeDescriptor gTwelveHeadingAnalyticDescriptor(const TqShapeDefinition& definition);

}  // namespace zarncli
