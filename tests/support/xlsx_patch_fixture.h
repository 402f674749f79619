#pragma once
// Workbooks for the tests of the patching writer: hand-made packages with a worksheet or a
// style sheet of the test's own, patch books opened on them, and the parts of a saved copy as
// text or as parsed documents. Header-only, since only the workbook tests use it.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "support/xlsx_packages.h"
#include "workbook/xlsx/xlsx_patch_book.h"
#include "workbook/xlsx/xlsx_zip_reader.h"
#include "zip/zip_package.h"

namespace zarntest {

inline const std::string kXlsxMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

inline std::wstring gWidePath(const std::filesystem::path& path) { return path.wstring(); }

// A whole worksheet element around the given inner XML.
inline std::string gWorksheetXml(const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"" + kXlsxMainNs + "\">" + inner +
           "</worksheet>";
}

// Adds xl/styles.xml (the inner XML of "styleSheet") with its content type and relationship.
inline void oAddStyles(TqXlsxParts& parts, const std::string& styleSheet) {
    parts["xl/styles.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<styleSheet xmlns=\"" + kXlsxMainNs + "\">" +
                             styleSheet + "</styleSheet>";
    std::string& types = parts["[Content_Types].xml"];
    types.insert(types.rfind("</Types>"),
                 "<Override PartName=\"/xl/styles.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>");
    std::string& rels = parts["xl/_rels/workbook.xml.rels"];
    rels.insert(rels.rfind("</Relationships>"),
                "<Relationship Id=\"rIdStyles\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                "Target=\"styles.xml\"/>");
}

// One sheet "S" whose worksheet is exactly `worksheetInner` inside "worksheet".
inline TqXlsxParts gOneSheetParts(const std::string& worksheetInner) {
    TqXlsxParts parts = gXlsxParts({{"S", ""}});
    parts["xl/worksheets/sheet1.xml"] = gWorksheetXml(worksheetInner);
    return parts;
}

// Writes the parts to `name` in the folder and opens a patch book on them.
inline void oOpenParts(tqxlsx::XlsxPatchBook& book, const TqScratchFolder& folder, const TqXlsxParts& parts,
                       const std::string& name = "in.xlsx") {
    oWriteFileBytes(folder.file(name), gXlsxPackageBytes(parts));
    ASSERT_TRUE(book.open(gWidePath(folder.file(name)))) << testing::PrintToString(book.gError());
}

// The entry names of a package file in their order.
inline std::vector<std::string> gPackageEntryNames(const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = gReadFileBytes(path);
    zarncli::TqZipReader reader = zarncli::gOpenZipReader(bytes);
    std::vector<std::string> names;
    for (std::uint64_t i = 0; reader && i < zarncli::gZipEntryCount(*reader); ++i) {
        zarncli::TqZipEntryStat stat;
        if (zarncli::qZipEntryStat(*reader, i, stat)) {
            names.push_back(stat.name);
        }
    }
    return names;
}

// A part of a package file as text; empty (and a test failure) when it cannot be read.
inline std::string gPackagePart(const std::filesystem::path& path, const std::string& partPath) {
    tqxlsx::XlsxZipReader reader;
    std::wstring error;
    std::string text;
    EXPECT_TRUE(reader.open(gWidePath(path), error) && reader.readText(partPath, text, error))
        << partPath << ": " << testing::PrintToString(error);
    return text;
}

inline void oLoadPackagePart(const std::filesystem::path& path, const std::string& partPath, pugi::xml_document& doc) {
    const std::string text = gPackagePart(path, partPath);
    ASSERT_TRUE(doc.load_string(text.c_str())) << partPath;
}

// A node as compact XML, for comparing shapes of small trees.
inline std::string gCompactXml(pugi::xml_node node) {
    struct Writer : pugi::xml_writer {
        std::string text;
        void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
    } writer;
    node.print(writer, "", pugi::format_raw);
    return writer.text;
}

// The names of the element children of "worksheet" in the active sheet, in order.
inline std::vector<std::string> gWorksheetChildren(const tqxlsx::XlsxPatchBook& book) {
    std::vector<std::string> names;
    for (pugi::xml_node child : book.gState().activeSheet.child("worksheet").children()) {
        if (child.type() == pugi::node_element) {
            names.emplace_back(child.name());
        }
    }
    return names;
}

}  // namespace zarntest

namespace zarntest {

// Styles with cellXfs 0 plain, 1 bordered left and right (border 1), 2 a number format without
// a border, 3 bordered left only (border 2).
inline const std::string kBorderedStyles =
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"3\"><border><left/><right/><top/><bottom/><diagonal/></border>"
    "<border><left style=\"thin\"/><right style=\"thin\"><color rgb=\"FF000000\"/></right><top/><bottom/><diagonal/>"
    "</border><border><left style=\"thin\"/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\"/>"
    "<xf numFmtId=\"2\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"2\" xfId=\"0\" applyBorder=\"1\"/></cellXfs>";

}  // namespace zarntest
