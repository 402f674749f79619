#pragma once
// How the memo treats mold handles: a request that asks the same molds under other handles hits
// the stored answer and gets it back in its own handles, while a mold of another name, or other
// geometry under the same handles, never shares an answer. Holds the memo state guard.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

// "layout memo: the same content under other handles hits and carries the asker's handles;
// other names or geometry never share". The second test of the memo contract suite.
TqCliLayoutTestResult gLayoutMemoHandleTest();

}  // namespace zarncli
