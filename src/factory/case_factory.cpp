/*
 * Reads the factory section of a case by cutting the JSON text into nested pieces and scanning
 * each piece for its members. Arm specifications load first because machines refer to them through
 * the index map. Each loader appends to both the factory and the map, so the case's own numbering
 * works even when the factory already holds entries.
 */
#include "factory/case_factory.h"

#include <stdexcept>

#include "factory/layout_profiles.h"
#include "geometry/asset_identity.h"
#include "geometry/geometry_library.h"
#include "foundation/json_scanners.h"
#include "foundation/length_text.h"

namespace zarncli {

namespace {

// A UTF-8 string member, or the empty text when absent.
std::string gUtf8Member(std::string_view text, std::string_view key) {
    const std::uint64_t offset = gJsonValueOffset(text, key);
    return offset == kJsonNpos ? std::string() : gJsonStringAt(text, offset);
}

}  // namespace

std::int32_t gMappedIndex(const std::vector<std::int32_t>& list, std::int64_t i) {
    if (i < 0 || static_cast<std::uint64_t>(i) >= list.size()) return -1;
    return list[static_cast<std::size_t>(i)];
}

// The factory is not cleared first. If a loader throws, entries added before it stay in the
// factory, but the caller gets no map.
TqCliFactoryIndexMap gLoadFactoryFromJson(std::string_view text, TqFactory& factory) {
    const std::string factoryText = gJsonScopeText(text, "factory", '{', '}', true);
    TqCliFactoryIndexMap map;
    // This must run before the machines are read: with map.armSpecs still empty, each machine arm
    // would map to -1.
    oLoadFactoryArmSpecsFromJson(factory, map, factoryText);
    oLoadFactoryMachinesFromJson(factory, map, factoryText);
    oLoadFactoryMoldsFromJson(factory, map, factoryText);
    return map;
}

void oLoadFactoryArmSpecsFromJson(TqFactory& factory, TqCliFactoryIndexMap& map, std::string_view factoryText) {
    const std::string armSpecs = gJsonScopeText(factoryText, "armSpecs", '[', ']', false);
    // The list takes precedence; a single "arm" beside it is not read.
    if (!armSpecs.empty()) {
        for (const std::string& armText : gJsonObjectTexts(armSpecs)) {
            map.armSpecs.push_back(factory.armSpecMaster.oAdd(gArmFromJson(armText)));
        }
        return;
    }
    const std::string arm = gJsonScopeText(factoryText, "arm", '{', '}', false);
    if (!arm.empty()) map.armSpecs.push_back(factory.armSpecMaster.oAdd(gArmFromJson(arm)));
}

// The steps build on each other: lengths are read and validated, then the envelope is set by arm
// type, and the default spiders come last because they depend on the type and the diameters.
TqArmSpec gArmFromJson(std::string_view armText) {
    TqArmSpec arm;
    arm.model = gOptionalJsonString(armText, "model", L"CaseArm");
    arm.armType = gArmTypeFromText(gOptionalJsonString(armText, "armType", L"Straight"));
    // One row ties the millimetre key, the inch key and the name used in validation to a field. A
    // new length added as a row is both read and validated by the loops below.
    struct Length {
        const char* mmKey;
        const char* inchKey;
        const char* name;
        std::int64_t TqArmSpec::*field;
    };
    static constexpr Length kLengths[] = {
        {"diameterMm", "diameterIn", "diameterMm/diameterIn", &TqArmSpec::diameterUm},
        {"straightSpiderDiameterMm", "straightSpiderDiameterIn", "straightSpiderDiameterMm/straightSpiderDiameterIn",
         &TqArmSpec::straightSpiderDiameterUm},
        {"offsetArmSpiderDiameterMm", "offsetArmSpiderDiameterIn",
         "offsetArmSpiderDiameterMm/offsetArmSpiderDiameterIn", &TqArmSpec::offsetArmSpiderDiameterUm},
        {"offsetArmVertDiameterMm", "offsetArmVertDiameterIn", "offsetArmVertDiameterMm/offsetArmVertDiameterIn",
         &TqArmSpec::offsetArmVertDiameterUm},
        {"offsetArmSpiderYOffsetMm", "offsetArmSpiderYOffsetIn", "offsetArmSpiderYOffsetMm/offsetArmSpiderYOffsetIn",
         &TqArmSpec::offsetArmSpiderYOffsetUm},
        {"offsetArmHorzDiameterMm", "offsetArmHorzDiameterIn", "offsetArmHorzDiameterMm/offsetArmHorzDiameterIn",
         &TqArmSpec::offsetArmHorzDiameterUm},
        {"rotationEnvelopeDiameterMm", "rotationEnvelopeDiameterIn",
         "rotationEnvelopeDiameterMm/rotationEnvelopeDiameterIn", &TqArmSpec::rotationEnvelopeDiameterUm},
        {"spiderDiameterMm", "spiderDiameterIn", "spiderDiameterMm/spiderDiameterIn", &TqArmSpec::spiderDiameterUm},
        {"centerDeadHeightMm", "centerDeadHeightIn", "centerDeadHeightMm/centerDeadHeightIn",
         &TqArmSpec::centerDeadHeightUm},
    };
    for (const Length& length : kLengths) {
        qJsonDimension(armText, length.mmKey, length.inchKey, arm.*length.field);
    }
    qJsonDouble(armText, "maxLoadWeightKg", arm.maxLoadWeightKg);
    arm.offsetArmRiserHeightsUm = gJsonDimensionArray(armText, "offsetArmRiserHeightsMm", "offsetArmRiserHeightsIn");

    for (const Length& length : kLengths) oValidateOptionalDimension(arm.*length.field, length.name);
    for (std::int64_t riser : arm.offsetArmRiserHeightsUm) {
        oValidateOptionalDimension(riser, "offsetArmRiserHeightsMm/offsetArmRiserHeightsIn");
    }
    // The vertical diameter is the offset arm's rotation envelope.
    if (arm.armType == TqArmType::OffsetArm) {
        // This replaces a stated rotation envelope, even with 0 when no vertical diameter is
        // given; gOffsetArmGeometry then takes its radius from the caller's minimum alone.
        arm.rotationEnvelopeDiameterUm = arm.offsetArmVertDiameterUm;
    }
    // The spiders are a snapshot: changing a diameter or the arm type later does not update them.
    arm.spiders = arm.gDefaultSpiders();
    return arm;
}

void oLoadFactoryMachinesFromJson(TqFactory& factory, TqCliFactoryIndexMap& map, std::string_view factoryText) {
    const std::string machines = gJsonScopeText(factoryText, "machines", '[', ']', false);
    // A case that lists arms but no machines still gets one available machine, carrying the first
    // arm, so a request for machine 0 can be mapped. With no arms either, nothing is added.
    if (machines.empty()) {
        if (map.armSpecs.empty()) return;
        TqMachine machine;
        machine.machineId = L"CaseMachine";
        machine.qAvailable = true;
        machine.arms.push_back(TqMachineArm{L"A", 0, map.armSpecs.front()});
        map.machines.push_back(factory.machineManager.oAdd(machine));
        return;
    }
    for (const std::string& machineText : gJsonObjectTexts(machines)) {
        TqMachine machine;
        machine.machineId = gOptionalJsonString(machineText, "machineId", L"Machine");
        machine.qAvailable = true;
        qJsonBool(machineText, "qAvailable", machine.qAvailable);
        // A listed machine gets no default arm: without "arms" it is added with none.
        const std::string arms = gJsonScopeText(machineText, "arms", '[', ']', false);
        int k = 0;
        for (const std::string& armText : gJsonObjectTexts(arms)) {
            machine.arms.push_back(gMachineArmFromJson(armText, map, k));
            ++k;
        }
        map.machines.push_back(factory.machineManager.oAdd(machine));
    }
}

// For the first arm k is 0, so the defaults are armId "A1" and iArm 0. An absent "jTqArmSpec"
// means the case's first arm specification.
TqMachineArm gMachineArmFromJson(std::string_view armText, const TqCliFactoryIndexMap& map, int k) {
    TqMachineArm arm;
    arm.armId = gOptionalJsonString(armText, "armId", L"A" + std::to_wstring(k + 1));
    arm.iArm = k;
    qJsonInt(armText, "iArm", arm.iArm);
    std::int32_t j = 0;
    qJsonInt(armText, "jTqArmSpec", j);
    // The case counts only its own arms. If the factory already held three, case index 0 becomes
    // 3; an index outside the case's list becomes -1, without an error.
    arm.jTqArmSpec = gMappedIndex(map.armSpecs, j);
    return arm;
}

void oLoadFactoryMoldsFromJson(TqFactory& factory, TqCliFactoryIndexMap& map, std::string_view factoryText) {
    const std::string molds = gJsonScopeText(factoryText, "molds", '[', ']', true);
    for (const std::string& moldText : gJsonObjectTexts(molds)) {
        const TqMold mold = gMoldFromJson(moldText);
        std::int32_t quantity = 1;
        qJsonInt(moldText, "quantity", quantity);
        // Weight is demanded only when at least one copy will be made, and the negated comparison
        // refuses NaN too. A mold with quantity 0 is still parsed and validated above.
        if (quantity >= 1 && !(mold.weightKg > 0)) {
            throw std::runtime_error("factory mold must define positive weightKg");
        }
        // Each copy takes its own place in the case's numbering: quantities 2 and 1 give the first
        // mold indexes 0 and 1 and the second mold index 2.
        for (std::int32_t c = 0; c < quantity; ++c) {
            map.molds.push_back(factory.moldManager.oAdd(mold));
        }
    }
}

TqMold gMoldFromJson(std::string_view moldText) {
    TqMold mold;
    mold.name = gOptionalJsonString(moldText, "name", L"Mold");
    mold.instanceId = gOptionalJsonString(moldText, "instanceId", L"");
    mold.geometryAssetId = gUtf8Member(moldText, "geometryAssetId");
    mold.geometryAssetRevision = gUtf8Member(moldText, "geometryAssetRevision");
    // Stating either member brings in the check of both, so an ID without a revision is refused
    // before the library is asked.
    if (!mold.geometryAssetId.empty() || !mold.geometryAssetRevision.empty()) {
        if (!qTqGeometryAssetId(mold.geometryAssetId) || mold.geometryAssetRevision.empty()) {
            throw std::runtime_error("geometry asset needs a canonical asset ID and nonempty revision");
        }
    }
    if (!mold.geometryAssetId.empty()) {
        mold.geometryAsset = gGeometryLibraryAsset(mold.geometryAssetId);
    }
    // This also runs for a mold without an asset, with an empty revision and a null pointer, so
    // the callee has to accept that pair.
    oMatchGeometryAssetRevision(mold.geometryAssetRevision, mold.geometryAsset.get());

    qJsonInt(moldText, "seq", mold.seq);
    qJsonInt(moldText, "moldCount", mold.moldCount);
    qJsonDimension(moldText, "footprintXMm", "footprintXIn", mold.footprintXUm);
    qJsonDimension(moldText, "footprintZMm", "footprintZIn", mold.footprintZUm);
    qJsonDimension(moldText, "heightMm", "heightIn", mold.heightUm);
    // Comes after the plain footprint is read and before validation, so whatever it does to the
    // footprint is still checked below.
    oApplyMoldFootprintShapeJson(mold, moldText);
    qJsonInt(moldText, "colorRgb", mold.colorRgb);
    qJsonDouble(moldText, "weightKg", mold.weightKg);

    oValidateDimension(mold.footprintXUm, "footprintXMm/footprintXIn", false);
    oValidateDimension(mold.footprintZUm, "footprintZMm/footprintZIn", false);
    oValidateDimension(mold.heightUm, "heightMm/heightIn", false);
    return mold;
}

// Jumping from each opening brace to its matching end keeps nested objects inside their parent:
// [{"a":{}},{"b":1}] gives two texts, not three. Commas, blanks and brackets between objects are
// stepped over.
std::vector<std::string> gJsonObjectTexts(std::string_view arrayText) {
    std::vector<std::string> objects;
    std::uint64_t offset = 0;
    while (offset < arrayText.size()) {
        if (arrayText[offset] == '{') {
            const std::uint64_t end = gJsonScopeEnd(arrayText, offset, '{', '}');
            objects.emplace_back(arrayText.substr(offset, end - offset + 1));
            offset = end + 1;
        } else {
            ++offset;
        }
    }
    return objects;
}

// Lets the copy limits be checked before any mold is built. The loader reads the member itself; a
// negative quantity makes no copies there either.
int gFactoryMoldQuantityFromJson(std::string_view moldText) {
    std::int32_t quantity = 1;
    qJsonInt(moldText, "quantity", quantity);
    return quantity < 0 ? 0 : quantity;
}

}  // namespace zarncli
