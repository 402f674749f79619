#pragma once
// The masterdata workbook that the masterdata source test copies and edits, written with the
// engine's own XLSX layer in the layout the masterdata loader reads: a product sheet whose one
// box row (12 x 8 x 10 cm, English headers, the four shape identity columns present and empty)
// takes an explicit shape, and an equipment sheet with one straight 2600 mm arm. CTest writes it
// into every suite root; a developer who runs `layout test` from a checkout writes it once with
// zarn-masterdata-fixture (see the README).
#include <filesystem>
#include <string>

namespace zarncli {

// Where the source test looks for the workbook, relative to the folder that holds cli/cases.
inline constexpr const char* kMasterdataSourceFixturePath = "desktop/e2e/fixtures/client-schema.xlsx";

// Writes the workbook over `path`, making missing parent folders; false with `error` when it
// could not.
bool qWriteMasterdataSourceFixture(const std::filesystem::path& path, std::wstring& error);

}  // namespace zarncli
