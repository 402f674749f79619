#pragma once
// The reader of one machine-day object: what one machine can do on one plan date. Members the
// scheduler does not read become declaration issues, so the client learns what is ignored;
// the carrier opening states are read strictly and any deviation stops the reading. After all
// sections are read, the machine references of every day are resolved against the factory.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/scheduler_json.h"
#include "scheduler/problem/problem.h"

namespace zarncli {

TzMachineDayConfig gSchedulerMachineDayFromJson(std::string_view objectText, std::vector<TzDiagnostic>& issues);
std::vector<TzCarrierOpeningState> gSchedulerOpeningStatesFromJson(std::string_view machineDayText);
// A required non-blank string member of one opening record, as written.
std::wstring gOpeningStateText(const TqSchedulerJsonObject& record, const std::vector<TqServeJsonMember>& members,
                               std::string_view key);
// Machine indexes, arm references, and one arm catalogue entry per arm with layout geometry.
void oResolveSchedulerMachineRefs(TzProblem& problem);

}  // namespace zarncli
