#pragma once
// The resident masterdata of the serve host, kept between requests: the snapshot of the last
// successful load or save, how many of those there were, and the SHA-256 of the workbook file
// as that load read it or that save wrote it. The host creates it not loaded (every field
// empty or zero); only the masterdata handlers change it, and only when a request succeeds
// as a whole.
#include <cstdint>
#include <string>

#include "workbook/masterdata_workbook.h"

namespace zarncli {

struct TqServeMasterdataState {
    TqWorkbookData data;
    std::uint64_t generation = 0;  // rises with every successful load or save
    std::string fingerprint;       // 64 lower-case hex digits; empty before the first load
    bool qLoaded = false;          // never reset once a load succeeded
};

}  // namespace zarncli
