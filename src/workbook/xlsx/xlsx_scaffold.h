#pragma once
// The package a new workbook starts from: a book made in memory has no file to patch, so its
// save first writes this minimal package (content types, relationships, a workbook with one
// named sheet, a one-font style sheet and an empty worksheet) and patches that. Every sheet the
// patch book adds gets the same empty worksheet content.
#include <string>

#include <pugixml.hpp>

namespace tqxlsx {

// Writes the six-part package with one empty sheet named `sheetName` to `path`.
bool qCreateXlsxBook(const std::wstring& path, const std::wstring& sheetName, std::wstring& error);
// Fills an empty document with the content of an empty worksheet part.
void oBuildEmptyWorksheet(pugi::xml_document& doc);

}  // namespace tqxlsx
