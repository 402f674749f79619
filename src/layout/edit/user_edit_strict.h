#pragma once
// The strict assessment of an edited layout: whether the layout projection of a document obeys
// the spider edge, the rotation envelope, the centre dead height, the mold-to-mold clearance
// and the arm's load, proven by the footprint rules for native molds and by the 3D geometry
// evaluation for every other placed mold. Doubtful evidence never passes: it turns into an
// incomplete assessment and a geometry_inconclusive violation. The result carries a
// fingerprint over its canonical bytes that the proposal fingerprint binds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "factory/layout_result.h"
#include "layout/edit/user_edit_document.h"
#include "layout/edit/user_edit_prepare.h"
#include "layout/evaluation/geometry_evaluation.h"

namespace zarncli {

inline constexpr std::string_view kTqUserEditStrictAssessmentFormSchema = "zarn.user-edit.strict-assessment.v1";
// The ledger keeps at most this many entries; the lower bound keeps counting past it.
inline constexpr std::size_t kTqUserEditViolationLedgerCap = 64;

// Any value other than Valid reads "Invalid".
enum class TqUserEditStrictStatus : std::uint8_t { Valid = 1, Invalid = 2 };

// The numbers are part of the canonical bytes and the answers, so they never change.
enum class TqUserEditViolationCode : std::uint8_t {
    SpiderBoundary = 1,
    RotationEnvelope = 2,
    CenterDeadHeight = 3,
    SolidOverlap = 4,
    MinimumClearanceShortfall = 5,
    ConservativeClearanceNotCertified = 6,
    GeometryInconclusive = 7,
    ArmMaximumLoad = 8,
};

struct TqUserEditViolation {
    TqUserEditViolationCode code = TqUserEditViolationCode::SpiderBoundary;
    std::vector<std::string> editInstanceIds;  // ascending by bytes, no duplicates
    std::int32_t evidenceCount = 0;            // how many findings the entry stands for

    bool operator==(const TqUserEditViolation&) const = default;
};

// The default is the assessment of a refused transaction: Invalid and nothing else set.
struct TqUserEditStrictAssessment {
    TqUserEditStrictStatus status = TqUserEditStrictStatus::Invalid;
    bool complete = false;
    bool violationLedgerComplete = false;
    bool minimumClearanceLowerBoundCertified = false;
    std::int64_t minimumClearanceLowerBoundUm = 0;
    std::int32_t violationCountLowerBound = 0;  // saturates at the 32-bit maximum
    double placedWeightKg = 0;
    double maximumLoadWeightKg = 0;
    std::vector<TqUserEditViolation> violations;  // at most kTqUserEditViolationLedgerCap
    std::string assessmentFingerprint;            // empty when the weights are not finite

    bool operator==(const TqUserEditStrictAssessment&) const = default;
};

// "unknown" for a value outside the table.
std::string_view gTqUserEditViolationCodeKey(TqUserEditViolationCode code);

// Judges the layout projection with the geometry evaluation that was recomputed for it.
TqUserEditStrictAssessment gTqUserEditStrictAssessment(const TqUserEditTransactionInput& input,
                                                       const TqLayoutResult& layoutProjection,
                                                       const TqGeometryEvaluation& evaluation);

// Records one finding: an entry with the same code and ids is not counted again; past the cap
// the entry is dropped and the ledger marked incomplete.
void oAddTqUserEditViolation(TqUserEditStrictAssessment& assessment, TqUserEditViolationCode code,
                             std::vector<std::string> editInstanceIds, std::int32_t evidenceCount);

// The binding ids of the mold indexes that lie within the bindings, empty ids left out,
// ascending by bytes without duplicates.
std::vector<std::string> gTqUserEditViolationInstanceIds(const std::vector<TqUserEditInstanceBinding>& bindings,
                                                         const std::vector<std::int32_t>& moldIndexes);

}  // namespace zarncli
