#pragma once
// The factory's masterdata workbook: molds from the product sheet, arm specifications from the
// equipment sheet, read into a snapshot that never fails (problems become warnings), and edited
// records written back into their own rows of the same file. Product lengths are centimetres,
// equipment lengths millimetres; both are whole micrometres in the records. Every read and
// write runs under the workbook lock of the file and goes through tqxlsx::Book.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "factory/arm_specs.h"
#include "factory/mold.h"
#include "workbook/masterdata_columns.h"

namespace tqxlsx {
class XlsxZipReader;
struct XlsxPackageFile;
}

// The product or equipment sheet of a workbook whose worksheet element carries a namespace prefix,
// so that a load reads no row of it: its name, and that element's name as the part spells it
// (which need not be well-formed UTF-8).
struct TqPrefixedSheet {
    std::wstring name;
    std::string element;
};

// A part of the package that the load reads nothing of since its root element carries a
// namespace prefix (the workbook part, its relationships, the shared strings): its name as the
// package stores it and that element's name as the part spells it (neither need be well-formed
// UTF-8).
struct TqPrefixedPart {
    std::string name;
    std::string element;
};

// The Size cell of a mold that the load could not size, where the mold's size text is not the
// text the planner typed there: the load composed it from a lone length cell (the Size cell empty,
// or no Size column), or it is the value of a formula the cell holds. A round-flag edit of such a
// mold marks only the text that was typed, and no formula.
struct TqUntypedSizeText {
    std::int32_t rowExcel = 0;
    bool qComposed = false;
    bool qFormula = false;
};

struct TqWorkbookData {
    std::wstring workbookPath;
    std::vector<TqMold> molds;
    std::vector<TqArmSpec> arms;
    std::vector<std::wstring> warnings;
    // The product sheet's columns as the load found them, or as the last write-back left them
    // (with the headers it added): which fields of a mold the workbook can hold at all.
    TqMoldSheetColumns moldColumns{};
    // The Size cells of the molds that the load could not size whose size text the planner did not
    // type there as the mold holds it, by increasing row.
    std::vector<TqUntypedSizeText> untypedSizeTexts{};
    // The same for the equipment sheet.
    TqArmSheetColumns armColumns{};
    // The product and equipment sheets, in that order, that the load found spelled with a
    // prefix, which its refusal names.
    std::vector<TqPrefixedSheet> prefixedSheets{};
    // The parts so spelled, in the order the load reads them, which the refusal names too; also
    // where the workbook did not load.
    std::vector<TqPrefixedPart> prefixedParts{};
};

// The fields of a mold that an edit may change, as bits of TqMoldRowEdit::fields.
enum class TqMoldEditField : std::uint32_t {
    FootprintX,
    FootprintZ,
    Height,
    CircleFootprint,
    Weight,
    MoldCount,
    GeometrySourceKind,
    ShapeDefinitionId,
    GeometryAssetId,
    GeometryAssetRevision,
};

// The fields of an arm specification that an edit may change, as bits of TqArmRowEdit::fields.
enum class TqArmEditField : std::uint32_t {
    MaxLoadWeight,
    RotationEnvelopeDiameter,
    StraightSpiderDiameter,
    CenterDeadHeight,
    OffsetArmVertDiameter,
    OffsetArmSpiderDiameter,
    OffsetArmSpiderYOffset,
    OffsetArmHorzDiameter,
    RiserHeights,
};

template <class Field>
constexpr std::uint32_t gEditBit(Field field) {
    return std::uint32_t{1} << static_cast<std::uint32_t>(field);
}

// The fields edited in one mold row; several edits of a row add up. `keptLengths` names, as bits
// of FootprintX (Length), FootprintZ (Width) and Height, the lengths whose value the edits of the
// row do not change: their cells are left as they are, a formula there included.
struct TqMoldRowEdit {
    std::int32_t rowExcel = 0;
    std::uint32_t fields = 0;
    std::uint32_t keptLengths = 0;
};

// The fields edited in one arm of a row (a row may hold a Straight and an OffsetArm arm).
struct TqArmRowEdit {
    std::int32_t rowExcel = 0;
    TqArmType armType = TqArmType::Straight;
    std::uint32_t fields = 0;
};

// The values of one equipment row that the arms are built from, lengths in micrometres.
struct TqArmRowValues {
    std::int32_t rowExcel = 0;
    std::wstring model;
    std::int64_t straightEnvelopeDiaUm = 0;
    std::int64_t straightSpiderDiaUm = 0;
    std::int64_t straightDeadHeightUm = 0;
    std::int64_t offsetArmVertDiaUm = 0;
    std::int64_t offsetArmSpiderDiaUm = 0;
    std::int64_t offsetArmSpiderYUm = 0;
    std::int64_t offsetArmHorzDiaUm = 0;
    double maxLoadWeightKg = 0;
    std::vector<std::int64_t> riserHeightsUm;
};

// What the next load reads from the package that a write-back has finished, seen before it
// replaces the file. `records` holds the records of both sheets as a load reads them from those
// bytes (the molds coloured, with both sheets' columns), except those of a sheet that was not
// read: the sheet the save did not write into is read only where the package holds it otherwise
// than the file the save loaded (its part, or a part its reading depends on, is not stored byte
// for byte alike), since identical bytes read identically. `resized` holds the molds whose size
// cells the save wrote, as the sheet it wrote them into reads them (so with the size text it
// composed). The review may keep the records it is given; the write-back replaces the file only
// when the review says true.
struct TqWriteBackReadBack {
    TqWorkbookData records;
    bool qMoldsRead = false;  // `records` holds the product sheet's molds and columns
    bool qArmsRead = false;   // `records` holds the equipment sheet's arms and columns
    std::vector<TqMold> resized;
    // The fingerprint of the package itself, which the file holds once the review lets the save
    // replace it: what the engine wrote, whatever a program that ignores the lock puts there after.
    std::string packageFingerprint;
};
using TqWriteBackReview = std::function<bool(TqWriteBackReadBack&& readBack)>;

// The file a write-back loads its rows from and patches. `file`, when given, is a read of the
// workbook that the caller made (to fingerprint the very bytes the save patches), at the path of
// the records; without it the write-back reads the file itself. Either way the file is read once
// for the load and the patch, and the package goes over nothing but a file that holds those
// bytes: `found` tells, after a failed save, that the file at the path no longer held them
// (replaced, changed in place, or gone) and was left as it stood, or could not be read to tell,
// or that the exchange put the package in its place and could not give it the name back, so
// that it was kept aside.
struct TqWriteBackSource {
    const tqxlsx::XlsxPackageFile* file = nullptr;
    tqxlsx::XlsxTargetFound found;
};

// A formula that a write-back would not keep, which stops it with nothing written: a cell that
// it writes (`qWritten`) whose formula reaches beyond the cell in a way that no write keeps
// sound (`why` says how), found before the save; or a cell that it did not write whose formula
// the finished package holds otherwise (`before` and `after`, as tqxlsx::gEffectiveFormulas
// writes them, empty for none), found by the review of the package. Rows and columns are
// 0-based; the columns are those the save wrote with, the headers it added included.
struct TqWriteBackFormulaFault {
    bool qWritten = false;
    std::int32_t sheetIndex = 0;
    std::wstring sheetName;
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::string why;
    std::string before;
    std::string after;
    TqMoldSheetColumns moldColumns{};
    TqArmSheetColumns armColumns{};
};

// The formula step of a write-back's review of its package: the first cell of a sheet of
// `before` (the book the save loaded, with its writes recorded) that the save did not write whose
// formula `after` (the book read from the finished package) holds otherwise. It compares only
// the cells that hold a formula, which the reader keeps in the pass that reads each sheet. A sheet
// that `after` left unread is stored as the save loaded it and holds its formulas; one that the
// save's load left unread but the package writes anew is compared with its formulas in `patched`,
// the package of the file the save patched (a fault with `why` alone where they cannot be read),
// unless neither holds a formula: `patchedSheetFormulas`, where the save's patch parsed that
// sheet, tells it of the patched one (tqxlsx::XlsxSavedPackage), its bytes otherwise.
std::optional<TqWriteBackFormulaFault> gLostFormula(const tqxlsx::Book& before, const tqxlsx::Book& after,
                                                    const tqxlsx::XlsxZipReader* patched,
                                                    const std::map<std::string, bool>* patchedSheetFormulas = nullptr);

struct TqDataLoader {
    static constexpr std::int32_t kMoldPaletteCount = 64;
    // The palette of mold colours that the loader hands out and the pictures fall back on.
    static std::int32_t gMoldPaletteCount();
    // 0xRRGGBB of entry 0 to 63; -1 for any other index.
    static std::int32_t gMoldPaletteRgb(std::int32_t index);

    // Reads the workbook at `path` under its lock; never fails, every problem is a warning.
    // `fingerprint`, when given, gets the SHA-256 (64 lower-case hex digits) of the very bytes
    // the snapshot was read from: the file is read once for both, so that a program replacing it
    // meanwhile cannot pair the rows of one file with the fingerprint of another. It is left as
    // it was when the workbook did not load.
    static TqWorkbookData gLoadWorkbook(const std::wstring& path, std::string* fingerprint = nullptr);

    // Write the records of `data` back into their rows of data.workbookPath under its lock.
    // Without `edits` every record is rewritten; with them only the columns of the fields each
    // row's edits name, leaving the length cells they keep (an empty list leaves the file
    // untouched). False with `message` on a failure, also when `review` refuses what was written,
    // and when a formula would not be kept, which `formulaFault` (when given) then describes; the
    // arm write-back may leave notes in `message` also when it succeeds. `source`, when given,
    // gives the read to patch and learns whether the file had changed (TqWriteBackSource).
    static bool qSaveMoldSpecs(const TqWorkbookData& data, std::wstring& message,
                               const std::optional<std::vector<TqMoldRowEdit>>& edits = std::nullopt,
                               const TqWriteBackReview& review = {},
                               std::optional<TqWriteBackFormulaFault>* formulaFault = nullptr,
                               TqWriteBackSource* source = nullptr);
    static bool qSaveArmSpecs(const TqWorkbookData& data, std::wstring& message,
                              const std::optional<std::vector<TqArmRowEdit>>& edits = std::nullopt,
                              const TqWriteBackReview& review = {},
                              std::optional<TqWriteBackFormulaFault>* formulaFault = nullptr,
                              TqWriteBackSource* source = nullptr);
};

// What a load reads from a loaded book, as gLoadWorkbook reads it into `data`: the molds of
// sheet index 0 (with their palette colours and the sheet's columns), the arm specifications of
// sheet index 1 (with theirs), and the warnings, a missing sheet's among them. A sheet left
// unread (tqxlsx::Sheet::qUnread) gives nothing.
void oReadMasterdataBook(tqxlsx::Book& book, TqWorkbookData& data);
// Appends the mold of product row `r` (0-based) as the load reads it with the columns `c`, and
// its warnings.
void oReadProductRow(const tqxlsx::Sheet& sheet, const TqMoldSheetColumns& c, std::int32_t r, TqWorkbookData& data);

// Reads the size members of a product row into `mold`, whose size text (the Size cell's, empty
// without one) and geometry identity are read already, as the load reads them: the round flag, from
// the FootprintShape cell (`qRoundShapeCell`: it names a round footprint) or the diameter mark of
// the text; the size values of the text, or, where qSizesFromLengthCells says so of the Length,
// Width and Height cells (`lengthsCm`, as the cells read), the lengths above 0 in that order; a size
// text composed from them where the row has none; and the extents. False where fewer than two size
// values are read, the extents then left as they were.
bool qReadMoldSize(TqMold& mold, const std::array<double, 3>& lengthsCm, bool qRoundShapeCell);
// The micrometres that the load takes from a Length, Width or Height cell reading `centimetres`
// (held within 64 bits), 0 for one that it takes no length from (0 or less).
std::int64_t gLengthCellUm(double centimetres);
// Whether the load takes a mold's sizes from its Length, Width and Height cells (centimetres, 0
// for a missing column) rather than from the `textValues` size values of its size text: where the
// text gives fewer than three and a cell reads above 0, except that the two values of a round mold
// (`qCircle`) stay unless all three cells read above 0.
bool qSizesFromLengthCells(std::size_t textValues, bool qCircle, const std::array<double, 3>& lengthsCm);

// What the write-back writes for a count, a weight or a length of a record, as the next load
// reads it: a value below 0 as 0 (a maximum load of 0 as an empty cell, which reads as 0 again),
// a weight as the 15 significant digits that a cell number keeps.
std::int32_t gWrittenCount(std::int32_t count);
double gWrittenKilograms(double kilograms);
std::int64_t gWrittenMicrometres(std::int64_t micrometres);
// Whether a cell number holds the weight at all: not one whose 15 digits round beyond the largest
// double, which would read back as no number.
bool qWrittenKilogramsHeld(double kilograms);
// The longest length that a cell holds to the micrometre: 15 significant digits of millimetres
// (equipment) or of centimetres with four decimals (products).
inline constexpr std::int64_t kMasterdataMaxLengthUm = 999'999'999'999'999;

// The arm whose maximum load each row's single MaxLoadWeight cell takes when the arms that
// `edits` name (every arm without edits) are written: the first such arm of the row, replaced by
// a Straight one; rows with no such arm are absent. `notes`, when given, gets one note for each
// row whose written arms hold different loads.
std::map<std::int32_t, const TqArmSpec*> gMaxLoadArms(const TqWorkbookData& data,
                                                      const std::optional<std::vector<TqArmRowEdit>>& edits,
                                                      std::wstring* notes = nullptr);

// The size text of a mold: "Ø" and diameter*height for a round mold without a geometry
// asset, else up to three size values, in centimetres with at most 4 decimals.
std::wstring gMoldSizeText(const TqMold& mold);
// The size values of a size text: every run of digits and points is a centimetre token.
std::vector<std::int64_t> gSizeValuesUm(std::wstring_view text);
// Replaces in place each centimetre token of a size text that reads as a length with the value of
// the same place in `valuesUm` where the two differ, every other character kept, and gives the
// number of such tokens (the size values the load reads from it); the text stays as it was where
// that number is not the number of `valuesUm`, or, with `qLaterKept`, where it is fewer: then the
// tokens after the values' places stay as typed.
std::size_t gReplacedSizeValues(std::wstring& text, const std::vector<std::int64_t>& valuesUm,
                                bool qLaterKept = false);
// The text the planner typed into a cell: a text cell's trimmed text, empty for any other cell
// (empty, a number, a formula or a cell of no column).
std::wstring gTypedSizeText(const tqxlsx::Sheet& sheet, std::int32_t row, std::int32_t column);
// Appends the micrometres of a centimetre token when it reads as a length; empties the token.
void oAppendSizeToken(std::wstring& token, std::vector<std::int64_t>& values);
// Appends the arm of one type that an equipment row describes.
void oAddArmFromRow(const TqArmRowValues& row, TqArmType armType, std::vector<TqArmSpec>& arms);
// Whether a cell text marks a row as a note rather than equipment.
bool qRowNoteWord(std::wstring_view text);
// The riser heights of an OffsetArmRiserHeight text, in micrometres, each at least 1.
std::vector<std::int64_t> gRiserHeightsUm(std::wstring_view text);
// Whether a FootprintShape text names a round footprint.
bool qRoundShapeText(std::wstring_view text);
// Whether a size text opens with the diameter mark of a round mold (Ø, ø, Φ, φ or 直径).
bool qRoundSizeText(std::wstring_view text);
// A size text with the diameter mark Ø put before it, or every mark taken off it with the blanks
// after it, as `qRound` asks; the text as it is where it reads so already.
std::wstring gRoundMarkedSizeText(std::wstring_view text, bool qRound);
