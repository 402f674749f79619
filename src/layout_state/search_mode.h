#pragma once
// The one rule from a search mode word to a search mode, shared by layout cases, the settings
// file and the setting document.
#include <optional>
#include <string_view>

#include "layout_state/solver_settings.h"

namespace zarncli {

// "fast", "Fast" give fast; "balanced", "Balanced", "pro", "Pro" give balanced; "deep", "Deep",
// "engineering", "Engineering" give deep; every other text gives none.
std::optional<TqSearchMode> gKnownSearchMode(std::wstring_view text);

// The same, with fast for every other text.
TqSearchMode gSearchModeFromText(std::wstring_view text);

}  // namespace zarncli
