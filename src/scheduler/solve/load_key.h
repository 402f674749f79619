#pragma once
// The mold-quantity entry of an arm load and the canonical key of a load: the quantities
// summed per mold id, ascending by id (character codes), written "id:qty" and joined by "+". Mold ids are
// escaped so that two different loads never share a key.
#include <cstdint>
#include <string>
#include <vector>

// One entry of an arm load: `qty` copies of the mold `moldId`, with the physical copies when
// they are known. `qAnyCopy` marks an entry that any copy of the mold may fill; the stored
// plan reader leaves it false.
struct TzMoldQty {
    std::wstring moldId;
    std::int32_t qty = 0;
    std::vector<std::wstring> moldInstanceIds;
    bool qAnyCopy = false;

    bool operator==(const TzMoldQty&) const = default;
};

// The mold id with "+", ":" and "\" each preceded by "\".
std::wstring gEscapedLoadKeyMoldId(const std::wstring& moldId);

// An empty mold id is gathered under "?"; quantities of 0 are kept. An empty list gives "".
std::wstring gLoadKey(const std::vector<TzMoldQty>& moldQtys);

// Whether `key` is gLoadKey(moldQtys), found without writing the key.
bool qLoadKeyIs(const std::wstring& key, const std::vector<TzMoldQty>& moldQtys);
