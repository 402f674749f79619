/*
 * Keeps the expected timeline titles as one constant shared by the test sources that include it.
 */
#pragma once
// The titles of the schedule timeline suite, in its order, as its adapter and the whole run
// expect them.
#include <string>
#include <vector>

namespace zarntest {

// Each title needs its comma: adjacent literals join silently, so dropping the one after the
// balanced pipeline would merge it with the unbalanced one and leave 18 entries instead of 19. The
// count check would then fail, and so would the title comparisons from that position on. A title
// that contains a comma or semicolon is still one entry.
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
    L"M2c precondition table and independent diagnostics",
    L"M2c unknown route, failed allocation, unavailable continuation and pre-cooling",
    L"M2c same-machine physical overlap and cross-machine clock note",
    L"M2c shared refresh on stored open, manual empty, all previews and applies",
    L"M2c K1b estimated profiles drain with unverified bounds and a labelled basis",
    L"M2c K1b date resolution and declared-turn validation",
    L"M2c synchronized-ring historical fixture expectations and sample-day exception",
    L"M2c six-station order, occupied subsets and first-revolution dwell table",
    L"M2c unknown charging preserves private slot cursors and prepared-shot roles",
    L"M2c preparation waits for upstream unmount and consecutive empty passes retain their boundaries",
};

}  // namespace zarntest
