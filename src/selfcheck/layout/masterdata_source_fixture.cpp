/*
 * Writes two constant tables of cells as the two sheets of a new workbook and saves it. Each cell
 * is a text or a number, and the type it holds decides how the shared row writer stores it.
 */
#include "selfcheck/layout/masterdata_source_fixture.h"

#include <memory>
#include <system_error>
#include <variant>
#include <vector>

#include "foundation/utf8.h"
#include "workbook/xlsx/xlsx_book.h"

namespace zarncli {

namespace {

using TqFixtureCell = std::variant<const wchar_t*, double>;
using TqFixtureRow = std::vector<TqFixtureCell>;

// The header row gives the cells below their meaning by position, so a new column must go in at
// the same place in both rows.
const std::vector<TqFixtureRow> kProductRows = {
    {L"Seq", L"Name", L"MoldCount", L"Weight", L"FootprintShape", L"Length", L"Width", L"Height",
     L"GeometrySourceKind", L"ShapeDefinitionId", L"GeometryAssetId", L"GeometryAssetRevision"},
    {1.0, L"Fixture Box", 1.0, 25.0, L"", 12.0, 8.0, 10.0, L"", L"", L"", L""},
};

const std::vector<TqFixtureRow> kEquipmentRows = {
    {L"Model", L"StraightEnvelopeDiaMm", L"StraightSpiderDiaMm", L"StraightDeadHeightMm", L"MaxLoadWeightKg"},
    {L"Fixture Straight 2600", 2600.0, 2600.0, 420.0, 500.0},
};

void oWriteRows(tqxlsx::Sheet& sheet, const std::vector<TqFixtureRow>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const auto row = static_cast<std::int32_t>(r);
            const auto column = static_cast<std::int32_t>(c);
            if (const auto* text = std::get_if<const wchar_t*>(&rows[r][c])) {
                // An empty text writes no cell at all: FootprintShape keeps its header in row 0
                // while row 1 has nothing beneath it.
                if (**text != L'\0') sheet.writeStr(row, column, *text);
            } else {
                sheet.writeNum(row, column, std::get<double>(rows[r][c]));
            }
        }
    }
}

// The book is given back through its own release() instead of delete; as a deleter this also runs
// on the early return after a failed save.
struct TqFixtureBookRelease {
    void operator()(tqxlsx::Book* book) const noexcept { book->release(); }
};

}  // namespace

bool qWriteMasterdataSourceFixture(const std::filesystem::path& path, std::wstring& error) {
    std::error_code folderError;
    // A bare file name has no parent, so no folder is made and folderError keeps its initial
    // success value.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), folderError);
    if (folderError) {
        error = L"could not create the fixture folder: " + gWideFromUtf8(folderError.message());
        return false;
    }
    const std::unique_ptr<tqxlsx::Book, TqFixtureBookRelease> book(tqxlsx::xlCreateXMLBook());
    oWriteRows(*book->addSheet(L"Products"), kProductRows);
    oWriteRows(*book->addSheet(L"Equipment"), kEquipmentRows);
    if (!book->save(gWideFromUtf8(path.string()).c_str())) {
        // The text is copied out before the return releases the book.
        error = book->error;
        return false;
    }
    return true;
}

}  // namespace zarncli
