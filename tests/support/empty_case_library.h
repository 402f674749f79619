#pragma once
// A root whose default schedule case folder (cli/cases/scheduler/regression) exists and is empty,
// made the working folder for the life of the object, so that every case file a suite names is
// missing there.
#include <filesystem>

#include "support/temp_folder.h"

namespace zarntest {

class TqEmptyCaseLibrary {
public:
    TqEmptyCaseLibrary() : previous_(std::filesystem::current_path()) {
        std::filesystem::create_directories(root_.path() / "cli" / "cases" / "scheduler" / "regression");
        std::filesystem::current_path(root_.path());
    }
    ~TqEmptyCaseLibrary() { std::filesystem::current_path(previous_); }
    TqEmptyCaseLibrary(const TqEmptyCaseLibrary&) = delete;
    TqEmptyCaseLibrary& operator=(const TqEmptyCaseLibrary&) = delete;

private:
    TqTempFolder root_;
    std::filesystem::path previous_;
};

}  // namespace zarntest
