#pragma once
// The schedule snapshot "zarn.schedule.snapshot.v1": the compact picture of one resident
// schedule document that open, snapshot, recordReading and the kept apply answer carry. Plan
// window, result code and totals, diagnostics, the selected candidate's identity and score,
// owners and product quantities, machine days, crew releases, protected and stopped positions,
// where each mold copy is, the dispatched-plan test and the netting, written alone or in its
// place in an answer. Beside it the byte limit that bounds the answer and the
// "response_too_large" error line of a snapshot over it.
#include <cstdint>
#include <string>
#include <string_view>

namespace zarncli {

struct TqServeScheduleSession;

// The snapshot as one object; its last byte is the closing brace, so that a handler may put
// one more member in front of it. Nothing in the session is changed.
std::string gServeScheduleSnapshotJson(const TqServeScheduleSession& session);

// Where an answer carries the snapshot: the text `before` it, members (each with its leading
// comma) that the answer puts in front of the snapshot's closing brace, and the text `after` it.
// The snapshot is written straight into its place, in room made once for the whole text, so
// that no part of a long answer is copied twice.
struct TqServeScheduleSnapshotPlace {
    std::string_view before;
    std::string_view lastMembers;
    std::string_view after;
};

// The snapshot in its place when the snapshot is at most `limitBytes` long; a longer one is only
// measured, and never held whole. `bytes` is the snapshot's length either way, as the session
// writes it: without the texts of the place.
struct TqServeScheduleSnapshotText {
    std::string text;
    std::uint64_t bytes = 0;
    bool qWithin = true;
};
TqServeScheduleSnapshotText gServeScheduleSnapshotWithin(const TqServeScheduleSession& session,
                                                         std::uint64_t limitBytes,
                                                         const TqServeScheduleSnapshotPlace& place = {});

// 4096 bytes, 131072 per machine-day configuration and the length of the selected candidate's
// past protected positions member; with 2^47 configurations or more no snapshot is too large.
std::uint64_t gServeScheduleSnapshotByteLimit(const TqServeScheduleSession& session);

// The whole "response_too_large" error line for a snapshot of `snapshotBytes` over
// `limitBytes`, with the number of machine-day configurations of the session's problem.
std::string gServeScheduleSnapshotTooLarge(std::string_view idText, const TqServeScheduleSession& session,
                                           std::uint64_t snapshotBytes, std::uint64_t limitBytes);

}  // namespace zarncli
