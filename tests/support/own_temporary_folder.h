#pragma once
// Gives a test program a temporary folder of its own for the whole run: TMPDIR points into a
// fresh folder under the system one, which is removed at the end with all it holds. Workbook
// lock files are never deleted by design, so without this every run of the workbook tests
// would leave its lock files behind in the system temporary folder.
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace zarntest {

class TqOwnTemporaryFolder : public ::testing::Environment {
public:
    void SetUp() override {
        if (const char* old = std::getenv("TMPDIR")) {
            old_ = old;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "zarn-tmp-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern;
            ::setenv("TMPDIR", pattern.c_str(), 1);
        }
    }
    void TearDown() override {
        if (old_) {
            ::setenv("TMPDIR", old_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }

private:
    std::optional<std::string> old_;
    std::filesystem::path folder_;
};

inline ::testing::Environment* const kOwnTemporaryFolder =
    ::testing::AddGlobalTestEnvironment(new TqOwnTemporaryFolder);

}  // namespace zarntest
