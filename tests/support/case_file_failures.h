#pragma once
// What a case reader of the developer commands does with the names and files of a folder that it
// could trip on. The folder lists what the file system holds, whatever the bytes of a name: a
// file is opened by its listed path, and the name it carries is the decoded one ("?" for a byte
// that is no UTF-8). A file whose reading fails (read before the good one, in path order) fails
// with the reader's bare message, or named by its file when the caller asks for it; a path
// without case files names no file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/cli_files.h"
#include "foundation/utf8.h"
#include "support/error_text.h"
#include "support/temp_folder.h"

namespace zarntest {

struct TqCaseFileFailureRow {
    std::string text;
    std::string error;
};

// `read(path, failure)` reads the cases of the path and answers their names; `noCases` is the
// reader's message for a path without case files.
template <class Read>
void oExpectCaseFileFailures(const std::string& goodText, const std::vector<TqCaseFileFailureRow>& failures,
                             const std::string& noCases, Read read) {
    using zarncli::TqCaseFileFailure;
    const TqTempFolder folder;
    oWriteTestFile(folder / "b\xff.json", goodText);
    const std::wstring path = ::gWideFromUtf8(folder.path().string());
    EXPECT_EQ(read(path, TqCaseFileFailure::Unnamed), std::vector<std::wstring>{path + L"/b?.json"});

    for (const TqCaseFileFailureRow& row : failures) {
        oWriteTestFile(folder / "a.json", row.text);
        EXPECT_EQ(gErrorText([&] { read(path, TqCaseFileFailure::Unnamed); }), row.error);
        EXPECT_EQ(gErrorText([&] { read(path, TqCaseFileFailure::Named); }), "a.json: " + row.error);
    }
    const std::wstring missing = ::gWideFromUtf8((folder / "missing.json").string());
    EXPECT_EQ(gErrorText([&] { read(missing, TqCaseFileFailure::Named); }), "missing.json: could not open case file");
    const TqTempFolder empty;
    EXPECT_EQ(gErrorText([&] { read(::gWideFromUtf8(empty.path().string()), TqCaseFileFailure::Named); }), noCases);
}

}  // namespace zarntest
