// zarn-masterdata-fixture <path>: writes the masterdata workbook of the masterdata source test
// to <path> (missing folders are made, a file there is replaced). Exit status 0 when written,
// 1 when not (with one line on standard error), 2 for a wrong command line.
#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/utf8.h"
#include "selfcheck/layout/masterdata_source_fixture.h"

namespace {

// The reason as one line: control characters escaped.
std::string gOneLine(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string line;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            line += "\\u00";
            line += kHex[byte >> 4];
            line += kHex[byte & 0xF];
        } else {
            line += c;
        }
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::fputs("usage: zarn-masterdata-fixture <path of the workbook to write>\n", stderr);
        return 2;
    }
    std::wstring error;
    if (!zarncli::qWriteMasterdataSourceFixture(std::filesystem::path(argv[1]), error)) {
        std::fprintf(stderr, "error: %s\n", gOneLine(gUtf8FromWide(error)).c_str());
        return 1;
    }
    return 0;
}
