#pragma once
// Readers of the mold objects of a scheduler problem document, of their cycle recipes and of
// the machine-mold cycle overrides. Windows, recipes and overrides accept any value of the
// right JSON type (an unknown basis or standing is judged by validation); a mold stops the
// reading on a part count below 1, a dimension beyond the length range or a malformed
// geometry asset id.
#include <string>
#include <string_view>

#include "factory/mold.h"
#include "foundation/scheduler_json.h"
#include "scheduler/problem/process_records.h"

// "unknown", "approved", "conditional", "observedOnly", "forbidden"; Invalid for anything else.
TzProcessStanding gProcessStandingFromText(const std::wstring& text);

namespace zarncli {

// The window of the object member `key`; unstated when the member is absent or not an object.
TzDurationWindow gSchedulerDurationWindowFromJson(const TqSchedulerJsonObject& object, std::string_view key);
// The seven phase windows stated by the phase members of the object itself.
TzMoldCycleTimes gSchedulerMoldCycleTimesFromJson(const TqSchedulerJsonObject& object);
// True, with the recipe, when the mold object states a "cycleRecipe" object.
bool qSchedulerMoldCycleRecipeFromJson(const TqSchedulerJsonObject& moldObject, const std::wstring& moldId,
                                       TzMoldCycleRecipe& recipe);
TzMachineMoldCycleOverride gSchedulerMachineMoldCycleOverrideFromJson(std::string_view objectText);
// The mold record without its yield, instance id and count, which the document reader adds.
TqMold gSchedulerMoldFromJson(const TqSchedulerJsonObject& object);

}  // namespace zarncli
