#pragma once
// The titles of the schedule exposure suite, in its order, as its adapter and the whole run
// expect them. The first section's name carries, after kSegmentFormMark, the form of its
// segments: one per bounded cycle of each emulation case, the cases in their order and each
// beginning with its cycle 1.
#include <string>
#include <vector>

#include "support/schedule_test_titles_marks.h"

namespace zarntest {

// The segments of one emulation case: its cycle 1, then any further cycles.
inline std::wstring gExposureEmulationSegments(const std::wstring& caseName) {
    const std::wstring counts = L" readings=[0-9]+ refusals=[0-9]+";
    return caseName + L" cycle=1" + counts + L"(; " + caseName + L" cycle=[0-9]+" + counts + L")*";
}

inline const std::vector<std::wstring> kExposureSuiteTitles = {
    std::wstring(L"K1b-4 mounted lineages reproduce the three refusal emulations") + kSegmentFormMark +
        gExposureEmulationSegments(L"k1b4_exposure_all") + L"; " + gExposureEmulationSegments(L"k1b4_exposure_one_arm") +
        L"; " + gExposureEmulationSegments(L"k1b4_exposure_hot"),
    L"K1b-4 applied one-slot candidates alone cross the handoff",
    L"K1b-4 each member maximum and practiced standing",
    L"K1b-4 stopped counterfactual cannot win with zero entries",
    L"K1b-4 unknown opening and partial observations preserve carry",
    L"K1b-4 mixed opening follows candidate job order",
    L"K1b-4 retained-copy fixture reaches its two measured readings",
};

}  // namespace zarntest
