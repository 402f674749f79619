// Saves into one folder killed at random moments, twenty of layout workbooks new and existing
// and twenty of a masterdata workbook written back: whatever each kill left (a scaffold, a
// temporary file, a folder of pictures), a save of another workbook into the folder keeps it
// while it is young, and the first one that comes ten seconds later leaves nothing beside the
// workbooks but the user's files named like temporary files, and no picture folder of a dead
// process in the temporary folder.
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/file_replace.h"
#include "foundation/utf8.h"
#include "support/forked_child.h"
#include "support/layout_fixtures.h"
#include "support/masterdata_workbooks.h"
#include "support/own_temporary_folder.h"
#include "support/temp_folder.h"
#include "support/xlsx_packages.h"
#include "workbook/layout_file.h"
#include "workbook/masterdata_workbook.h"

namespace killed_saves_test {
namespace {

namespace fs = std::filesystem;
using TqClock = std::chrono::steady_clock;

// Two molds placed on both spiders of a straight arm.
struct TqLayoutSave {
    TqWorkbookData masterdata;
    TqLayoutDoc doc;

    TqLayoutSave() {
        masterdata.arms = {zarntest::gStraightArm(2000, 2400)};
        doc.molds = {zarntest::gNativeBoxMold(400, 300, 200), zarntest::gNativeBoxMold(300, 300, 500)};
        doc.molds[0].name = L"Mold 1";
        doc.molds[1].name = L"Mold 2";
        masterdata.molds = doc.molds;
        doc.quantities = {1, 1};
        doc.armIndex = 0;
        doc.layout.upperPlacedRects = {zarntest::gRectAt(0, -500, 0, 400, 300)};
        doc.layout.lowerPlacedRects = {zarntest::gRectAt(1, 400, 0, 300, 300)};
    }

    bool qSave(const fs::path& target) const {
        std::wstring error;
        return TqLayoutFile::gSaveWorkbook(gWideFromUtf8(target.string()), masterdata, doc, error);
    }
};

std::pair<zarncli::TqReplaceStep, int> gKillStep{zarncli::TqReplaceStep::Created, 0};
int gReplacements = 0;

// Ends this process at the step of its nth file replacement.
void oKillAtStep(zarncli::TqReplaceStep step) {
    if (step == zarncli::TqReplaceStep::Created) ++gReplacements;
    if (step == gKillStep.first && gReplacements == gKillStep.second) ::kill(::getpid(), SIGKILL);
}

bool qWriteBackWeight(const fs::path& path, double weightKg) {
    TqWorkbookData data = TqDataLoader::gLoadWorkbook(path.wstring());
    if (data.molds.empty()) return false;
    data.molds[0].weightKg = weightKg;
    std::wstring message;
    return TqDataLoader::qSaveMoldSpecs(data, message);
}

bool qWriteMasterdata(const fs::path& path) {
    return zarntest::qWriteMasterdataWorkbook(
        {{"sheets",
          {{{"name", "P"}, {"rows", {{"序号", "产品名称", "开模后最大尺寸", "模具重量"}, {1, "m", "10*10*10", 5}}}},
           {{"name", "E"}, {"rows", {{"Model"}}}}}}},
        path);
}

TEST(KilledSaves, TheNextSaveOfAnotherWorkbookLeavesNothingBesideTheWorkbooks) {
    const zarntest::TqScratchFolder folder("killed-saves");
    const TqLayoutSave layout;
    const fs::path existing = folder.file("plan.xlsx");
    const fs::path masterdata = folder.file("md.xlsx");
    const fs::path other = folder.file("other md.xlsx");
    ASSERT_TRUE(qWriteMasterdata(masterdata));
    ASSERT_TRUE(qWriteMasterdata(other));

    // One whole save of each kind in a child tells how long it runs; kills land anywhere in it.
    const auto gChildMs = [](const std::function<bool()>& save) {
        const TqClock::time_point start = TqClock::now();
        EXPECT_EQ(zarntest::gRunInChild([&] { return save() ? 0 : 1; }).exitStatus, 0);
        return std::chrono::duration_cast<std::chrono::milliseconds>(TqClock::now() - start).count();
    };
    long layoutMs = gChildMs([&] { return layout.qSave(existing); });
    long masterdataMs = gChildMs([&] { return qWriteBackWeight(masterdata, 7); });

    // Most kills land while the pictures are drawn, which takes most of a layout save; the last
    // five end a save at a step of its file replacements instead (a layout's scaffold is written
    // first, then the target), in an order in which no save replaces a file before it is ended
    // but the first, so that their leftovers are all there for the last save.
    using Step = zarncli::TqReplaceStep;
    const std::vector<std::pair<Step, int>> steps = {
        {Step::Written, 2}, {Step::Created, 1}, {Step::Synced, 1}, {Step::Renamed, 1}, {Step::Synced, 1}};
    // New layouts (each under a name that is never saved again), the existing one, masterdata.
    // Random kills go on until, with the last five, twenty saves of layouts and twenty
    // write-backs have been killed; a save that ended first swept what the kills before it left
    // as soon as that was no longer young.
    const std::vector<int> lastKinds = {0, 1, 2, 0, 1};
    std::mt19937 random(157);

    // The user's files that only look like the engine's: they stay, whatever they are named.
    const pid_t deadPid = zarntest::gEndedProcessId();
    const std::string dead = std::to_string(deadPid);
    const std::vector<std::string> decoys = {"plan.xlsx.tmp." + dead + ".1", "md.xlsx.tmp." + dead + ".2",
                                             "new 0.xlsx.scaffold." + dead + ".1.tmp", "minutes.tmp.2026.12"};
    for (const std::string& name : decoys) {
        zarntest::oWriteFileBytes(folder.file(name), {'m', 'i', 'n', 'e'});
        ASSERT_EQ(::chmod(folder.file(name).c_str(), 0444), 0);
    }
    std::set<std::string> workbooks = {"plan.xlsx", "md.xlsx", "other md.xlsx"};
    workbooks.insert(decoys.begin(), decoys.end());
    int killedLayouts = 0;
    int killedWriteBacks = 0;
    const auto lastLayouts = std::count_if(lastKinds.begin(), lastKinds.end(), [](int kind) { return kind != 2; });
    const int wantedLayouts = 20 - static_cast<int>(lastLayouts);
    const int wantedWriteBacks = 20 - static_cast<int>(lastKinds.size() - lastLayouts);
    int rounds = 0;
    std::size_t atStep = 0;
    while (atStep < steps.size() && rounds < 200) {
        const int round = rounds++;
        const bool qRandomKill = killedLayouts < wantedLayouts || killedWriteBacks < wantedWriteBacks;
        int kind = lastKinds[atStep];
        if (qRandomKill) {
            const bool qLayout = killedWriteBacks >= wantedWriteBacks ||
                                 (killedLayouts < wantedLayouts && std::bernoulli_distribution(0.5)(random));
            kind = qLayout ? round % 2 : 2;
        }
        const fs::path target =
            kind == 0 ? folder.file("new " + std::to_string(round) + ".xlsx") : (kind == 1 ? existing : masterdata);
        const pid_t child = zarntest::gStartChild([&] {
            if (!qRandomKill) {
                gKillStep = steps[atStep];
                zarncli::oSetReplaceStepHookForTests(oKillAtStep);
            }
            return (kind == 2 ? qWriteBackWeight(target, 8 + round) : layout.qSave(target)) ? 0 : 1;
        });
        if (qRandomKill) {
            const long longest = kind == 2 ? masterdataMs : layoutMs;
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<long>(0, longest * 1000)(random)));
            ::kill(child, SIGKILL);
        } else {
            ++atStep;
        }
        const bool qKilled = zarntest::gWaitChild(child).termSignal == SIGKILL;
        // A save that ended before its kill came ran shorter than the window measured first (on a
        // busy machine that measure can come out several times too long): the window narrows, so
        // that the kills keep landing inside the saves.
        if (qRandomKill && !qKilled) {
            long& window = kind == 2 ? masterdataMs : layoutMs;
            window = std::max(1L, window * 3 / 4);
        }
        (kind == 2 ? killedWriteBacks : killedLayouts) += qKilled ? 1 : 0;
        if (fs::exists(target)) workbooks.insert(target.filename().string());
    }
    EXPECT_EQ(killedLayouts, 20);
    EXPECT_EQ(killedWriteBacks, 20);
    std::vector<std::string> left = zarntest::gFolderEntryNames(folder.path());
    std::erase_if(left, [&](const std::string& name) { return std::count(decoys.begin(), decoys.end(), name) != 0; });
    const auto qLeft = [&left](const std::string& part) {
        return std::any_of(left.begin(), left.end(),
                           [&part](const std::string& name) { return name.find(part) != std::string::npos; });
    };
    std::cout << killedLayouts + killedWriteBacks << " of " << rounds << " saves killed; "
              << left.size() + decoys.size() - workbooks.size() << " files and "
              << zarntest::gLayoutPictureFolders(fs::temp_directory_path()).size() << " picture folders left\n";
    EXPECT_TRUE(qLeft(".scaffold.") && qLeft(".tmp.tmp.") && qLeft("md.xlsx.tmp."));
    EXPECT_FALSE(zarntest::gLayoutPictureFolders(fs::temp_directory_path()).empty());

    // A save that comes while all of it is young keeps it; the first one ten seconds later
    // leaves nothing of it.
    zarntest::oAgeFolderEntries(folder.path(), 0);
    zarntest::oAgeFolderEntries(fs::temp_directory_path(), 0);
    const std::vector<std::string> pictureFolders = zarntest::gLayoutPictureFolders(fs::temp_directory_path());
    const std::vector<std::string> young = zarntest::gFolderEntryNames(folder.path());
    ASSERT_TRUE(qWriteBackWeight(other, 8));
    EXPECT_EQ(zarntest::gFolderEntryNames(folder.path()), young);
    EXPECT_EQ(zarntest::gLayoutPictureFolders(fs::temp_directory_path()), pictureFolders);

    zarntest::oAgeFolderEntries(folder.path());
    zarntest::oAgeFolderEntries(fs::temp_directory_path());
    ASSERT_TRUE(qWriteBackWeight(other, 9));
    EXPECT_EQ(zarntest::gFolderEntryNames(folder.path()), std::vector<std::string>(workbooks.begin(), workbooks.end()));
    EXPECT_TRUE(zarntest::gLayoutPictureFolders(fs::temp_directory_path()).empty());
    EXPECT_EQ(TqDataLoader::gLoadWorkbook(other.wstring()).molds.at(0).weightKg, 9);
    EXPECT_EQ(TqDataLoader::gLoadWorkbook(masterdata.wstring()).molds.size(), 1u);  // old or new, never torn
    for (const std::string& name : decoys) {
        EXPECT_EQ(zarntest::gReadFileBytes(folder.file(name)), (std::vector<std::uint8_t>{'m', 'i', 'n', 'e'})) << name;
    }
}

}  // namespace
}  // namespace killed_saves_test
