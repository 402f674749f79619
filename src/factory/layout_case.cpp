/*
 * Turns the text of a layout case into solver settings, a filled factory and a layout request.
 * gLayoutRequestFromJsonText fixes the order: schema, options, mold limits, factory, then the
 * request, whose mold and machine numbers are translated through the map the factory load returns.
 * Checks made here throw through one function that names the JSON path and the broken rule.
 * Placement and position objects are also held to a list of allowed members.
 */
#include "factory/layout_case.h"

#include <charconv>
#include <stdexcept>

#include "factory/layout_profiles.h"
#include "foundation/json_scanners.h"
#include "foundation/length_text.h"

namespace zarncli {

namespace {

// Angles are whole thousandths of a degree, so 90000 is a quarter turn and 359999 the largest
// accepted value.
constexpr std::int64_t kFullTurnMilliDeg = 360000;
// Every mold copy is a whole mold record in the factory: without these caps one small case
// could make the engine allocate without bound.
constexpr std::int64_t kMaxMoldQuantity = 1000;
// A total is needed besides the limit per mold, since many entries within that limit still add up:
// 101 molds of 1000 copies make 101000.
constexpr std::int64_t kMaxCaseMoldCopies = 100000;

std::string gText(std::string_view a, std::string_view b) {
    std::string out(a);
    out.append(b);
    return out;
}

// The offsets must come from this same text, and the result is a view that lives only as long as
// the text does.
std::string_view gValueText(std::string_view text, const TqServeJsonValue& value) {
    return text.substr(value.begin, value.end - value.begin);
}

std::map<std::string, TqServeJsonMember> gObjectMembers(std::string_view text, std::string_view path) {
    const TqServeJsonReader reader{text};
    return gUniqueLayoutJsonMembers(text, reader.gRootMembers(), path);
}

}  // namespace

// Reads just the quantities, so an oversized case is refused before any mold record exists. A
// missing factory or mold list counts as no copies here and is left to the factory load.
void oRequireBoundedMoldCopies(std::string_view text) {
    const std::string factoryText = gJsonScopeText(text, "factory", '{', '}', false);
    const std::string molds = gJsonScopeText(factoryText, "molds", '[', ']', false);
    std::int64_t copies = 0;
    std::size_t k = 0;
    for (const std::string& moldText : gJsonObjectTexts(molds)) {
        const std::int64_t quantity = gFactoryMoldQuantityFromJson(moldText);
        if (quantity > kMaxMoldQuantity) {
            oLayoutJsonValidationError(gText(gText("$.factory.molds[", std::to_string(k)), "].quantity"), "range",
                                       gText("quantity must be at most ", std::to_string(kMaxMoldQuantity)));
        }
        // Each term is between 0 and 1000 by now, so the 64-bit sum cannot overflow for a text
        // that fits in memory.
        copies += quantity;
        ++k;
    }
    if (copies > kMaxCaseMoldCopies) {
        oLayoutJsonValidationError("$.factory.molds", "range",
                                   gText("mold copies must add up to at most ", std::to_string(kMaxCaseMoldCopies)));
    }
}

// Never returns, and callers rely on that: gMoldOrientFromPlacement uses its iterator right after
// the check for a missing member. A wrong case schema reads "$.schema [const]: schema must be
// zarn.layout.case.v3".
void oLayoutJsonValidationError(std::string_view path, std::string_view rule, std::string_view message) {
    std::string text(path);
    text.append(" [").append(rule).append("]: ").append(message);
    throw std::runtime_error(text);
}

// Walks the raw member list instead of the unique map, so a repeated "schema" gets the same error
// as a missing or wrong one.
void oRequireLayoutSchema(std::string_view text, std::string_view kind) {
    const std::string expected = gText(gText("zarn.layout.", kind), ".v3");
    const TqServeJsonReader reader{text};
    const std::vector<TqServeJsonMember> members = reader.gRootMembers();
    int count = 0;
    bool matches = false;
    for (const TqServeJsonMember& member : members) {
        if (gJsonStringAt(text, member.keyOffset) != "schema") continue;
        ++count;
        // The kind is tested first, so the value is read as a string only when it is one.
        matches = member.value.kind == TqServeJsonKind::String && gJsonStringAt(text, member.value.begin) == expected;
    }
    if (count != 1 || !matches) {
        oLayoutJsonValidationError("$.schema", "const", gText("schema must be ", expected));
    }
}

// Throws at the first key that repeats, so a lookup in the result never has to choose between two
// values.
std::map<std::string, TqServeJsonMember> gUniqueLayoutJsonMembers(std::string_view text,
                                                                  const std::vector<TqServeJsonMember>& members,
                                                                  std::string_view objectPath) {
    std::map<std::string, TqServeJsonMember> byKey;
    for (const TqServeJsonMember& member : members) {
        std::string key = gJsonStringAt(text, member.keyOffset);
        if (byKey.count(key) != 0) {
            oLayoutJsonValidationError(gText(gText(objectPath, "."), key), "unique",
                                       gText(key, " must occur exactly once"));
        }
        byKey.emplace(std::move(key), member);
    }
    return byKey;
}

// Either pointer may be null when the caller does not need that result. Settings, mold indexes and
// factory are filled along the way, so an error in the request part leaves them already changed.
TqLayoutRequest gLayoutRequestFromJsonText(std::string_view text, TqSolverSettings* settings,
                                           std::vector<std::int32_t>* caseMoldIndexes, TqFactory& factory) {
    oRequireLayoutSchema(text, "case");

    TqSolverSettings read;
    bool qIsChinese = false;
    oApplyOptionsJson(qIsChinese, text);
    oApplyRuleProfileJson(read, text);
    // Set after the rule profile has been applied, so the language flag from the options is the
    // one that stays.
    read.qIsChinese = qIsChinese;
    if (settings != nullptr) *settings = read;

    // Must stay ahead of the factory load, which creates one record per copy.
    oRequireBoundedMoldCopies(text);
    const TqCliFactoryIndexMap map = gLoadFactoryFromJson(text, factory);
    if (caseMoldIndexes != nullptr) *caseMoldIndexes = map.molds;

    TqLayoutRequest request;
    const std::string requestText = gJsonScopeText(text, "request", '{', '}', true);
    const std::string armText = gJsonScopeText(requestText, "arm", '{', '}', true);
    request.arm = gArmRefFromJson(armText, map);
    const std::string beginText = gJsonScopeText(requestText, "begin", '{', '}', false);
    // The start layout is optional; without it the request keeps its default one.
    if (!beginText.empty()) request.begin = gLayoutStateFromJson(beginText, map, "$.request.begin");
    const std::string changeText = gJsonScopeText(requestText, "change", '{', '}', true);
    request.addITqMolds = gMappedITqMoldsFromJson(changeText, "addITqMolds", map);
    request.removeITqMolds = gMappedITqMoldsFromJson(changeText, "removeITqMolds", map);
    return request;
}

// The machine number is the case's own and needs mapping, while iArm is passed on as it stands.
// Absent members mean machine 0 and arm 0; an unknown machine becomes -1, not an error.
TqArmRef gArmRefFromJson(std::string_view armText, const TqCliFactoryIndexMap& map) {
    std::int32_t machine = 0;
    std::int32_t arm = 0;
    qJsonInt(armText, "iTqMachine", machine);
    qJsonInt(armText, "iArm", arm);
    return TqArmRef{gMappedIndex(map.machines, machine), arm};
}

std::vector<TqMoldPlacement> gLayoutStateFromJson(std::string_view beginText, const TqCliFactoryIndexMap& map,
                                                  std::string_view path) {
    std::vector<TqMoldPlacement> placements;
    const std::string array = gJsonScopeText(beginText, "placements", '[', ']', false);
    std::size_t k = 0;
    for (const std::string& placementText : gJsonObjectTexts(array)) {
        // Errors can then name the exact entry, such as
        // "$.request.begin.placements[0].angleMilliDeg".
        const std::string placementPath = gText(gText(gText(path, ".placements["), std::to_string(k)), "]");
        placements.push_back(gMoldPlacementFromJson(placementText, map, placementPath));
        ++k;
    }
    return placements;
}

TqMoldPlacement gMoldPlacementFromJson(std::string_view placementText, const TqCliFactoryIndexMap& map,
                                       std::string_view path) {
    TqMoldPlacement placement;
    std::int32_t documentIndex = -1;
    qJsonInt(placementText, "iTqMold", documentIndex);
    // An index outside the case's molds becomes -1 and is passed on. A placement with no "iTqMold"
    // at all is refused by the next call.
    placement.iTqMold = gMappedIndex(map.molds, documentIndex);
    // Besides reading the angle, this call checks all member names of the placement and that
    // "position" is an object, so it must come before the position is read.
    placement.angleMilliDeg = gMoldOrientFromPlacement(placementText, path);
    const std::string position = gJsonScopeText(placementText, "position", '{', '}', false);
    // Coordinates may stand in a nested "position" or directly in the placement. When the nested
    // object is used, those beside it are not read.
    placement.position = gArmPositionFromJson(position.empty() ? placementText : position);
    return placement;
}

// The order of checks decides which error is reported when several apply: the angle's presence and
// type, then the mold index, unsupported members, the position and last the angle's range.
TqMoldOrient gMoldOrientFromPlacement(std::string_view placementText, std::string_view path) {
    const std::map<std::string, TqServeJsonMember> members = gObjectMembers(placementText, path);
    const std::string anglePath = gText(path, ".angleMilliDeg");
    const auto angle = members.find("angleMilliDeg");
    if (angle == members.end()) {
        oLayoutJsonValidationError(anglePath, "required", "angleMilliDeg is required");
    }
    if (angle->second.value.kind != TqServeJsonKind::Number) {
        oLayoutJsonValidationError(anglePath, "type", "angleMilliDeg must be an integer");
    }
    if (members.count("iTqMold") == 0) {
        oLayoutJsonValidationError(gText(path, ".iTqMold"), "required", "iTqMold is required");
    }
    static const std::string kAllowed[] = {"iTqMold", "angleMilliDeg", "qUpper", "xMm",
                                           "xIn",     "zMm",           "zIn",    "position"};
    for (const auto& [key, member] : members) {  // ascending byte order
        bool allowed = false;
        for (const std::string& name : kAllowed) allowed = allowed || key == name;
        if (!allowed) {
            oLayoutJsonValidationError(gText(gText(path, "."), key), "additionalProperties",
                                       "unsupported v3 placement member");
        }
    }
    const auto position = members.find("position");
    if (position != members.end()) {
        const std::string positionPath = gText(path, ".position");
        if (position->second.value.kind != TqServeJsonKind::Object) {
            oLayoutJsonValidationError(positionPath, "type", "position must be an object");
        }
        oValidatePositionObject(gValueText(placementText, position->second.value), positionPath);
    }
    const std::string_view number = gValueText(placementText, angle->second.value);
    std::int64_t value = 0;
    // The whole number must be consumed: 90000.5 and 9e4 are valid JSON numbers but stop the
    // integer parser early and are refused. A value too large for 64 bits sets the error code
    // instead.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size() || value < 0 || value >= kFullTurnMilliDeg) {
        oLayoutJsonValidationError(anglePath, "range", "angleMilliDeg must be an integer in [0, 360000)");
    }
    return static_cast<TqMoldOrient>(value);
}

// Checks names and duplicates only; the values are read and validated in gArmPositionFromJson.
void oValidatePositionObject(std::string_view positionText, std::string_view path) {
    static const std::string kAllowed[] = {"qUpper", "xMm", "xIn", "zMm", "zIn"};
    for (const auto& [key, member] : gObjectMembers(positionText, path)) {
        bool allowed = false;
        for (const std::string& name : kAllowed) allowed = allowed || key == name;
        if (!allowed) {
            oLayoutJsonValidationError(gText(gText(path, "."), key), "additionalProperties",
                                       "unsupported position member");
        }
    }
}

// Coordinates given in millimetres or inches end up in micrometres, and both are validated after
// reading, whichever unit was used.
TqArmPosition gArmPositionFromJson(std::string_view text) {
    TqArmPosition position;
    qJsonBool(text, "qUpper", position.qUpper);
    qJsonDimension(text, "xMm", "xIn", position.xUm);
    qJsonDimension(text, "zMm", "zIn", position.zUm);
    oValidateCoordinate(position.xUm, "xMm/xIn");
    oValidateCoordinate(position.zUm, "zMm/zIn");
    return position;
}

std::vector<std::int32_t> gMappedITqMoldsFromJson(std::string_view changeText, std::string_view key,
                                                  const TqCliFactoryIndexMap& map) {
    std::vector<std::int32_t> indexes;
    for (std::int32_t documentIndex : gJsonArrayInts(changeText, key)) {
        // An unknown number is kept as -1, not dropped, so each result still lines up with the
        // number it came from: with molds mapped to 4 and 5, the list [1, 7] gives 5 and -1.
        indexes.push_back(gMappedIndex(map.molds, documentIndex));
    }
    return indexes;
}

}  // namespace zarncli
