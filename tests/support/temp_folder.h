#pragma once
// A fresh folder under the temporary directory for one test, removed with everything in it
// when the object goes; and small file helpers for tests that read what a program wrote.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace zarntest {

class TqTempFolder {
public:
    TqTempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zarn-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TqTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TqTempFolder(const TqTempFolder&) = delete;
    TqTempFolder& operator=(const TqTempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void oWriteTestFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

inline std::string gTestFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a folder, sorted.
inline std::vector<std::string> gFolderEntryNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The folders in which layout saves draw their pictures that are still in the temporary folder.
inline std::vector<std::string> gLayoutPictureFolders(const std::filesystem::path& temporary) {
    std::vector<std::string> found;
    for (const std::string& name : gFolderEntryNames(temporary)) {
        if (name.rfind("zarn-layout-pictures-", 0) == 0) found.push_back(name);
    }
    return found;
}

// Sets the modification time of everything in `folder`, and of what its folders hold, `seconds`
// back from now (never through a link; the folder itself keeps its time). The sweeps keep a
// temporary file or folder while it is young, so what killed saves left then looks as it does
// to the first save that comes that much later, and a user's file named like a leftover is
// kept by what it is, not by its age.
inline void oAgeFolderEntries(const std::filesystem::path& folder, int seconds = 10) {
    timespec now {};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0) throw std::runtime_error("no clock");
    const timespec times[2] = {{0, UTIME_OMIT}, {now.tv_sec - seconds, now.tv_nsec}};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (::utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
            throw std::runtime_error("cannot set the time of " + entry.path().string());
        }
    }
}

}  // namespace zarntest
