#pragma once
// The titles of the schedule timeline suite, in its order, as its adapter and the whole run
// expect them.
#include <string>
#include <vector>

namespace zarntest {

inline const std::vector<std::wstring> kTimelineSuiteTitles = {
    L"M2c cold six-shot day, real pre-roll and reconciliation corruption",
    L"M2c balanced warm pipeline",
    L"M2c unbalanced warm pipeline and overexposure",
    L"M2c two ovens, visible suffix and maximum conflict",
    L"M2c opening-only work and terminal demold",
    L"M2c dense interior empty passes retain mounts",
    L"M2c drained carry, closed date, observation precedence and mounted-only allocation",
    L"M2c calendar origins, skipped date and signed 64-bit offset",
    L"M2c unknown service prefix clips concurrent heat; zero-target progress",
};

}  // namespace zarntest
