#pragma once
// The fewest bytes that the "machineDays" of a schedule snapshot can take for a problem's board
// when a candidate is selected, whatever the candidate planned: every machine-day configuration
// writes its object with its own figures, one grid span per cycle slot and one entry per arm,
// each arm with one clock cycle per cycle slot. What the candidate decides (the day's id, the
// clock's minutes and counts, blocks, assignments, the timeline) is counted at the shortest text
// it can have. Worked out with the snapshot's own writers on records that hold those shortest
// values, so that the floor follows the writers; its cost grows with the configurations and
// their arms, not with their slots.
#include <cstdint>

struct TzProblem;

namespace zarncli {

// Never more than the length of the "machineDays" value of any snapshot whose session holds
// the problem and a selected candidate.
std::uint64_t gServeScheduleBoardFloorBytes(const TzProblem& problem);

}  // namespace zarncli
