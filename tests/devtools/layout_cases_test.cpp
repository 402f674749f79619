// Layout case files: listing a folder, reading the cases with their expectations, names that are
// not UTF-8 and the failures named by their file, and finding the default case folders.
#include "devtools/layout_cases.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "factory/factory.h"
#include "factory/layout_case.h"
#include "foundation/utf8.h"
#include "support/case_file_failures.h"
#include "support/error_text.h"
#include "support/temp_folder.h"
#include "support/working_folder.h"

namespace zarncli {
namespace layout_cases_test {
namespace {

namespace fs = std::filesystem;
using zarntest::gErrorText;
using zarntest::oWriteTestFile;

std::wstring gWide(const fs::path& path) { return gWideFromUtf8(path.string()); }

// A case document with one mold of the given quantity and name; `extra` adds root members.
std::string gCaseText(const std::string& moldName, int quantity, const std::string& extra = "") {
    // The mold name is inserted without escaping, and `extra` lands right after the closing brace
    // of "request", so it must begin with a comma. The request names mold 0 only, whatever the
    // quantity.
    return R"({"schema": "zarn.layout.case.v3",
  "factory": {"arm": {"armType": "Straight", "straightSpiderDiameterMm": 2000, "centerDeadHeightMm": 400},
              "molds": [{"name": ")" +
           moldName + R"(", "footprintXMm": 300, "footprintZMm": 300, "heightMm": 200, "weightKg": 10, "quantity": )" +
           std::to_string(quantity) + R"(}]},
  "request": {"arm": {"iTqMachine": 0, "iArm": 0}, "change": {"addITqMolds": [0]}})" +
           extra + "}";
}

// The files are written out of order, with near misses among them. "c.JSON" is left out because
// the extension must match in case, and "d.json" is a folder, neither listed nor entered. The link
// "e.json" counts by its own name and because it leads to a regular file, though its target ends
// in ".txt".
TEST(LayoutCaseFiles, AFolderListsItsJsonFilesInPathOrder) {
    const zarntest::TqTempFolder folder;
    oWriteTestFile(folder / "b.json", gCaseText("B", 1));
    oWriteTestFile(folder / "a.json", gCaseText("A", 1));
    oWriteTestFile(folder / "c.JSON", gCaseText("C", 1));
    oWriteTestFile(folder / "notes.txt", "not a case");
    fs::create_directory(folder / "d.json");
    oWriteTestFile(folder / "d.json" / "inner.json", gCaseText("D", 1));
    fs::create_directory(folder / "elsewhere");
    oWriteTestFile(folder / "elsewhere" / "target.txt", gCaseText("E", 1));
    fs::create_symlink(folder / "elsewhere" / "target.txt", folder / "e.json");
    fs::create_symlink(folder / "gone.txt", folder / "f.json");  // a dangling link is no file

    const std::vector<fs::path> paths = gLayoutCaseFilePaths(gWide(folder.path()));
    EXPECT_EQ(paths, (std::vector<fs::path>{folder / "a.json", folder / "b.json", folder / "e.json"}));

    const std::vector<TqCliLayoutCase> cases = gLayoutCasesFromPath(gWide(folder.path()));
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[0].name, gWide(folder / "a.json"));
    EXPECT_EQ(cases[2].name, gWide(folder / "e.json"));
    // Every file's molds stay in the factory side by side, each request naming its own.
    ASSERT_EQ(theTqFactory.moldManager.molds.size(), 3u);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Each file holds one mold of quantity 1, so the case at position i owns exactly the
        // factory's mold i.
        EXPECT_EQ(cases[i].globalMoldIndexes, std::vector<std::int32_t>{static_cast<std::int32_t>(i)});
        EXPECT_EQ(cases[i].request.addITqMolds, std::vector<std::int32_t>{static_cast<std::int32_t>(i)});
        // The machine index is shifted in the same way as the molds: every file says 0, and its
        // case ends up with the machine that its own reading added.
        EXPECT_EQ(cases[i].request.arm.iTqMachine, static_cast<std::int32_t>(i));
    }
    EXPECT_EQ(theTqFactory.moldManager.molds[2].name, L"E");

    // A path that is no folder stands for itself, whatever it is.
    EXPECT_EQ(gLayoutCaseFilePaths(gWide(folder / "c.JSON")), std::vector<fs::path>{folder / "c.JSON"});
    // Listing does not test whether the path exists; the error comes only when the file is opened,
    // as the next check shows.
    EXPECT_EQ(gLayoutCaseFilePaths(gWide(folder / "nothing")), std::vector<fs::path>{folder / "nothing"});
    EXPECT_EQ(gErrorText([&] { gLayoutCasesFromPath(gWide(folder / "nothing")); }), "could not open case file");
    // This folder exists but holds just "target.txt", so the refusal is about finding nothing to
    // read, not about opening.
    EXPECT_EQ(gErrorText([&] { gLayoutCasesFromPath(gWide(folder / "elsewhere")); }), "no json case files found");
    // The extension matters only inside a folder. A file named directly is read even though the
    // listing above left it out.
    EXPECT_EQ(gLayoutCasesFromPath(gWide(folder / "c.JSON")).size(), 1u);
}

// `layout test` names the file that failed; `layout batch-check` and `layout bench` keep the
// reader's bare message.
TEST(LayoutCaseFiles, NamesThatAreNotUtf8AndTheNamedFailures) {
    // The shared check gets one good text, three bad ones with their messages, and a reader
    // reduced to the names of the cases. The bad texts fail at different stages: JSON syntax, the
    // schema, and the type of a value in "expect". The reader hands on the failure mode it is
    // given.
    zarntest::oExpectCaseFileFailures(
        gCaseText("B", 1),
        {{R"({"schema": tru})", "invalid JSON literal"},
         {R"({"schema": "zarn.layout.case.v2"})", "$.schema [const]: schema must be zarn.layout.case.v3"},
         {gCaseText("A", 1, R"(, "expect": {"feasible": "yes"})"), "expected json bool"}},
        "no json case files found", [](const std::wstring& path, TqCaseFileFailure failure) {
            std::vector<std::wstring> names;
            for (const TqCliLayoutCase& layoutCase : gLayoutCasesFromPath(path, failure)) {
                names.push_back(layoutCase.name);
            }
            return names;
        });
}

// Each row runs the full path of an expectation: the case is read into the factory, its "expect"
// is read from the same text, and the mold positions are then mapped to factory indexes. The flags
// tell a key that is missing from one whose value happens to be zero, false or empty.
TEST(LayoutCaseFiles, Expectations) {
    struct Case {
        const char* name;
        std::string extra;  // root members after "request"
        void (*check)(const TqCliLayoutExpect&);
    };
    const Case cases[] = {
        {"no expect", "",
         [](const TqCliLayoutExpect& e) {
             EXPECT_FALSE(e.qHasExpect || e.qHasAlgorithmContains || e.qHasResultCode || e.qHasFeasible ||
                          e.qHasRequestedCount || e.qHasPlacedCount || e.qHasUpperPlacedCount ||
                          e.qHasLowerPlacedCount || e.qHasOffsetArmRiserHeight || e.qHasMinimumActual ||
                          e.qHasDiagnostics);
         }},
        {"expect that is no object", R"(, "expect": [1])", [](const TqCliLayoutExpect& e) { EXPECT_FALSE(e.qHasExpect); }},
        {"empty expect", R"(, "expect": {})",
         [](const TqCliLayoutExpect& e) {
             EXPECT_TRUE(e.qHasExpect);
             EXPECT_FALSE(e.qHasResultCode || e.qHasFeasible || e.qHasPlacedCount || e.qHasDiagnostics);
         }},
        {"empty diagnostics list", R"(, "expect": {"diagnostics": []})",
         [](const TqCliLayoutExpect& e) {
             // An empty list is still an expectation, unlike a missing one: the flag is set while
             // the list has nothing in it.
             EXPECT_TRUE(e.qHasDiagnostics);
             EXPECT_TRUE(e.diagnostics.empty());
         }},
        {"every key",
         R"(, "expect": {"algorithmContains": "greedy", "resultCode": "feasible", "feasible": true,
              "requestedCount": 3, "placedCount": 2, "upperPlacedCount": 1, "lowerPlacedCount": 1,
              "offsetArmRiserHeightIn": 1, "minimumActualMm": 25.0005,
              "diagnostics": [{"code": "insufficient_spider_space", "moldIndex": 0, "count": 1}, 7, {}]})",
         [](const TqCliLayoutExpect& e) {
             EXPECT_EQ(e.algorithmContains, L"greedy");
             EXPECT_EQ(e.resultCode, L"feasible");
             // The result code "feasible" comes first in the text and must not hide the key.
             EXPECT_TRUE(e.qHasFeasible && e.feasible);
             EXPECT_TRUE(e.qHasRequestedCount && e.qHasPlacedCount && e.qHasUpperPlacedCount && e.qHasLowerPlacedCount);
             // Packs four counts into one number, which works because each is below ten: 3000 +
             // 200 + 10 + 1. Two counts swapped by the reader would change the sum, except the
             // equal upper and lower ones.
             EXPECT_EQ(e.requestedCount * 1000 + e.placedCount * 100 + e.upperPlacedCount * 10 + e.lowerPlacedCount, 3211);
             EXPECT_TRUE(e.qHasOffsetArmRiserHeight);
             // One inch is 25.4 mm, kept as 25400 micrometres.
             EXPECT_EQ(e.offsetArmRiserHeightUm, 25400);
             EXPECT_TRUE(e.qHasMinimumActual);
             // 25.0005 mm is 25000.5 micrometres, and the half is rounded up to a whole one.
             EXPECT_EQ(e.minimumActualUm, 25001);
             // The list has three elements, but the number 7 is no object and is dropped. The
             // empty object stays, with default values.
             ASSERT_EQ(e.diagnostics.size(), 2u);
             EXPECT_EQ(e.diagnostics[0].code, L"insufficient_spider_space");
             EXPECT_EQ(e.diagnostics[0].moldIndex, 4);  // position 0: the first copy, factory mold 4
             EXPECT_EQ(e.diagnostics[0].count, 1);
             EXPECT_EQ(e.diagnostics[1].code, L"");  // defaults, and -1 is not mapped
             EXPECT_EQ(e.diagnostics[1].moldIndex, -1);
             EXPECT_EQ(e.diagnostics[1].count, 0);
         }},
        {"mold index of a later copy", R"(, "expect": {"diagnostics": [{"moldIndex": 1}, {"moldIndex": 2}, {"moldIndex": -5}]})",
         [](const TqCliLayoutExpect& e) {
             ASSERT_EQ(e.diagnostics.size(), 3u);
             EXPECT_EQ(e.diagnostics[0].moldIndex, 5);  // the second copy of the first mold
             EXPECT_EQ(e.diagnostics[1].moldIndex, 2);  // outside the case's copies: unchanged
             // Negative positions pass through as they are, so they can never index the list of
             // copies.
             EXPECT_EQ(e.diagnostics[2].moldIndex, -5);
         }},
        {"keys below the expect object's own", R"(, "expect": {"more": {"placedCount": 3}}, "placedCount": 4)",
         [](const TqCliLayoutExpect& e) {
             // Only direct members of "expect" count: neither the key one level further down nor
             // the one beside "expect" at the root sets the flag.
             EXPECT_TRUE(e.qHasExpect);
             EXPECT_FALSE(e.qHasPlacedCount);
         }},
    };
    const zarntest::TqTempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four molds before the case's own show that indexes are the factory's, not the case's.
        theTqFactory.oClear();
        for (int i = 0; i < 4; ++i) theTqFactory.moldManager.oAdd(TqMold());
        // Quantity 2 after four blank molds gives this case the factory's molds 4 and 5, the
        // numbers that the rows above rely on.
        const std::string text = gCaseText("expect", 2, c.extra);  // a mold named "expect" hides nothing
        std::vector<std::int32_t> indexes;
        TqSolverSettings settings;
        // Adds to the given factory without clearing it, which is why the four blank molds keep
        // their places. It also fills `indexes`, so it has to run before the mapping below.
        gLayoutRequestFromJsonText(text, &settings, &indexes, theTqFactory);
        ASSERT_EQ(indexes, (std::vector<std::int32_t>{4, 5}));
        TqCliLayoutExpect expect = gLayoutExpectFromJsonText(text);
        // A position inside the list is replaced by the entry found there: with {4, 5}, 0 becomes
        // 4 and 1 becomes 5. Position 2 is past the end and stays 2.
        oMapLayoutExpectToGlobal(expect, indexes);
        c.check(expect);
    }
}

TEST(LayoutCaseFiles, RefusedExpectations) {
    struct Case {
        std::string expect;
        std::string error;
    };
    // A length may be given in one unit only, even when both values are the same number. A count
    // must be whole, so 2.5 is refused rather than rounded, and a value of the wrong type is an
    // error instead of being treated as missing. The last row shows that this holds inside the
    // diagnostics as well.
    const Case cases[] = {
        {R"({"minimumActualMm": 1, "minimumActualIn": 1})", "use either minimumActualMm or minimumActualIn, not both"},
        {R"({"offsetArmRiserHeightMm": 1, "offsetArmRiserHeightIn": 1})",
         "use either offsetArmRiserHeightMm or offsetArmRiserHeightIn, not both"},
        {R"({"placedCount": 2.5})", "placedCount must be a whole number"},
        {R"({"feasible": "yes"})", "expected json bool"},
        {R"({"resultCode": 1})", "expected json string"},
        {R"({"diagnostics": [{"moldIndex": "1"}]})", "expected json number"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gErrorText([&] { gLayoutExpectFromJsonText(gCaseText("M", 1, ", \"expect\": " + c.expect)); }), c.error)
            << c.expect;
    }
}

TEST(LayoutCaseFiles, DefaultFoldersAreSoughtUpward) {
    const zarntest::TqTempFolder folder;
    // Links in the temporary path are resolved first, because the system reports the working
    // folder with its links resolved and the paths below are compared as text.
    const fs::path root = fs::canonical(folder.path());
    // Two trees for the two places where the search looks at each level: "repo" holds cli/cases
    // directly, while "outer" holds it below a folder "Zarn".
    fs::create_directories(root / "repo" / "cli" / "cases" / "scheduler" / "regression");
    fs::create_directories(root / "repo" / "src" / "deep" / "er");
    fs::create_directories(root / "outer" / "Zarn" / "cli" / "cases");
    fs::create_directories(root / "outer" / "work");
    {
        const zarntest::TqWorkingFolder here(root / "repo" / "src" / "deep" / "er");
        // Found three levels up: "er", "deep" and "src" have no such folder, "repo" does. The
        // schedule cases are sought in the same climb, with a longer path below cli/cases.
        EXPECT_EQ(gDefaultLayoutCasesPath(), gWide(root / "repo" / "cli" / "cases"));
        EXPECT_EQ(gDefaultScheduleCasesPath(), gWide(root / "repo" / "cli" / "cases" / "scheduler" / "regression"));
    }
    {
        const zarntest::TqWorkingFolder here(root / "outer" / "work");
        // "work" has neither form, and its parent has only the one below "Zarn".
        EXPECT_EQ(gDefaultLayoutCasesPath(), gWide(root / "outer" / "Zarn" / "cli" / "cases"));
    }
    {
        // The search goes on above the temporary folder, where a machine may hold a real cases
        // folder (a /tmp/cli/cases left by a run there); the fallback shows only where none is.
        const zarntest::TqWorkingFolder here(root);
        bool casesAbove = false;
        // Repeats the search by hand, starting at the parent because the root made here has
        // neither form directly below it. Each level is tested before the stop, so the top folder
        // is looked at too.
        for (fs::path above = root.parent_path(); !casesAbove; above = above.parent_path()) {
            casesAbove = fs::is_directory(above / "cli" / "cases") || fs::is_directory(above / "Zarn" / "cli" / "cases");
            // The top of the file system is its own parent; without this stop the loop would never
            // end there.
            if (above == above.parent_path()) break;
        }
        if (!casesAbove) {
            EXPECT_EQ(gDefaultLayoutCasesPath(), L"cli/cases");
        }
        // A folder that is found nowhere comes back just as it was asked for, relative and
        // unchanged, instead of raising an error.
        EXPECT_EQ(gFindCasesFolderUpward(L"no/such/folder"), L"no/such/folder");
    }
}

}  // namespace
}  // namespace layout_cases_test
}  // namespace zarncli
