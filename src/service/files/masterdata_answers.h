#pragma once
// The two result objects of the masterdata methods, written from the resident state after it
// was committed: the snapshot that a load answers (every mold and arm row with the fingerprint
// that later saves must quote) and the short result of a save.
#include <string>

#include "service/files/masterdata_state.h"

namespace zarncli {

// "zarn.desktop.masterdata.snapshot.v1": sourceName, generation, fingerprint, molds (masterdata
// form), arms and warnings.
std::string gServeMasterdataSnapshotJson(const TqServeMasterdataState& state);
// "zarn.desktop.masterdata.save.v1": saved, generation, fingerprint and warnings.
std::string gServeMasterdataSaveJson(const TqServeMasterdataState& state);

}  // namespace zarncli
