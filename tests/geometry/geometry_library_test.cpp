/*
 * Exercises the geometry library against real temporary folders: adding archives, looking assets
 * up by id, refusing bad or conflicting files, and recovering from imports killed midway. The
 * usual path loads the archive bytes to learn the asset id, turns the id into a file path, then
 * adds or looks up and compares the folder's exact contents. The fixture points the library at its
 * folder through an environment variable, which is state of the whole process. The last two tests
 * need no library and cover revision matching and the file writer beneath it.
 */
#include "geometry/geometry_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/file_replace.h"
#include "geometry/archive_reader.h"
#include "support/archive_builder.h"
#include "support/error_text.h"
#include "support/forked_child.h"
#include "support/temp_folder.h"

namespace geometry_library_test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty vector, not as an error, so a comparison with
// non-empty bytes also proves that the file exists.
std::vector<std::uint8_t> gFileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sorted because directory iteration has no defined order. Comparing the full list, and not just
// one expected name, is what exposes a stray temporary file. A missing folder throws.
std::vector<std::string> gFolderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Each test gets a fresh library folder named by ZARN_GEOMETRY_LIBRARY_DIR.
class GeometryLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes running side by side out of each
        // other's folders; the removal below clears what an earlier process with the same id may
        // have left.
        root = fs::temp_directory_path() / ("zarn-library-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        // Two levels deep and not created here, so a first add has to create the missing parents
        // itself.
        library = root / "nested" / "library";
        ::setenv("ZARN_GEOMETRY_LIBRARY_DIR", library.c_str(), 1);
        imported = zarntest::gGeometryArchiveBytes(zarntest::gImportedArchiveParts());
    }
    void TearDown() override {
        ::unsetenv("ZARN_GEOMETRY_LIBRARY_DIR");
        fs::remove_all(root);
    }
    fs::path root;
    fs::path library;
    std::vector<std::uint8_t> imported;
};

TEST_F(GeometryLibrary, WithoutAFolderNothingIsFound) {
    ::unsetenv("ZARN_GEOMETRY_LIBRARY_DIR");
    // The id comes from the bytes in memory, so it is available without a library folder. With no
    // folder, a lookup answers null while an add throws, since it has nowhere to write.
    const std::string id = zarncli::gLoadGeometryPackageBytes(imported)->assetId;
    EXPECT_EQ(zarncli::gGeometryLibraryDir(), "");
    EXPECT_EQ(zarncli::gGeometryLibraryAsset(id), nullptr);
    bool present = true;
    EXPECT_THROW(zarncli::gAddGeometryLibraryArchive(imported, present), fs::filesystem_error);
    ::setenv("ZARN_GEOMETRY_LIBRARY_DIR", "", 1);
    EXPECT_EQ(zarncli::gGeometryLibraryAsset(id), nullptr);
}

TEST_F(GeometryLibrary, IdsAreCheckedBeforeTheyNameAFile) {
    const std::string canonical = "sha256:" + std::string(64, 'c');
    EXPECT_EQ(zarncli::gGeometryLibraryAssetPath(canonical), library / (std::string(64, 'c') + ".zarngeom"));
    // Bad ids: upper case digits, a short path that climbs out of the folder, a longer one with 64
    // characters before an extension, and a canonical id with one character too many.
    for (const std::string& id : {"sha256:" + std::string(64, 'C'), std::string("sha256:../../x"),
                                  "sha256:../../" + std::string(58, 'a') + ".zarngeom", canonical + "/"}) {
        EXPECT_EQ(zarntest::gErrorText([&] { zarncli::gGeometryLibraryAssetPath(id); }),
                  "geometryAssetId must be canonical lowercase sha256")
            << id;
        // A malformed id is an error in a lookup too, unlike a well-formed id with no file, which
        // gives null.
        EXPECT_EQ(zarntest::gErrorText([&] { zarncli::gGeometryLibraryAsset(id); }),
                  "geometryAssetId must be canonical lowercase sha256")
            << id;
    }
}

TEST_F(GeometryLibrary, FolderTextIsReEncoded) {
    ::setenv("ZARN_GEOMETRY_LIBRARY_DIR", "/tmp/lib\xFFrary", 1);
    // The byte 0xFF cannot occur in UTF-8, so it comes back as a question mark.
    EXPECT_EQ(zarncli::gGeometryLibraryDir(), "/tmp/lib?rary");
}

TEST_F(GeometryLibrary, AddsOnceAndSharesTheLoadedAsset) {
    // Starts as the opposite of the expected answer, so the check below fails if the call never
    // writes it.
    bool present = true;
    const auto added = zarncli::gAddGeometryLibraryArchive(imported, present);
    EXPECT_FALSE(present);
    const fs::path file = zarncli::gGeometryLibraryAssetPath(added->assetId);
    // substr(7) drops the "sha256:" prefix, leaving the 64 digits that name the file.
    EXPECT_EQ(gFolderNames(library), std::vector<std::string>{added->assetId.substr(7) + ".zarngeom"});
    EXPECT_EQ(gFileBytes(file), imported);
    const auto modified = fs::last_write_time(file);

    // Adding the same bytes again still returns an asset but must leave the file alone; the
    // unchanged modification time shows that it was not rewritten.
    EXPECT_NE(zarncli::gAddGeometryLibraryArchive(imported, present), nullptr);
    EXPECT_TRUE(present);
    EXPECT_EQ(fs::last_write_time(file), modified);
    EXPECT_EQ(gFolderNames(library).size(), 1u);

    // Watches the looked-up asset without keeping it alive. Lookups share one object while someone
    // holds it, and the library must not hold it itself: once both pointers below leave scope, it
    // has to be gone.
    std::weak_ptr<const zarncli::TqGeometryAsset> weak;
    {
        const auto first = zarncli::gGeometryLibraryAsset(added->assetId);
        const auto second = zarncli::gGeometryLibraryAsset(added->assetId);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first.get(), second.get());
        EXPECT_NE(first.get(), added.get());  // the add does not fill the cache
        weak = first;
    }
    EXPECT_TRUE(weak.expired());
    // Released everywhere: the next lookup reads the folder again.
    fs::remove(file);
    // `added` is still alive here, yet the lookup gives null: neither it nor the expired object
    // may answer for a file that has been removed.
    EXPECT_EQ(zarncli::gGeometryLibraryAsset(added->assetId), nullptr);
}

TEST_F(GeometryLibrary, ConflictingFilesAreRefused) {
    // Changing a name in the manifest and sealing again yields an archive with an identity of its
    // own. Stored under the first asset's file name, it makes name and contents disagree.
    zarntest::TqGeometryArchiveParts other = zarntest::gImportedArchiveParts();
    zarntest::oReplaceOnce(other.manifest, "\"shell.stl\"", "\"other.stl\"");
    zarntest::oSealGeometryArchive(other);
    const std::string id = zarncli::gLoadGeometryPackageBytes(imported)->assetId;
    fs::create_directories(library);
    zarncli::oWriteFileBytes(zarncli::gGeometryLibraryAssetPath(id), zarntest::gGeometryArchiveBytes(other));

    EXPECT_EQ(zarntest::gErrorText([&] { zarncli::gGeometryLibraryAsset(id); }),
              "geometry library asset filename does not match payload identity");
    bool present = false;
    // An existing file with other contents is neither accepted as the asset nor overwritten; the
    // add fails instead.
    EXPECT_EQ(zarntest::gErrorText([&] { zarncli::gAddGeometryLibraryArchive(imported, present); }),
              "geometry library contains a conflicting asset file");
}

TEST_F(GeometryLibrary, RefusedAddsLeaveNothingBehind) {
    zarntest::TqGeometryArchiveParts shell = zarntest::gImportedArchiveParts();
    zarntest::oReplaceOnce(shell.manifest, "\"authoritative\": true", "\"authoritative\": false");
    zarntest::oSealGeometryArchive(shell);
    const auto notUsable = zarntest::gGeometryArchiveBytes(shell);
    // The archive is valid and loads; only its lack of authority makes it unusable. The refusal
    // must come before the library touches the disk, so even the folder is not created.
    EXPECT_TRUE(zarncli::gLoadGeometryPackageBytes(notUsable)->qValidated);
    bool present = false;
    EXPECT_EQ(zarntest::gErrorText([&] { zarncli::gAddGeometryLibraryArchive(notUsable, present); }),
              "geometry asset is not usable as an active mold shape");
    EXPECT_FALSE(fs::exists(library));

    // Something that is not a file already holds the name: the move fails, the temporary goes,
    // and the thing is refused by its type (a FIFO is never waited on).
    const std::string id = zarncli::gLoadGeometryPackageBytes(imported)->assetId;
    const fs::path file = zarncli::gGeometryLibraryAssetPath(id);
    // ASSERT_EQ returns from the function it stands in, so inside the lambda it needs a void
    // return type and ends only the lambda.
    const std::vector<std::pair<const char*, std::function<void()>>> occupants = {
        {"directory", [&] { fs::create_directories(file); }},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
    };
    for (const auto& [label, occupy] : occupants) {
        fs::remove_all(library);
        // mkfifo does not create parent folders, so the library has to exist before the name is
        // occupied.
        fs::create_directories(library);
        occupy();
        EXPECT_EQ(zarntest::gErrorText([&] { zarncli::gAddGeometryLibraryArchive(imported, present); }),
                  "geometry asset package size is outside the runtime limit")
            << label;
        // Only the occupant may remain; a second name would be the temporary file of the failed
        // add.
        EXPECT_EQ(gFolderNames(library), std::vector<std::string>{id.substr(7) + ".zarngeom"}) << label;
        // An ordinary POSIX rename would silently replace a FIFO, so this checks that the move did
        // not take over a name already in use.
        EXPECT_FALSE(fs::is_regular_file(file)) << label;
    }
}

// The initial -1 is meant to match no step. It is set inside the forked child only, so the
// parent's copy keeps -1 and its own imports run to the end.
std::atomic<int> gStopStep{-1};

void oKillAtStep(zarncli::TqReplaceStep step) {
    // SIGKILL cannot be caught and runs no destructors or exit handlers, so the files stay as they
    // were at that step, as after a sudden crash.
    if (static_cast<int>(step) == gStopStep.load()) ::kill(::getpid(), SIGKILL);
}

// Imports killed at every step of writing the library file leave the library without the
// file or with the whole of it, and at worst temporary files beside it; the next import of the
// asset removes those of dead processes, whether it writes the file or finds it there, and
// keeps one that a running process may still write.
TEST_F(GeometryLibrary, ImportsKilledAtAnyStepLeaveNothingAfterTheNextImport) {
    const std::string id = zarncli::gLoadGeometryPackageBytes(imported)->assetId;
    const fs::path file = zarncli::gGeometryLibraryAssetPath(id);
    const std::string fileName = file.filename().string();
    // The first pass kills imports only before the rename, so the final import has to write the
    // file. The second also kills one just after the rename, so the final import finds the file in
    // place. Leftovers must be cleared on both routes.
    for (const bool qWrittenMeanwhile : {false, true}) {
        SCOPED_TRACE(qWrittenMeanwhile);
        fs::remove_all(library);
        // Counts the temporary files left so far. Each child killed before the rename adds one,
        // giving 1, 2 and 3; the child killed after it has turned its temporary into the library
        // file, so the folder then holds 3 + 1 = 4 names.
        std::size_t leftovers = 0;
        for (const zarncli::TqReplaceStep step : {zarncli::TqReplaceStep::Created, zarncli::TqReplaceStep::Written,
                                                  zarncli::TqReplaceStep::Synced, zarncli::TqReplaceStep::Renamed}) {
            const int at = static_cast<int>(step);
            const bool qRenamed = step == zarncli::TqReplaceStep::Renamed;
            if (qRenamed && !qWrittenMeanwhile) continue;
            const zarntest::TqChildEnd end = zarntest::gRunInChild([&] {
                gStopStep = at;
                // The hook is installed in the child, so it dies with the child and never fires in
                // the test process.
                zarncli::oSetReplaceStepHookForTests(oKillAtStep);
                bool present = false;
                zarncli::gAddGeometryLibraryArchive(imported, present);
                return 0;
            });
            EXPECT_EQ(end.termSignal, SIGKILL) << at;
            leftovers += qRenamed ? 0 : 1;
            const std::vector<std::string> names = gFolderNames(library);
            EXPECT_EQ(names.size(), leftovers + (qRenamed ? 1 : 0)) << at;
            EXPECT_EQ(fs::exists(file), qRenamed) << at;
            for (const std::string& name : names) {
                // Temporaries are named after the library file, followed by ".tmp.", a process id
                // and a number. The next import relies on this form to tell whose file it is.
                EXPECT_TRUE(name == fileName || name.rfind(fileName + ".tmp.", 0) == 0) << name;
            }
        }
        const fs::path running = library / (fileName + ".tmp.1.1");  // process 1 may still write it
        std::ofstream(running) << 'x';
        // Files of others named alike: for no library file, or holding no archive.
        const std::string dead = ".tmp." + std::to_string(zarntest::gEndedProcessId()) + ".1";
        std::string upper = fileName;
        // Raises the letters a to f throughout the name, including those in the extension, so the
        // result no longer has the form of a library file name.
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c; });
        // All three carry the id of an ended process, so that alone must not condemn a file. The
        // first two hold a real archive under a name that is not a library file's; the third has
        // the right name but no archive inside.
        const std::vector<std::pair<std::string, std::string>> others = {
            {"shell.zip" + dead, std::string(imported.begin(), imported.end())},
            {upper + dead, std::string(imported.begin(), imported.end())},
            {fileName + dead, "notes"}};
        for (const auto& [name, bytes] : others) std::ofstream(library / name) << bytes;
        // Has to follow the last file written above, so that the running process's file and the
        // lookalikes are treated like the leftovers and differ from them only in name or contents.
        zarntest::oAgeFolderEntries(library);
        bool present = !qWrittenMeanwhile;
        ASSERT_NE(zarncli::gAddGeometryLibraryArchive(imported, present), nullptr);
        EXPECT_EQ(present, qWrittenMeanwhile);
        // The library file, the running process's temporary and the three lookalikes survive; the
        // three leftovers of the killed children must be gone.
        std::vector<std::string> kept = {fileName, running.filename().string()};
        for (const auto& [name, bytes] : others) kept.push_back(name);
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(gFolderNames(library), kept);
        EXPECT_EQ(gFileBytes(file), imported);
    }
}

TEST_F(GeometryLibrary, LayoutFileAssetAddsOnlyWhenMissing) {
    const std::string id = zarncli::gLoadGeometryPackageBytes(imported)->assetId;
    // Without bytes to fall back on, an asset missing from the library is null and not an error.
    EXPECT_EQ(zarncli::gLayoutFileAsset(id, nullptr), nullptr);
    // With bytes supplied, the missing asset is added to the library as well as returned, which is
    // why the later call finds it without them.
    const auto added = zarncli::gLayoutFileAsset(id, &imported);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->assetId, id);
    EXPECT_TRUE(fs::exists(zarncli::gGeometryLibraryAssetPath(id)));
    const auto found = zarncli::gLayoutFileAsset(id, nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->assetId, id);
}

TEST(GeometryAssetRevision, StatedRevisionMustMatch) {
    zarncli::TqGeometryAsset asset;
    asset.revision = "r2";
    std::string stated = "r1";
    EXPECT_EQ(zarntest::gErrorText([&] { zarncli::oMatchGeometryAssetRevision(stated, &asset); }),
              "geometryAssetRevision does not match the loaded geometry asset");
    // An empty revision states nothing, so it is filled in from the asset; matching again with the
    // filled value then passes and changes nothing.
    stated.clear();
    zarncli::oMatchGeometryAssetRevision(stated, &asset);
    EXPECT_EQ(stated, "r2");
    zarncli::oMatchGeometryAssetRevision(stated, &asset);
    EXPECT_EQ(stated, "r2");
    stated = "r9";
    // Without a loaded asset there is nothing to compare with, so the stated revision stays as it
    // is.
    zarncli::oMatchGeometryAssetRevision(stated, nullptr);
    EXPECT_EQ(stated, "r9");
}

TEST(BinaryFileWrite, ReplacesWholeFilesOnly) {
    const fs::path folder = fs::temp_directory_path() / ("zarn-write-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "out.bin";
    zarncli::oWriteFileBytes(file, zarntest::gBytes("first contents"));
    // Shorter than the first contents, 6 bytes against 14, so a write over the old file without
    // truncation would leave a visible tail.
    zarncli::oWriteFileBytes(file, zarntest::gBytes("second"));
    EXPECT_EQ(gFileBytes(file), zarntest::gBytes("second"));
    EXPECT_EQ(gFolderNames(folder), std::vector<std::string>{"out.bin"});
    // The writer does not create a missing parent folder, so its callers must do that first.
    EXPECT_EQ(
        zarntest::gErrorText([&] { zarncli::oWriteFileBytes(folder / "missing" / "x.bin", zarntest::gBytes("x")); }),
        "could not open binary output file");
    fs::remove_all(folder);
}

}  // namespace
}  // namespace geometry_library_test
