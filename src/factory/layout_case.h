#pragma once
// The layout case document "zarn.layout.case.v3": its reader fills a factory, solver settings
// and a layout request. Structural errors read "<path> [<rule>]: <message>"; every failure
// throws std::runtime_error (or the JSON reader's parse error) whose text is the message.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "factory/case_factory.h"
#include "factory/factory.h"
#include "factory/layout_request.h"
#include "layout_state/solver_settings.h"
#include "foundation/json_reader.h"

namespace zarncli {

// Reads a case in the order schema, options, "LayoutRules", "search", mold copy caps, factory,
// request.
// `settings` and `caseMoldIndexes` may be null; `factory` is passed fresh or cleared.
TqLayoutRequest gLayoutRequestFromJsonText(std::string_view text, TqSolverSettings* settings,
                                           std::vector<std::int32_t>* caseMoldIndexes, TqFactory& factory);

// The text must be one JSON object whose only "schema" member is "zarn.layout.<kind>.v3".
void oRequireLayoutSchema(std::string_view text, std::string_view kind);

// Refuses, before any mold is added, a "quantity" above 1000 and molds whose copies add up to
// more than 100000, with the path of the offending member and rule "range".
void oRequireBoundedMoldCopies(std::string_view text);

[[noreturn]] void oLayoutJsonValidationError(std::string_view path, std::string_view rule, std::string_view message);

// The members by decoded key; a repeated key is refused with rule "unique".
std::map<std::string, TqServeJsonMember> gUniqueLayoutJsonMembers(std::string_view text,
                                                                  const std::vector<TqServeJsonMember>& members,
                                                                  std::string_view objectPath);

TqArmRef gArmRefFromJson(std::string_view armText, const TqCliFactoryIndexMap& map);
std::vector<TqMoldPlacement> gLayoutStateFromJson(std::string_view beginText, const TqCliFactoryIndexMap& map,
                                                  std::string_view path);
TqMoldPlacement gMoldPlacementFromJson(std::string_view placementText, const TqCliFactoryIndexMap& map,
                                       std::string_view path);
TqMoldOrient gMoldOrientFromPlacement(std::string_view placementText, std::string_view path);
void oValidatePositionObject(std::string_view positionText, std::string_view path);
TqArmPosition gArmPositionFromJson(std::string_view text);
std::vector<std::int32_t> gMappedITqMoldsFromJson(std::string_view changeText, std::string_view key,
                                                  const TqCliFactoryIndexMap& map);

}  // namespace zarncli
