#include "scheduler/solve/load_key.h"

#include <map>

std::wstring gEscapedLoadKeyMoldId(const std::wstring& moldId) {
    std::wstring escaped;
    escaped.reserve(moldId.size());
    for (const wchar_t c : moldId) {
        if (c == L'+' || c == L':' || c == L'\\') escaped += L'\\';
        escaped += c;
    }
    return escaped;
}

std::wstring gLoadKey(const std::vector<TzMoldQty>& moldQtys) {
    // Summed in 64 bits: a key names the load, so it must not wrap where the counts are large.
    std::map<std::wstring, std::int64_t> qtyByMold;
    for (const TzMoldQty& entry : moldQtys)
        qtyByMold[entry.moldId.empty() ? std::wstring(L"?") : entry.moldId] += entry.qty;
    std::wstring key;
    for (const auto& [moldId, qty] : qtyByMold) {
        if (!key.empty()) key += L'+';
        key += gEscapedLoadKeyMoldId(moldId);
        key += L':';
        key += std::to_wstring(qty);
    }
    return key;
}
