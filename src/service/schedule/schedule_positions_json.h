#pragma once
// The snapshot members about positions (one arm cycle of one machine day) and mold copies:
// the positions that the dispatch lines kept with the selected candidate protect, the positions
// protected in the past, the positions that stop lines make impossible or put at risk, and
// where each physical mold copy is. Each member writer returns its member complete with the
// leading comma and the key, or an empty text when the member is absent.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct TzFactoryScheduleCand;
struct TzProblem;

namespace zarncli {

struct TqServeScheduleSession;

// {"date","machineId","armId","cycleIndex","lineId"}, then "mark" when a mark word is given; the
// mark is a plain ASCII word and is written unescaped.
std::string gServePositionJson(std::wstring_view date, std::wstring_view machineId, std::wstring_view armId,
                               std::int32_t cycleIndex, std::wstring_view lineId,
                               std::optional<std::string_view> mark = std::nullopt);

// ,"protectedPositions":[...] from the selected candidate's dispatch lines, or empty without a
// selected candidate or without lines.
std::string gServeScheduleProtectionJson(const TqServeScheduleSession& session);

// ,"pastProtectedPositions":[...], or empty when the candidate lists none.
std::string gServePastProtectedPositionsJson(const TzFactoryScheduleCand& candidate);

// ,"stoppedPositions":[...]: every stopped position of the problem and every load position of
// the candidate that a stop reaches through one of its mold copies, once each in position
// order, marked "impossible" or "atRisk"; empty when there is none.
std::string gServeStoppedPositionsJson(const TzProblem& problem, const TzFactoryScheduleCand& candidate);
// The same member and its length when it is at most `keepWithin` bytes long; a longer one is
// only measured (empty text and its length), each position let go once it is counted.
std::pair<std::string, std::uint64_t> gServeStoppedPositionsJsonWithin(const TzProblem& problem,
                                                                        const TzFactoryScheduleCand& candidate,
                                                                        std::uint64_t keepWithin);

// ,"moldCopyLocations":[...] in mold instance id order; never empty text.
std::string gServeMoldCopyLocationsJson(const TzProblem& problem);

}  // namespace zarncli
