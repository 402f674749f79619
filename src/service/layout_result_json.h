#pragma once
// The compact form of a layout result in an answer: the "zarn.layout.result.v3" object that the
// layout result writer lays out over indented lines, re-encoded as UTF-8 without white space
// outside strings. Every answer that carries a layout (solve, frontier, edits, schedule
// inspections) writes it through here, so they all carry the same bytes for the same result.
#include <string>
#include <string_view>

#include "factory/layout_result.h"
#include "foundation/length_text.h"

namespace zarncli {

std::string gServeLayoutJson(const TqLayoutResult& result, TqLengthUnit unit);

// Drops the ASCII white space outside strings; bytes inside strings, escapes included, stay
// as they are. A text that ends inside a string throws std::runtime_error
// "unterminated JSON string during minification".
std::string gServeJsonMinified(std::string_view json);

}  // namespace zarncli
