#include "service/schedule/schedule_edit_limit.h"

#include <algorithm>
#include <string_view>

#include "service/schedule/schedule_board_floor.h"
#include "service/schedule/schedule_delta_json.h"
#include "service/schedule/schedule_edit_answers.h"
#include "service/schedule/schedule_positions_json.h"
#include "service/schedule/schedule_quantities_json.h"
#include "service/schedule/schedule_session.h"

namespace zarncli {

std::uint64_t gServeScheduleApplyByteLimit(const TqServeScheduleSession& session, std::uint64_t extraBytes) {
    const auto& configs = session.problem.machineDayConfigs;
    const std::uint64_t dayCount = configs.size();
    std::uint64_t slotCount = 0;
    for (const TzMachineDayConfig& config : configs) {
        const std::uint64_t cycles = config.cycleSlotCount > 0 ? static_cast<std::uint64_t>(config.cycleSlotCount) : 0;
        std::uint64_t armSlots = 0;
        if (__builtin_mul_overflow(static_cast<std::uint64_t>(config.arms.size()), cycles, &armSlots) ||
            __builtin_add_overflow(slotCount, armSlots, &slotCount))
            return kServeScheduleEditAnswerCap;
    }
    // Beyond these bounds 8192 + 16384 D + 2048 S would not fit in 64 bits; it is over the cap
    // long before.
    constexpr std::uint64_t kDayBound = std::uint64_t{1} << 50;
    if (dayCount >= kDayBound || slotCount > (std::uint64_t{1} << 53) - 5 - 8 * dayCount)
        return kServeScheduleEditAnswerCap;
    const std::uint64_t base =
        std::min<std::uint64_t>(8192 + 16384 * dayCount + 2048 * slotCount, kServeScheduleEditAnswerCap);
    return base + std::min(kServeScheduleEditAnswerCap - base, extraBytes);
}

TqServeScheduleAnswerFloor gServeScheduleSolvedAnswerFloor(const TqServeScheduleSession& session,
                                                           std::uint64_t sequence,
                                                           const TzScheduleEditResult& accepted) {
    const TzProblem& problem = session.problem;
    TqServeScheduleAnswerFloor floor;
    // The solved candidate keeps the past protected positions of the session's selected one,
    // which seeds the solve; the copy locations and the netting are the problem's alone.
    floor.snapshotBytes = gServeScheduleBoardFloorBytes(problem) +
                          gServePastProtectedPositionsJson(session.selected).size() +
                          gServeMoldCopyLocationsJson(problem).size();
    if (problem.netting.qDerived)
        floor.snapshotBytes +=
            std::string_view(",\"netting\":").size() + gServeScheduleNettingJson(problem.netting).size();
    // The copy's revision is the next one, never written shorter than the session's.
    floor.applyBytes = gServeScheduleApplyResultJson(session, sequence, accepted, {}, {}).size() +
                       gServeScheduleDeltaFloorBytes(session) + gServeScheduleDeltaLoadsFloorBytes(session) +
                       floor.snapshotBytes;
    return floor;
}

}  // namespace zarncli
