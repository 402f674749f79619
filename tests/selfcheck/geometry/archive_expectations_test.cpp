// The archive refusal expectations over the landed reader: what a load that passes, a refusal
// carrying the fragment anywhere, a refusal for another cause and the empty fragment append;
// and the twelve-heading descriptor.
#include "selfcheck/geometry/archive_expectations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/geometry_asset.h"
#include "geometry/shape_definition.h"
#include "selfcheck/geometry/synthetic_archives.h"

namespace zarncli {
namespace archive_expectations_test {
namespace {

// These tests hand the two archive expectations packages whose outcome is known and compare the
// error list they leave behind, then check a descriptor built from a box definition. An
// expectation reports by appending to the record it is given: it adds nothing when the archive is
// refused as the test wants. The record's title, pass flag and earlier errors must come through
// unchanged. The valid package is built once per test and used beside a one-byte input that cannot
// be read as a ZIP.
std::vector<std::uint8_t> gValidArchive() {
    return gGeometryPackageFixture(false, kTqSyntheticBoxValidation, true, true, "zarn.geometry.asset.v3");
}

// One byte that is no ZIP archive: "geometry asset is not a readable ZIP archive".
const std::vector<std::uint8_t> kNotAnArchive{'x'};

struct TqLoadErrorCase {
    const char* name;
    // Picks the input: true loads the valid package, false the single byte.
    bool qLoads;
    const char* fragment;
    // Holds only the texts the call should add; the loop puts the earlier error in front of them.
    std::vector<std::wstring> appended;
};

TEST(GeometryPackageLoadError, AppendsOnlyWhatTheOutcomeCallsFor) {
    // A refusal for another cause still counts as a failure, so the caller's text comes back with
    // the actual diagnostic in brackets.
    const std::wstring wrong =
        L"failure (wrong diagnostic: geometry asset is not a readable ZIP archive)";
    const std::vector<TqLoadErrorCase> cases = {
        {"load passes", true, "anything", {L"failure"}},
        {"fragment at the start", false, "geometry asset", {}},
        {"fragment in the middle", false, "readable", {}},
        {"fragment at the end", false, "ZIP archive", {}},
        {"empty fragment", false, "", {}},
        {"another cause", false, "missing member", {wrong}},
        {"case matters", false, "zip archive", {wrong}},
    };
    const std::vector<std::uint8_t> valid = gValidArchive();
    for (const TqLoadErrorCase& row : cases) {
        // A fresh record for each row keeps one row's errors out of the next.
        TqCliLayoutTestResult record;
        record.title = L"kept";
        record.errors = {L"earlier"};
        oExpectGeometryPackageLoadError(record, row.qLoads ? valid : kNotAnArchive, row.fragment, L"failure");
        std::vector<std::wstring> expected{L"earlier"};
        expected.insert(expected.end(), row.appended.begin(), row.appended.end());
        EXPECT_EQ(record.errors, expected) << row.name;
        EXPECT_EQ(record.title, L"kept") << row.name;
        EXPECT_FALSE(record.qPassed) << row.name;
    }
}

TEST(GeometryValidationRefused, AppendsOnlyWhenTheArchiveLoads) {
    TqCliLayoutTestResult record;
    // This archive loads, which is what the expectation must not see, so its text is appended.
    oExpectGeometryValidationRefused(record, kTqSyntheticBoxValidation, L"the valid object loaded");
    oExpectGeometryValidationRefused(
        record,
        R"({"authoritative":true,"closedComponentCount":1,"maxSurfaceDeviationMm":0,"openComponentCount":0,"triangleCount":11,"watertight":true})",
        L"triangle drift loaded");
    // The record claiming 11 triangles is refused, so "triangle drift loaded" stays out and one
    // text remains.
    EXPECT_EQ(record.errors, std::vector<std::wstring>{L"the valid object loaded"});
}

TEST(TwelveHeadingAnalyticDescriptor, CarriesTheDefinitionIdentitiesAndTwelveHeadingsInOrder) {
    const TqShapeDefinition box = TqBoxDefinition{.heightUm = 100000, .xSpanUm = 100000, .zSpanUm = 100000};
    const TqAnalyticShapeDescriptor descriptor = gTwelveHeadingAnalyticDescriptor(box);
    EXPECT_EQ(descriptor, gTwelveHeadingAnalyticDescriptor(box));
    EXPECT_EQ(descriptor.shapeDefinitionId, gTqGeneratedShapeDefinitionId(box));
    EXPECT_EQ(descriptor.shapeDefinitionSha256, gTqGeneratedShapeDefinitionSha256(box));
    // A fatal check, because the loop below indexes twelve entries.
    ASSERT_EQ(descriptor.headingTable.size(), 12u);
    // Headings are thousandths of a degree in steps of 30 degrees: entry 1 is 30000 and entry 11
    // is 330000.
    for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(descriptor.headingTable[i].headingMilliDeg, 30000u * i);
}

}  // namespace
}  // namespace archive_expectations_test
}  // namespace zarncli
