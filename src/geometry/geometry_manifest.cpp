/*
 * Turns the JSON manifest of a geometry archive into fields of a TqGeometryAsset and throws
 * std::runtime_error at the first rule it breaks. Parsed values are offsets into the source text,
 * so the same text must go with them through each call. Small readers build maps with unique keys
 * and fetch typed values; the larger steps use them on one section each. Order counts: the root
 * fields come before their checks, the sources step before the analytic and mount frame steps, and
 * the collision mesh must be loaded before validation. The steps write as they go, so a refused
 * manifest can leave the asset partly filled.
 */
#include "geometry/geometry_manifest.h"

#include <charconv>
#include <cmath>
#include <set>
#include <stdexcept>

#include "geometry/asset_identity.h"
#include "foundation/json_scanners.h"

namespace zarncli {

namespace {

// Being noreturn, it lets the code after a failed test rely on that test, such as reading through
// a pointer just found not to be null.
[[noreturn]] void oRefuseManifest(const std::string& message) { throw std::runtime_error(message); }

// The raw source characters from begin up to, not including, end. It serves numbers and booleans,
// while strings go through gJsonStringAt. The view is valid only as long as the text behind it.
std::string_view gValueText(std::string_view text, const TqServeJsonValue& value) {
    return text.substr(static_cast<std::size_t>(value.begin), static_cast<std::size_t>(value.end - value.begin));
}

// Parses the value a second time from its start, now collecting its members. Callers have already
// made sure that it is an object.
std::vector<TqServeJsonMember> gObjectMembers(const TqServeJsonReader& reader, const TqServeJsonValue& value) {
    std::vector<TqServeJsonMember> members;
    std::uint64_t offset = value.begin;
    reader.gParseValue(offset, 1, &members);
    return members;
}

// The context is only a word for the error text; it does not affect what is accepted.
TqGeometryManifestMap gObjectMap(std::string_view text, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                                 std::string_view context) {
    return gUniqueGeometryManifestMembers(text, gObjectMembers(reader, value), context);
}

// The whole source text of a number as a finite-or-not f64 (classic, locale-free).
bool qWholeDouble(std::string_view token, double& out) {
    const char* end = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(token.data(), end, out);
    // from_chars stops at the first character it cannot use, so "1.5x" is refused only by the test
    // on ptr. A number too large for a double fails through ec. Infinity and NaN can pass, which
    // is why callers also test isfinite.
    return ec == std::errc() && ptr == end;
}

// Takes plain decimal digits only: "12" passes, while "-1", "1.0", "1e3" and anything above 64
// bits fail. After a failure out may already hold a partial value, such as 1 for "1.0", so it must
// not be used then.
bool qWholeUnsigned(std::string_view token, std::uint64_t& out) {
    if (token.empty() || token.front() < '0' || token.front() > '9') {
        return false;
    }
    const char* end = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(token.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Null means that the key is absent. The pointer leads into the map and must not outlive it.
const TqServeJsonValue* gFind(const TqGeometryManifestMap& map, std::string_view key) {
    const auto it = map.find(std::string(key));
    return it == map.end() ? nullptr : &it->second;
}

// Tells a generated shape from an imported one by the id that oApplyGeometryManifestSources
// stores, so before that step each asset counts as imported.
bool qGenerated(const TqGeometryAsset& asset) { return !asset.shapeDefinitionId.empty(); }

// One sign is enough. A source that carries only generatorProfile is thus held to the full
// contract and refused for its missing members, instead of passing as an imported source.
bool qGeneratedSource(const TqGeometryManifestMap& source, const std::string& format) {
    return format == "zarn.shape.definition.v1" || source.count("shapeDefinitionId") != 0 ||
           source.count("generatorProfile") != 0;
}

}  // namespace

TqGeometryManifestMap gUniqueGeometryManifestMembers(std::string_view text,
                                                     const std::vector<TqServeJsonMember>& members,
                                                     std::string_view context) {
    TqGeometryManifestMap map;
    for (const TqServeJsonMember& member : members) {
        std::string key = gJsonStringAt(text, member.keyOffset);
        // A repeated key is refused rather than letting the first or last one win, so a manifest
        // has one meaning only. The size test in the sources step relies on this too.
        if (map.count(key) != 0) {
            oRefuseManifest("geometry manifest has duplicate " + std::string(context) + " member: " + key);
        }
        map.emplace(std::move(key), member.value);
    }
    return map;
}

TqServeJsonValue gRequiredGeometryManifestMember(const TqGeometryManifestMap& map, std::string_view key,
                                                 std::string_view context) {
    const TqServeJsonValue* value = gFind(map, key);
    if (value == nullptr) {
        oRefuseManifest("geometry manifest is missing required " + std::string(context) + " member: " + std::string(key));
    }
    return *value;
}

std::string gRequiredGeometryManifestString(std::string_view text, const TqGeometryManifestMap& map,
                                            std::string_view key, std::string_view context) {
    const TqServeJsonValue value = gRequiredGeometryManifestMember(map, key, context);
    // Only the kind is checked, so an empty string passes; callers that need content compare it
    // themselves.
    if (value.kind != TqServeJsonKind::String) {
        oRefuseManifest("geometry manifest " + std::string(context) + "." + std::string(key) + " must be a string");
    }
    return gJsonStringAt(text, value.begin);
}

std::string gOptionalGeometryManifestString(std::string_view text, const TqGeometryManifestMap& map,
                                            std::string_view key, std::string_view context) {
    // Only an absent key gives the empty string. A key that is present with another kind, null
    // included, is still refused by the required reader. Afterwards the caller cannot tell an
    // absent key from an empty text.
    if (gFind(map, key) == nullptr) {
        return {};
    }
    return gRequiredGeometryManifestString(text, map, key, context);
}

std::int32_t gGeometryManifestInteger(std::string_view text, const TqServeJsonValue& value, std::string_view label) {
    const std::string message = "geometry manifest " + std::string(label) + " must be an integer";
    if (value.kind != TqServeJsonKind::Number) {
        oRefuseManifest(message);
    }
    const std::string_view token = gValueText(text, value);
    // The minus is dropped only for the digit test, which refuses "" and "-"; the conversion below
    // gets the whole token with its sign.
    const std::string_view digits = !token.empty() && token.front() == '-' ? token.substr(1) : token;
    std::int32_t result = 0;
    const char* end = token.data() + token.size();
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') {
        oRefuseManifest(message);
    }
    const auto [ptr, ec] = std::from_chars(token.data(), end, result);
    // Refuses a token that is not used up or leaves 32 bits: "-90000" passes, while "90.0" and
    // "9e4" stop early and 2147483648 is out of range.
    if (ec != std::errc() || ptr != end) {
        oRefuseManifest(message);
    }
    return result;
}

bool gRequiredGeometryManifestBool(std::string_view text, const TqGeometryManifestMap& validation,
                                   std::string_view key) {
    const TqServeJsonValue value = gRequiredGeometryManifestMember(validation, key, "validation");
    if (value.kind != TqServeJsonKind::Boolean) {
        oRefuseManifest("geometry manifest validation." + std::string(key) + " must be a boolean");
    }
    // The kind is known to be boolean, so any text other than "true" is "false".
    return gValueText(text, value) == "true";
}

// Note the argument order: the map comes before the text here, unlike in the other readers. A
// count is unsigned, so a negative one is refused as not being an integer.
std::uint64_t gGeometryManifestCount(const TqGeometryManifestMap& validation, std::string_view text,
                                     std::string_view key) {
    const TqServeJsonValue value = gRequiredGeometryManifestMember(validation, key, "validation");
    std::uint64_t count = 0;
    if (value.kind != TqServeJsonKind::Number || !qWholeUnsigned(gValueText(text, value), count)) {
        oRefuseManifest("geometry manifest validation." + std::string(key) + " must be an integer");
    }
    return count;
}

// Only stores the three texts; whether schema and id are acceptable is decided by the two checks
// that follow. The revision may be missing and is then empty.
void oReadGeometryManifestRootFields(std::string_view text, const TqGeometryManifestMap& root, TqGeometryAsset& asset) {
    asset.schema = gRequiredGeometryManifestString(text, root, "schema", "root");
    asset.assetId = gRequiredGeometryManifestString(text, root, "assetId", "root");
    asset.revision = gOptionalGeometryManifestString(text, root, "revision", "root");
}

void oCheckGeometryManifestSchema(const TqGeometryAsset& asset) {
    // The match is exact, so any other version of the schema is refused too.
    if (asset.schema != kTqGeometryAssetSchema) {
        oRefuseManifest("geometry manifest schema is unsupported");
    }
}

void oCheckGeometryManifestIdAndUnits(std::string_view text, const TqGeometryManifestMap& root,
                                      const TqGeometryAsset& asset) {
    // Looks at the id stored by oReadGeometryManifestRootFields, which must have run before.
    if (!qTqGeometryAssetId(asset.assetId)) {
        oRefuseManifest("geometry manifest assetId is not canonical SHA-256");
    }
    // The numbers read later are used as millimetres without conversion, so any other unit has to
    // be refused here.
    if (gRequiredGeometryManifestString(text, root, "units", "root") != "mm") {
        oRefuseManifest("geometry manifest units must be mm");
    }
}

void oApplyGeometryManifestSources(std::string_view text, const TqServeJsonReader& reader,
                                   const TqGeometryManifestMap& root, TqGeometryAsset& asset) {
    const TqServeJsonValue sources = gRequiredGeometryManifestMember(root, "sources", "root");
    if (sources.kind != TqServeJsonKind::Array) {
        oRefuseManifest("geometry manifest sources must be an array");
    }
    // The exact member set of a generated source, neither more nor less.
    static const std::set<std::string> kGeneratedMembers = {"format", "generatorProfile", "included",         "name",
                                                            "role",   "sha256",           "shapeDefinitionId"};
    const std::string contract = "generated shape source contract is unsupported";
    for (const TqServeJsonValue& entry : reader.gArrayItems(sources)) {
        if (entry.kind != TqServeJsonKind::Object) {
            oRefuseManifest("geometry manifest source entry must be an object");
        }
        const TqGeometryManifestMap source = gObjectMap(text, reader, entry, "source");
        const std::string format = gOptionalGeometryManifestString(text, source, "format", "source");
        // An imported source is passed over; beyond unique keys and a format that is a string if
        // present, nothing is asked of it.
        if (!qGeneratedSource(source, format)) {
            continue;
        }
        // The id was set by an earlier entry of this loop, so the second generated source is
        // refused. For the same reason the asset must come in with an empty shapeDefinitionId.
        if (qGenerated(asset)) {
            oRefuseManifest("geometry manifest has multiple generated shape sources");
        }
        // Keys are unique, so an equal count with each key known means exactly the same set: seven
        // members, all among the seven, leave none missing.
        bool qExactMembers = source.size() == kGeneratedMembers.size();
        for (const auto& [key, value] : source) {
            qExactMembers = qExactMembers && kGeneratedMembers.count(key) != 0;
        }
        if (!qExactMembers) {
            oRefuseManifest("generated shape source has unknown or missing members");
        }
        // The format is tested again because the entry may have counted as generated through one
        // of the other two members alone.
        if (format != "zarn.shape.definition.v1" ||
            gRequiredGeometryManifestString(text, source, "generatorProfile", "source") != "zarn.shape.generator.v1" ||
            gRequiredGeometryManifestString(text, source, "name", "source") != "shape-definition.json" ||
            gRequiredGeometryManifestString(text, source, "role", "source") != "mold_shell") {
            oRefuseManifest(contract);
        }
        const TqServeJsonValue included = gRequiredGeometryManifestMember(source, "included", "source");
        if (included.kind != TqServeJsonKind::Boolean || gValueText(text, included) != "false") {
            oRefuseManifest("generated shape definition must remain an external source");
        }
        asset.shapeDefinitionSha256 = gRequiredGeometryManifestString(text, source, "sha256", "source");
        asset.shapeDefinitionId = gRequiredGeometryManifestString(text, source, "shapeDefinitionId", "source");
        // The tests come after the assignment, but a bad id throws, so an asset that gets past
        // this step holds two canonical ids and from here on counts as generated.
        if (!qTqGeometryAssetId(asset.shapeDefinitionSha256) || !qTqGeometryAssetId(asset.shapeDefinitionId)) {
            oRefuseManifest("generated shape source identities must be canonical lowercase sha256");
        }
    }
}

// Makes three facts agree: whether the source is generated, whether the archive has an analytic
// member, and whether the manifest names it. It must run after the sources step, or a generated
// shape would be judged as imported.
void oApplyGeometryManifestAnalyticBinding(std::string_view text, const TqServeJsonReader& reader,
                                           const TqGeometryManifestMap& root, const TqGeometryAsset& asset,
                                           bool qHasAnalyticMember) {
    // Kept apart from the text so that an empty "analytic" string still counts as a binding and is
    // refused for an imported shape.
    bool qBinding = false;
    std::string binding;
    // states and cycleSolid may be absent, which simply means no binding; when present, each has
    // to be an object.
    if (const TqServeJsonValue* states = gFind(root, "states")) {
        if (states->kind != TqServeJsonKind::Object) {
            oRefuseManifest("geometry manifest states must be an object");
        }
        const TqGeometryManifestMap statesMap = gObjectMap(text, reader, *states, "states");
        if (const TqServeJsonValue* cycleSolid = gFind(statesMap, "cycleSolid")) {
            if (cycleSolid->kind != TqServeJsonKind::Object) {
                oRefuseManifest("geometry manifest states.cycleSolid must be an object");
            }
            const TqGeometryManifestMap cycleMap = gObjectMap(text, reader, *cycleSolid, "cycleSolid");
            if (gFind(cycleMap, "analytic") != nullptr) {
                qBinding = true;
                binding = gRequiredGeometryManifestString(text, cycleMap, "analytic", "cycleSolid");
            }
        }
    }
    if (!qGenerated(asset)) {
        // For an imported shape either one alone is already refused, the member without the
        // binding as well as the binding without the member.
        if (qHasAnalyticMember || qBinding) {
            oRefuseManifest("imported geometry archive cannot carry generated analytic authority");
        }
        return;
    }
    // A generated shape needs both, and the binding must be this exact member name.
    if (!qHasAnalyticMember || !qBinding || binding != "analytic.zshape") {
        oRefuseManifest("generated geometry archive is missing its analytic member binding");
    }
}

void oApplyGeometryManifestMountFrame(std::string_view text, const TqServeJsonReader& reader,
                                      const TqGeometryManifestMap& root, const TqGeometryAsset& asset) {
    const TqServeJsonValue frame = gRequiredGeometryManifestMember(root, "mountFrame", "root");
    if (frame.kind != TqServeJsonKind::Object) {
        oRefuseManifest("geometry manifest mountFrame must be an object");
    }
    const TqGeometryManifestMap frameMap = gObjectMap(text, reader, frame, "mountFrame");
    if (gRequiredGeometryManifestString(text, frameMap, "coordinateSystem", "mountFrame") !=
        "right-handed-x-right-y-mount-normal-z-forward") {
        oRefuseManifest("geometry manifest mount coordinate system is unsupported");
    }
    // An imported shape is done after the coordinate system; its sourceToMount is neither required
    // nor read.
    if (!qGenerated(asset)) {
        return;
    }
    const std::string identity = "generated shape sourceToMount must be an identity matrix";
    const TqServeJsonValue matrix = gRequiredGeometryManifestMember(frameMap, "sourceToMount", "mountFrame");
    if (matrix.kind != TqServeJsonKind::Array) {
        oRefuseManifest(identity);
    }
    const std::vector<TqServeJsonValue> items = reader.gArrayItems(matrix);
    if (items.size() != 16) {
        oRefuseManifest(identity);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        double value = 0.0;
        // The 16 numbers are a flat 4 x 4 matrix, so the diagonal lies at 0, 5, 10 and 15, the
        // indexes divisible by 5. The comparison is exact: "1", "1.0" and "1e0" all pass as one,
        // while 0.999999 is refused.
        if (items[i].kind != TqServeJsonKind::Number || !qWholeDouble(gValueText(text, items[i]), value) ||
            !std::isfinite(value) || value != (i % 5 == 0 ? 1.0 : 0.0)) {
            oRefuseManifest(identity);
        }
    }
}

void oApplyGeometryManifestOrientations(std::string_view text, const TqServeJsonReader& reader,
                                        const TqGeometryManifestMap& root, TqGeometryAsset& asset) {
    // Cleared first, so that a second call replaces the list instead of adding to it.
    asset.orientations.clear();
    // The frame is looked up and checked again, so this step does not depend on the mount frame
    // step having run.
    const TqServeJsonValue frame = gRequiredGeometryManifestMember(root, "mountFrame", "root");
    if (frame.kind != TqServeJsonKind::Object) {
        oRefuseManifest("geometry manifest mountFrame must be an object");
    }
    const TqGeometryManifestMap frameMap = gObjectMap(text, reader, frame, "mountFrame");
    const TqServeJsonValue list = gRequiredGeometryManifestMember(frameMap, "orientations", "mountFrame");
    if (list.kind != TqServeJsonKind::Array) {
        oRefuseManifest("geometry manifest mountFrame.orientations must be an array");
    }
    for (const TqServeJsonValue& entry : reader.gArrayItems(list)) {
        if (entry.kind != TqServeJsonKind::Object) {
            oRefuseManifest("geometry manifest orientation entry must be an object");
        }
        const TqGeometryManifestMap map = gObjectMap(text, reader, entry, "orientation");
        // Unknown members are refused before required ones are looked for, so a misspelt key is
        // reported by its own name and not as a missing member.
        for (const auto& [key, value] : map) {  // ascending key order
            if (key != "angleMilliDeg" && key != "gridAngleMilliDeg" && key != "search" && key != "refine") {
                oRefuseManifest("geometry manifest has unknown orientation member: " + key);
            }
        }
        // Both angles are fetched before either is converted, so a missing angle is reported ahead
        // of a malformed one. If both are malformed, the message names gridAngleMilliDeg.
        const TqServeJsonValue angle = gRequiredGeometryManifestMember(map, "angleMilliDeg", "orientation");
        const TqServeJsonValue grid = gRequiredGeometryManifestMember(map, "gridAngleMilliDeg", "orientation");
        TqGeometryOrientation orientation;
        orientation.gridAngleMilliDeg = gGeometryManifestInteger(text, grid, "orientation.gridAngleMilliDeg");
        orientation.angleMilliDeg = gGeometryManifestInteger(text, angle, "orientation.angleMilliDeg");
        orientation.searchMember = gRequiredGeometryManifestString(text, map, "search", "orientation");
        orientation.refineMember = gRequiredGeometryManifestString(text, map, "refine", "orientation");
        // The manifest's order is kept, which decides what gTqGeometryOrientation finds first. An
        // empty array passes and leaves no orientations.
        asset.orientations.push_back(std::move(orientation));
    }
}

// Besides storing flags and counts, compares the manifest's figures with the collision mesh in the
// asset. The mesh must already be filled, since with an empty one only a triangle count of zero
// would match.
void oApplyGeometryManifestValidation(std::string_view text, const TqGeometryManifestMap& root,
                                      TqGeometryAsset& asset) {
    const TqServeJsonValue* validation = gFind(root, "validation");
    // A missing member and one of another kind get the same message.
    if (validation == nullptr || validation->kind != TqServeJsonKind::Object) {
        oRefuseManifest("geometry manifest validation must be a required object");
    }
    const TqServeJsonReader reader{text};
    const TqGeometryManifestMap map = gObjectMap(text, reader, *validation, "validation");
    // The member list is closed: each of the six names is required further down, and any other is
    // refused here.
    for (const auto& [key, value] : map) {
        if (key != "authoritative" && key != "watertight" && key != "triangleCount" && key != "closedComponentCount" &&
            key != "openComponentCount" && key != "maxSurfaceDeviationMm") {
            oRefuseManifest("geometry manifest has unknown validation member: " + key);
        }
    }
    asset.qAuthoritative = gRequiredGeometryManifestBool(text, map, "authoritative");
    // The mesh gets its watertight flag from the manifest at this point, so loading the mesh after
    // this step would lose it.
    asset.collisionMesh.qWatertight = gRequiredGeometryManifestBool(text, map, "watertight");

    const TqServeJsonValue triangles = gRequiredGeometryManifestMember(map, "triangleCount", "validation");
    if (triangles.kind != TqServeJsonKind::Number) {
        oRefuseManifest("geometry manifest validation.triangleCount must be an integer");
    }
    std::uint64_t triangleCount = 0;
    // A count that is no plain unsigned integer, such as "12.0", gets the same message as one that
    // differs from the mesh.
    if (!qWholeUnsigned(gValueText(text, triangles), triangleCount) ||
        triangleCount != asset.collisionMesh.triangles.size()) {
        oRefuseManifest("geometry manifest triangle count does not match collision.zmesh");
    }

    asset.closedComponentCount = gGeometryManifestCount(map, text, "closedComponentCount");
    asset.openComponentCount = gGeometryManifestCount(map, text, "openComponentCount");
    // At least one component must be recorded, and authority needs a closed one. Zero closed and
    // three open pass only with authoritative false; one closed and two open pass either way.
    if (asset.closedComponentCount == 0 && asset.openComponentCount == 0) {
        oRefuseManifest("geometry manifest records no retained source component");
    }
    if (asset.closedComponentCount == 0 && asset.qAuthoritative) {
        oRefuseManifest("geometry manifest claims authority with no certified closed component");
    }

    const TqServeJsonValue deviation = gRequiredGeometryManifestMember(map, "maxSurfaceDeviationMm", "validation");
    if (deviation.kind != TqServeJsonKind::Number) {
        oRefuseManifest("geometry manifest validation.maxSurfaceDeviationMm must be a number");
    }
    double value = 0.0;
    // The deviation must equal the mesh's double exactly, with no tolerance, so the manifest has
    // to carry enough digits to give the same double back: a stored 0.125 matches "0.125" and
    // "1.25e-1" but not "0.13". NaN, infinity and negative values are refused before the
    // comparison.
    if (!qWholeDouble(gValueText(text, deviation), value) || !std::isfinite(value) || value < 0.0 ||
        value != asset.collisionMesh.maxSurfaceDeviationMm) {
        oRefuseManifest("geometry manifest surface deviation does not match collision.zmesh");
    }
}

}  // namespace zarncli
