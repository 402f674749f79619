#include "scheduler/solve/load_key.h"

#include <algorithm>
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

std::wstring gLoadKey(const std::vector<TzMoldQty>& moldQtys) {
    // Loads hold a few molds and the key is taken for every cycle of every view, so the sums are
    // gathered in place rather than in a map of copied ids. Summed in 64 bits: a key names the
    // load, so it must not wrap where the counts are large.
    static const std::wstring kUnnamed = L"?";
    std::vector<std::pair<const std::wstring*, std::int64_t>> qtyByMold;
    qtyByMold.reserve(moldQtys.size());
    for (const TzMoldQty& entry : moldQtys) {
        const std::wstring* moldId = entry.moldId.empty() ? &kUnnamed : &entry.moldId;
        const auto same = std::find_if(qtyByMold.begin(), qtyByMold.end(),
                                       [&](const auto& summed) { return *summed.first == *moldId; });
        if (same == qtyByMold.end())
            qtyByMold.emplace_back(moldId, entry.qty);
        else
            same->second += entry.qty;
    }
    std::sort(qtyByMold.begin(), qtyByMold.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    std::wstring key;
    for (const auto& [moldId, qty] : qtyByMold) {
        if (!key.empty()) key += L'+';
        oAppendEscapedMoldId(key, *moldId);
        key += L':';
        oAppendDecimal(key, qty);
    }
    return key;
}
