#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/file_replace.h"
#include "foundation/utf8.h"
#include "support/forked_child.h"
#include "support/temp_folder.h"
#include "support/xlsx_patch_fixture.h"
#include "workbook/xlsx/xlsx_book.h"
#include "workbook/xlsx/xlsx_package_reader.h"
#include "workbook/xlsx/xlsx_scaffold.h"
#include "zip/zip_package.h"

namespace xlsx_book_save_test {
namespace {

using namespace zarntest;
using tqxlsx::Book;
using tqxlsx::Sheet;

struct TqRelease {
    void operator()(Book* book) const { book->release(); }
};
using TqBook = std::unique_ptr<Book, TqRelease>;

std::vector<std::string> gFolderNames(const TqScratchFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TqBook gLoadedBook(const std::filesystem::path& path) {
    TqBook book(tqxlsx::xlCreateXMLBook());
    EXPECT_TRUE(book->load(path.wstring().c_str())) << book->errorMessage();
    return book;
}

// What a save's review sees of a sheet of the package it finished: whether it is as patched, left
// unread, and the number in A1 as that package reads.
using TqSeenSheets = std::vector<std::tuple<bool, bool, double>>;

TqSeenSheets gSeenSheets(const tqxlsx::XlsxSavedPackage& saved, const std::vector<std::int32_t>& leftUnread) {
    TqBook written(tqxlsx::xlCreateXMLBook());
    TqSeenSheets seen;
    EXPECT_TRUE(written->loadSavedPackage(saved, L"saved.xlsx", leftUnread)) << written->errorMessage();
    for (std::int32_t i = 0; i < written->sheetCount(); ++i) {
        const Sheet* sheet = written->getSheet(i);
        seen.emplace_back(sheet->qAsPatched, sheet->qUnread, sheet->readNum(0, 0));
    }
    return seen;
}

// The first save writes every sheet back in its own form; from then on a sheet that no write
// touches is stored as the save loaded it, and a review may leave it unread. So may it a sheet
// whose write changed no byte.
TEST(XlsxBookSave, TheReviewOfASaveTellsTheSheetsStoredAsLoaded) {
    TqScratchFolder folder("xlsx-save-as-patched");
    const std::filesystem::path path = folder.file("book.xlsx");
    const std::string rows = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    oWriteFileBytes(path, gXlsxPackageBytes(gXlsxParts({{"A", rows}, {"B", rows}})));
    const auto save = [&](std::int32_t edited, double value) {
        TqBook book = gLoadedBook(path);
        book->getSheet(edited)->writeNum(1, 0, value);
        TqSeenSheets seen;
        EXPECT_TRUE(book->save(path.wstring().c_str(), [&](const tqxlsx::XlsxSavedPackage& saved) {
            seen = gSeenSheets(saved, {0, 1});
            return true;
        })) << book->errorMessage();
        return seen;
    };
    EXPECT_EQ(save(0, 2), (TqSeenSheets{{false, false, 1}, {false, false, 1}}));
    EXPECT_EQ(save(0, 3), (TqSeenSheets{{false, false, 1}, {true, true, 0}}));
    EXPECT_EQ(save(1, 4), (TqSeenSheets{{true, true, 0}, {false, false, 1}}));
    EXPECT_EQ(save(1, 4), (TqSeenSheets{{true, true, 0}, {true, true, 0}}));
    EXPECT_EQ(gLoadedBook(path)->getSheet(1)->readNum(1, 0), 4);
    // A load may leave sheets unread too: they hold no cells.
    TqBook partial(tqxlsx::xlCreateXMLBook());
    ASSERT_TRUE(partial->load(path.wstring().c_str(), {0})) << partial->errorMessage();
    EXPECT_TRUE(partial->getSheet(0)->qUnread);
    EXPECT_EQ(partial->getSheet(0)->readNum(0, 0), 0);
    EXPECT_FALSE(partial->getSheet(1)->qUnread);
    EXPECT_EQ(partial->getSheet(1)->readNum(1, 0), 4);
}

// A sheet is as patched only where its part, the workbook part, the workbook's relationships and
// the shared strings are all stored alike; a part the reading does not use (the styles) does not
// count, and the same text stored otherwise is not alike.
TEST(XlsxBookSave, ASheetIsAsPatchedOnlyWhereEverythingItReadsIsStoredAlike) {
    const std::string rows = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
    TqXlsxParts base = gXlsxParts({{"A", rows}, {"B", rows}}, "<si><t>7</t></si>");
    oAddStyles(base, "<numFmts count=\"0\"/>");
    const std::vector<std::uint8_t> patchedBytes = gXlsxPackageBytes(base);
    tqxlsx::XlsxZipReader patched;
    std::wstring error;
    ASSERT_TRUE(patched.openBytes(patchedBytes, L"patched.xlsx", error));
    std::vector<tqxlsx::XlsxSheetRef> refs;
    auto strings = std::make_shared<tqxlsx::XlsxSharedStrings>();
    ASSERT_TRUE(tqxlsx::qReadXlsxSheetList(patched, refs, error) &&
                tqxlsx::qReadXlsxSharedStrings(patched, *strings, error));
    for (std::int32_t i = 0; i < 2; ++i) ASSERT_TRUE(tqxlsx::gXlsxProbeSheetOf(patched, strings, refs, i).qOk);
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        return text.replace(text.find(from), from.size(), to);
    };
    struct TqCase {
        std::string name;
        std::string part;
        std::string from;
        std::string to;
        int level;
        std::vector<bool> asPatched;
        double a1 = 7;  // as the new package reads
    };
    const std::vector<TqCase> cases = {
        {"nothing changed", "", "", "", 6, {true, true}},
        {"second sheet", "xl/worksheets/sheet2.xml", "<v>0</v>", "<v>00</v>", 6, {true, false}},
        {"shared strings", "xl/sharedStrings.xml", "<t>7</t>", "<t>8</t>", 6, {false, false}, 8},
        {"workbook", "xl/workbook.xml", "<sheets>", "<sheets >", 6, {false, false}},
        {"relationships", "xl/_rels/workbook.xml.rels", "<Relationship ", "<Relationship  ", 6, {false, false}},
        {"styles", "xl/styles.xml", "count=\"0\"", "count=\"00\"", 6, {true, true}},
        {"stored otherwise", "", "", "", 0, {false, false}},
    };
    for (const TqCase& c : cases) {
        TqXlsxParts parts = base;
        if (!c.part.empty()) parts[c.part] = replaced(parts[c.part], c.from, c.to);
        std::vector<zarncli::TqZipMember> members;
        for (const auto& [name, text] : parts) members.push_back({name, {text.begin(), text.end()}});
        const std::vector<std::uint8_t> bytes = zarncli::gWriteZipPackage(members, c.level);
        const tqxlsx::XlsxSavedPackage saved{bytes, &patched};
        const TqSeenSheets all = gSeenSheets(saved, {});
        const TqSeenSheets unread = gSeenSheets(saved, {0, 1});
        ASSERT_EQ(all.size(), 2U) << c.name;
        ASSERT_EQ(unread.size(), 2U) << c.name;
        for (std::size_t i = 0; i < 2; ++i) {
            const bool qAsPatched = c.asPatched[i];
            EXPECT_EQ(all[i], std::make_tuple(qAsPatched, false, c.a1)) << c.name << ", sheet " << i;
            EXPECT_EQ(unread[i], std::make_tuple(qAsPatched, qAsPatched, qAsPatched ? 0.0 : c.a1))
                << c.name << ", sheet " << i;
        }
    }
}

// A sheet that the load of a saved package leaves unread counts what it counted where the save
// read it, so the load refuses the package exactly where the next load, which reads the sheet,
// would: the counts the save's reader holds for that sheet are raised until the package's total
// lands on a limit (it loads) or one past it (refused at the last sheet read, as a whole read is).
TEST(XlsxBookSave, ASheetLeftUnreadInASavedPackageCountsAgainstTheReadBudget) {
    const std::string rows = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    const std::vector<std::uint8_t> bytes = gXlsxPackageBytes(gXlsxParts({{"A", rows}, {"B", rows}}));
    const auto readWhole = [&bytes](tqxlsx::XlsxZipReader& zip) {
        std::wstring error;
        std::vector<tqxlsx::XlsxSheetRef> refs;
        auto strings = std::make_shared<tqxlsx::XlsxSharedStrings>();
        ASSERT_TRUE(zip.openBytes(bytes, L"patched.xlsx", error) && tqxlsx::qReadXlsxSheetList(zip, refs, error) &&
                    tqxlsx::qReadXlsxSharedStrings(zip, *strings, error))
            << gUtf8FromWide(error);
        for (std::int32_t i = 0; i < 2; ++i) ASSERT_TRUE(tqxlsx::gXlsxProbeSheetOf(zip, strings, refs, i).qOk);
    };
    tqxlsx::XlsxZipReader whole;
    readWhole(whole);
    const tqxlsx::XlsxReadBudget full = whole.gReadBudget();
    struct TqCase {
        const char* measure;
        std::uint64_t tqxlsx::TqXmlCounts::*counted;
        std::uint64_t tqxlsx::XlsxReadBudget::*spent;
        std::uint64_t limit;
    };
    const std::vector<TqCase> cases = {
        {"elements", &tqxlsx::TqXmlCounts::elements, &tqxlsx::XlsxReadBudget::elements,
         tqxlsx::kXlsxMaxPackageElements},
        {"text bytes", &tqxlsx::TqXmlCounts::textBytes, &tqxlsx::XlsxReadBudget::textBytes,
         tqxlsx::kXlsxMaxPackageTextBytes},
        {"cells", &tqxlsx::TqXmlCounts::cells, &tqxlsx::XlsxReadBudget::cells, tqxlsx::kXlsxMaxPackageItems},
    };
    for (const TqCase& c : cases) {
        for (const std::int32_t unread : {0, 1}) {
            for (const std::uint64_t over : {0U, 1U}) {
                tqxlsx::XlsxZipReader patched;
                readWhole(patched);
                const std::string part = "xl/worksheets/sheet" + std::to_string(unread + 1) + ".xml";
                patched.gReadBudget().parts.at(part).*c.counted += c.limit - full.*c.spent + over;
                TqBook book(tqxlsx::xlCreateXMLBook());
                const bool loaded = book->loadSavedPackage({bytes, &patched}, L"saved.xlsx", {unread});
                const std::string label = std::string(c.measure) + ", sheet " + std::to_string(unread) +
                                          (over != 0 ? ", one past the limit" : ", on the limit");
                ASSERT_EQ(loaded, over == 0) << label;
                if (loaded) {
                    EXPECT_TRUE(book->getSheet(unread)->qUnread) << label;
                } else {
                    EXPECT_STREQ(book->errorMessage(),
                                 "xlsx package exceeds the read budget at part: xl/worksheets/sheet2.xml")
                        << label;
                }
            }
        }
    }
}

TEST(XlsxBookSave, RefusesEmptyPathsAndEmptyBooksWithoutTouchingTheDisk) {
    TqScratchFolder folder("xlsx-save-refuse");
    TqBook book(tqxlsx::xlCreateXMLBook());
    const std::wstring target = gWidePath(folder.file("out.xlsx"));
    EXPECT_FALSE(book->save(target.c_str()));
    EXPECT_STREQ(book->errorMessage(), "workbook has no sheets");
    book->addSheet(L"A");
    EXPECT_FALSE(book->save(nullptr));
    EXPECT_STREQ(book->errorMessage(), "empty xlsx file path");
    EXPECT_FALSE(book->save(L""));
    EXPECT_STREQ(book->errorMessage(), "empty xlsx file path");
    EXPECT_TRUE(gFolderNames(folder).empty());
}

// A worksheet whose every element is spelled with a namespace prefix, as XML allows, reads as no
// cells; a save refuses to write cells into it rather than lose them, and leaves the file as it was.
TEST(XlsxBookSave, ASheetSpelledWithPrefixesThroughoutTakesNoCells) {
    const struct {
        const char* what;
        std::string cell;
        std::string error;
    } cases[] = {
        {"a value", "<x:c r=\"A1\"><x:v>1</x:v></x:c>",
         "cells cannot be written into the sheet S: its part has no element named worksheet"},
        {"a formula", "<x:c r=\"A1\"><x:f>1</x:f><x:v>1</x:v></x:c>",
         "cell formula cannot be kept: S!B2 lies on a sheet whose cells written with a namespace prefix hold "
         "formulas that are not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TqScratchFolder folder("xlsx-save-prefixed");
        TqXlsxParts parts = gXlsxParts({{"S", ""}});
        parts["xl/worksheets/sheet1.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<x:worksheet xmlns:x=\"" +
                                            kXlsxMainNs + "\"><x:sheetData><x:row r=\"1\">" + c.cell +
                                            "</x:row></x:sheetData></x:worksheet>";
        const std::filesystem::path path = folder.file("in.xlsx");
        oWriteFileBytes(path, gXlsxPackageBytes(parts));
        const std::vector<std::uint8_t> bytes = gReadFileBytes(path);
        TqBook book = gLoadedBook(path);
        EXPECT_TRUE(book->getSheet(0)->loaded.cells.empty());
        book->getSheet(0)->writeNum(1, 1, 5);
        EXPECT_FALSE(book->save(path.wstring().c_str()));
        EXPECT_EQ(std::string(book->errorMessage()), c.error);
        EXPECT_EQ(gReadFileBytes(path), bytes);
    }
}

TEST(XlsxBookSave, PictureScaleFollowsTheWidth) {
    TqScratchFolder folder("xlsx-save-scale");
    oWriteFileBytes(folder.file("p.bmp"), gBmpBytes(2, 2));
    TqBook book(tqxlsx::xlCreateXMLBook());
    Sheet* sheet = book->addSheet(L"Pictures");
    const std::int32_t picture = book->addPicture(folder.file("p.bmp").wstring().c_str());
    const std::int32_t widths[] = {1100, 0, 100, 20000};
    for (std::int32_t i = 0; i < 4; ++i) {
        sheet->setPicture2(i * 10, 0, picture, widths[i], 5);
    }
    sheet->setPicture2(50, 0, -1, 100, 5);
    sheet->setPicture2(60, 0, 7, 100, 5);
    ASSERT_TRUE(book->save(folder.file("out.xlsx").wstring().c_str())) << book->errorMessage();
    const nlohmann::json values = gXlsxCheck(folder.file("out.xlsx"));
    const nlohmann::json& images = values["sheets"][0]["layout"]["images"];
    ASSERT_EQ(images.size(), 4U);
    const double scales[] = {1100 / 3142.0, 0.35, 0.05, 4.0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(images[i][0], 10 * i);
        EXPECT_EQ(images[i][3], std::lround(scales[i] * 20)) << i;
        EXPECT_EQ(images[i][4], std::lround(scales[i] * 1219370 / 0.35)) << i;
    }
    EXPECT_EQ(images[0][4], 1219703);
}

TEST(XlsxBookSave, NewLayoutBookEndToEnd) {
    TqScratchFolder folder("xlsx-save-layout");
    oWriteFileBytes(folder.file("plan_2d.bmp"), gBmpBytes(1500, 980));
    oWriteFileBytes(folder.file("plan_3d.bmp"), gBmpBytes(1500, 980));
    TqBook book(tqxlsx::xlCreateXMLBook());
    Sheet* summary = book->addSheet(L"Layout Summary");
    Sheet* plan = book->addSheet(L"2D Layout");
    Sheet* view = book->addSheet(L"3D Layout");
    Sheet* data = book->addSheet(L"Data");
    const std::int32_t planPicture = book->addPicture(folder.file("plan_2d.bmp").wstring().c_str());
    const std::int32_t viewPicture = book->addPicture(folder.file("plan_3d.bmp").wstring().c_str());
    summary->writeStr(0, 0, L"Layout summary");
    summary->setMerge(0, 0, 0, 5);
    summary->writeStr(2, 0, L"Utilisation");
    summary->writeNum(2, 1, 0.875);
    summary->setCol(0, 0, 24.0);
    summary->setCol(1, 5, 14.0);
    summary->setPrintArea(0, 19, 0, 5);
    for (Sheet* sheet : {summary, plan, view}) {
        sheet->setLandscape(true);
        sheet->setPaper(9);
        sheet->setPrintFit(1, 0);
        sheet->setZoom(85);
    }
    plan->writeStr(0, 0, L"Mounting instruction");
    plan->setMerge(0, 1, 0, 6);
    plan->setPicture2(8, 0, planPicture, 1100, 719);
    plan->setPrintArea(0, 52, 0, 6);
    view->writeStr(0, 0, L"3D view");
    view->setPicture2(3, 0, viewPicture, 1100, 719);
    data->writeStr(0, 0, L"Hollowmere Quorlix Layout Data");
    data->writeNum(1, 1, 17);
    data->setHidden(1);

    const std::filesystem::path out = folder.file("layout.xlsx");
    ASSERT_TRUE(book->save(out.wstring().c_str())) << book->errorMessage();
    EXPECT_EQ(book->sourcePath, L"");  // still a new book
    EXPECT_EQ(gFolderNames(folder), (std::vector<std::string>{"layout.xlsx", "plan_2d.bmp", "plan_3d.bmp"}));

    const nlohmann::json values = gXlsxCheck(out);
    const nlohmann::json& sheets = values["sheets"];
    ASSERT_EQ(sheets.size(), 4U);
    EXPECT_EQ(sheets[0]["name"], "Layout Summary");
    EXPECT_EQ(sheets[0]["cells"]["A1"], "Layout summary");
    EXPECT_EQ(sheets[0]["cells"]["B3"], 0.875);
    const nlohmann::json& first = sheets[0]["layout"];
    EXPECT_EQ(first["merged"], nlohmann::json::array({"A1:F1"}));
    EXPECT_EQ(first["widths"]["A"], 24.0);
    EXPECT_EQ(first["widths"]["F"], 14.0);
    EXPECT_EQ(first["print_area"], nlohmann::json::array({"$A$1:$F$20"}));
    for (std::size_t i = 0; i < 3; ++i) {
        const nlohmann::json& layout = sheets[i]["layout"];
        EXPECT_EQ(layout["orientation"], "landscape") << i;
        EXPECT_EQ(layout["paper"], 9) << i;
        EXPECT_EQ(layout["fit"], nlohmann::json::array({1, 0})) << i;
        EXPECT_EQ(layout["zoom"], 85) << i;
        EXPECT_EQ(layout["state"], "visible") << i;
    }
    EXPECT_EQ(sheets[1]["layout"]["merged"], nlohmann::json::array({"A1:G2"}));
    EXPECT_EQ(sheets[1]["layout"]["print_area"], nlohmann::json::array({"$A$1:$G$53"}));
    EXPECT_NE(gPackagePart(out, "xl/workbook.xml").find("'2D Layout'!$A$1:$G$53"), std::string::npos);
    EXPECT_EQ(sheets[1]["layout"]["images"], nlohmann::json::array({{8, 0, 52, 7, 1219703, 1500, 980}}));
    EXPECT_EQ(sheets[2]["layout"]["images"][0][0], 3);
    EXPECT_EQ(sheets[3]["layout"]["state"], "hidden");
    EXPECT_EQ(sheets[3]["cells"]["A1"], "Hollowmere Quorlix Layout Data");
    EXPECT_EQ(sheets[3]["cells"]["B2"], 17);

    // The scaffold's parts keep their places; the new text parts follow by name, then the media.
    ASSERT_TRUE(tqxlsx::qCreateXlsxBook(folder.file("scaffold.xlsx").wstring(), L"Layout Summary", book->error));
    const std::vector<std::string> scaffold = gPackageEntryNames(folder.file("scaffold.xlsx"));
    const std::vector<std::string> names = gPackageEntryNames(out);
    ASSERT_GT(names.size(), scaffold.size());
    EXPECT_TRUE(std::equal(scaffold.begin(), scaffold.end(), names.begin()));
    const std::vector<std::string> added(names.begin() + static_cast<std::ptrdiff_t>(scaffold.size()), names.end());
    const std::vector<std::string> media = {"xl/media/image1.bmp", "xl/media/image2.bmp"};
    ASSERT_GE(added.size(), 2U);
    EXPECT_EQ(std::vector<std::string>(added.end() - 2, added.end()), media);
    EXPECT_TRUE(std::is_sorted(added.begin(), added.end() - 2));
    EXPECT_EQ(std::count(added.begin(), added.end(), "xl/drawings/drawing2.xml"), 1);
}

TEST(XlsxBookSave, LoadedBookKeepsWhatItDoesNotWrite) {
    TqScratchFolder folder("xlsx-save-loaded");
    const std::filesystem::path path = folder.file("styled.xlsx");
    ASSERT_TRUE(qWriteOpenpyxlFixture("styled", path));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const nlohmann::json before = gXlsxCheck(path);
    const std::vector<std::string> entriesBefore = gPackageEntryNames(path);
    std::map<std::string, std::string> partsBefore;
    for (const std::string& name : entriesBefore) {
        partsBefore[name] = gPackagePart(path, name);
    }

    TqBook book = gLoadedBook(path);
    ASSERT_EQ(book->sheetCount(), 3);
    Sheet* items = book->getSheet(0);
    items->writeNum(1, 0, 40.0);                 // A2, a number with a number format
    items->writeNum(1, 2, 99.0);                 // C2, the shared master
    items->writeBlank(6, 3);                     // D7, bordered
    items->writeStr(9, 5, L"added");             // F10
    items->setMerge(8, 8, 0, 1);                 // A9:B9
    book->getSheet(1)->writeStr(2, 0, L"more");  // Notes!A3
    ASSERT_TRUE(book->save(path.wstring().c_str())) << book->errorMessage();

    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640U);
    EXPECT_EQ(gFolderNames(folder), std::vector<std::string>{"styled.xlsx"});

    nlohmann::json after = gXlsxCheck(path);
    const std::set<std::string> written = {"Items!A2", "Items!C2", "Items!D7", "Items!F10", "Notes!A3"};
    for (std::size_t s = 0; s < 3; ++s) {
        const std::string sheet = before["sheets"][s]["name"];
        for (const char* what : {"cells", "styles", "formulas"}) {
            for (const auto& [ref, value] : before["sheets"][s][what].items()) {
                if (written.count(sheet + "!" + ref) != 0) {
                    continue;
                }
                // C3 and C4 keep what they read, =A3*2 and =A4*2, though their shared master is gone.
                EXPECT_EQ(after["sheets"][s][what][ref], value) << sheet << "!" << ref << " " << what;
            }
        }
    }
    nlohmann::json& itemsAfter = after["sheets"][0];
    EXPECT_EQ(itemsAfter["cells"]["A2"], 40);
    EXPECT_EQ(itemsAfter["cells"]["C2"], 99);
    EXPECT_EQ(itemsAfter["cells"]["C3"], 7.5);
    EXPECT_FALSE(itemsAfter["cells"].contains("D7"));
    EXPECT_EQ(itemsAfter["styles"]["D7"][5], nullptr);  // a blanked cell loses its border
    EXPECT_EQ(itemsAfter["styles"]["A2"][0], "0.00");
    EXPECT_EQ(itemsAfter["cells"]["F10"], "added");
    EXPECT_EQ(itemsAfter["layout"]["merged"], nlohmann::json::array({"A9:B9"}));
    EXPECT_EQ(after["sheets"][1]["cells"]["A3"], "more");

    const std::string sheet1 = gPackagePart(path, "xl/worksheets/sheet1.xml");
    EXPECT_LT(sheet1.find("<autoFilter"), sheet1.find("<mergeCells"));
    EXPECT_LT(sheet1.find("<mergeCells"), sheet1.find("<dataValidations"));

    const std::vector<std::string> entriesAfter = gPackageEntryNames(path);
    EXPECT_EQ(std::count(entriesAfter.begin(), entriesAfter.end(), "xl/calcChain.xml"), 0);
    EXPECT_EQ(gPackagePart(path, "[Content_Types].xml").find("calcChain"), std::string::npos);
    EXPECT_EQ(gPackagePart(path, "xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
    EXPECT_NE(gPackagePart(path, "xl/workbook.xml").find("Rate"), std::string::npos);
    // The styles gain the border-less copy of D7's style.
    // The styles gain the border-less copy of the style of D7.
    const std::set<std::string> rewritten = {
        "xl/worksheets/sheet1.xml",   "xl/worksheets/sheet2.xml", "xl/worksheets/sheet3.xml", "xl/workbook.xml",
        "xl/_rels/workbook.xml.rels", "[Content_Types].xml",      "xl/calcChain.xml",         "xl/styles.xml"};
    for (const std::string& name : entriesBefore) {
        if (rewritten.count(name) == 0) {
            EXPECT_EQ(gPackagePart(path, name), partsBefore[name]) << name;
        }
    }
}

// A save writes every sheet back; a carriage return that a text held as "&#13;" (the form openpyxl
// writes) must come out so again, in cells of the edited sheet and of the other, in rich-text
// runs, headers and attribute values alike, or every reader would read a line feed in its place.
// A text the save writes itself keeps its "_x000D_" escape; the shared strings are not rewritten.
TEST(XlsxBookSave, CarriageReturnsOfTextsTheSaveDidNotWriteReadAsBefore) {
    TqScratchFolder folder("xlsx-save-cr");
    const std::filesystem::path path = folder.file("cr.xlsx");
    TqXlsxParts parts =
        gXlsxParts({{"S", ""}, {"T", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>u&#13;v</t></is></c></row>)"}},
                   "<si><t>s&#13;t</t></si>");
    parts["xl/worksheets/sheet1.xml"] = gWorksheetXml(
        R"(<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>a&#13;&#10;b</t></is></c></row>)"
        R"(<row r="2"><c r="A2" t="inlineStr"><is><r><t>x&#13;</t></r><r><t>y</t></r></is></c></row>)"
        R"(<row r="3"><c r="A3" t="s"><v>0</v></c></row></sheetData>)"
        R"(<hyperlinks><hyperlink ref="A1" location="'T'!A1" display="d&#13;e"/></hyperlinks>)"
        R"(<headerFooter><oddHeader>h&#13;f</oddHeader></headerFooter>)");
    oWriteFileBytes(path, gXlsxPackageBytes(parts));
    const std::string sharedBefore = gPackagePart(path, "xl/sharedStrings.xml");

    TqBook book = gLoadedBook(path);
    book->getSheet(0)->writeNum(0, 1, 42.0);
    book->getSheet(0)->writeStr(1, 1, L"p\rq");
    ASSERT_TRUE(book->save(path.wstring().c_str())) << book->errorMessage();

    const struct {
        std::int32_t sheet;
        std::int32_t row;
        std::int32_t column;
        const char* ref;
        std::wstring text;
    } kept[] = {{0, 0, 0, "A1", L"a\r\nb"}, {0, 1, 0, "A2", L"x\ry"}, {0, 2, 0, "A3", L"s\rt"}, {1, 0, 0, "A1", L"u\rv"}};
    TqBook reread = gLoadedBook(path);
    const nlohmann::json values = gXlsxCheck(path);
    for (const auto& cell : kept) {
        EXPECT_EQ(std::wstring(reread->getSheet(cell.sheet)->readStr(cell.row, cell.column)), cell.text) << cell.ref;
        EXPECT_EQ(values["sheets"][cell.sheet]["cells"][cell.ref], gUtf8FromWide(cell.text)) << cell.ref;
    }
    EXPECT_EQ(std::wstring(reread->getSheet(0)->readStr(1, 1)), L"p\rq");
    EXPECT_EQ(values["sheets"][0]["cells"]["B1"], 42);
    const std::string sheet = gPackagePart(path, "xl/worksheets/sheet1.xml");
    for (const char* text : {"p_x000D_q", "h&#13;f", "display=\"d&#13;e\""}) {
        EXPECT_NE(sheet.find(text), std::string::npos) << text;
    }
    EXPECT_EQ(sheet.find('\r'), std::string::npos);
    EXPECT_EQ(gPackagePart(path, "xl/sharedStrings.xml"), sharedBefore);
}

// Saves patch the file as it is when they run: two saves of one book write the same bytes, and
// a file replaced after the load is patched as it is now.
TEST(XlsxBookSave, SavesPatchTheFileAsItIsWhenTheyRun) {
    TqScratchFolder folder("xlsx-save-reuse");
    const auto oWriteBook = [&](const std::filesystem::path& path, const char* b1) {
        const std::string row =
            std::string("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>") + b1 + "</v></c></row>";
        oWriteFileBytes(
            path, gXlsxPackageBytes(gXlsxParts({{"A", row}, {"B", "<row r=\"2\"><c r=\"C2\"><v>5</v></c></row>"}})));
    };
    const std::filesystem::path path = folder.file("book.xlsx");
    oWriteBook(path, "2");
    TqBook book = gLoadedBook(path);
    book->getSheet(0)->writeNum(0, 0, 10);
    ASSERT_TRUE(book->save(folder.file("first.xlsx").wstring().c_str())) << book->errorMessage();
    ASSERT_TRUE(book->save(folder.file("second.xlsx").wstring().c_str())) << book->errorMessage();
    const nlohmann::json first = gXlsxCheck(folder.file("first.xlsx"));
    EXPECT_EQ(first["sheets"][0]["cells"]["A1"], 10);
    EXPECT_EQ(first["sheets"][0]["cells"]["B1"], 2);
    EXPECT_EQ(first["sheets"][1]["cells"]["C2"], 5);
    EXPECT_EQ(gReadFileBytes(folder.file("first.xlsx")), gReadFileBytes(folder.file("second.xlsx")));

    TqBook stale = gLoadedBook(path);
    oWriteBook(path, "7");
    stale->getSheet(0)->writeNum(0, 0, 10);
    ASSERT_TRUE(stale->save(path.wstring().c_str())) << stale->errorMessage();
    const nlohmann::json replaced = gXlsxCheck(path);
    EXPECT_EQ(replaced["sheets"][0]["cells"]["A1"], 10);
    EXPECT_EQ(replaced["sheets"][0]["cells"]["B1"], 7);
}

TEST(XlsxBookSave, LoadedBookWithAnAddedSheetAndFailures) {
    TqScratchFolder folder("xlsx-save-added");
    const std::filesystem::path path = folder.file("three.xlsx");
    oWriteFileBytes(path, gXlsxPackageBytes(gXlsxParts({{"A", ""}, {"B", ""}, {"C", ""}})));
    TqBook book = gLoadedBook(path);
    book->addSheet(L"Added")->writeStr(0, 0, L"new");
    const std::filesystem::path out = folder.file("four.xlsx");
    ASSERT_TRUE(book->save(out.wstring().c_str())) << book->errorMessage();
    const nlohmann::json values = gXlsxCheck(out);
    ASSERT_EQ(values["sheets"].size(), 4U);
    EXPECT_EQ(values["sheets"][3]["name"], "Added");
    EXPECT_EQ(values["sheets"][3]["cells"]["A1"], "new");

    // A picture that cannot be read in the second sheet: the target stays as it was.
    const std::vector<std::uint8_t> saved = gReadFileBytes(out);
    book->getSheet(0)->writeStr(0, 0, L"changed");
    book->getSheet(1)->setPicture2(0, 0, book->addPicture(folder.file("gone.png").wstring().c_str()), 100, 100);
    EXPECT_FALSE(book->save(out.wstring().c_str()));
    EXPECT_EQ(book->error, L"cannot open image file: " + folder.file("gone.png").wstring());
    EXPECT_EQ(gReadFileBytes(out), saved);
    EXPECT_EQ(gFolderNames(folder), (std::vector<std::string>{"four.xlsx", "three.xlsx"}));

    std::filesystem::remove(path);
    EXPECT_FALSE(book->save(out.wstring().c_str()));
    EXPECT_EQ(book->error, L"cannot open file: " + path.wstring());
    EXPECT_EQ(gReadFileBytes(out), saved);
}

// Where a save is ended: at `step` of its `nth` file replacement (the scaffold of a new book
// is written first, then the target).
struct TqKillPoint {
    zarncli::TqReplaceStep step;
    int nth;
};
TqKillPoint gKillPoint{zarncli::TqReplaceStep::Created, 0};
int gReplacements = 0;

void oKillAtPoint(zarncli::TqReplaceStep step) {
    if (step == zarncli::TqReplaceStep::Created) ++gReplacements;
    if (step == gKillPoint.step && gReplacements == gKillPoint.nth) ::kill(::getpid(), SIGKILL);
}

bool qSaveNewBook(const std::filesystem::path& target) {
    TqBook book(tqxlsx::xlCreateXMLBook());
    book->addSheet(L"Layout Summary")->writeStr(0, 0, L"kept");
    book->addSheet(L"Data")->writeNum(0, 0, 17);
    return book->save(target.wstring().c_str());
}

// Saves killed while a scaffold, its temporary file or a target's temporary file existed, of a
// new book and of a loaded one over its own file: the next save of another workbook into the
// folder leaves nothing beside the workbooks but what a process that may still run is writing.
TEST(XlsxBookSave, BooksKilledAtAnyStepLeaveNothingAfterTheNextSaveIntoTheFolder) {
    TqScratchFolder folder("xlsx-save-killed");
    const std::filesystem::path fresh = folder.file("plan.xlsx");
    const std::filesystem::path kept = folder.file("kept.xlsx");
    const std::filesystem::path other = folder.file("other.xlsx");
    ASSERT_TRUE(qSaveNewBook(kept));
    ASSERT_TRUE(qSaveNewBook(other));
    const std::vector<std::uint8_t> keptBytes = gReadFileBytes(kept);
    using Step = zarncli::TqReplaceStep;
    const auto oKilledSave = [&](const std::filesystem::path& target, bool qLoaded, TqKillPoint point) {
        const TqChildEnd end = gRunInChild([&] {
            gKillPoint = point;
            zarncli::oSetReplaceStepHookForTests(oKillAtPoint);
            if (qLoaded) {
                gLoadedBook(target)->save(target.wstring().c_str());
            } else {
                qSaveNewBook(target);
            }
            return 0;
        });
        EXPECT_EQ(end.termSignal, SIGKILL) << target << " " << static_cast<int>(point.step) << " " << point.nth;
    };
    // A save whose scaffold was written sweeps the folder already, so that one goes first.
    for (const TqKillPoint point : {TqKillPoint{Step::Written, 2}, TqKillPoint{Step::Created, 1},
                                    TqKillPoint{Step::Synced, 1}, TqKillPoint{Step::Renamed, 1}}) {
        oKilledSave(fresh, false, point);
    }
    oKilledSave(kept, true, {Step::Created, 1});
    oKilledSave(kept, true, {Step::Synced, 1});
    const std::vector<std::string> left = gFolderNames(folder);
    const auto qLeft = [&left](std::string_view part) {
        return std::any_of(left.begin(), left.end(),
                           [part](const std::string& name) { return name.find(part) != std::string::npos; });
    };
    EXPECT_EQ(left.size(), 8u);
    EXPECT_TRUE(qLeft("plan.xlsx.scaffold.") && qLeft(".tmp.tmp.") && qLeft("kept.xlsx.tmp.")) << left.size();
    oWriteFileBytes(folder.file("plan.xlsx.scaffold.1.1.tmp"), {'x'});  // process 1 may still use it
    zarntest::oAgeFolderEntries(folder.path());
    ASSERT_TRUE(gLoadedBook(other)->save(other.wstring().c_str()));
    EXPECT_EQ(gFolderNames(folder),
              (std::vector<std::string>{"kept.xlsx", "other.xlsx", "plan.xlsx.scaffold.1.1.tmp"}));
    EXPECT_EQ(gReadFileBytes(kept), keptBytes);
    EXPECT_EQ(gXlsxCheck(other)["sheets"][1]["cells"]["A1"], 17);
}

// An engine in another process namespace (or on another host) may carry this process's id and
// count its saves alike, so the scaffold names of this process's next saves may hold its
// scaffold, locked while it reads it, or a file of the user's, empty or not. A new book passes
// over each of them for the next serial, leaves it as it is, and saves; where eight names in a
// row are taken, the save fails with nothing written.
TEST(XlsxBookSave, ANewBookPassesOverScaffoldNamesThatAFileHolds) {
    TqScratchFolder folder("xlsx-save-taken-scaffold");
    const std::string pid = std::to_string(::getpid());
    const auto gScaffold = [&](const std::string& target, std::uint64_t serial) {
        return folder.file(target + ".scaffold." + pid + "." + std::to_string(serial) + ".tmp");
    };
    std::uint64_t next = tqxlsx::gScaffoldSerial.load() + 1;
    std::wstring error;
    ASSERT_TRUE(tqxlsx::qCreateXlsxBook(gScaffold("plan.xlsx", next).wstring(), L"Theirs", error));
    const int held = ::open(gScaffold("plan.xlsx", next).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    oWriteFileBytes(gScaffold("plan.xlsx", next + 1), {'m', 'i', 'n', 'e', '\n'});
    oWriteFileBytes(gScaffold("plan.xlsx", next + 2), {});
    // What keeps them is what they are, not their age.
    zarntest::oAgeFolderEntries(folder.path());
    std::vector<std::pair<std::filesystem::path, std::vector<std::uint8_t>>> taken;
    for (std::uint64_t serial = next; serial < next + 3; ++serial) {
        taken.emplace_back(gScaffold("plan.xlsx", serial), gReadFileBytes(gScaffold("plan.xlsx", serial)));
    }
    ASSERT_TRUE(qSaveNewBook(folder.file("plan.xlsx")));
    EXPECT_EQ(tqxlsx::gScaffoldSerial.load(), next + 3);
    EXPECT_EQ(gXlsxCheck(folder.file("plan.xlsx"))["sheets"][1]["cells"]["A1"], 17);

    next = tqxlsx::gScaffoldSerial.load() + 1;
    for (std::uint64_t serial = next; serial < next + 8; ++serial) {
        oWriteFileBytes(gScaffold("other.xlsx", serial), {'x'});
        taken.emplace_back(gScaffold("other.xlsx", serial), std::vector<std::uint8_t>{'x'});
    }
    TqBook book(tqxlsx::xlCreateXMLBook());
    book->addSheet(L"Layout Summary");
    EXPECT_FALSE(book->save(folder.file("other.xlsx").wstring().c_str()));
    EXPECT_EQ(book->error, L"cannot write file: " + gScaffold("other.xlsx", next + 7).wstring());
    ::close(held);
    std::vector<std::string> names = {"plan.xlsx"};
    for (const auto& [path, bytes] : taken) {
        EXPECT_EQ(gReadFileBytes(path), bytes) << path;
        names.push_back(path.filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(gFolderNames(folder), names);
}

// Where a save waits for the test: after each step in `gPausePoints`, until told to go on.
std::vector<TqKillPoint> gPausePoints;
const TqSignalPipe* gPaused = nullptr;
const TqSignalPipe* gGoOn = nullptr;

void oPauseAtPoints(zarncli::TqReplaceStep step) {
    if (step == zarncli::TqReplaceStep::Created) ++gReplacements;
    for (const TqKillPoint& point : gPausePoints) {
        if (step == point.step && gReplacements == point.nth) {
            gPaused->oSend();
            gGoOn->qReceive();
        }
    }
}

// Another process's save of a new book, stopped while its scaffold's temporary file, its
// scaffold and its target's temporary file exist, keeps each of them through a save into the
// same folder, and then completes.
TEST(XlsxBookSave, ASaveRunningInAnotherProcessKeepsItsFilesAndCompletes) {
    TqScratchFolder folder("xlsx-save-concurrent");
    const std::filesystem::path target = folder.file("plan.xlsx");
    const std::filesystem::path other = folder.file("other.xlsx");
    const TqSignalPipe paused;
    const TqSignalPipe goOn;
    using Step = zarncli::TqReplaceStep;
    const std::vector<TqKillPoint> points = {{Step::Written, 1}, {Step::Renamed, 1}, {Step::Written, 2}};
    const pid_t child = gStartChild([&] {
        gPausePoints = points;
        gPaused = &paused;
        gGoOn = &goOn;
        zarncli::oSetReplaceStepHookForTests(oPauseAtPoints);
        return qSaveNewBook(target) ? 0 : 1;
    });
    const std::string mark = "." + std::to_string(child) + ".";
    for (std::size_t i = 0; i < points.size(); ++i) {
        ASSERT_TRUE(paused.qReceive()) << i;
        const auto gNamesButOther = [&folder] {
            std::vector<std::string> names = gFolderNames(folder);
            names.erase(std::remove(names.begin(), names.end(), "other.xlsx"), names.end());
            return names;
        };
        const std::vector<std::string> before = gNamesButOther();
        EXPECT_TRUE(std::any_of(before.begin(), before.end(), [&](const std::string& name) {
            return name.find(mark) != std::string::npos;
        })) << i;
        ASSERT_TRUE(qSaveNewBook(other));
        EXPECT_EQ(gNamesButOther(), before) << i;
        goOn.oSend();
    }
    EXPECT_EQ(gWaitChild(child).exitStatus, 0);
    EXPECT_EQ(gFolderNames(folder), (std::vector<std::string>{"other.xlsx", "plan.xlsx"}));
    EXPECT_EQ(gXlsxCheck(target)["sheets"][1]["cells"]["A1"], 17);
}

}  // namespace
}  // namespace xlsx_book_save_test
