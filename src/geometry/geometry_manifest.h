#pragma once
// Readers of the geometry archive manifest "manifest.json": typed values out of the span-tree
// JSON reader with exact refusal texts, and the rules of each manifest section. Every refusal
// throws std::runtime_error whose text is the message.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/geometry_asset.h"
#include "foundation/json_reader.h"

namespace zarncli {

// Decoded key -> value of one object's members.
using TqGeometryManifestMap = std::map<std::string, TqServeJsonValue>;

TqGeometryManifestMap gUniqueGeometryManifestMembers(std::string_view text,
                                                     const std::vector<TqServeJsonMember>& members,
                                                     std::string_view context);
TqServeJsonValue gRequiredGeometryManifestMember(const TqGeometryManifestMap& map, std::string_view key,
                                                 std::string_view context);
std::string gRequiredGeometryManifestString(std::string_view text, const TqGeometryManifestMap& map,
                                            std::string_view key, std::string_view context);
std::string gOptionalGeometryManifestString(std::string_view text, const TqGeometryManifestMap& map,
                                            std::string_view key, std::string_view context);
std::int32_t gGeometryManifestInteger(std::string_view text, const TqServeJsonValue& value, std::string_view label);
bool gRequiredGeometryManifestBool(std::string_view text, const TqGeometryManifestMap& validation,
                                   std::string_view key);
std::uint64_t gGeometryManifestCount(const TqGeometryManifestMap& validation, std::string_view text,
                                     std::string_view key);

// Root fields "schema", "assetId" and "revision" into the asset, unchecked.
void oReadGeometryManifestRootFields(std::string_view text, const TqGeometryManifestMap& root, TqGeometryAsset& asset);
// "geometry manifest schema is unsupported".
void oCheckGeometryManifestSchema(const TqGeometryAsset& asset);
// The asset id must be canonical and "units" must be "mm".
void oCheckGeometryManifestIdAndUnits(std::string_view text, const TqGeometryManifestMap& root,
                                      const TqGeometryAsset& asset);
// Generated or imported: fills shapeDefinitionId and shapeDefinitionSha256.
void oApplyGeometryManifestSources(std::string_view text, const TqServeJsonReader& reader,
                                   const TqGeometryManifestMap& root, TqGeometryAsset& asset);
// states.cycleSolid.analytic against whether the archive holds "analytic.zshape".
void oApplyGeometryManifestAnalyticBinding(std::string_view text, const TqServeJsonReader& reader,
                                           const TqGeometryManifestMap& root, const TqGeometryAsset& asset,
                                           bool qHasAnalyticMember);
// Coordinate system and, for generated geometry, the identity sourceToMount.
void oApplyGeometryManifestMountFrame(std::string_view text, const TqServeJsonReader& reader,
                                      const TqGeometryManifestMap& root, const TqGeometryAsset& asset);
// mountFrame.orientations into the asset's orientations.
void oApplyGeometryManifestOrientations(std::string_view text, const TqServeJsonReader& reader,
                                        const TqGeometryManifestMap& root, TqGeometryAsset& asset);
// The validation summary; needs the collision mesh already decoded into the asset.
void oApplyGeometryManifestValidation(std::string_view text, const TqGeometryManifestMap& root, TqGeometryAsset& asset);

}  // namespace zarncli
