/*
 * Cuts an array out of raw JSON text and returns its object items as texts of their own, so that
 * callers can read each item with the same text scanners.
 */
#include "selfcheck/schedule/expect/expect_json.h"

#include "foundation/json_reader.h"
#include "foundation/json_scanners.h"

namespace zarncli {
namespace {

std::vector<std::string> gExpectObjectItems(const std::string& arrayText) {
    std::vector<std::string> objects;
    // An optional array that was not found arrives as empty text, which the reader must not be
    // given to parse.
    if (arrayText.empty()) return objects;
    const TqServeJsonReader reader{arrayText};
    std::uint64_t offset = 0;
    const TqServeJsonValue array = reader.gParseValue(offset, 0);
    for (const TqServeJsonValue& item : reader.gArrayItems(array)) {
        // An item's begin and end count from the start of arrayText, with end exclusive, so the
        // text is cut from arrayText and not from the whole document.
        if (item.kind == TqServeJsonKind::Object) objects.push_back(arrayText.substr(item.begin, item.end - item.begin));
    }
    return objects;
}

}  // namespace

std::vector<std::string> gExpectArrayObjects(std::string_view text, std::string_view key) {
    return gExpectObjectItems(gJsonScopeText(text, key, '[', ']', false));
}

std::vector<std::string> gRequiredExpectArrayObjects(std::string_view text, std::string_view key) {
    return gExpectObjectItems(gJsonScopeText(text, key, '[', ']', true));
}

}  // namespace zarncli
