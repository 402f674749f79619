/*
 * Stores one record per physical mold and finds it by position, by instance id or by mold name.
 * Adding passes through oAdd, which gives a nameless copy an instance id, appends it and lets
 * oIndex enter it in the three maps. The maps hold positions, so code that changes the public
 * vector, a name or an instanceId directly must call oRebuildIndex before the next lookup.
 */
#include "factory/mold.h"

#include <cstddef>

int TqMoldManager::gSize() const { return static_cast<int>(molds.size()); }

bool TqMoldManager::qEmpty() const { return molds.empty(); }

const std::vector<TqMold>& TqMoldManager::gMolds() const { return molds; }

void TqMoldManager::oClear() noexcept {
    molds.clear();
    instanceIndex.clear();
    moldIdIndex.clear();
    moldIdIndexes.clear();
}

// emplace keeps the first mold of a repeated instance id or name, while moldIdIndexes lists the
// positions of the whole group in ascending order.
void TqMoldManager::oIndex(int i) {
    const TqMold& mold = molds[static_cast<std::size_t>(i)];
    if (!mold.instanceId.empty()) instanceIndex.emplace(mold.instanceId, i);
    if (!mold.name.empty()) {
        moldIdIndex.emplace(mold.name, i);
        moldIdIndexes[mold.name].push_back(i);
    }
}

int TqMoldManager::oAdd(const TqMold& mold) {
    TqMold copy = mold;
    if (copy.instanceId.empty()) {
        int n = 0;
        if (!copy.name.empty()) {
            // The number of copies already stored under this name sets the suffix: with two molds
            // named A present, the next without an id becomes A-3.
            const auto it = moldIdIndexes.find(copy.name);
            if (it != moldIdIndexes.end()) n = static_cast<int>(it->second.size());
        }
        copy.instanceId = gDefaultInstanceId(copy, n);
    }
    const int i = gSize();
    molds.push_back(std::move(copy));
    oIndex(i);
    return i;
}

// n counts from 0 and the suffix from 1, so n = 0 for name A gives A-1.
std::wstring TqMoldManager::gDefaultInstanceId(const TqMold& mold, int n) {
    const std::wstring base = mold.name.empty() ? std::wstring(L"TqMold") : mold.name;
    return base + L"-" + std::to_wstring(static_cast<long long>(n) + 1);
}

std::wstring TqMoldManager::gMoldId(const TqMold& mold) { return mold.name; }

std::wstring TqMoldManager::gInstanceId(const TqMold& mold) { return mold.instanceId; }

std::vector<int> TqMoldManager::giTqMoldsByMoldId(const std::wstring& name) const {
    const auto it = moldIdIndexes.find(name);
    return it == moldIdIndexes.end() ? std::vector<int>{} : it->second;
}

int TqMoldManager::giTqMold(const std::wstring& instanceId) const {
    const auto it = instanceIndex.find(instanceId);
    return it == instanceIndex.end() ? -1 : it->second;
}

const TqMold* TqMoldManager::gMold(int i) const { return qValidI(i) ? &molds[static_cast<std::size_t>(i)] : nullptr; }

TqMold* TqMoldManager::gMold(int i) { return qValidI(i) ? &molds[static_cast<std::size_t>(i)] : nullptr; }

bool TqMoldManager::qValidI(int i) const { return i >= 0 && i < gSize(); }

const TqMold& TqMoldManager::operator[](int i) const { return molds[static_cast<std::size_t>(i)]; }

TqMold& TqMoldManager::operator[](int i) { return molds[static_cast<std::size_t>(i)]; }

const TqMold* TqMoldManager::gMoldByMoldId(const std::wstring& name) const {
    const auto it = moldIdIndex.find(name);
    return it == moldIdIndex.end() ? nullptr : gMold(it->second);
}

TqMold* TqMoldManager::gMoldByMoldId(const std::wstring& name) {
    const auto it = moldIdIndex.find(name);
    return it == moldIdIndex.end() ? nullptr : gMold(it->second);
}

int TqMoldManager::gAvailableCount(const std::wstring& name) const {
    const auto it = moldIdIndexes.find(name);
    if (it == moldIdIndexes.end()) return 0;
    int count = 0;
    for (int i : it->second) {
        const TqMold* mold = gMold(i);
        // Counts available copies, not stored ones; an unknown name gives 0.
        if (mold != nullptr && mold->qAvailable) ++count;
    }
    return count;
}

void TqMoldManager::oSetMolds(const std::vector<TqMold>& list) {
    // The list may be our own; work from a copy so that clearing does not destroy it.
    const std::vector<TqMold> source = list;
    oClear();
    std::map<std::wstring, int> seen;  // molds of the list so far, by name (empty included)
    for (const TqMold& mold : source) {
        TqMold copy = mold;
        // Counting here covers empty names too, which moldIdIndexes does not hold: two nameless
        // molds become TqMold-1 and TqMold-2.
        int& c = seen[copy.name];
        if (copy.instanceId.empty()) copy.instanceId = gDefaultInstanceId(copy, c);
        // Molds that bring their own id count as well, so an A with an id followed by an A without
        // one makes the second A-2.
        ++c;
        oAdd(copy);
    }
}

// Turns a catalogue record into moldCount separate records: 3 gives A-1, A-2 and A-3, while 0 or
// less gives one. The record's own instance id and availability are overwritten.
void TqMoldManager::oAddCopiesFromSpec(const TqMold& mold) {
    const int k = mold.moldCount > 1 ? mold.moldCount : 1;
    for (int c = 0; c < k; ++c) {
        TqMold copy = mold;
        if (copy.moldCount < 1) copy.moldCount = 1;
        copy.instanceId = gDefaultInstanceId(mold, c);
        copy.qAvailable = true;
        oAdd(copy);
    }
}

void TqMoldManager::oRebuildIndex() {
    instanceIndex.clear();
    moldIdIndex.clear();
    moldIdIndexes.clear();
    for (int i = 0; i < gSize(); ++i) oIndex(i);
}
