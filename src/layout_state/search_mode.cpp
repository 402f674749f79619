#include "layout_state/search_mode.h"

namespace zarncli {

TqSearchMode gSearchModeFromText(std::wstring_view text) {
    if (text == L"balanced" || text == L"Balanced" || text == L"pro" || text == L"Pro") {
        return TqSearchMode::balanced;
    }
    if (text == L"deep" || text == L"Deep" || text == L"engineering" || text == L"Engineering") {
        return TqSearchMode::deep;
    }
    return TqSearchMode::fast;
}

}  // namespace zarncli
