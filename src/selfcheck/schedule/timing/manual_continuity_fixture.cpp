/*
 * Builds a previous layout of two hand-turned copies and passes it to the scheduler's partial-load
 * fit, whose answer is returned only after it has been checked.
 */
#include "selfcheck/schedule/timing/manual_continuity_fixture.h"

#include <stdexcept>

#include "layout/edit/edit_moves.h"
#include "scheduler/solve/layout_bridge.h"

namespace zarncli {

TqLayoutResult gManualContinuityFixture(const TqMold& mold, const TzProblem& problem, const TqArmSpec& armSpec,
                                        std::int32_t offsetMm) {
    TqFootprintRect rect;
    // Widened before the multiplication, since an int32 product would overflow from 2,147,484 mm;
    // 250 mm becomes 250,000.
    rect.xUm = std::int64_t{offsetMm} * 1000;
    if (!qSetRectAngleAtCenterForEdit(rect, mold, 45000, rect))
        throw std::runtime_error("manual continuity fixture has no angle authority");

    // Three asked, two placed: the previous load held one copy more than the fit test keeps.
    TqLayoutResult previous;
    previous.requestedCount = 3;
    previous.placedCount = 2;
    // Both lists receive a copy of the same rectangle, so the poses agree and only the mold index
    // differs.
    rect.moldIndex = 0;
    previous.upperPlacedRects.push_back(rect);
    rect.moldIndex = 1;
    previous.lowerPlacedRects.push_back(rect);

    TqLayoutResult answer = gCheckSchedulerSingleMoldPartialArmLoad(problem, armSpec, mold, 2, previous);
    if (!answer.feasible || answer.placedCount != 2)
        throw std::runtime_error("manual continuity fixture is not feasible");
    return answer;
}

}  // namespace zarncli
