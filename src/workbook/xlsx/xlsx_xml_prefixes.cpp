#include "workbook/xlsx/xlsx_xml_prefixes.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <random>

#include "foundation/int128.h"

namespace tqxlsx {

namespace {

constexpr std::uint64_t kHashModulus = (std::uint64_t{1} << 61) - 1;

std::uint64_t gReduced(std::uint64_t value) {
    while (value >= kHashModulus) {
        value -= kHashModulus;
    }
    return value;
}

std::uint64_t gMultiplied(std::uint64_t a, std::uint64_t b) {
    const zarncli::TqUInt128 product = static_cast<zarncli::TqUInt128>(a) * b;
    return gReduced((static_cast<std::uint64_t>(product) & kHashModulus) + static_cast<std::uint64_t>(product >> 61));
}

std::uint64_t gHashPoint() {
    std::uint64_t drawn = 0;
    try {
        std::random_device device;
        drawn = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
        // Without a source of entropy, the time of the first lookup is as far out of a file's reach.
        drawn = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    return 2 + drawn % (kHashModulus - 3);
}

// A polynomial over the prefix's bytes, seven at a time, and its length, modulo 2^61 - 1 at a
// point drawn once per process. Any hash of fixed constants lets a file be written whose
// prefixes all fall on one slot, and every lookup would search them all; two prefixes of n
// chunks at most collide for at most n + 1 of the points, and no file can aim at the one drawn.
// Modulo 2^61 - 1, a byte further along only turns the bits around, so the value is mixed (one
// to one) before its low bits choose a slot: prefixes that count up would crowd together.
std::uint64_t gPrefixHash(std::string_view name) {
    static const std::uint64_t point = gHashPoint();
    std::uint64_t hash = 0;
    for (std::size_t at = 0; at < name.size(); at += 7) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, name.data() + at, std::min<std::size_t>(7, name.size() - at));
        hash = gReduced(gMultiplied(hash, point) + chunk + 1);  // + 1: no chunk counts as none
    }
    hash = gReduced(gMultiplied(hash, point) + name.size());
    hash = (hash ^ (hash >> 33)) * 0xFF51AFD7ED558CCDULL;
    hash = (hash ^ (hash >> 33)) * 0xC4CEB9FE1A85EC53ULL;
    return hash ^ (hash >> 33);
}

// A slot: the upper half of the hash (whose lower bits choose where it goes) above the entry + 1.
constexpr std::uint64_t kTagBits = ~std::uint64_t{0} << 32;
std::uint64_t gSlot(std::uint64_t hash, std::size_t entry) { return (hash & kTagBits) | (entry + 1); }
std::size_t gEntry(std::uint64_t slot) { return static_cast<std::size_t>(slot & ~kTagBits) - 1; }

}  // namespace

std::size_t TqPrefixScopes::giSlot(std::string_view name, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint64_t slot = slots_[at];
        if (slot == 0 || ((slot & kTagBits) == (hash & kTagBits) && prefixes_[gEntry(slot)].name == name)) {
            return at;
        }
    }
}

void TqPrefixScopes::oResize(std::size_t slots) {
    slots_.assign(slots, 0);
    for (std::size_t entry = 0; entry < prefixes_.size(); ++entry) {
        slots_[giSlot(prefixes_[entry].name, prefixes_[entry].hash)] = gSlot(prefixes_[entry].hash, entry);
    }
}

void TqPrefixScopes::oReserve(std::size_t count) {
    std::size_t slots = std::max<std::size_t>(16, slots_.size());
    while (slots < 2 * (prefixes_.size() + count)) {
        slots *= 2;
    }
    if (slots != slots_.size()) {
        // The lists take room in the same steps as the table, which are few however it grows.
        prefixes_.reserve(slots / 2);
        bindings_.reserve(std::max(bindings_.size(), slots / 2));
        oResize(slots);
    }
}

void TqPrefixScopes::oDeclare(std::size_t depth, std::string_view prefix, std::string_view ns) {
    oReserve(1);
    const std::uint64_t hash = gPrefixHash(prefix);
    std::uint64_t& slot = slots_[giSlot(prefix, hash)];
    if (slot == 0) {
        slot = gSlot(hash, prefixes_.size());
        prefixes_.push_back({prefix, hash, kNone});
    }
    const std::size_t entry = gEntry(slot);
    TqPrefix& declared = prefixes_[entry];
    if (declared.top != kNone && bindings_[declared.top].depth == depth) {
        return;
    }
    bindings_.push_back({ns, depth, entry, declared.top});
    declared.top = bindings_.size() - 1;
}

bool TqPrefixScopes::qResolve(std::string_view prefix, std::string_view& ns) const {
    if (slots_.empty()) {
        return false;
    }
    const std::uint64_t slot = slots_[giSlot(prefix, gPrefixHash(prefix))];
    if (slot == 0 || prefixes_[gEntry(slot)].top == kNone) {
        return false;
    }
    ns = bindings_[prefixes_[gEntry(slot)].top].ns;
    return true;
}

void TqPrefixScopes::oPopFrom(std::size_t depth) {
    while (!bindings_.empty() && bindings_.back().depth >= depth) {
        prefixes_[bindings_.back().prefix].top = bindings_.back().shadowed;
        bindings_.pop_back();
    }
}

}  // namespace tqxlsx
