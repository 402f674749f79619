// In process: every form of the angle words of `geometry prepare-angle` (the host test runs a
// few through zarn-dev), and its dump folder: what a failed dump takes back, and names that
// could leave the folder.
#include "devtools/geometry_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "foundation/utf8.h"
#include "support/error_text.h"
#include "support/temp_folder.h"

namespace zarncli {
namespace geometry_commands_test {
namespace {

namespace fs = std::filesystem;

TEST(GeometryAngleWords, WholeWordsInsideOneTurn) {
    const struct {
        const wchar_t* text;
        bool qOk;
        std::int32_t value;
    } cases[] = {
        {L"0", true, 0},           {L"-0", true, 0},       {L"+46000", true, 46000}, {L" \t359999", true, 359999},
        {L"360000", false, 0},     {L"-1", false, 0},      {L"12abc", false, 0},     {L"46000 ", false, 0},
        {L"", false, 0},           {L"-", false, 0},       {L"4294967296", false, 0}, {L"-2147483648", false, 0},
        {L"\x3000" L"1", false, 0}, {L"0x10", false, 0},
    };
    for (const auto& c : cases) {
        std::int32_t out = 7;
        EXPECT_EQ(qTryParseGeometryAngle(c.text, out), c.qOk) << gUtf8FromWide(c.text);
        EXPECT_EQ(out, c.qOk ? c.value : 7) << gUtf8FromWide(c.text);
    }
}

TqImportedAnglePreparation gTwoLevels(const std::string& search, const std::string& refine) {
    TqImportedAnglePreparation p;
    p.status = TqImportedAnglePreparationStatus::Ready;
    p.search.derivedContentMember = search;
    p.refine.derivedContentMember = refine;
    return p;
}

TEST(GeometryDumpFolder, AFailedWriteTakesBackTheFolder) {
    zarntest::TqTempFolder folder;
    const fs::path dump = folder / "new";
    // Two levels under one name: the second exclusive creation fails after the first wrote.
    EXPECT_EQ(zarntest::gErrorText([&] { oDumpImportedAngleLevels(dump.wstring(), gTwoLevels("same", "same")); }),
              "could not open binary output file");
    EXPECT_FALSE(fs::exists(dump));
    EXPECT_TRUE(fs::exists(folder.path()));

    for (const char* name : {"", ".", "..", "../escape", "a/b"}) {
        EXPECT_THROW(oDumpImportedAngleLevels(dump.wstring(), gTwoLevels("search", name)), std::logic_error) << name;
        EXPECT_FALSE(fs::exists(dump)) << name;
    }
    EXPECT_FALSE(fs::exists(folder / "escape"));
}

}  // namespace
}  // namespace geometry_commands_test
}  // namespace zarncli
