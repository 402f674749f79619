#pragma once
// The two result objects of the masterdata methods, written from the resident state after it
// was committed: the snapshot that a load answers (every mold and arm row with the fingerprint
// that later saves must quote) and the short result of a save.
#include <string>
#include <vector>

#include "service/files/masterdata_state.h"

namespace zarncli {

// "zarn.desktop.masterdata.snapshot.v1": sourceName, generation, fingerprint, molds (masterdata
// form), arms and warnings.
std::string gServeMasterdataSnapshotJson(const TqServeMasterdataState& state);
// "zarn.desktop.masterdata.save.v1": saved, generation, fingerprint and warnings: the snapshot's,
// then `editWarnings`, which name what this save took otherwise than sent and stay out of the
// snapshot.
std::string gServeMasterdataSaveJson(const TqServeMasterdataState& state,
                                     const std::vector<std::wstring>& editWarnings = {});

}  // namespace zarncli
