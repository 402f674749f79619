#pragma once
// The resident masterdata of the serve host, kept between requests. The host creates it not
// loaded (every field empty or zero); only the masterdata handlers change it.
#include <cstdint>
#include <string>

namespace zarncli {

struct TqServeMasterdataState {
    std::uint64_t generation = 0;  // rises with every load or save
    std::string fingerprint;       // SHA-256 of the workbook file, "sha256:" and 64 hex digits
    bool qLoaded = false;
};

}  // namespace zarncli
