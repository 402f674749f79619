/*
 * Tests and clears the three managers together; a name alone still counts as empty.
 */
#include "factory/factory.h"

bool TqFactory::qEmpty() const { return moldManager.qEmpty() && armSpecMaster.qEmpty() && machineManager.qEmpty(); }

void TqFactory::oClear() noexcept {
    name.clear();
    moldManager.oClear();
    armSpecMaster.oClear();
    machineManager.oClear();
}

TqFactory theTqFactory;
