#pragma once
// The factory section of a layout case: arm specifications, machines and molds read into a
// TqFactory, with the map from the document's own numbering to the factory's indexes.
// Every failure throws std::runtime_error whose text is the message.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "factory/factory.h"

namespace zarncli {

// Factory indexes in document order, one list per kind.
struct TqCliFactoryIndexMap {
    std::vector<std::int32_t> molds;  // one entry per mold copy
    std::vector<std::int32_t> machines;
    std::vector<std::int32_t> armSpecs;
};

// Entry i of the list, or -1 when i is negative or past its end.
std::int32_t gMappedIndex(const std::vector<std::int32_t>& list, std::int64_t i);

TqCliFactoryIndexMap gLoadFactoryFromJson(std::string_view text, TqFactory& factory);
void oLoadFactoryArmSpecsFromJson(TqFactory& factory, TqCliFactoryIndexMap& map, std::string_view factoryText);
TqArmSpec gArmFromJson(std::string_view armText);
void oLoadFactoryMachinesFromJson(TqFactory& factory, TqCliFactoryIndexMap& map, std::string_view factoryText);
TqMachineArm gMachineArmFromJson(std::string_view armText, const TqCliFactoryIndexMap& map, int k);
void oLoadFactoryMoldsFromJson(TqFactory& factory, TqCliFactoryIndexMap& map, std::string_view factoryText);
TqMold gMoldFromJson(std::string_view moldText);

// The texts of the objects listed in a JSON array text, in order.
std::vector<std::string> gJsonObjectTexts(std::string_view arrayText);

// "quantity" or 1 when absent; a negative quantity gives 0.
int gFactoryMoldQuantityFromJson(std::string_view moldText);

}  // namespace zarncli
