// The layout workbook writer: the sheets in their order and hidden states as openpyxl reads
// them, both pictures as PIL sees them and byte for byte the engine's own renderings, the
// working copy (name from the file stem, requested count), folders made on the way, picture
// serials, the refusals that come before anything exists, a picture that cannot be written
// (the old target kept byte for byte) and no picture or picture folder left on any way out.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/utf8.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "support/bmp_pictures.h"
#include "support/forked_child.h"
#include "support/layout_fixtures.h"
#include "support/layout_workbook_sheets.h"
#include "support/own_temporary_folder.h"
#include "support/temp_folder.h"
#include "support/xlsx_packages.h"
#include "workbook/layout_file.h"
#include "workbook/layout_picture_3d.h"
#include "workbook/layout_workbook_writer.h"
#include "workbook/spider_plan.h"
#include "workbook/xlsx/xlsx_scaffold.h"
#include "workbook/xlsx/xlsx_zip_reader.h"

namespace layout_workbook_writer_test {
namespace {

namespace fs = std::filesystem;
using zarntest::gRectAt;

// The picture folders of this program's saves that still exist.
std::vector<std::string> gPictureFolders() { return zarntest::gLayoutPictureFolders(fs::temp_directory_path()); }

// Three native molds and one bound to a loaded box asset, on a straight arm, placed on both
// spiders; the asset's archive travels in the document.
struct TqWriterCase {
    TqWorkbookData masterdata;
    TqLayoutDoc doc;

    TqWriterCase() {
        TqArmSpec arm = zarntest::gStraightArm(2000, 2400);
        arm.model = L"RM-2000";
        arm.centerDeadHeightUm = 300000;
        masterdata.arms = {arm};
        TqMold asset = zarntest::gNativeBoxMold(300, 300, 150);
        zarncli::oBindGeometryAssetFixture(asset, zarncli::gGeometryAssetFixture(300, 300, 150));
        doc.molds = {zarntest::gNativeBoxMold(400, 300, 200), zarntest::gNativeRoundMold(350, 250),
                     zarntest::gNativeBoxMold(300, 300, 1500), asset};
        for (std::size_t i = 0; i < doc.molds.size(); ++i) {
            doc.molds[i].seq = static_cast<std::int32_t>(i + 1);
            doc.molds[i].name = L"Mold " + std::to_wstring(i + 1);
            doc.molds[i].colorRgb = 0x204080 + 0x101010 * static_cast<std::int32_t>(i);
        }
        masterdata.molds = doc.molds;
        doc.quantities = {2, 1, 1, 1};
        doc.armIndex = 0;
        doc.options.qCn = false;
        doc.layoutName = L"Line 3";
        doc.layout.feasible = true;
        doc.layout.notes = {L"first note", L"second note"};
        doc.layout.upperPlacedRects = {gRectAt(0, -500, 0, 400, 300), gRectAt(1, 0, 500, 350, 350, 0, true),
                                       gRectAt(2, 500, 0, 300, 300, 90000)};
        doc.layout.lowerPlacedRects = {gRectAt(0, -400, 200, 400, 300, 180000), gRectAt(3, 400, -200, 300, 300)};
        doc.shapeArchives[asset.geometryAssetId] = std::vector<std::uint8_t>{0x00, 0x9F, 0xFF};
    }

    bool save(const fs::path& target, std::wstring& error) const {
        return TqLayoutFile::gSaveWorkbook(gWideFromUtf8(target.string()), masterdata, doc, error);
    }
};

std::vector<std::uint8_t> gPackagePart(const fs::path& package, const std::string& name) {
    tqxlsx::XlsxZipReader zip;
    std::wstring error;
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(zip.open(gWideFromUtf8(package.string()), error)) << gUtf8FromWide(error);
    EXPECT_TRUE(zip.readBinary(name, bytes, error)) << name << ": " << gUtf8FromWide(error);
    return bytes;
}

// The picture exactly as the engine renders it, written as a BMP file.
std::vector<std::uint8_t> gRenderedBmp(const TqRasterCanvasSlot& canvas, const fs::path& path) {
    EXPECT_TRUE(canvas && qWriteBmpFile(*canvas, path.string()));
    return zarntest::gReadFileBytes(path);
}

// A suite of its own: the independent readers take most of the time, and CTest runs suites side by side.
TEST(LayoutWorkbookIndependentReaders, OpenpyxlReadsTheSheetsAndPilTheirPictures) {
    const zarntest::TqDisplayUnitScope millimetres(false);
    const zarntest::TqScratchFolder folder("layout-writer");
    const fs::path target = folder.file("book.xlsx");
    TqWriterCase c;
    std::wstring error = L"stale";
    ASSERT_TRUE(c.save(target, error)) << gUtf8FromWide(error);
    EXPECT_EQ(error, L"");
    EXPECT_TRUE(gPictureFolders().empty());

    const nlohmann::json book = zarntest::gXlsxCheck(target);
    ASSERT_FALSE(book.is_null());
    const auto& sheets = book["sheets"];
    ASSERT_EQ(sheets.size(), 5u);
    const char* names[] = {"Layout Summary", "2D Layout", "3D Layout", "Data", "Shapes"};
    const char* states[] = {"visible", "visible", "visible", "hidden", "hidden"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(sheets[i]["name"], names[i]);
        EXPECT_EQ(sheets[i]["layout"]["state"], states[i]);
    }
    const auto& summary = sheets[0];
    EXPECT_EQ(summary["cells"]["A1"], "Line 3");
    EXPECT_EQ(summary["cells"]["A8"], "Notes");
    EXPECT_EQ(summary["cells"]["A11"], "Seq");  // the head follows the two notes
    EXPECT_EQ(summary["cells"]["D12"], 2);
    EXPECT_EQ(summary["layout"]["print_area"], nlohmann::json({"$A$1:$I$16"}));
    EXPECT_EQ(summary["layout"]["merged"], nlohmann::json({"B7:G7", "B8:G8", "B9:G9"}));
    EXPECT_EQ(summary["layout"]["widths"]["C"], 20);
    EXPECT_EQ(summary["layout"]["orientation"], "landscape");
    EXPECT_EQ(summary["layout"]["paper"], 9);
    EXPECT_EQ(summary["layout"]["fit"], nlohmann::json({1, 1}));
    EXPECT_TRUE(summary["layout"]["images"].empty());

    const auto& plan = sheets[1];
    EXPECT_EQ(plan["cells"]["A1"], "Mold Mounting Instruction");
    EXPECT_EQ(plan["cells"]["A56"], 1);
    EXPECT_EQ(plan["cells"]["G58"], "WARNING");  // the 1500 mm mold leaves the envelope
    EXPECT_EQ(plan["cells"]["A62"], "Result");
    EXPECT_EQ(plan["layout"]["print_area"], nlohmann::json({"$A$1:$I$62"}));
    EXPECT_EQ(plan["layout"]["merged"], nlohmann::json({"A2:I2", "A7:I7", "B4:I4", "B62:I62"}));
    EXPECT_EQ(plan["layout"]["widths"]["B"], 28);
    EXPECT_EQ(plan["layout"]["widths"]["I"], 16);
    EXPECT_EQ(plan["layout"]["fit"], nlohmann::json({1, 0}));
    EXPECT_EQ(plan["layout"]["zoom"], 90);
    ASSERT_EQ(plan["layout"]["images"].size(), 1u);
    EXPECT_EQ(plan["layout"]["images"][0][0], 8);
    EXPECT_EQ(plan["layout"]["images"][0][1], 0);

    const auto& view = sheets[2];
    EXPECT_EQ(view["cells"]["B2"], "RM-2000");
    EXPECT_EQ(view["layout"]["print_area"], nlohmann::json({"$A$1:$I$43"}));
    EXPECT_EQ(view["layout"]["widths"]["E"], 18);
    ASSERT_EQ(view["layout"]["images"].size(), 1u);
    EXPECT_EQ(view["layout"]["images"][0][0], 3);
    EXPECT_EQ(view["layout"]["images"][0][1], 0);

    EXPECT_EQ(sheets[3]["cells"]["A1"], "Hollowmere Quorlix Layout Data");
    EXPECT_EQ(sheets[4]["cells"]["B1"], "009fff");

    // Both media are the engine's renderings of the working copy, and PIL reads them.
    const TqLayoutDoc copy = gLayoutWorkingCopy(gWideFromUtf8(target.string()), c.masterdata, c.doc);
    const TqRasterCanvasSlot planCanvas = gLayoutPlanCanvas(c.masterdata, copy);
    const TqRasterCanvasSlot viewCanvas = gLayout3dCanvas(c.masterdata, copy);
    const std::vector<std::uint8_t> planMedia = gPackagePart(target, "xl/media/image1.bmp");
    const std::vector<std::uint8_t> viewMedia = gPackagePart(target, "xl/media/image2.bmp");
    EXPECT_TRUE(planMedia == gRenderedBmp(planCanvas, folder.file("plan.bmp")));
    EXPECT_TRUE(viewMedia == gRenderedBmp(viewCanvas, folder.file("view.bmp")));
    zarntest::oWriteFileBytes(folder.file("media1.bmp"), planMedia);
    zarntest::oWriteFileBytes(folder.file("media2.bmp"), viewMedia);
    EXPECT_TRUE(zarntest::qBmpMatches(folder.file("media1.bmp"), zarntest::gRgbFromBgr(planCanvas->pixels),
                                      kLayoutPictureWidth, kLayoutPictureHeight));
    EXPECT_TRUE(zarntest::qBmpMatches(folder.file("media2.bmp"), zarntest::gRgbFromBgr(viewCanvas->pixels),
                                      kLayoutPictureWidth, kLayoutPictureHeight));
}

TEST(LayoutWorkbookWriter, UnnamedLayoutTakesTheStemOfATargetInANewFolderChain) {
    const zarntest::TqScratchFolder folder("layout-writer");
    const fs::path target = folder.path() / "a" / "b" / "Line 3.v2.xlsx";
    TqWriterCase c;
    c.doc.layoutName.clear();
    c.doc.shapeArchives.clear();
    const std::uint64_t before = gLayoutPictureSerial.load();
    std::wstring error;
    ASSERT_TRUE(c.save(target, error)) << gUtf8FromWide(error);
    EXPECT_EQ(gLayoutPictureSerial.load(), before + 1);
    ASSERT_TRUE(c.save(target, error)) << gUtf8FromWide(error);  // over its own first save
    EXPECT_EQ(gLayoutPictureSerial.load(), before + 2);
    EXPECT_TRUE(c.doc.layoutName.empty());
    EXPECT_TRUE(gPictureFolders().empty());

    const nlohmann::json book = zarntest::gXlsxCheck(target);
    ASSERT_FALSE(book.is_null());
    ASSERT_EQ(book["sheets"].size(), 4u);  // no archives, no "Shapes"
    EXPECT_EQ(book["sheets"][0]["cells"]["A1"], "Line 3.v2");
    EXPECT_EQ(book["sheets"][1]["cells"]["B3"], "Line 3.v2");
    EXPECT_EQ(book["sheets"][3]["cells"]["B2"], "Line 3.v2");
    EXPECT_EQ(book["sheets"][3]["cells"]["D2"], "Line 3.v2.xlsx");
}

TEST(LayoutWorkbookWriter, RefusalsComeBeforeAnythingExists) {
    const zarntest::TqScratchFolder folder("layout-writer");
    const fs::path target = folder.path() / "missing" / "book.xlsx";
    const std::wstring kMismatch = L"Layout save requires every active shape to match its exact loaded asset and revision.";
    const std::wstring kUnnamed = L"Layout save found a shape asset without its exact ID and revision.";
    const std::wstring kTooLarge = L"Layout is too large for the layout workbook format.";
    struct TqCase {
        const char* name;
        void (*edit)(TqLayoutDoc&);
        std::wstring message;
    };
    const TqCase cases[] = {
        {"other revision", [](TqLayoutDoc& d) { d.molds[3].geometryAssetRevision = "other"; }, kMismatch},
        {"id without asset", [](TqLayoutDoc& d) { d.molds[0] = zarntest::gMissingAssetMold(); }, kMismatch},
        {"revision only", [](TqLayoutDoc& d) { d.molds[0].geometryAssetRevision = "r1"; }, kMismatch},
        {"asset without identity",
         [](TqLayoutDoc& d) {
             d.molds[3].geometryAssetId.clear();
             d.molds[3].geometryAssetRevision.clear();
         },
         kUnnamed},
        // 4 molds, 4 quantities, 5 rects, 2 notes and 1 arm: 16 rows; 4960 more notes make 4976.
        {"4976 block rows", [](TqLayoutDoc& d) { d.layout.notes.resize(4962, L"n"); }, kTooLarge},
        {"quantities alone", [](TqLayoutDoc& d) { d.quantities.resize(4976, 0); }, kTooLarge},
    };
    for (const TqCase& item : cases) {
        SCOPED_TRACE(item.name);
        TqWriterCase c;
        item.edit(c.doc);
        const std::uint64_t before = gLayoutPictureSerial.load();
        std::wstring error;
        EXPECT_FALSE(c.save(target, error));
        EXPECT_EQ(error, item.message);
        EXPECT_FALSE(fs::exists(target.parent_path()));
        EXPECT_EQ(gLayoutPictureSerial.load(), before);
        EXPECT_TRUE(gPictureFolders().empty());
    }
    // One row fewer still fits, and the reader will find its options.
    TqWriterCase fits;
    fits.doc.layout.notes.resize(4961, L"n");
    std::wstring error;
    EXPECT_TRUE(fits.save(target, error)) << gUtf8FromWide(error);
}

TEST(LayoutWorkbookWriter, WorkingCopySumsTheRequestedCountIn64Bits) {
    TqLayoutDoc doc;
    doc.quantities = {std::numeric_limits<std::int32_t>::max(), 5, -7};
    EXPECT_EQ(gLayoutRequestedCount(doc), std::numeric_limits<std::int32_t>::max());
    doc.quantities = {3, -7, 4, 0};
    EXPECT_EQ(gLayoutRequestedCount(doc), 7);
}

TEST(LayoutWorkbookWriter, PictureNamesStopAtACharacterWithin100Bytes) {
    const std::wstring longName(60, L'布');  // 180 bytes of UTF-8
    const std::wstring cut = gLayoutPictureName(longName);
    EXPECT_EQ(cut, std::wstring(33, L'布'));  // 99 bytes; the 34th would end at byte 102
    EXPECT_EQ(gLayoutPictureName(L"  a/b  "), L"a_b");
    EXPECT_EQ(gLayoutPictureName(std::wstring(100, L'x')), std::wstring(100, L'x'));

    // A long CJK name would overflow the file name limit without the cut.
    const zarntest::TqScratchFolder folder("layout-writer");
    TqWriterCase c;
    c.doc.layoutName = std::wstring(200, L'布');
    std::wstring error;
    EXPECT_TRUE(c.save(folder.file("long.xlsx"), error)) << gUtf8FromWide(error);
    EXPECT_TRUE(gPictureFolders().empty());
}

// A picture cut short by the file size limit fails the save with the picture's path, and the
// old workbook stays as it was, byte for byte.
TEST(LayoutWorkbookWriter, APictureThatCannotBeWrittenKeepsTheOldTarget) {
    const zarntest::TqScratchFolder folder("layout-writer");
    const fs::path target = folder.file("kept.xlsx");
    TqWriterCase c;
    std::wstring error;
    ASSERT_TRUE(c.save(target, error)) << gUtf8FromWide(error);
    const std::vector<std::uint8_t> old = zarntest::gReadFileBytes(target);

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const zarntest::TqChildEnd end = zarntest::gRunInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1 << 20, 1 << 20};  // the 4.4 MB pictures cannot fit
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
        c.doc.layoutName = L"布局 3";
        std::wstring message;
        const bool qSaved = c.save(target, message);
        const std::string text = std::to_string(::getpid()) + "\n" + gUtf8FromWide(message);
        if (::write(ends[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) return 4;
        return qSaved ? 1 : 0;
    });
    ::close(ends[1]);
    std::string reply(4096, '\0');
    const ssize_t got = ::read(ends[0], reply.data(), reply.size());
    ::close(ends[0]);
    ASSERT_EQ(end.exitStatus, 0);
    reply.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    const std::string pid = reply.substr(0, reply.find('\n'));
    const std::string message = reply.substr(reply.find('\n') + 1);
    const std::regex expected(
        "保存 Excel 文件失败。 XLSX: cannot open image file: " + fs::temp_directory_path().string() +
        "/zarn-layout-pictures-" + pid + "-[A-Za-z0-9]{6}/布局 3_" + pid + "_[0-9]+_2d\\.bmp");
    EXPECT_TRUE(std::regex_match(message, expected)) << message;
    EXPECT_TRUE(zarntest::gReadFileBytes(target) == old);
    EXPECT_TRUE(gPictureFolders().empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(LayoutWorkbookWriter, NoPictureOutlivesAThrowOrAFolderThatCannotBeMade) {
    const zarntest::TqScratchFolder folder("layout-writer");
    const fs::path target = folder.file("thrown.xlsx");
    TqWriterCase c;
    // A box at a full turn has no quarter-turn marker in the 3D picture: its builder throws
    // after the 2D picture has been written.
    c.doc.layout.upperPlacedRects[0].angleMilliDeg = 360000;
    std::wstring error;
    EXPECT_THROW(c.save(target, error), std::invalid_argument);
    EXPECT_TRUE(gPictureFolders().empty());
    EXPECT_FALSE(fs::exists(target));

    // Without a temporary folder to make the pictures in, the save fails as on a missing picture.
    const std::string previous = fs::temp_directory_path().string();
    ::setenv("TMPDIR", folder.file("no-such-folder").c_str(), 1);
    TqWriterCase plain;
    const bool qSaved = plain.save(target, error);
    ::setenv("TMPDIR", previous.c_str(), 1);
    EXPECT_FALSE(qSaved);
    EXPECT_EQ(gUtf8FromWide(error).rfind("保存 Excel 文件失败。 XLSX: cannot open image file: " +
                                             folder.file("no-such-folder").string() + "/zarn-layout-pictures-",
                                         0),
              0u)
        << gUtf8FromWide(error);
    EXPECT_FALSE(fs::exists(target));
}

// An engine of another process namespace that shares the temporary folder and the target's
// folder may carry this process's id and count its saves alike: its picture folder holds the
// pictures of this process's next serial, the same names may stand in the temporary folder
// itself, and its scaffold holds the next scaffold name beside the target. A save draws its
// pictures in a folder of its own and its scaffold under the next free name, keeps every one of
// those files as it is, and saves.
TEST(LayoutWorkbookWriter, TheFilesOfAnEngineWithThisProcessIdOutliveASave) {
    const fs::path temporary = fs::temp_directory_path();
    const zarntest::TqScratchFolder folder("layout-writer");
    const std::string pid = std::to_string(::getpid());
    const std::string pictures = "Line 3_" + pid + "_" + std::to_string(gLayoutPictureSerial.load() + 1);
    const std::string theirs = "zarn-layout-pictures-" + pid + "-theirs";
    fs::create_directory(temporary / theirs);
    const std::vector<fs::path> taken = {
        temporary / theirs / (pictures + "_2d.bmp"),
        temporary / theirs / (pictures + "_3d.bmp"),
        temporary / (pictures + "_2d.bmp"),
        folder.file("plan.xlsx.scaffold." + pid + "." + std::to_string(tqxlsx::gScaffoldSerial.load() + 1) + ".tmp"),
    };
    const std::vector<std::uint8_t> bytes = zarntest::gBmpBytes(2, 2);
    for (const fs::path& path : taken) zarntest::oWriteFileBytes(path, bytes);

    TqWriterCase c;
    std::wstring error;
    ASSERT_TRUE(c.save(folder.file("plan.xlsx"), error)) << gUtf8FromWide(error);
    for (const fs::path& path : taken) EXPECT_EQ(zarntest::gReadFileBytes(path), bytes) << path;
    EXPECT_EQ(gPictureFolders(), std::vector<std::string>{theirs});
    EXPECT_EQ(zarntest::gXlsxCheck(folder.file("plan.xlsx"))["sheets"].size(), 5u);
    fs::remove_all(temporary / theirs);
    fs::remove(temporary / (pictures + "_2d.bmp"));
}

// A save removes the picture folders that killed saves of this user left, whatever process
// their name carries (process 1 of another namespace, whose id runs here too, or this process's
// id), and nothing else that looks like one: not a name of another form, not a link or a file,
// not another user's folder, not one that holds anything but that process's pictures, not one
// whose lock a live save holds, not a young one.
TEST(LayoutWorkbookWriter, ASaveRemovesThePictureFoldersOfKilledSaves) {
    const fs::path temporary = fs::temp_directory_path();
    const zarntest::TqScratchFolder folder("layout-writer");
    const pid_t deadPid = zarntest::gEndedProcessId();
    const std::string dead = "zarn-layout-pictures-" + std::to_string(deadPid) + "-";
    const std::string plan = "Line 3_" + std::to_string(deadPid) + "_1_2d.bmp";
    const std::string view = "Line 3_" + std::to_string(deadPid) + "_1_3d.bmp";
    const std::vector<std::uint8_t> bmp = {'B', 'M', 0x36, 0x10};
    const auto oFolderWith = [&](const std::string& name,
                                 const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& files) {
        fs::create_directory(temporary / name);
        for (const auto& [file, bytes] : files) zarntest::oWriteFileBytes(temporary / name / file, bytes);
    };
    const auto oFolderWithPicture = [&](const std::string& name) { oFolderWith(name, {{plan, bmp}}); };
    // These go: what a save killed at any moment leaves.
    oFolderWith(dead + "aB3x9Z", {{plan, bmp}, {view, bmp}});
    oFolderWith(dead + "Qw12er", {{plan, bmp}, {view, {}}});
    oFolderWith(dead + "Zx0000", {{plan, {'B'}}});
    oFolderWith(dead + "Zx0001", {});
    const std::string self = std::to_string(::getpid());
    oFolderWith("zarn-layout-pictures-1-aB3x9Z", {{"Line 3_1_1_2d.bmp", bmp}});
    oFolderWith("zarn-layout-pictures-" + self + "-aB3x9Z", {{"Line 3_" + self + "_1_2d.bmp", bmp}});
    std::vector<std::string> kept = {
        dead + "aB3x9",  // another form
        "zarn-layout-pictures-aB3x9Z",
        "zarn-layout-pictures-keep-me",
        "zarn-layout-pictures-0" + std::to_string(deadPid) + "-aB3x9Z",  // a number getpid never gives
        "zarn-layout-pictures-4294967297-aB3x9Z",
    };
    for (const std::string& name : kept) oFolderWithPicture(name);
    // Folders of the dead process's form that hold what its saves never write.
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::vector<std::uint8_t>>>>> foreign =
        {
            {dead + "user01", {{plan, bmp}, {"notes.txt", {'n'}}}},
            {dead + "user02", {{"Line 3_1_1_2d.bmp", bmp}}},  // a picture of another process
            {dead + "user03", {{plan, {'P', 'K', 3, 4}}}},
            {dead + "user04", {{"Line 3_" + std::to_string(deadPid) + "_1_2d.png", bmp}}},
        };
    for (const auto& [name, files] : foreign) {
        oFolderWith(name, files);
        kept.push_back(name);
    }
    oFolderWith(dead + "user05", {{plan, bmp}});
    fs::create_directory(temporary / (dead + "user05") / "inner");
    fs::create_symlink(temporary / "victim" / plan, temporary / (dead + "user06"));
    oFolderWithPicture("victim");
    oFolderWith(dead + "user07", {});
    fs::create_symlink(temporary / "victim" / plan, temporary / (dead + "user07") / view);
    fs::create_directory_symlink(temporary / "victim", temporary / (dead + "link00"));
    zarntest::oWriteFileBytes(temporary / (dead + "file00"), {'f'});
    kept.insert(kept.end(),
                {dead + "user05", dead + "user06", "victim", dead + "user07", dead + "link00", dead + "file00"});
    if (::geteuid() == 0) {
        oFolderWithPicture(dead + "user00");
        ASSERT_EQ(::chown((temporary / (dead + "user00")).c_str(), 65534, 65534), 0);
        kept.push_back(dead + "user00");
    }
    // Live saves that the process table cannot show (another namespace or host), or shows under
    // an id of another process, hold their folders' locks.
    std::vector<int> held;
    for (const std::string& name : {dead + "held00", std::string("zarn-layout-pictures-1-held00")}) {
        oFolderWith(name, {{name == dead + "held00" ? plan : "Line 3_1_1_2d.bmp", bmp}});
        held.push_back(::open((temporary / name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_GE(held.back(), 0);
        ASSERT_EQ(::flock(held.back(), LOCK_EX), 0);
        kept.push_back(name);
    }
    // Every one of them as old as a killed save's leftovers are at a save ten seconds later, but
    // for those that saves have made an instant ago, before they could lock them.
    zarntest::oAgeFolderEntries(temporary);
    oFolderWith(dead + "young0", {{plan, bmp}});
    oFolderWith("zarn-layout-pictures-1-young0", {{"Line 3_1_1_2d.bmp", bmp}});
    kept.insert(kept.end(), {dead + "young0", "zarn-layout-pictures-1-young0"});

    TqWriterCase c;
    std::wstring error;
    ASSERT_TRUE(c.save(folder.file("plan.xlsx"), error)) << gUtf8FromWide(error);
    EXPECT_EQ(zarntest::gReadFileBytes(temporary / "victim" / plan), bmp);
    std::vector<std::string> left = gPictureFolders();
    left.erase(std::remove(left.begin(), left.end(), "victim"), left.end());
    std::vector<std::string> expected = kept;
    expected.erase(std::remove(expected.begin(), expected.end(), "victim"), expected.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    for (const auto& [name, files] : foreign) {
        for (const auto& [file, bytes] : files)
            EXPECT_EQ(zarntest::gReadFileBytes(temporary / name / file), bytes) << name;
    }

    // Once their locks are gone, the held folders go with the next save.
    for (const int fd : held) ::close(fd);
    ASSERT_TRUE(c.save(folder.file("plan.xlsx"), error)) << gUtf8FromWide(error);
    EXPECT_FALSE(fs::exists(temporary / (dead + "held00")));
    EXPECT_FALSE(fs::exists(temporary / "zarn-layout-pictures-1-held00"));
    for (const std::string& name : kept) fs::remove_all(temporary / name);
    EXPECT_TRUE(gPictureFolders().empty());
}

}  // namespace
}  // namespace layout_workbook_writer_test
