// Molds of a layout case that name a geometry asset, looked up in a real library folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "factory/layout_case.h"
#include "geometry/geometry_library.h"
#include "support/archive_builder.h"

namespace case_geometry_test {
namespace {

// Gives each test an empty library folder of its own and points ZARN_GEOMETRY_LIBRARY_DIR at it
// for the length of the test.
class CaseGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time out of each
        // other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("zarn_case_geometry_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        ::setenv("ZARN_GEOMETRY_LIBRARY_DIR", folder_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("ZARN_GEOMETRY_LIBRARY_DIR");
        std::filesystem::remove_all(folder_);
    }

    // Builds a case with one mold entry of quantity 2, so a successful read yields two molds
    // naming the same asset. Both arguments are pasted in unescaped and must not contain quotes or
    // backslashes.
    static std::string gCase(const std::string& assetId, const std::string& revision) {
        return R"({"schema":"zarn.layout.case.v3","factory":{"arm":{"straightSpiderDiameterMm":2000},)"
               R"("molds":[{"name":"Box","quantity":2,"weightKg":3,"footprintXMm":400,"footprintZMm":400,)"
               R"("heightMm":300,"geometryAssetId":")" +
               assetId + R"(","geometryAssetRevision":")" + revision + R"("}]},"request":{"arm":{},"change":{}}})";
    }

private:
    std::filesystem::path folder_;
};

TEST_F(CaseGeometry, CopiesShareTheLibraryAssetAndRevisionsMustMatch) {
    const zarntest::TqGeometryArchiveParts parts = zarntest::gGeneratedArchiveParts();
    bool alreadyPresent = true;
    // The archive must be in the library before any case is read, because the case text carries
    // only the id and revision taken from this result.
    const auto added = zarncli::gAddGeometryLibraryArchive(zarntest::gGeometryArchiveBytes(parts), alreadyPresent);
    ASSERT_NE(added, nullptr);
    const std::string assetId = added->assetId;

    TqFactory factory;
    zarncli::gLayoutRequestFromJsonText(gCase(assetId, added->revision), nullptr, nullptr, factory);
    ASSERT_EQ(factory.moldManager.gSize(), 2);
    const TqMold& first = *factory.moldManager.gMold(0);
    ASSERT_NE(first.geometryAsset, nullptr);
    EXPECT_EQ(first.geometryAsset->assetId, assetId);
    // This compares pointers, not contents: both copies must refer to one asset object.
    EXPECT_EQ(first.geometryAsset, factory.moldManager.gMold(1)->geometryAsset);
    EXPECT_EQ(first.geometryAssetRevision, added->revision);

    TqFactory refused;
    try {
        zarncli::gLayoutRequestFromJsonText(gCase(assetId, "another"), nullptr, nullptr, refused);
        // FAIL records the failure and returns without throwing, so the handler below sees only
        // what the reader throws.
        FAIL() << "a different revision was accepted";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "geometryAssetRevision does not match the loaded geometry asset");
    }

    // A canonical id the library lacks keeps a null asset and reads successfully.
    TqFactory missing;
    zarncli::gLayoutRequestFromJsonText(gCase("sha256:" + std::string(64, '0'), "r9"), nullptr, nullptr, missing);
    EXPECT_EQ(missing.moldManager.gMold(0)->geometryAsset, nullptr);
    // The stated revision stays on the mold even though there is no asset to compare it with.
    EXPECT_EQ(missing.moldManager.gMold(0)->geometryAssetRevision, "r9");
}

}  // namespace
}  // namespace case_geometry_test
