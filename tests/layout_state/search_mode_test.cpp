/*
 * Checks the mapping from mode text to search mode, where a match is exact and fast is the
 * fallback.
 */
#include "layout_state/search_mode.h"

#include <gtest/gtest.h>

#include <utility>

namespace search_mode_test {
namespace {

TEST(SearchModeWords, EightWordsNameBalancedOrDeepAndEverythingElseIsFast) {
    // Only all-lowercase and initial-capital spellings match: "DEEP" falls to fast, and so does
    // "balanced " because of its trailing space.
    const std::pair<const wchar_t*, TqSearchMode> modes[] = {
        {L"balanced", TqSearchMode::balanced}, {L"Balanced", TqSearchMode::balanced},
        {L"pro", TqSearchMode::balanced},      {L"Pro", TqSearchMode::balanced},
        {L"deep", TqSearchMode::deep},         {L"Deep", TqSearchMode::deep},
        {L"engineering", TqSearchMode::deep},  {L"Engineering", TqSearchMode::deep},
        {L"DEEP", TqSearchMode::fast},         {L"PRO", TqSearchMode::fast},
        {L"fast", TqSearchMode::fast},         {L"", TqSearchMode::fast},
        {L"balanced ", TqSearchMode::fast},
    };
    for (const auto& [text, mode] : modes) EXPECT_EQ(zarncli::gSearchModeFromText(text), mode) << text;
}

}  // namespace
}  // namespace search_mode_test
