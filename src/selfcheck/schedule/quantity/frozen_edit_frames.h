#pragma once
// The building blocks of the frozen-edit dispatch scenario (frozen_edit_dispatch.h): the frames
// it sends to an in-process serve host, and readers that reduce a schedule snapshot to a short
// text or a flag that the scenario compares. Everything works on the raw UTF-8 JSON text with the
// lenient scanners, which find a key at its first occurrence at any depth: the readers narrow the
// text to a machine day, an arm or a block before they look up a member nested in it. A required
// member that is missing throws "missing json key: " and the key; one of the wrong kind throws
// "json key has wrong value type: " and the key. Nothing is caught here.
#include <cstdint>
#include <string>
#include <string_view>

#include "service/host/serve_host.h"

namespace zarncli {

// schedule.open of `documentId` (put between quotes as it stands) with basePlan "stored", the
// problem, the stored plan and the production log texts inserted unchanged; the snapshot.
std::string gFrozenEditOpen(TqZarnServeHost& host, std::string_view documentId, std::string_view problem,
                            std::string_view plan, std::string_view log);
// A preview of `operation` at that revision (sequence 1, "replay" true only with `qReplay`) and,
// when it is accepted, the apply with its token (never with "replay"): the apply result. A
// preview that is not accepted (no "accepted" counts as not) is returned as it stands.
std::string gFrozenEditPreviewApply(TqZarnServeHost& host, std::string_view documentId, std::int32_t revision,
                                    std::string_view operation, bool qReplay, bool& qAccepted);

// The canonical text of {"jobs":<the snapshot's owners>}.
std::string gFrozenEditJobsText(const std::string& snapshot);
// For every machine day dated on or before `date`, in snapshot order, for every arm: its blocks
// as written, then " <start>-<end>" per clock cycle, -1 standing for an absent minute.
std::string gDispatchedDaysLoadClockText(const std::string& snapshot, const std::wstring& date);
// "<owner> <not placed>/<target less the good pieces the blocks' services credit it>" per owner,
// blank-separated, in the order of the snapshot's owners.
std::wstring gOwnerRemainingText(const std::string& snapshot);
// Whether the two snapshots agree in canonical form apart from "revision" and "documentId".
bool qSameSnapshotContent(const std::string& first, const std::string& second);
// The first machine day of the snapshot with that date and machine, or an empty text.
std::string gSnapshotMachineDay(const std::string& snapshot, const std::wstring& date, const std::wstring& machineId);
// The "crewReleases" of the timeline of machine "M" on 2026-09-17 (empty when it has none); a
// snapshot without that day throws "missing json key: timeline".
std::string gIdleDayTimelineReleases(const std::string& snapshot);

// A production log of one line: the dispatch `lineId`, entered at minute 479 of `date`, of the
// snapshot's machine day of that date and machine: one position per clock cycle and one load
// per block of each arm, one removal per root crew release of that date and machine (afterCycle
// 0, beginning at the day timeline's origin minute), and no owners.
std::string gDispatchLineFromSnapshot(const std::string& snapshot, const std::wstring& date,
                                      const std::wstring& machineId, const std::wstring& lineId);

}  // namespace zarncli
