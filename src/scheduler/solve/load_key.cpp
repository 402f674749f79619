#include "scheduler/solve/load_key.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "foundation/decimal_text.h"

namespace {

void oAppendEscapedMoldId(std::wstring& text, const std::wstring& moldId) {
    for (const wchar_t c : moldId) {
        if (c == L'+' || c == L':' || c == L'\\') text += L'\\';
        text += c;
    }
}

}  // namespace

std::wstring gEscapedLoadKeyMoldId(const std::wstring& moldId) {
    std::wstring escaped;
    escaped.reserve(moldId.size());
    oAppendEscapedMoldId(escaped, moldId);
    return escaped;
}

namespace {

using TzLoadKeySum = std::pair<const std::wstring*, std::int64_t>;

// The quantities summed per mold id into `sums` (room for every entry), ascending by id; the count.
// Loads hold a few molds and the key is taken for every cycle of every view, so the sums are
// gathered in place rather than in a map of copied ids. Summed in 64 bits: a key names the
// load, so it must not wrap where the counts are large.
std::size_t gLoadKeySums(const std::vector<TzMoldQty>& moldQtys, TzLoadKeySum* sums) {
    static const std::wstring kUnnamed = L"?";
    std::size_t count = 0;
    for (const TzMoldQty& entry : moldQtys) {
        const std::wstring* moldId = entry.moldId.empty() ? &kUnnamed : &entry.moldId;
        TzLoadKeySum* const end = sums + count;
        TzLoadKeySum* const same =
            std::find_if(sums, end, [&](const TzLoadKeySum& summed) { return *summed.first == *moldId; });
        if (same == end)
            sums[count++] = TzLoadKeySum(moldId, entry.qty);
        else
            same->second += entry.qty;
    }
    std::sort(sums, sums + count, [](const auto& a, const auto& b) { return *a.first < *b.first; });
    return count;
}

// Calls `use` with the sums of the load; a load of a few molds needs no allocation for them.
template <typename Use>
auto gWithLoadKeySums(const std::vector<TzMoldQty>& moldQtys, Use&& use) {
    constexpr std::size_t kInlineSums = 8;
    if (moldQtys.size() <= kInlineSums) {
        std::array<TzLoadKeySum, kInlineSums> sums;
        return use(sums.data(), gLoadKeySums(moldQtys, sums.data()));
    }
    std::vector<TzLoadKeySum> sums(moldQtys.size());
    return use(sums.data(), gLoadKeySums(moldQtys, sums.data()));
}

}  // namespace

std::wstring gLoadKey(const std::vector<TzMoldQty>& moldQtys) {
    return gWithLoadKeySums(moldQtys, [](const TzLoadKeySum* sums, std::size_t count) {
        std::wstring key;
        for (std::size_t i = 0; i < count; ++i) {
            if (!key.empty()) key += L'+';
            oAppendEscapedMoldId(key, *sums[i].first);
            key += L':';
            oAppendDecimal(key, sums[i].second);
        }
        return key;
    });
}

bool qLoadKeyIs(const std::wstring& key, const std::vector<TzMoldQty>& moldQtys) {
    return gWithLoadKeySums(moldQtys, [&key](const TzLoadKeySum* sums, std::size_t count) {
        std::size_t at = 0;
        const auto qTake = [&](wchar_t c) {
            if (at >= key.size() || key[at] != c) return false;
            ++at;
            return true;
        };
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0 && !qTake(L'+')) return false;
            for (const wchar_t c : *sums[i].first) {
                if ((c == L'+' || c == L':' || c == L'\\') && !qTake(L'\\')) return false;
                if (!qTake(c)) return false;
            }
            if (!qTake(L':')) return false;
            char digits[24];
            const auto written = std::to_chars(digits, digits + sizeof digits, sums[i].second);
            for (const char* digit = digits; digit != written.ptr; ++digit)
                if (!qTake(static_cast<wchar_t>(*digit))) return false;
        }
        return at == key.size();
    });
}
