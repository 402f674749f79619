// Crash safety of the masterdata write-back: a save ended at any moment leaves the old workbook
// byte for byte or the whole new one, a full disk fails the save without a trace, and the
// next save succeeds whatever a killed one left behind.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/file_replace.h"
#include "foundation/utf8.h"
#include "support/forked_child.h"
#include "support/masterdata_workbooks.h"
#include "support/own_temporary_folder.h"
#include "support/temp_folder.h"
#include "support/xlsx_packages.h"
#include "workbook/masterdata_workbook.h"

namespace masterdata_save_faults_test {
namespace {

using zarncli::TqReplaceStep;
using zarntest::TqScratchFolder;
using TqBytes = std::vector<std::uint8_t>;
using TqClock = std::chrono::steady_clock;

constexpr double kNewWeightKg = 123.25;
const std::wstring kMoldSaveFailed = L"产品规格已在内存中更新，但写回主数据表失败。";

// The snapshot of the workbook at `path` with the first mold's weight edited.
TqWorkbookData gEditedSnapshot(const std::filesystem::path& path) {
    TqWorkbookData data = TqDataLoader::gLoadWorkbook(path.wstring());
    EXPECT_FALSE(data.molds.empty());
    if (!data.molds.empty()) {
        data.molds[0].weightKg = kNewWeightKg;
    }
    return data;
}

bool qSaveEdit(const TqWorkbookData& data, std::wstring& message) {
    const std::vector<TqMoldRowEdit> edits = {{data.molds.at(0).rowExcel, gEditBit(TqMoldEditField::Weight)}};
    return TqDataLoader::qSaveMoldSpecs(data, message, edits);
}

// The names in the folder that are neither the workbook nor something the test put there.
std::vector<std::string> gTemporaryNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp.") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

// Whether the file is the whole new workbook: it loads and carries the edit (a read part
// whose bytes do not match its CRC refuses the load).
bool qNewWorkbook(const std::filesystem::path& path) {
    const TqWorkbookData data = TqDataLoader::gLoadWorkbook(path.wstring());
    return !data.molds.empty() && data.molds[0].weightKg == kNewWeightKg;
}

std::atomic<int> gStopStep{-1};

void oKillAtStep(TqReplaceStep step) {
    if (static_cast<int>(step) == gStopStep.load()) {
        ::kill(::getpid(), SIGKILL);
    }
}

TEST(MasterdataSaveFaults, AChildEndedAtEachStepLeavesTheOldOrTheWholeNewWorkbook) {
    TqScratchFolder folder("faults-steps");
    const std::filesystem::path path = folder.file("masterdata.xlsx");
    ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook(
        {{"sheets",
          {{{"name", "P"}, {"rows", {{"序号", "产品名称", "开模后最大尺寸", "模具重量"}, {1, "m", "10*10*10", 5}}}},
           {{"name", "E"}, {"rows", {{"Model"}}}}}}},
        path));
    const TqBytes old = zarntest::gReadFileBytes(path);
    const TqWorkbookData data = gEditedSnapshot(path);
    std::size_t leftovers = 0;
    for (const TqReplaceStep step :
         {TqReplaceStep::Created, TqReplaceStep::Written, TqReplaceStep::Synced, TqReplaceStep::Renamed}) {
        const int at = static_cast<int>(step);
        zarntest::oWriteFileBytes(path, old);
        const zarntest::TqChildEnd end = zarntest::gRunInChild([&] {
            gStopStep = at;
            zarncli::oSetReplaceStepHookForTests(oKillAtStep);
            std::wstring message;
            qSaveEdit(data, message);
            return 0;
        });
        EXPECT_EQ(end.termSignal, SIGKILL) << at;
        if (step == TqReplaceStep::Renamed) {
            EXPECT_TRUE(qNewWorkbook(path)) << at;
            const nlohmann::json check = zarntest::gXlsxCheck(path);
            EXPECT_EQ(check["sheets"][0]["cells"]["D2"], kNewWeightKg);
        } else {
            EXPECT_EQ(zarntest::gReadFileBytes(path), old) << at;
            ++leftovers;  // the killed child's temporary file
        }
        EXPECT_EQ(gTemporaryNames(folder.path()).size(), leftovers) << at;
    }
    zarntest::oAgeFolderEntries(folder.path());
    std::wstring message;
    EXPECT_TRUE(qSaveEdit(data, message)) << gUtf8FromWide(message);
    EXPECT_TRUE(gTemporaryNames(folder.path()).empty());
}

TEST(MasterdataSaveFaults, RandomKillsDuringTheSaveOfA5MBWorkbookLeaveTheOldOrTheWholeNewOne) {
    TqScratchFolder folder("faults-random");
    const std::filesystem::path path = folder.file("masterdata.xlsx");
    ASSERT_TRUE(zarntest::qWriteMasterdataFixture("padded", path));
    const TqBytes old = zarntest::gReadFileBytes(path);
    ASSERT_GT(old.size(), 5'000'000u);
    const TqWorkbookData data = gEditedSnapshot(path);

    // Whole saves in a child first tell how long a save runs; the longest of three sets the
    // range of the kills, so that some land after a faster save has finished.
    long saveMs = 0;
    for (int i = 0; i < 3; ++i) {
        zarntest::oWriteFileBytes(path, old);
        const TqClock::time_point start = TqClock::now();
        const zarntest::TqChildEnd whole = zarntest::gRunInChild([&] {
            std::wstring message;
            return qSaveEdit(data, message) ? 0 : 1;
        });
        saveMs = std::max<long>(
            saveMs, std::chrono::duration_cast<std::chrono::milliseconds>(TqClock::now() - start).count());
        ASSERT_EQ(whole.exitStatus, 0);
    }
    ASSERT_TRUE(qNewWorkbook(path));
    ASSERT_NE(zarntest::gXlsxCheck(path), nullptr);
    // The same edit of the same file always gives the same bytes.
    const TqBytes fresh = zarntest::gReadFileBytes(path);

    std::mt19937 random(56);
    std::uniform_int_distribution<long> moment(0, saveMs);
    int oldCount = 0;
    int newCount = 0;
    for (int i = 0; i < 50; ++i) {
        zarntest::oWriteFileBytes(path, old);
        const pid_t child = zarntest::gStartChild([&] {
            std::wstring message;
            return qSaveEdit(data, message) ? 0 : 1;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        ::kill(child, SIGKILL);
        zarntest::gWaitChild(child);
        const TqBytes left = zarntest::gReadFileBytes(path);
        ASSERT_TRUE(left == old || left == fresh) << "kill " << i << " left a workbook that is neither old nor new";
        ++(left == old ? oldCount : newCount);
    }
    std::cout << "save " << saveMs << " ms; kills leaving the old workbook " << oldCount << ", the new one "
              << newCount << ", temporary files " << gTemporaryNames(folder.path()).size() << "\n";
    EXPECT_EQ(oldCount + newCount, 50);
    // A later save succeeds whatever was left, and leaves nothing behind.
    zarntest::oWriteFileBytes(folder.file("masterdata.xlsx.tmp.1.1"), {'x'});  // process 1 may still write it
    zarntest::oAgeFolderEntries(folder.path());
    std::wstring message;
    ASSERT_TRUE(qSaveEdit(data, message)) << gUtf8FromWide(message);
    EXPECT_EQ(gTemporaryNames(folder.path()), std::vector<std::string>{"masterdata.xlsx.tmp.1.1"});
    EXPECT_TRUE(qNewWorkbook(path));
}

// A small workbook, its bytes, and the edited snapshot, for the full-disk cases.
struct TqDiskCase {
    std::filesystem::path path;
    TqBytes old;
    TqWorkbookData data;
};

TqDiskCase gDiskCase(const std::filesystem::path& folder) {
    TqDiskCase c;
    c.path = folder / "masterdata.xlsx";
    EXPECT_TRUE(zarntest::qWriteMasterdataFixture("bench", c.path));
    c.old = zarntest::gReadFileBytes(c.path);
    c.data = gEditedSnapshot(c.path);
    return c;
}

TEST(MasterdataSaveFaults, AFileSizeLimitFailsTheSaveWithoutATrace) {
    TqScratchFolder folder("faults-fsize");
    const TqDiskCase c = gDiskCase(folder.path());
    const zarntest::TqChildEnd end = zarntest::gRunInChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of ending the process
        const rlimit limit{c.old.size() / 2, c.old.size() / 2};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 2;
        }
        std::wstring message;
        return !qSaveEdit(c.data, message) && message == kMoldSaveFailed ? 0 : 1;
    });
    EXPECT_EQ(end.exitStatus, 0);
    EXPECT_EQ(zarntest::gReadFileBytes(c.path), c.old);
    EXPECT_TRUE(gTemporaryNames(folder.path()).empty());
}

TEST(MasterdataSaveFaults, AReallyFullDiskFailsTheSaveWithoutATrace) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a small tmpfs in a private mount namespace needs root";
    }
    TqScratchFolder folder("faults-disk");
    const TqDiskCase c = gDiskCase(folder.path());
    const std::filesystem::path disk = folder.file("disk");
    const std::filesystem::path why = folder.file("why");
    std::filesystem::create_directory(disk);
    const zarntest::TqChildEnd end = zarntest::gRunInChild([&] {
        const auto skip = [&](const std::string& reason) {
            std::ofstream(why) << reason << ": " << std::strerror(errno);
            return 77;
        };
        if (::unshare(CLONE_NEWNS) != 0) {
            return skip("unshare of the mount namespace");
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return skip("making the mounts private");
        }
        // Room for the workbook and half of its copy.
        const std::string size = "size=" + std::to_string(c.old.size() + c.old.size() / 2);
        if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, size.c_str()) != 0) {
            return skip("mounting a small tmpfs");
        }
        const std::filesystem::path target = disk / "masterdata.xlsx";
        zarntest::oWriteFileBytes(target, c.old);
        TqWorkbookData data = c.data;
        data.workbookPath = target.wstring();
        std::wstring message;
        if (qSaveEdit(data, message) || message != kMoldSaveFailed) {
            return 1;
        }
        if (zarntest::gReadFileBytes(target) != c.old) {
            return 3;
        }
        return std::distance(std::filesystem::directory_iterator(disk), {}) == 1 ? 0 : 4;
    });
    if (end.exitStatus == 77) {
        std::ifstream in(why);
        const std::string reason((std::istreambuf_iterator<char>(in)), {});
        GTEST_SKIP() << "no private tmpfs here (" << reason << ")";
    }
    EXPECT_EQ(end.exitStatus, 0) << "1 save not refused, 3 target changed, 4 temporary file left";
}

}  // namespace
}  // namespace masterdata_save_faults_test
