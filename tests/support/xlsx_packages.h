#pragma once
// XLSX packages for tests: the parts of a small valid workbook whose sheet data and shared
// strings a test writes by hand, packages written to scratch files, and the independent
// reader. Every package a workbook test writes is handed to tests/support/xlsx_check.py
// (openpyxl plus structural checks under Debian's own /usr/bin/python3), so that a package
// only our own reader accepts can never pass; workbooks written by openpyxl come from
// tests/support/xlsx_fixtures.py at test time.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace zarntest {

using TqXlsxParts = std::map<std::string, std::string>;

// A folder of its own under the system temporary folder, removed with its content at the end.
class TqScratchFolder {
public:
    explicit TqScratchFolder(const std::string& tag);
    ~TqScratchFolder();
    TqScratchFolder(const TqScratchFolder&) = delete;
    TqScratchFolder& operator=(const TqScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// One sheet of a hand-made workbook: its name and the inner XML of its "sheetData".
struct TqXlsxSheetSpec {
    std::string name;
    std::string sheetData;
};

// The parts of a valid workbook: content types, package and workbook relationships, the
// workbook and one worksheet per sheet (xl/worksheets/sheetN.xml); with `sharedStrings` (the
// inner XML of "sst") also xl/sharedStrings.xml.
TqXlsxParts gXlsxParts(const std::vector<TqXlsxSheetSpec>& sheets, const std::string& sharedStrings = {});
// The parts as a deflated package, in key order.
std::vector<std::uint8_t> gXlsxPackageBytes(const TqXlsxParts& parts);
void oWriteFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> gReadFileBytes(const std::filesystem::path& path);

// Hostile XML parts whose root element is `root`: entity expansion ("billion laughs"), an
// external entity, and elements nested `depth` deep inside the root. `item` is what the root
// holds, with "{}" standing for the entity that is referred to (or for plain text before the
// nesting), so that a reader that let an attack through would find an item to read.
struct TqHostileXml {
    std::string name;
    std::string text;
};
std::vector<TqHostileXml> gHostileXmlParts(const std::string& root, std::size_t depth = 100000,
                                           const std::string& item = "{}");

// A 24-bit BMP file of the given size in pixels, a plain grey picture for embedding tests.
std::vector<std::uint8_t> gBmpBytes(std::int32_t width, std::int32_t height);

// Runs the independent checker on a package. A refusal (or a missing openpyxl) fails the
// calling test with the checker's message; the result is the values it read, as
// {"sheets": [{"name": ..., "cells": {"A1": ...}}]}, or null after a refusal.
nlohmann::json gXlsxCheck(const std::filesystem::path& package);

// Writes the openpyxl workbook `kind` of tests/support/xlsx_fixtures.py to `path`; false (and a
// test failure) when the script fails.
bool qWriteOpenpyxlFixture(const std::string& kind, const std::filesystem::path& path);

}  // namespace zarntest
