#pragma once
// The titles of the start-by question suite, in its order, as its adapter and the whole run
// expect them.
#include <string>
#include <vector>

namespace zarntest {

inline const std::vector<std::wstring> kStartByQuestionSuiteTitles = {
    L"K3-2d start-by question shares session errors with snapshot",
    L"K3-2d start-by question keeps envelope, member and declaration order",
    L"K3-2d start-by question retains rows through preview and apply without changing snapshots",
    L"K3-2d start-by question answers an automatic session without a selected plan",
    L"K3-2d start-by question marks empty reports computed for invalid problems and odd days",
    L"K3-2d start-by question refused stored open preserves rows and reopen replaces them",
    L"K3-2d start-by question bounds its own response by order count",
};

}  // namespace zarntest
