#pragma once
// The one text form in which the quantity suites compare two serve answers (or two snapshots of a
// schedule document): the answer is read as one JSON object and written again with every
// object's members in the byte order of their keys, strings escaped one way, numbers as their
// nearest double with 17 significant digits, no white space, and no "applyToken" member at any
// depth, since every process draws its own tokens. Each member and each item is followed by a
// comma, the last one included: the text is only ever compared with another such text, never
// read again as JSON.
#include <string>

namespace zarncli {

// Throws the reader's TqServeJsonParseError when the text is not exactly one JSON object, the
// string decoder's error for a string that does not decode, and std::out_of_range for a number
// beyond a double. A key that occurs twice keeps its last value.
std::string gQuantityTestJson(const std::string& text);

}  // namespace zarncli
