#pragma once
// The factory model: molds, the arm catalogue and the machines.

#include <string>

#include "factory/arm_specs.h"
#include "factory/machine.h"
#include "factory/mold.h"

struct TqFactory {
    std::wstring name;
    TqMoldManager moldManager;
    TqArmSpecMaster armSpecMaster;
    TqMachineManager machineManager;

    bool qEmpty() const;
    void oClear() noexcept;
};

// The process-wide factory of the developer commands and suites; the request service builds
// a factory per request instead.
extern TqFactory theTqFactory;
