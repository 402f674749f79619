#pragma once
// Masterdata workbooks for tests, written by openpyxl through tests/support/masterdata_fixtures.py:
// a workbook described by a JSON object (sheets of rows, merges, fills, number formats) or one
// of the fixed kinds ("bench", "padded").
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace zarntest {

// False (and a test failure) when the script fails.
bool qWriteMasterdataWorkbook(const nlohmann::json& spec, const std::filesystem::path& path);
bool qWriteMasterdataFixture(const std::string& kind, const std::filesystem::path& path);

// The header row of an equipment sheet with the English header of every column.
nlohmann::json gEquipmentHeaderRow();

}  // namespace zarntest
