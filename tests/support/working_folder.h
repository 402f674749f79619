#pragma once
// Makes a folder the working folder for the life of the object and returns to the one before,
// for tests of what is sought from the working folder (the default case folders, and what the
// suites find beside them).
#include <filesystem>

namespace zarntest {

class TqWorkingFolder {
public:
    explicit TqWorkingFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~TqWorkingFolder() { std::filesystem::current_path(previous_); }
    TqWorkingFolder(const TqWorkingFolder&) = delete;
    TqWorkingFolder& operator=(const TqWorkingFolder&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace zarntest
