// The 5 MB workbook that the XLSX benchmarks share: three sheets of 20 columns with 24,000, 2,000
// and 500 rows (about 21 MB of XML), numbers with a style and shared strings mixed, written once
// to the temp folder and reused by every run. gPackage makes smaller books of the same shape.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "workbook/xlsx/xlsx_zip_reader.h"

namespace zarnbench {

// The default namespace of the sheet, workbook, shared string and style parts alike.
inline const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves twice: as the namespace bound to the r prefix in the workbook part, and as the stem of
// relationship types, so that kRel + "/worksheet" marks a link to a sheet.
inline const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// A stem ending in a dot; gParts appends the rest, such as "styles+xml".
inline const std::string kCt = "application/vnd.openxmlformats-officedocument.spreadsheetml.";

// The text depends on `rows` and `seed` alone, so a rebuilt book holds the same cells. Columns are
// a single letter, A to T, which the dimension, the spans and the loop over 20 columns must agree
// on.
inline std::string gSheetText(std::int32_t rows, std::uint64_t seed) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" + kMain +
                       "\"><dimension ref=\"A1:T" + std::to_string(rows) + "\"/><sheetData>";
    std::uint64_t x = seed;
    for (std::int32_t r = 1; r <= rows; ++r) {
        text += "<row r=\"" + std::to_string(r) + "\" spans=\"1:20\">";
        for (std::int32_t c = 0; c < 20; ++c) {
            // Unsigned arithmetic wraps modulo 2^64, which is well defined. The state advances
            // once per cell of either kind, and the values below are taken from its higher bits
            // because the low bits of such a generator repeat after short periods.
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            const std::string ref = std::string(1, static_cast<char>('A' + c)) + std::to_string(r);
            // True for c = 2, 7, 12 and 17, so columns C, H, M and R hold shared strings and the
            // other 16 hold numbers.
            if (c % 5 == 2) {
                // The value is a zero-based index into the shared strings, so the modulus must not
                // exceed the 3000 entries that gParts writes.
                text += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string((x >> 33) % 3000) + "</v></c>";
            } else {
                // The fraction is not padded with zeros: a remainder of 45 gives ".45", not
                // ".045". The whole part has at most eight digits.
                text += "<c r=\"" + ref + "\" s=\"1\"><v>" + std::to_string((x >> 20) % 100000000) + "." +
                        std::to_string((x >> 50) % 1000) + "</v></c>";
            }
        }
        text += "</row>";
    }
    return text +
           "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
           "footer=\"0.3\"/></worksheet>";
}

// Builds the package as a map from part name to XML text, one sheet for each entry of `rows`. The
// content types, the workbook and its relationships grow side by side in the loop and get their
// closing tags only after it.
inline tqxlsx::XlsxTextParts gParts(const std::vector<std::int32_t>& rows) {
    tqxlsx::XlsxTextParts parts;
    std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
        "Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Override "
        "PartName=\"/xl/workbook.xml\" ContentType=\"" +
        kCt + "sheet.main+xml\"/><Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + kCt +
        "sharedStrings+xml\"/><Override PartName=\"/xl/styles.xml\" ContentType=\"" + kCt + "styles+xml\"/>";
    std::string workbook = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" +
                           kRel + "\"><sheets>";
    std::string rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The one-based number ties four places together: the part name, its content type
        // override, the r:id in the workbook and the relationship with that Id. A mismatch leaves
        // a sheet that readers cannot find.
        const std::string n = std::to_string(i + 1);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"" + kCt + "worksheet+xml\"/>";
        workbook += "<sheet name=\"Sheet" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        // The target is relative to the folder of xl/workbook.xml, so it carries no "xl/", unlike
        // the part name below.
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRel + "/worksheet\" Target=\"worksheets/sheet" + n +
                ".xml\"/>";
        // The seeds are 7, 8, 9 and so on, which gives each sheet its own values and still repeats
        // them on every build.
        parts["xl/worksheets/sheet" + n + ".xml"] = gSheetText(rows[i], i + 7);
    }
    // The letter endings keep these two ids apart from the numbered ids of the sheets.
    rels += "<Relationship Id=\"rIdS\" Type=\"" + kRel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    rels += "<Relationship Id=\"rIdY\" Type=\"" + kRel + "/styles\" Target=\"styles.xml\"/>";
    std::string strings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst xmlns=\"" + kMain + "\">";
    // Must stay in step with the modulus 3000 in gSheetText.
    for (int i = 0; i < 3000; ++i) {
        strings += "<si><t>mold name " + std::to_string(i) + "</t></si>";
    }
    parts["xl/sharedStrings.xml"] = strings + "</sst>";
    // Style 1, which the numbers carry, is a two-decimal format; other readers refuse a missing one.
    parts["xl/styles.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<styleSheet xmlns=\"" + kMain +
                             "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
                             "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill>"
                             "<patternFill patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border/>"
                             "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                             "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" "
                             "fillId=\"0\" borderId=\"0\" xfId=\"0\"/><xf numFmtId=\"2\" fontId=\"0\" fillId=\"0\" "
                             "borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>";
    parts["[Content_Types].xml"] = types + "</Types>";
    parts["xl/workbook.xml"] = workbook + "</sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"] = rels + "</Relationships>";
    // The entry point of the package: a reader follows this relationship to the workbook and from
    // there reaches the other parts.
    parts["_rels/.rels"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rId1\" Type=\"" +
        kRel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    return parts;
}

// A file is recognised by its name alone and `rows` counts only when the file is first written.
// Each set of row counts therefore needs its own name, and a change to the generated text shows
// only under a new name or once the old file is deleted.
inline std::wstring gPackage(const std::string& name, const std::vector<std::int32_t>& rows) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    if (!std::filesystem::exists(path)) {
        std::wstring error;
        if (!tqxlsx::qWriteZipTextParts(path.wstring(), gParts(rows), error)) {
            throw std::runtime_error("cannot write the benchmark workbook");
        }
    }
    return path.wstring();
}

// 26,500 rows in all, which makes 530,000 cells, 106,000 of them shared strings.
inline std::wstring gBigPackage() { return gPackage("zarn_bench_xlsx_3sheets_styled.xlsx", {24000, 2000, 500}); }

}  // namespace zarnbench
