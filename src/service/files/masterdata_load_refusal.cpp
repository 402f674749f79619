#include "service/files/masterdata_load_refusal.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/utf8.h"
#include "service/serve_envelope.h"

namespace zarncli {

namespace {

// The names of one kind, quoted, and their root elements as written.
struct TqPrefixedGroup {
    std::string_view one;
    std::string_view many;
    std::vector<std::string> quoted;
    std::vector<std::string> elements;
};

// "a", "a and b", "a, b and c".
std::string gListed(const std::vector<std::string>& items) {
    std::string listed;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            listed += i + 1 == items.size() ? " and " : ", ";
        }
        listed += items[i];
    }
    return listed;
}

}  // namespace

// A product or equipment sheet so spelled reads as no cells, and so do the sheets a workbook
// part so spelled leaves unlisted, or whose text cells a table so spelled leaves empty: exporters
// that spell every element with a prefix write such workbooks, and one save in a spreadsheet
// program writes them plainly.
std::string gMasterdataNoRowsMessage(const TqWorkbookData& data) {
    std::string message = "Masterdata workbook did not load mold and arm rows";
    TqPrefixedGroup parts{"part", "parts", {}, {}};
    for (const TqPrefixedPart& part : data.prefixedParts) {
        parts.quoted.push_back("\"" + gJsonEscape(part.name) + "\"");
        parts.elements.push_back(part.element);
    }
    TqPrefixedGroup sheets{"sheet", "sheets", {}, {}};
    for (const TqPrefixedSheet& sheet : data.prefixedSheets) {
        sheets.quoted.push_back(gServeJsonString(sheet.name));
        sheets.elements.push_back(sheet.element);
    }
    const std::size_t named = parts.quoted.size() + sheets.quoted.size();
    if (named == 0) {
        return message;
    }
    std::vector<std::string> groups;
    for (const TqPrefixedGroup* group : {&parts, &sheets}) {
        if (group->quoted.empty()) {
            continue;
        }
        if (named == 1) {
            groups.push_back("the " + std::string(group->one) + " " + group->quoted[0] +
                             " writes its elements with a namespace prefix (" + group->elements[0] + ")");
            continue;
        }
        std::vector<std::string> items;
        for (std::size_t i = 0; i < group->quoted.size(); ++i) {
            items.push_back(group->quoted[i] + " (" + group->elements[i] + ")");
        }
        groups.push_back("the " + std::string(items.size() == 1 ? group->one : group->many) + " " + gListed(items));
    }
    message += ": " + gListed(groups);
    if (named > 1) {
        message += " write their elements with a namespace prefix";
    }
    message +=
        ", which the engine does not read; saving the workbook once in a spreadsheet program writes it in the "
        "form the engine reads";
    // The names are the file's bytes, which need not be UTF-8, and every answer is.
    return gWellFormedUtf8(std::move(message));
}

}  // namespace zarncli
