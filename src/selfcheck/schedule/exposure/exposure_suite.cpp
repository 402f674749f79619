/*
 * Binds the seven section bodies to their titles and passes them to the shared section runner,
 * whose results it returns unchanged.
 */
#include "selfcheck/schedule/exposure/exposure_suite.h"

#include "selfcheck/schedule/exposure/exposure_sections.h"
#include "selfcheck/schedule/runner/schedule_test_sections.h"

namespace zarncli {

std::vector<TqCliScheduleTestResult> gScheduleExposureTests() {
    // The table fixes the order of the sections. The prefix ends in a blank because the title
    // follows it directly. A new section needs a declaration in exposure_sections.h and a row
    // here.
    return gRunScheduleRecordSections(
        L"K1b-4 ",
        {
            {L"mounted lineages reproduce the three refusal emulations", oExposureTestEmulationsSection},
            {L"applied one-slot candidates alone cross the handoff", oExposureTestOneSlotSection},
            {L"each member maximum and practiced standing", oExposureTestMemberMaximaSection},
            {L"stopped counterfactual cannot win with zero entries", oExposureTestCounterfactualSection},
            {L"unknown opening and partial observations preserve carry", oExposureTestUnknownOpeningSection},
            {L"mixed opening follows candidate job order", oExposureTestOpeningJobOrderSection},
            {L"retained-copy fixture reaches its two measured readings", oExposureTestRetainedCopySection},
        });
}

}  // namespace zarncli
