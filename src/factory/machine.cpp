/*
 * Stores machines in a vector and finds them by position or by id, the latter through a map from
 * id to position. oAdd, oClear and oSetMachines change vector and map together; code that edits
 * the public vector or a machineId directly must call oRebuildIndex before the next lookup by id.
 * A lookup by id first becomes a position, -1 when unknown, and the range check in gMachine turns
 * that -1 into null.
 */
#include "factory/machine.h"

#include <cstddef>

int TqMachine::gArmCount() const { return static_cast<int>(arms.size()); }

const TqMachineArm* TqMachine::gFindArm(const std::wstring& armId) const {
    for (const TqMachineArm& arm : arms) {
        if (arm.armId == armId) return &arm;
    }
    return nullptr;
}

TqMachineArm* TqMachine::gFindArm(const std::wstring& armId) {
    for (TqMachineArm& arm : arms) {
        if (arm.armId == armId) return &arm;
    }
    return nullptr;
}

int TqMachineManager::gSize() const { return static_cast<int>(machines.size()); }

bool TqMachineManager::qEmpty() const { return machines.empty(); }

const std::vector<TqMachine>& TqMachineManager::gMachines() const { return machines; }

void TqMachineManager::oClear() noexcept {
    machines.clear();
    machineIdIndex.clear();
}

// Returns the position of the new machine. emplace leaves an existing entry alone, so a second
// machine with the same id is stored but the id still leads to the first.
int TqMachineManager::oAdd(const TqMachine& machine) {
    const int i = gSize();
    machines.push_back(machine);
    if (!machine.machineId.empty()) machineIdIndex.emplace(machine.machineId, i);
    return i;
}

std::wstring TqMachineManager::gMachineId(const TqMachine& machine) { return machine.machineId; }

// The list may be the manager's own, as gMachines returns it; then just the index is rebuilt.
void TqMachineManager::oSetMachines(const std::vector<TqMachine>& list) {
    if (&list != &machines) machines = list;
    oRebuildIndex();
}

void TqMachineManager::oRebuildIndex() {
    machineIdIndex.clear();
    for (int i = 0; i < gSize(); ++i) {
        const std::wstring& id = machines[static_cast<std::size_t>(i)].machineId;
        if (!id.empty()) machineIdIndex.emplace(id, i);
    }
}

int TqMachineManager::giTqMachine(const std::wstring& machineId) const {
    const auto it = machineIdIndex.find(machineId);
    return it == machineIdIndex.end() ? -1 : it->second;
}

const TqMachine* TqMachineManager::gMachine(int i) const {
    return qValidI(i) ? &machines[static_cast<std::size_t>(i)] : nullptr;
}

TqMachine* TqMachineManager::gMachine(int i) { return qValidI(i) ? &machines[static_cast<std::size_t>(i)] : nullptr; }

const TqMachine* TqMachineManager::gMachine(const std::wstring& machineId) const {
    return gMachine(giTqMachine(machineId));
}

TqMachine* TqMachineManager::gMachine(const std::wstring& machineId) { return gMachine(giTqMachine(machineId)); }

bool TqMachineManager::qValidI(int i) const { return i >= 0 && i < gSize(); }

// No range check, unlike gMachine: the caller must pass a position for which qValidI holds.
const TqMachine& TqMachineManager::operator[](int i) const { return machines[static_cast<std::size_t>(i)]; }

TqMachine& TqMachineManager::operator[](int i) { return machines[static_cast<std::size_t>(i)]; }
