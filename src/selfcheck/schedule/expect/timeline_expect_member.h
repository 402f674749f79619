#pragma once
// One top-level member of an expectation object cut out as a JSON object of its own. The raw
// scanners find a key at its first occurrence at any depth, so a name that an expectation uses
// at its top level and again inside a nested member could be read from the wrong place; on the
// one-member copy they see nothing else of the object.
#include <string>
#include <string_view>

namespace zarncli {

// "{\"<key>\":<value as written>}" for the first top-level member whose raw name (escapes not
// decoded) equals `key`; empty when there is none, when the text holds no object, or when a
// member before it is malformed (a name that is not a string, no colon after it). A nested
// array or object whose closing bracket is missing throws "unterminated json scope".
std::string gTimelineExpectMember(std::string_view text, std::string_view key);

}  // namespace zarncli
