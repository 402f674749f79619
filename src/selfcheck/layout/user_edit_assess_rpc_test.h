#pragma once
// The worked example of layout.editAssess: solves the two-copy edit-assess case and sends
// edit-assessment frames built from the solved layout, judging each answer line as text. It
// covers the solver-baseline answer (schemas, Bound status, the engine-derived authority of a
// native mold, canonical instance order), authority baselines (staged provenance, the bounds of
// the operation sequence, a None reason refused), baselines that contradict the case (arm
// geometry, rectangle extents, end state) or the builder's inputs (a doubled target, a missing
// asset), the version document and the dispatcher route. Only the fixture solve, one parse
// check and the operation-sequence calls catch; anything else leaves the test.
#include <array>
#include <string_view>

#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// What the solver-baseline answer must carry, in the order the failures are reported.
inline constexpr std::array<std::string_view, 15> kEditAssessSolverBaselineFragments = {
    R"("schema":"zarn.layout.edit-assessment.v1")",
    R"("schema":"zarn.layout.edit-document.v2")",
    R"("revision":0,"operationSequence":0)",
    R"("scope":"IdentityAndAuthority")",
    R"("status":"Bound")",
    R"("authorityCompleteness":"Complete")",
    R"("unresolvedStagedAuthorityCount":0)",
    R"("strictStatus":"NotAssessed")",
    R"("completeStrictAssessment":false)",
    R"("layoutProjection":{"schema":"zarn.layout.result.v3")",
    R"("armType":"Straight")",
    R"("circleFootprint":false)",
    R"("manualAngleCapability":"AnalyticMilliDegree")",
    R"("manualAngleResolutionMilliDeg":1)",
    R"("requireEnvelope":true)",
};

// The authority the engine derives for the case's native box mold, which the client never sends.
inline constexpr std::string_view kEditAssessNativeAuthorityFragment =
    R"("geometryAuthority":{"kind":"native","identity":"rectangle","revision":"zarn.native-catalogue-shape.v1",)"
    R"("oracleVersion":"zarn.geometry.oracle.v2"})";
// copy-b's whole binding in the member order of an instance, up to its geometry authority.
inline constexpr std::string_view kEditAssessCopyBProvenanceFragment =
    R"("editInstanceId":"copy-b","moldTypeId":"mold-a","moldInstanceId":"physical-b","requestOrdinal":2,)"
    R"("geometryAuthority":)";

// "layout.editAssess binds fixed-v3 baselines authoritatively".
TqCliLayoutTestResult gUserEditAssessRpcTest();

}  // namespace zarncli
