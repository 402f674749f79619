#pragma once
// The byte limit of the answers to a manual schedule edit: 8 KiB, 16 KiB per configured machine
// day, 2 KiB per configured arm cycle slot and the caller's extra bytes (the snapshot an apply
// answer carries), never more than 8 MiB. Beside it the fewest bytes that the answer of a
// re-solve can take, known before the solve.
#include <cstdint>

#include "scheduler/edits/schedule_edit_records.h"

namespace zarncli {

struct TqServeScheduleSession;

inline constexpr std::uint64_t kServeScheduleEditAnswerCap = 8388608;

// The limit of an edit answer for the session's problem; a negative cycle slot count adds no
// slot, and figures too large for the arithmetic give the cap.
std::uint64_t gServeScheduleApplyByteLimit(const TqServeScheduleSession& session, std::uint64_t extraBytes);

// What any schedule that a re-solve of the session's problem selects must write, whatever it
// plans: the snapshot of the edited copy at least `snapshotBytes` long (every configured day of
// the board, the past protected positions the solve keeps, where each mold copy is, the
// netting) and the apply answer that carries it at least `applyBytes` long (its members with
// `accepted`'s reasons, the delta's sides before as the session writes them, and each load of
// the session's selected candidate, which is either a change of the delta or kept as it is).
struct TqServeScheduleAnswerFloor {
    std::uint64_t snapshotBytes = 0;
    std::uint64_t applyBytes = 0;
};
TqServeScheduleAnswerFloor gServeScheduleSolvedAnswerFloor(const TqServeScheduleSession& session,
                                                           std::uint64_t sequence,
                                                           const TzScheduleEditResult& accepted);

}  // namespace zarncli
