/*
 * Matches mode words by exact spelling, without trimming or case folding: "DEEP" gives none from
 * gKnownSearchMode and therefore fast from gSearchModeFromText.
 */
#include "layout_state/search_mode.h"

namespace zarncli {

std::optional<TqSearchMode> gKnownSearchMode(std::wstring_view text) {
    if (text == L"fast" || text == L"Fast") return TqSearchMode::fast;
    if (text == L"balanced" || text == L"Balanced" || text == L"pro" || text == L"Pro") {
        return TqSearchMode::balanced;
    }
    if (text == L"deep" || text == L"Deep" || text == L"engineering" || text == L"Engineering") {
        return TqSearchMode::deep;
    }
    return std::nullopt;
}

TqSearchMode gSearchModeFromText(std::wstring_view text) {
    return gKnownSearchMode(text).value_or(TqSearchMode::fast);
}

}  // namespace zarncli
