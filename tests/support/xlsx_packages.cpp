#include "support/xlsx_packages.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "support/process_runner.h"
#include "zip/zip_package.h"

namespace zarntest {

namespace {

const char* const kPython = "/usr/bin/python3";

std::string gSupportScript(const std::string& name) { return std::string(ZARN_TEST_SUPPORT_DIR) + "/" + name; }

}  // namespace

TqScratchFolder::TqScratchFolder(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("zarn-" + tag + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a scratch folder");
    }
    path_ = pattern;
}

TqScratchFolder::~TqScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

TqXlsxParts gXlsxParts(const std::vector<TqXlsxSheetSpec>& sheets, const std::string& sharedStrings) {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string ct = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    TqXlsxParts parts;
    std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
        ct + "sheet.main+xml\"/>";
    std::string workbook =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\"><sheets>";
    std::string rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"" + ct + "worksheet+xml\"/>";
        workbook += "<sheet name=\"" + sheets[i].name + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet" + n +
                ".xml\"/>";
        parts["xl/worksheets/sheet" + n + ".xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"" +
                                                    main + "\"><sheetData>" + sheets[i].sheetData +
                                                    "</sheetData></worksheet>";
    }
    if (!sharedStrings.empty()) {
        types += "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + ct + "sharedStrings+xml\"/>";
        rels += "<Relationship Id=\"rIdS\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts["xl/sharedStrings.xml"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst xmlns=\"" + main + "\">" + sharedStrings + "</sst>";
    }
    parts["[Content_Types].xml"] = types + "</Types>";
    parts["xl/workbook.xml"] = workbook + "</sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"] = rels + "</Relationships>";
    parts["_rels/.rels"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" +
        rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    return parts;
}

std::vector<std::uint8_t> gXlsxPackageBytes(const TqXlsxParts& parts) {
    std::vector<zarncli::TqZipMember> members;
    for (const auto& [name, text] : parts) {
        members.push_back({name, std::vector<std::uint8_t>(text.begin(), text.end())});
    }
    return zarncli::gWriteZipPackage(members, 6);
}

void oWriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write test file " + path.string());
    }
}

std::vector<std::uint8_t> gReadFileBytes(const std::filesystem::path& path) {
    // One read of the whole size: a byte-by-byte copy takes seconds for megabytes under the
    // sanitizers.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return {};
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

std::vector<TqHostileXml> gHostileXmlParts(const std::string& root, std::size_t depth, const std::string& item) {
    const auto holding = [&item](const std::string& inner) {
        std::string text = item;
        text.replace(text.find("{}"), 2, inner);
        return text;
    };
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [\n<!ENTITY lol0 \"lol\">\n";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) {
            laughs += "&lol" + std::to_string(i - 1) + ";";
        }
        laughs += "\">\n";
    }
    laughs += "]>\n<" + root + ">" + holding("&lol9;") + "</" + root + ">";
    const std::string external = "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root +
                                 " [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>\n<" + root + ">" +
                                 holding("&secret;") + "</" + root + ">";
    std::string deep = "<" + root + ">" + holding("x");
    for (std::size_t i = 0; i < depth; ++i) {
        deep += "<a>";
    }
    for (std::size_t i = 0; i < depth; ++i) {
        deep += "</a>";
    }
    deep += "</" + root + ">";
    return {{"billion laughs", laughs}, {"external entity", external}, {"deep nesting", deep}};
}

std::vector<std::uint8_t> gBmpBytes(std::int32_t width, std::int32_t height) {
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3U;
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
    std::vector<std::uint8_t> bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    };
    bytes.push_back('B');
    bytes.push_back('M');
    put(54 + pixelBytes, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(pixelBytes, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    bytes.resize(bytes.size() + pixelBytes, 0x80);
    return bytes;
}

nlohmann::json gXlsxCheck(const std::filesystem::path& package) {
    TqProcessRequest request;
    request.args = {gSupportScript("xlsx_check.py"), package.string()};
    const TqProcessResult result = gRunProcess(kPython, request);
    if (result.exitStatus != 0) {
        ADD_FAILURE() << "independent xlsx check refused " << package << ": " << result.stderrText;
        return nullptr;
    }
    return nlohmann::json::parse(result.stdoutText);
}

bool qWriteOpenpyxlFixture(const std::string& kind, const std::filesystem::path& path) {
    TqProcessRequest request;
    request.args = {gSupportScript("xlsx_fixtures.py"), kind, path.string()};
    const TqProcessResult result = gRunProcess(kPython, request);
    if (result.exitStatus != 0) {
        ADD_FAILURE() << "openpyxl fixture " << kind << " failed: " << result.stderrText;
        return false;
    }
    return true;
}

}  // namespace zarntest
