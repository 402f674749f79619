#pragma once
// What the projected timeline of a machine day says about one of its arms, as members of the
// arm's entry in the snapshot: the timed work and slack of the arm's lane, the span of the shot
// that fills each cycle, the spans of the shots the arm opened the day with, and how the arm
// passed through each cycle.
#include <string>

struct TzMachineTimeline;
struct TzMachineDayConfig;

namespace zarncli {

// ,"intervals",,"cycleSpans",,"openingSpans",,"slotPasses", or empty text when there is no
// timeline, it is not supported or it has no lanes. The configuration is not read. An interval
// whose shot is not one of the arm's throws std::out_of_range.
std::string gServeScheduleArmTimelineFields(const TzMachineTimeline* timeline, const TzMachineDayConfig& config,
                                            const std::wstring& armId);

}  // namespace zarncli
