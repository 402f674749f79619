#pragma once
// Raw-text readers that the case expectation checkers share: the object items of an array
// found by the scanners' first-occurrence rule (the key's first quoted occurrence followed by a
// colon, at any depth).
#include <string>
#include <string_view>
#include <vector>

namespace zarncli {

// The texts of the object items of the key's array, in order; other items are passed over.
// Empty when the key is not found or its value is no array (null included).
std::vector<std::string> gExpectArrayObjects(std::string_view text, std::string_view key);

// The same for an array whose key must be there: a missing key throws "missing json key: <key>"
// and any other value "json key has wrong value type: <key>".
std::vector<std::string> gRequiredExpectArrayObjects(std::string_view text, std::string_view key);

}  // namespace zarncli
