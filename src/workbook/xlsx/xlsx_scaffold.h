#pragma once
// The package a new workbook starts from: a book made in memory has no file to patch, so its
// save first writes this minimal package (content types, relationships, a workbook with one
// named sheet, a one-font style sheet and an empty worksheet) and patches that. Every sheet the
// patch book adds gets the same empty worksheet content.
#include <atomic>
#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "workbook/xlsx/xlsx_zip_reader.h"

namespace tqxlsx {

// The six parts of that package, with one empty sheet named `sheetName`, by their paths.
bool qXlsxScaffoldParts(const std::wstring& sheetName, XlsxTextParts& parts, std::wstring& error);
// Writes the six-part package with one empty sheet named `sheetName` to `path`.
bool qCreateXlsxBook(const std::wstring& path, const std::wstring& sheetName, std::wstring& error);
// Fills an empty document with the content of an empty worksheet part.
void oBuildEmptyWorksheet(pugi::xml_document& doc);

// Numbers the scaffolds of this process's saves of new books, from 1 (Book::save).
extern std::atomic<std::uint64_t> gScaffoldSerial;

}  // namespace tqxlsx
