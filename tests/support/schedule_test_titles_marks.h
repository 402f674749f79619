#pragma once
// A mark inside the title of a built-in `schedule test` entry whose report name carries
// measurement segments: the text before it is the name up to its first "; ", the text after it
// an ECMAScript regular expression that everything after that "; " must match whole. The
// adapters (suite_records.h) and the whole run (check_test_order.py) read it alike.

namespace zarntest {

inline constexpr wchar_t kSegmentFormMark = L'\t';

}  // namespace zarntest
