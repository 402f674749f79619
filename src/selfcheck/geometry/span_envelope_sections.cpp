/*
 * Feeds chosen mask heights, distance errors and sphere radii to the envelope evaluations and
 * compares the verdicts with the expected ones. Both sections judge through the same pair of
 * predicates. The first moves the two voxel levels separately; the second walks two tables, so a
 * further case is a further row.
 */
#include "selfcheck/geometry/span_envelope_sections.h"

#include <cstdint>
#include <string>
#include <vector>

#include "selfcheck/geometry/arm_envelope_evaluations.h"

namespace zarncli {

namespace {

bool qAccepted(const TqGeometryEvaluation& e) { return e.qCustomFeasible && e.envelopeConflictCount == 0; }
// Not the negation of qAccepted: an infeasible result with no conflict or with two satisfies
// neither, and so fails whichever verdict was expected.
bool qRejected(const TqGeometryEvaluation& e) { return !e.qCustomFeasible && e.envelopeConflictCount == 1; }

}  // namespace

TqCliLayoutTestResult gSpiderTopTrimSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"the span envelope rejects a mask below the Offset Arm spider top";
    std::vector<std::wstring>& errors = result.errors;
    const TqLayoutRuleProfile& rules = run.defaultRuleProfile;

    const TqGeometryEvaluation resting = gSpiderTopMaskEvaluation(rules, 0, 0);
    const TqGeometryEvaluation hanging = gSpiderTopMaskEvaluation(rules, -1, -1);
    const TqGeometryEvaluation hidden = gSpiderTopMaskEvaluation(rules, 0, -1);
    if (!qAccepted(resting) || resting.geometryEnvelopeChecks != 1) {
        errors.push_back(L"a mask resting on the spider top was rejected");
    }
    // The masks alone have to settle this rejection, hence the demand that no mesh check was spent
    // on it.
    if (!qRejected(hanging) || hanging.geometryMeshChecks != 0) {
        errors.push_back(L"a mask hanging below the spider top passed the bottom trim");
    }
    if (!qRejected(hidden)) errors.push_back(L"an acceptance grid below the trim hid behind the search grid");

    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gDeviationErosionSection(TqGeometryContractRun& run) {
    TqCliLayoutTestResult result;
    result.title = L"the envelope erodes by the recorded surface deviation";
    std::vector<std::wstring>& errors = result.errors;
    const TqLayoutRuleProfile& rules = run.defaultRuleProfile;

    // Origins 1 and 2 raise the 50 mm search grid by 50 mm and the 30 mm refine grid by 60 mm.
    const struct {
        std::int32_t searchOriginY;
        std::int32_t refineOriginY;
        double distanceErrorMm;
        bool qAccepted;
        const wchar_t* failure;
    } spiderTop[] = {
        {0, 0, 30, false, L"a mask resting on the spider top escaped its declared deviation"},
        {1, 2, 30, true, L"a mask raised beyond its deviation was still rejected"},
        {1, 2, 60, true, L"a mask resting exactly at its allowance was rejected"},
        {1, 2, 70, false, L"a mask short of its allowance above the trim was accepted"},
    };
    // In the third row the refine grid sits at 60 mm, equal to the allowance, while the search
    // grid sits at only 50 mm. Acceptance is still expected, so a search level that falls short
    // must not reject by itself. With 70 mm the refine grid is short too.
    for (const auto& row : spiderTop) {
        const TqGeometryEvaluation e =
            gSpiderTopAllowanceEvaluation(rules, row.searchOriginY, row.refineOriginY, row.distanceErrorMm);
        // The field holds the expected verdict; the function of the same name judges the
        // evaluation.
        if (!(row.qAccepted ? qAccepted(e) : qRejected(e))) errors.push_back(row.failure);
    }

    const struct {
        double radiusMm;
        double distanceErrorMm;
        bool qAccepted;
        const wchar_t* failure;
    } sphere[] = {
        {160, 0, true, L"the zero-allowance sphere control was rejected"},
        {160, 30, false, L"a mask short of its allowance inside the sphere was accepted"},
        {200, 30, true, L"a mask clear of its allowance inside the sphere was rejected"},
    };
    // An allowance of 30 mm leaves 130 mm of the 160 mm radius and 170 mm of the 200 mm one.
    for (const auto& row : sphere) {
        const TqGeometryEvaluation e = gSphereAllowanceEvaluation(rules, row.radiusMm, row.distanceErrorMm);
        if (!(row.qAccepted ? qAccepted(e) : qRejected(e))) errors.push_back(row.failure);
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
