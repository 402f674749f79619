#pragma once
// The room stretches of a selected run or product as the JSON array that schedule.targets
// answers under "stretches": per stretch its place and cycles, whether the selection may begin
// there, and then either the valid begins and their continuations onto later days (a stretch
// with room) or the reason and the begins left to the full check (a stretch without). A
// stretch never shows members of the other kind, whatever its record holds.
#include <string>
#include <vector>

#include "scheduler/edits/room_search.h"

namespace zarncli {

// "[" and one object per stretch in list order, "]"; [] for none.
std::string gServeRoomStretchesJson(const std::vector<TzRoomStretch>& stretches);

// The intervals as [[first,last],...] in list order; [] for none.
std::string gServeBeginIntervalsJson(const std::vector<TzBeginInterval>& intervals);

void oAppendRoomStretchesJson(std::string& out, const std::vector<TzRoomStretch>& stretches);
void oAppendBeginIntervalsJson(std::string& out, const std::vector<TzBeginInterval>& intervals);

}  // namespace zarncli
