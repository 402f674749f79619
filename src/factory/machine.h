/*
 * The manager hands out positions and pointers into its vector, so both are good only while that
 * vector keeps its order and storage.
 */
#pragma once
// Machines with their arms, and the machine manager indexed by machine id.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// An arm is found by armId through a linear search in its machine, first match first.
struct TqMachineArm {
    std::wstring armId;
    std::int32_t iArm = 0;
    std::int32_t jTqArmSpec = -1;  // index into the factory's arm catalogue, -1 when none
};

struct TqMachine {
    std::wstring machineId;
    bool qAvailable = true;
    std::vector<TqMachineArm> arms;

    int gArmCount() const;
    const TqMachineArm* gFindArm(const std::wstring& armId) const;
    TqMachineArm* gFindArm(const std::wstring& armId);
};

struct TqMachineManager {
    std::vector<TqMachine> machines;
    // Machine id to position in machines. Empty ids have no entry, and a repeated id keeps its
    // first machine.
    std::map<std::wstring, int> machineIdIndex;

    int gSize() const;
    bool qEmpty() const;
    const std::vector<TqMachine>& gMachines() const;
    void oClear() noexcept;
    int oAdd(const TqMachine& machine);
    static std::wstring gMachineId(const TqMachine& machine);
    void oSetMachines(const std::vector<TqMachine>& list);
    void oRebuildIndex();
    int giTqMachine(const std::wstring& machineId) const;
    // Null when out of range; adding a machine may move the storage and leave the pointer
    // dangling.
    const TqMachine* gMachine(int i) const;
    TqMachine* gMachine(int i);
    const TqMachine* gMachine(const std::wstring& machineId) const;
    TqMachine* gMachine(const std::wstring& machineId);
    bool qValidI(int i) const;
    const TqMachine& operator[](int i) const;
    TqMachine& operator[](int i);
};
