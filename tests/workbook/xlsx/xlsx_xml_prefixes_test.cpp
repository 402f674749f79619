// The table of namespace prefixes at the counts where it fills up and grows: 15, 16, 17, 32 and 33
// declarations in scope, all on one element or spread over nested ones, asked for a declared
// prefix and for one declared nowhere, by the table itself, by the sheet reader and by the
// patcher's walk. A table with no free slot left searches for a prefix it does not hold forever
// (a request loop that never answers again), so each question runs in a forked child under one
// deadline for all of them: a hang fails its case instead of stopping the run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "support/forked_child.h"
#include "support/xlsx_packages.h"
#include "workbook/xlsx/xlsx_package_reader.h"
#include "workbook/xlsx/xlsx_xml.h"
#include "workbook/xlsx/xlsx_xml_prefixes.h"

namespace xlsx_xml_prefixes_test {
namespace {

using namespace tqxlsx;

constexpr std::size_t kCounts[] = {15, 16, 17, 32, 33};
// Far beyond what a few lookups take in a sanitizer build on a busy machine.
constexpr std::chrono::seconds kTimeLimit{20};

// What a child answers: 0 when both questions were answered right.
constexpr int kRight = 0;
constexpr int kDeclaredMissed = 1;
constexpr int kUndeclaredFound = 2;
constexpr int kUnread = 3;

std::string gPrefix(std::size_t i) { return "p" + std::to_string(i); }

// The declarations on one element (depth 1), or spread over depths 1 to 4 in runs of about a
// quarter each, as the worksheet, its sheet data, a row and a cell carry them.
struct TqSpread {
    const char* what;
    bool qNested;
};
constexpr TqSpread kSpreads[] = {{"on one element", false}, {"spread over nested elements", true}};

std::size_t giDepth(const TqSpread& spread, std::size_t declaration, std::size_t count) {
    return spread.qNested ? 1 + declaration * 4 / count : 1;
}

// The declarations of depth `depth` as attributes, each bound to the spreadsheet namespace.
std::string gDeclarations(const TqSpread& spread, std::size_t count, std::size_t depth) {
    std::string attributes;
    for (std::size_t i = 0; i < count; ++i) {
        if (giDepth(spread, i, count) == depth) {
            attributes += " xmlns:" + gPrefix(i) + "=\"" + std::string(kSpreadsheetNs) + "\"";
        }
    }
    return attributes;
}

// A worksheet whose one cell holds a formula element under a prefix declared nowhere ("zz:f",
// which names no formula) and then the formula under the last prefix declared, with every
// declaration in scope at both.
std::string gWorksheet(const TqSpread& spread, std::size_t count) {
    return "<worksheet xmlns=\"" + std::string(kSpreadsheetNs) + "\"" + gDeclarations(spread, count, 1) +
           "><sheetData" + gDeclarations(spread, count, 2) + "><row r=\"1\"" + gDeclarations(spread, count, 3) +
           "><c r=\"A1\"" + gDeclarations(spread, count, 4) + "><zz:f>9</zz:f><" + gPrefix(count - 1) + ":f>1+1</" +
           gPrefix(count - 1) + ":f><v>2</v></c></row></sheetData></worksheet>";
}

// The table as the readers fill it: each element's declarations after room for all of them
// (the sheet reader), or one at a time (the patcher's walk).
int giTableAnswer(const TqSpread& spread, std::size_t count, bool qReservedAhead) {
    // The table keeps views of the texts, which outlive it.
    std::vector<std::string> prefixes;
    std::vector<std::string> spaces;
    for (std::size_t i = 0; i < count; ++i) {
        prefixes.push_back(gPrefix(i));
        spaces.push_back("urn:ns:" + std::to_string(i));
    }
    TqPrefixScopes scopes;
    for (std::size_t depth = 1; depth <= 4; ++depth) {
        scopes.oLeave(depth);
        std::size_t here = 0;
        for (std::size_t i = 0; i < count; ++i) here += giDepth(spread, i, count) == depth ? 1 : 0;
        if (qReservedAhead && here > 0) scopes.oReserve(here);
        for (std::size_t i = 0; i < count; ++i) {
            if (giDepth(spread, i, count) == depth) scopes.oDeclare(depth, prefixes[i], spaces[i]);
        }
    }
    std::string_view ns;
    for (const std::size_t asked : {std::size_t{0}, count - 1}) {
        if (!scopes.qResolve(prefixes[asked], ns) || ns != spaces[asked]) return kDeclaredMissed;
    }
    return scopes.qResolve("zz", ns) ? kUndeclaredFound : kRight;
}

// The sheet reader: the formula under the declared prefix is the cell's, the element under the
// undeclared one is none.
int giSheetReaderAnswer(const std::vector<std::uint8_t>& package) {
    XlsxZipReader zip;
    std::wstring error;
    std::vector<XlsxSheetRef> sheets;
    if (!zip.openBytes(package, L"prefixes.xlsx", error) || !qReadXlsxSheetList(zip, sheets, error)) return kUnread;
    const XlsxProbeSheet sheet = gXlsxProbeSheetOf(zip, nullptr, sheets, 0);
    if (!sheet.qOk || sheet.gCell(0, 0).number != 2) return kUnread;
    if (sheet.formulas.size() != 1) return sheet.formulas.empty() ? kDeclaredMissed : kUndeclaredFound;
    return sheet.gFormulaText(sheet.formulas[0]) == "1+1" ? kRight : kUndeclaredFound;
}

// The patcher's walk: the formula element under the declared prefix is the spreadsheet's "f",
// the one under the undeclared prefix is not.
int giPatcherWalkAnswer(const std::string& worksheet) {
    pugi::xml_document doc;
    if (!doc.load_string(worksheet.c_str())) return kUnread;
    const TqPrefixedElements prefixed(doc, "f");
    const pugi::xml_node cell = doc.first_child().first_child().first_child().first_child();
    if (!prefixed.qHas(cell.last_child().previous_sibling())) return kDeclaredMissed;
    return prefixed.qHas(cell.first_child()) ? kUndeclaredFound : kRight;
}

struct TqQuestion {
    std::string what;
    std::function<int()> body;
};

// Runs every question in a child of its own, all at once, and waits for them to the one deadline.
void oAskInChildren(const std::vector<TqQuestion>& questions) {
    std::vector<pid_t> children;
    for (const TqQuestion& question : questions) children.push_back(zarntest::gStartChild(question.body));
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        SCOPED_TRACE(questions[i].what);
        const zarntest::TqChildEnd end = zarntest::gWaitChildUntil(children[i], deadline);
        EXPECT_FALSE(end.qTimedOut) << "the lookup did not end";
        if (!end.qTimedOut) {
            EXPECT_EQ(end.exitStatus, kRight) << "1: a declared prefix missed, 2: the undeclared one found, 3: unread";
        }
    }
}

std::string gCase(const char* user, std::size_t count, const TqSpread& spread) {
    return std::string(user) + ", " + std::to_string(count) + " declarations " + spread.what;
}

TEST(XlsxXmlPrefixes, ATableFilledToItsSizeStillAnswersForAPrefixItDoesNotHold) {
    std::vector<TqQuestion> questions;
    for (const std::size_t count : kCounts) {
        for (const TqSpread& spread : kSpreads) {
            questions.push_back({gCase("the table, room made ahead", count, spread),
                                 [count, spread] { return giTableAnswer(spread, count, true); }});
            questions.push_back({gCase("the table, one at a time", count, spread),
                                 [count, spread] { return giTableAnswer(spread, count, false); }});
        }
    }
    oAskInChildren(questions);
}

TEST(XlsxXmlPrefixes, TheSheetReaderAndThePatchersWalkAnswerAtEveryFilling) {
    std::vector<TqQuestion> questions;
    for (const std::size_t count : kCounts) {
        for (const TqSpread& spread : kSpreads) {
            const std::string worksheet = gWorksheet(spread, count);
            zarntest::TqXlsxParts parts = zarntest::gXlsxParts({{"S", ""}});
            parts["xl/worksheets/sheet1.xml"] = worksheet;
            const std::vector<std::uint8_t> package = zarntest::gXlsxPackageBytes(parts);
            questions.push_back(
                {gCase("the sheet reader", count, spread), [package] { return giSheetReaderAnswer(package); }});
            questions.push_back(
                {gCase("the patcher's walk", count, spread), [worksheet] { return giPatcherWalkAnswer(worksheet); }});
        }
    }
    oAskInChildren(questions);
}

}  // namespace
}  // namespace xlsx_xml_prefixes_test
