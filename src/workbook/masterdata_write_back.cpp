// Writing edited molds and arm specifications back into their own rows of the masterdata
// workbook. The workbook is loaded again under its lock, only the cells of the records are
// written (every other cell, sheet and format stays as the user left it), missing columns are
// added at the right end of the header row, and the book is saved over the same file. Without
// a list of edits every record is rewritten; with one, only the columns of the fields named, and
// of the lengths only those the edits change. A column that several size members are read from
// gets the value of the one its header names.
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>

#include "factory/mold_orientation.h"
#include "foundation/int128.h"
#include "foundation/length_text.h"
#include "foundation/sha256.h"
#include "foundation/utf8.h"
#include "geometry/asset_identity.h"
#include "workbook/layout_picture_folder.h"
#include "workbook/masterdata_columns.h"
#include "workbook/masterdata_size_cells.h"
#include "workbook/masterdata_workbook.h"
#include "workbook/masterdata_workbook_support.h"
#include "workbook/workbook_lock.h"
#include "workbook/xlsx/xlsx_formulas.h"
#include "workbook/xlsx/xlsx_number.h"
#include "workbook/xlsx/xlsx_zip_reader.h"

namespace {

constexpr std::uint32_t kDimensionFields =
    gEditBit(TqMoldEditField::FootprintX) | gEditBit(TqMoldEditField::FootprintZ) |
    gEditBit(TqMoldEditField::Height) | gEditBit(TqMoldEditField::CircleFootprint);
constexpr std::uint32_t kIdentityFields =
    gEditBit(TqMoldEditField::GeometrySourceKind) | gEditBit(TqMoldEditField::ShapeDefinitionId) |
    gEditBit(TqMoldEditField::GeometryAssetId) | gEditBit(TqMoldEditField::GeometryAssetRevision);
// Every field: the write-back of all records, which alone also writes Colour and Model.
constexpr std::uint32_t kAllFields = ~std::uint32_t{0};
// The bits that edits may carry.
constexpr std::uint32_t kMoldEditFields = gEditBit(TqMoldEditField::GeometryAssetRevision) * 2 - 1;
constexpr std::uint32_t kArmEditFields = gEditBit(TqArmEditField::RiserHeights) * 2 - 1;

const std::wstring kLockFailed = L"Masterdata workbook lock failed.";
const std::wstring kFormulaNotKept = L"The write-back was not saved: a formula of the workbook would not be kept.";
const std::wstring kFileChanged = L"The write-back was not saved: the workbook file changed after it was read.";
const std::wstring kFileUnreadable =
    L"The write-back was not saved: the workbook file could not be read to tell whether it changed after it was read.";
const std::wstring kFileKeptAside =
    L"The write-back was saved over another file that had replaced the workbook after it was read; that file was "
    L"kept aside.";

// The fixed messages of one of the two write-backs.
struct TqWriteBackMessages {
    std::int32_t sheetIndex;
    const wchar_t* noBook;
    const wchar_t* noLoad;
    const wchar_t* noSheet;
    const wchar_t* saveFailed;
};

const TqWriteBackMessages kMoldMessages{0, L"XLSX 工作簿对象创建失败，无法写回产品规格。",
                                        L"无法重新打开主数据表写入产品规格。",
                                        L"主数据表缺少第 1 个工作表，无法写入产品规格。",
                                        L"产品规格已在内存中更新，但写回主数据表失败。"};
const TqWriteBackMessages kArmMessages{1, L"XLSX 工作簿对象创建失败，无法写回模盘规格。",
                                       L"无法重新打开主数据表写入模盘规格。",
                                       L"主数据表缺少第 2 个工作表，无法写入模盘规格。",
                                       L"模盘规格已在内存中更新，但写回主数据表失败。"};

// Records the cells of a write-back on its sheet; gives the molds whose size cells it wrote as
// that sheet reads them, when asked to.
using TqWriteBackCells = std::function<void(tqxlsx::Sheet& sheet, std::vector<TqMold>* resized)>;

// Loads the workbook again under its lock, lets `write` record the cells on the sheet, and saves
// the book over the same file; `review` sees what the next load reads from the saved package
// before it replaces the file. It reads the package bytes themselves: what the sheet in memory
// says is only what the writer meant. A save writes every sheet of the book back, so the review
// reads the other sheet too, unless the package stores it, and all its reading depends on, byte
// for byte as the file the save loaded (every save but the first after another program wrote the
// file writes it back so), which reads as the load before read it. A written cell whose formula
// cannot be kept stops the save before it is patched; with a review, so does a cell left
// unwritten whose formula the package changed. The load and the patch are made from one read of
// the file (the caller's, in `source`, or the write-back's own), and the package replaces only
// a file holding the bytes that read found: a program that ignores the lock and puts another
// file there meanwhile keeps it, and its changes.
bool qWriteBack(const std::wstring& path, const TqWriteBackMessages& messages, std::wstring& message,
                const TqWriteBackCells& write, const TqWriteBackReview& review,
                std::optional<TqWriteBackFormulaFault>& formulaFault, TqWriteBackSource* source) {
    const TqPosixWorkbookLock lock(path);
    if (!lock.qLocked) {
        message = kLockFailed;
        return false;
    }
    tqxlsx::XlsxPackageFile ownRead;
    const tqxlsx::XlsxPackageFile* file = source != nullptr ? source->file : nullptr;
    if (file != nullptr && file->path != path) {
        throw std::logic_error("a write-back given the read of another file than its workbook");
    }
    if (file == nullptr) {
        std::wstring error;
        if (!tqxlsx::qReadXlsxPackageFile(path, ownRead, error)) {
            message = messages.noLoad;
            return false;
        }
        file = &ownRead;
    }
    const TqOwnedBook book(tqxlsx::xlCreateXMLBook());
    if (book == nullptr) {
        message = messages.noBook;
        return false;
    }
    // A reviewed write-back reads the cells of the sheet it writes alone: the patch takes every
    // sheet from the package, and the review reads back the other one wherever its bytes change.
    const std::int32_t otherSheet = 1 - messages.sheetIndex;
    if (!book->load(*file, review ? std::vector<std::int32_t>{otherSheet} : std::vector<std::int32_t>{})) {
        message = messages.noLoad;
        return false;
    }
    tqxlsx::Sheet* sheet = book->getSheet(messages.sheetIndex);
    if (sheet == nullptr) {
        message = messages.noSheet;
        return false;
    }
    TqWriteBackReadBack readBack;
    write(*sheet, review ? &readBack.resized : nullptr);
    if (const auto uncarried = tqxlsx::gUncarriedFormula(*sheet)) {
        TqWriteBackFormulaFault& fault = formulaFault.emplace();
        fault.qWritten = true;
        fault.sheetIndex = messages.sheetIndex;
        fault.sheetName = sheet->name;
        fault.row = uncarried->row;
        fault.column = uncarried->column;
        fault.why = uncarried->why;
        message = kFormulaNotKept;
        return false;
    }
    bool qRefused = false;
    tqxlsx::XlsxSavedPackageReview packageReview;
    if (review) {
        packageReview = [&](const tqxlsx::XlsxSavedPackage& package) {
            const TqOwnedBook written(tqxlsx::xlCreateXMLBook());
            // A package that does not load reads as no records at all, as the next load reads it.
            bool qOtherUnread = false;
            if (written != nullptr && written->loadSavedPackage(package, path.c_str(), {otherSheet})) {
                oReadMasterdataBook(*written, readBack.records);
                const tqxlsx::Sheet* other = written->getSheet(otherSheet);
                qOtherUnread = other != nullptr && other->qUnread;
                // The formula step reads only the formulas of the written book, and may read a
                // sheet of the file the save patched: the cells go first, so that the two sheets'
                // cells are never held at once.
                for (const auto& writtenSheet : written->sheets) {
                    writtenSheet->loaded.cells = {};
                    writtenSheet->loaded.texts = {};
                }
                formulaFault = gLostFormula(*book, *written, package.patched, package.patchedSheetFormulas);
            }
            readBack.qMoldsRead = otherSheet != 0 || !qOtherUnread;
            readBack.qArmsRead = otherSheet != 1 || !qOtherUnread;
            readBack.packageFingerprint = zarncli::gSha256HexOf(package.bytes);
            qRefused = formulaFault || !review(std::move(readBack));
            return !qRefused;
        };
    }
    if (!book->save(path.c_str(), packageReview)) {
        if (source != nullptr) {
            source->found = book->sourceFound;
        }
        const tqxlsx::XlsxTargetFound& found = book->sourceFound;
        message = formulaFault        ? kFormulaNotKept
                  : qRefused          ? L"The write-back was not saved: the next load would not read it as written."
                  : found.qChanged    ? kFileChanged
                  : found.qUnreadable ? kFileUnreadable
                  : found.qKeptAside  ? kFileKeptAside
                                      : messages.saveFailed;
        return false;
    }
    // Every workbook save sweeps what killed layout saves left in the temporary folder, so that
    // a planner who only edits masterdata does not keep their pictures for good.
    oRemoveDeadLayoutPictureFolders();
    return true;
}

// A number cell, recorded as the saved cell will read: its 15 significant digits read back (the
// saved text is the same), so that a review of the sheet sees what the next load reads.
void oWriteCellNumber(tqxlsx::Sheet& sheet, std::int32_t row, std::int32_t column, double value) {
    double saved = value;
    tqxlsx::qSavedNumber(value, saved);
    sheet.writeNum(row, column, saved);
}

// ---------------------------------------------------------------- molds

bool qAnyEmptyIdentity(const TqMold& mold) {
    return mold.geometrySourceKind.empty() && mold.shapeDefinitionId.empty() && mold.geometryAssetId.empty() &&
           mold.geometryAssetRevision.empty();
}

// An extent of the asset's collision mesh in micrometres may differ from the mold's by 1.
bool qExtentMatches(double lowMm, double highMm, std::int64_t micrometres) {
    const zarncli::TqInt128 extent = gRoundedInt64((highMm - lowMm) * 1000);
    const zarncli::TqInt128 difference = extent - micrometres;
    return difference >= -1 && difference <= 1;
}

// The shape a mold claims must be the asset it holds; checked for every mold before the file is opened.
bool qMoldShapeConsistent(const TqMold& mold, std::wstring& message) {
    const zarncli::TqGeometryAsset* asset = mold.geometryAsset.get();
    if (qAnyEmptyIdentity(mold)) {
        if (asset != nullptr) {
            message = L"A native mold row still carries a geometry asset.";
            return false;
        }
        return true;
    }
    if (asset == nullptr) {
        return true;
    }
    const std::wstring incomplete = L"A mold's active shape is incomplete or does not match its verified asset.";
    const std::string& kind = mold.geometrySourceKind;
    const bool qImported = kind == "importedStep" || kind == "publishedAsset";
    const bool qGenerated = kind == "generatedDefinition";
    bool ok = (qImported || qGenerated) && zarncli::qTqMoldHasUsableGeometryAsset(mold);
    if (ok && qGenerated) {
        ok = zarncli::qTqGeometryAssetId(mold.shapeDefinitionId) && mold.shapeDefinitionId == asset->shapeDefinitionId &&
             !asset->shapeDefinitionSha256.empty();
    } else if (ok) {
        ok = mold.shapeDefinitionId.empty();
    }
    if (!ok) {
        message = incomplete;
        return false;
    }
    const zarncli::TqGeometryMesh& mesh = asset->collisionMesh;
    if (!qExtentMatches(mesh.minX, mesh.maxX, mold.footprintXUm) ||
        !qExtentMatches(mesh.minZ, mesh.maxZ, mold.footprintZUm) ||
        !qExtentMatches(mesh.minY, mesh.maxY, mold.heightUm)) {
        message = L"A mold's dimensions do not match its verified active shape.";
        return false;
    }
    return true;
}

// What a save writes for one mold: the fields whose columns it writes (all of them without a list
// of edits, else those the edits of the mold's row name), and the lengths whose cells the edits
// leave alone (none without a list of edits).
struct TqMoldWrite {
    std::uint32_t fields = 0;
    std::uint32_t keptLengths = 0;
};

std::vector<TqMoldWrite> gMoldWrites(const TqWorkbookData& data,
                                     const std::optional<std::vector<TqMoldRowEdit>>& edits) {
    std::vector<TqMoldWrite> writes(data.molds.size(), TqMoldWrite{edits ? 0 : kAllFields, 0});
    if (edits) {
        // A length is left alone only where no edit of the row changes it.
        std::map<std::int32_t, TqMoldWrite> byRow;
        for (const TqMoldRowEdit& edit : *edits) {
            TqMoldWrite& row = byRow.try_emplace(edit.rowExcel, TqMoldWrite{0, ~std::uint32_t{0}}).first->second;
            row.fields |= edit.fields & kMoldEditFields;
            row.keptLengths &= edit.keptLengths;
        }
        for (std::size_t i = 0; i < data.molds.size(); ++i) {
            const auto found = byRow.find(data.molds[i].rowExcel);
            writes[i] = found == byRow.end() ? TqMoldWrite{} : found->second;
        }
    }
    for (std::size_t i = 0; i < data.molds.size(); ++i) {
        if (data.molds[i].rowExcel < 1) {
            writes[i] = TqMoldWrite{};
        }
    }
    return writes;
}

bool qWritesColour(std::uint32_t writes) { return writes == kAllFields; }
bool qWritesWeight(std::uint32_t writes) { return (writes & gEditBit(TqMoldEditField::Weight)) != 0; }
bool qWritesDimensions(std::uint32_t writes) { return (writes & kDimensionFields) != 0; }
bool qWritesIdentity(std::uint32_t writes) { return (writes & kIdentityFields) != 0; }
bool qWritesMoldCount(std::uint32_t writes) { return (writes & gEditBit(TqMoldEditField::MoldCount)) != 0; }

void oAddMoldHeaders(tqxlsx::Sheet& sheet, TqMoldSheetColumns& c, const TqWorkbookData& data,
                     const std::vector<TqMoldWrite>& writes) {
    const auto any = [&](const auto& test) {
        for (std::size_t i = 0; i < data.molds.size(); ++i) {
            if (test(data.molds[i], writes[i].fields)) {
                return true;
            }
        }
        return false;
    };
    if (any([](const TqMold&, std::uint32_t w) { return qWritesColour(w); })) {
        c.colour = giEnsureColumn(sheet, c.colour, L"颜色");
    }
    if (any([](const TqMold&, std::uint32_t w) { return qWritesWeight(w); })) {
        c.weight = giEnsureColumn(sheet, c.weight, L"重");
    }
    if (any([](const TqMold& m, std::uint32_t w) { return qWritesIdentity(w) && !qAnyEmptyIdentity(m); })) {
        c.geometrySourceKind = giEnsureColumn(sheet, c.geometrySourceKind, L"GeometrySourceKind");
        c.shapeDefinitionId = giEnsureColumn(sheet, c.shapeDefinitionId, L"ShapeDefinitionId");
        c.geometryAssetId = giEnsureColumn(sheet, c.geometryAssetId, L"GeometryAssetId");
        c.geometryAssetRevision = giEnsureColumn(sheet, c.geometryAssetRevision, L"GeometryAssetRevision");
    }
    // A round mark alone needs a Size cell only where the size text carries it.
    const auto qWritesSizeText = [](const TqMold& m, std::uint32_t w) {
        return qWritesDimensions(w) && (!qWritesRoundMarkOnly(m, w) || qRoundSizeText(m.sizeText));
    };
    const bool qDimensionMissing = c.length < 0 || c.width < 0 || c.height < 0;
    if (qDimensionMissing && any(qWritesSizeText)) {
        c.size = giEnsureColumn(sheet, c.size, L"尺寸");
    }
}

// One length cell of a mold as the save finds it and would write it.
struct TqLengthCellWrite {
    std::int32_t column = -1;
    bool qWritten = false;    // the save writes the column for this length
    bool qKept = false;       // the edits keep every length read from the column
    bool qEmptyWidth = false; // a round mold's Width cell that reads 0 or less, written as empty text
    double reads = 0;         // the cell as it is
    double value = 0;         // the cell as written
};

// The Length, Width and Height cells of a mold. A column that several size members are read from
// gets only its owner's value (the size text carries the others); one that lengths share without an
// owner gets their value where they agree, else nothing. A length the edits leave alone keeps its
// cell (a formula there stays) unless the next load would read it otherwise: it reads the lengths
// from these cells where they decide over the size text (qSizesFromLengthCells, of the cells as the
// save leaves them), and then a round mold's diameter as the larger of its Length and Width, so
// both stay where that still is the diameter, and any other length as its own cell.
void oWriteMoldLengths(tqxlsx::Sheet& sheet, const TqMoldSheetColumns& c, const TqMold& mold, std::int32_t row,
                       std::uint32_t keptLengths, const std::wstring& sizeText) {
    const TqMoldLengthCells cells = gMoldLengthCells(mold, c);
    std::array<TqLengthCellWrite, kMoldLengthKeys.size()> lengths;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        TqLengthCellWrite& cell = lengths[k];
        cell.column = c.*kMoldLengthKeys[k].column;
        cell.qWritten = giWrittenLength(c, cells, cell.column) == static_cast<int>(k);
        cell.qKept = true;
        for (const TqMoldLengthKey& key : kMoldLengthKeys) {
            cell.qKept = cell.qKept && (c.*key.column != cell.column || (keptLengths & gEditBit(key.field)) != 0);
        }
        cell.reads = gCellNumber(sheet, row, cell.column);
        cell.qEmptyWidth =
            cells.qRoundCase && kMoldLengthKeys[k].column == &TqMoldSheetColumns::width && !(cell.reads > 0);
        cell.value = cell.qEmptyWidth ? 0 : gSavedCentimetres(cells.micrometres[k]);
    }
    // The size text (as the save leaves the Size cell, empty where the sheet has none of its own) and
    // the lengths as the next load reads them where the kept cells stay (the round flag as the
    // FootprintShape cell or the size text's mark keeps it).
    const bool qTextHeld = qOwnsSizeColumn(c, &TqMoldSheetColumns::size);
    double textNumber = 0;
    if (!tqxlsx::qTryParseNumber(sizeText, textNumber)) textNumber = 0;
    std::array<double, kMoldLengthKeys.size()> after{};
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        const std::int32_t column = lengths[k].column;
        const int writer = giWrittenLength(c, cells, column);
        if (column < 0) continue;
        if (qTextHeld && column == c.size) {
            after[k] = textNumber;
        } else if (writer >= 0 && !lengths[static_cast<std::size_t>(writer)].qKept) {
            after[k] = lengths[static_cast<std::size_t>(writer)].value;
        } else {
            after[k] = lengths[k].reads;
        }
    }
    const bool qCellsRead = qSizesFromLengthCells(gSizeValuesUm(sizeText).size(), mold.qCircleFootprint, after);
    const TqLengthCellWrite& length = lengths[0];
    const TqLengthCellWrite& width = lengths[1];
    // A cell reads as written where the load takes a length from both or from neither, and the same
    // micrometres (a cell above the longest length reads as the longest, as the value written for
    // it would).
    const auto qSameLength = [](double a, double b) {
        return (a > 0) == (b > 0) && gLengthCellUm(a) == gLengthCellUm(b);
    };
    const bool qDiameterKept =
        cells.qRoundCase && length.qKept && width.qKept && qSameLength(std::max(after[0], after[1]), length.value);
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        const TqLengthCellWrite& cell = lengths[k];
        if (!cell.qWritten) continue;
        const bool qDiameterCell = &cell == &length || &cell == &width;
        const bool qReadAsWritten =
            !qCellsRead || qSameLength(cell.reads, cell.value) || (qDiameterCell && qDiameterKept);
        if (cell.qKept && qReadAsWritten) continue;
        if (cell.qEmptyWidth) {
            sheet.writeStr(row, cell.column, L"");
        } else {
            oWriteCellNumber(sheet, row, cell.column, gCentimetres(cells.micrometres[k]));
        }
    }
}

// The round mark of a round mold, none for a mold that is not round: the loader reads the flag
// from this cell alone once an asset describes the mold (whose size text has no diameter mark),
// and a native mold that is no longer round must lose a round mark that the cell still holds. An
// edit leaves a cell that names the round footprint already as the planner wrote it ("Round");
// the write-back of every field writes the mark anew. Where the size text is the name's, which no
// save marks (`qTextUnmarked`), the cell carries the flag of every round mold.
void oWriteFootprintShape(tqxlsx::Sheet& sheet, std::int32_t column, const TqMold& mold, std::int32_t row,
                          bool qRoundCase, bool qEveryField, bool qTextUnmarked) {
    if (column < 0) {
        return;
    }
    const bool qAssetShape = !mold.geometryAssetId.empty() || !mold.geometryAssetRevision.empty();
    const bool qMarked = qRoundShapeText(gCellText(sheet, row, column));
    if (qRoundCase || ((qAssetShape || qTextUnmarked) && mold.qCircleFootprint)) {
        if (qEveryField || !qMarked) sheet.writeStr(row, column, L"圆");
    } else if (qAssetShape || (!mold.qCircleFootprint && qMarked)) {
        sheet.writeStr(row, column, L"");
    }
}

// The round mark of a mold that the load could not size, where the flag the edits leave differs
// from the one its cells carry (qWritesRoundMarkOnly): the FootprintShape cell where the sheet has
// one, else the diameter mark of the text in the Size cell, put in or taken off that text as the
// planner typed it. The mold's own size text may be one the load composed from a lone length cell,
// whose number the planner never typed there: an empty Size cell gets the mark alone.
void oWriteRoundMark(tqxlsx::Sheet& sheet, const TqMoldSheetColumns& c, const TqMold& mold, std::int32_t row) {
    const bool qShapeMarked = c.footprintShape >= 0 && qRoundShapeText(gCellText(sheet, row, c.footprintShape));
    // The name's column is never marked.
    const bool qTextHeld = qOwnsSizeColumn(c, &TqMoldSheetColumns::size) && !qSizeColumnNamed(c);
    const std::wstring typed = qTextHeld ? gCellText(sheet, row, c.size) : std::wstring();
    const bool qTextMarked = qRoundSizeText(typed);
    if (qShapeMarked || qTextMarked) {
        if (mold.qCircleFootprint) return;
        if (qShapeMarked) sheet.writeStr(row, c.footprintShape, L"");
    } else if (mold.qCircleFootprint && c.footprintShape >= 0) {
        sheet.writeStr(row, c.footprintShape, L"圆");
    }
    const bool qTextMark = mold.qCircleFootprint && c.footprintShape < 0;
    if (qTextHeld && qTextMarked != qTextMark) sheet.writeStr(row, c.size, gRoundMarkedSizeText(typed, qTextMark));
}

void oWriteMold(tqxlsx::Sheet& sheet, const TqMoldSheetColumns& c, const TqMold& mold, const TqMoldWrite& write) {
    const std::int32_t row = mold.rowExcel - 1;
    const std::uint32_t writes = write.fields;
    if (qWritesColour(writes) && c.colour >= 0) {
        sheet.writeStr(row, c.colour, mold.colorHex.c_str());
    }
    if (qWritesWeight(writes) && c.weight >= 0) {
        oWriteCellNumber(sheet, row, c.weight, gWrittenKilograms(mold.weightKg));
    }
    const bool qRoundCase = gMoldLengthCells(mold, c).qRoundCase;
    const bool qMarkOnly = qWritesRoundMarkOnly(mold, writes);
    if (qMarkOnly) {
        oWriteRoundMark(sheet, c, mold, row);
    } else if (qWritesDimensions(writes)) {
        const bool qTextHeld = qOwnsSizeColumn(c, &TqMoldSheetColumns::size);
        const std::wstring typed = qTextHeld ? gTypedSizeText(sheet, row, c.size) : std::wstring();
        // The Size cell as the save leaves it: the name's text and a planner's note stay (a note
        // with the round mark it needs), a text of the sizes gets their new numbers.
        const bool qNamed = qTextHeld && qSizeColumnNamed(c);
        bool qNote = false;
        const std::wstring sizeText =
            !qTextHeld ? std::wstring()
            : qNamed   ? gCellText(sheet, row, c.size)
                       : gWrittenSizeCell(c, typed,
                                          {gCellNumber(sheet, row, c.length), gCellNumber(sheet, row, c.width),
                                           gCellNumber(sheet, row, c.height)},
                                          qRoundShapeText(gCellText(sheet, row, c.footprintShape)), mold, qNote);
        oWriteMoldLengths(sheet, c, mold, row, write.keptLengths, sizeText);
        if (qTextHeld && !qNamed && (!qNote || sizeText != typed)) {
            sheet.writeStr(row, c.size, sizeText.c_str());
        }
    }
    if ((qWritesDimensions(writes) && !qMarkOnly) || qWritesIdentity(writes)) {
        oWriteFootprintShape(sheet, c.footprintShape, mold, row, qRoundCase, writes == kAllFields,
                             qSizeColumnNamed(c));
    }
    if (qWritesMoldCount(writes) && c.moldCount >= 0) {
        oWriteCellNumber(sheet, row, c.moldCount, gWrittenCount(mold.moldCount));
    }
    if (qWritesIdentity(writes)) {
        const std::pair<std::int32_t, const std::string*> identity[] = {
            {c.geometrySourceKind, &mold.geometrySourceKind},
            {c.shapeDefinitionId, &mold.shapeDefinitionId},
            {c.geometryAssetId, &mold.geometryAssetId},
            {c.geometryAssetRevision, &mold.geometryAssetRevision},
        };
        for (const auto& [column, text] : identity) {
            if (column >= 0) {
                sheet.writeStr(row, column, gWideFromUtf8(*text).c_str());
            }
        }
    }
}

// The molds whose size cells the save wrote, as the sheet written in memory reads them: the
// size text of such a mold is composed by the save and the load together (a Size cell, or the
// load's text of the lengths where the sheet has none), which only a read of the cells tells.
void oReadResizedMolds(const tqxlsx::Sheet& sheet, const TqWorkbookData& data, const std::vector<TqMoldWrite>& writes,
                       std::vector<TqMold>& resized) {
    std::optional<TqMoldSheetColumns> columns;
    TqWorkbookData read;
    for (std::size_t i = 0; i < data.molds.size(); ++i) {
        if (!qWritesDimensions(writes[i].fields)) {
            continue;
        }
        if (!columns) {
            columns = gMoldSheetColumns(sheet);  // with the headers the save added
        }
        oReadProductRow(sheet, *columns, data.molds[i].rowExcel - 1, read);
    }
    resized = std::move(read.molds);
}

// ---------------------------------------------------------------- arms

// One equipment column that an arm of one type writes, with the field that edits it.
struct TqArmColumnWrite {
    std::int32_t TqArmSheetColumns::*column;
    TqArmEditField field;
    std::int64_t TqArmSpec::*micrometres;  // null for the riser heights
};

constexpr TqArmColumnWrite kStraightWrites[] = {
    {&TqArmSheetColumns::straightEnvelopeDia, TqArmEditField::RotationEnvelopeDiameter,
     &TqArmSpec::rotationEnvelopeDiameterUm},
    {&TqArmSheetColumns::straightSpiderDia, TqArmEditField::StraightSpiderDiameter,
     &TqArmSpec::straightSpiderDiameterUm},
    {&TqArmSheetColumns::straightDeadHeight, TqArmEditField::CenterDeadHeight, &TqArmSpec::centerDeadHeightUm},
};

constexpr TqArmColumnWrite kOffsetArmWrites[] = {
    {&TqArmSheetColumns::offsetArmVertDia, TqArmEditField::OffsetArmVertDiameter, &TqArmSpec::offsetArmVertDiameterUm},
    {&TqArmSheetColumns::offsetArmSpiderDia, TqArmEditField::OffsetArmSpiderDiameter,
     &TqArmSpec::offsetArmSpiderDiameterUm},
    {&TqArmSheetColumns::offsetArmSpiderY, TqArmEditField::OffsetArmSpiderYOffset,
     &TqArmSpec::offsetArmSpiderYOffsetUm},
    {&TqArmSheetColumns::offsetArmHorzDia, TqArmEditField::OffsetArmHorzDiameter, &TqArmSpec::offsetArmHorzDiameterUm},
    {&TqArmSheetColumns::offsetArmRiserHeight, TqArmEditField::RiserHeights, nullptr},
};

std::span<const TqArmColumnWrite> gArmColumnWrites(const TqArmSpec& arm) {
    if (arm.armType == TqArmType::OffsetArm) {
        return kOffsetArmWrites;
    }
    return kStraightWrites;
}

bool qWritesArmField(std::uint32_t writes, TqArmEditField field) { return (writes & gEditBit(field)) != 0; }

std::vector<std::uint32_t> gArmWrites(const TqWorkbookData& data, const std::optional<std::vector<TqArmRowEdit>>& edits) {
    std::vector<std::uint32_t> writes(data.arms.size(), edits ? 0 : kAllFields);
    if (edits) {
        std::map<std::pair<std::int32_t, TqArmType>, std::uint32_t> byArm;
        for (const TqArmRowEdit& edit : *edits) {
            byArm[{edit.rowExcel, edit.armType}] |= edit.fields & kArmEditFields;
        }
        for (std::size_t i = 0; i < data.arms.size(); ++i) {
            const auto found = byArm.find({data.arms[i].rowExcel, data.arms[i].armType});
            writes[i] = found == byArm.end() ? 0 : found->second;
        }
    }
    for (std::size_t i = 0; i < data.arms.size(); ++i) {
        if (data.arms[i].rowExcel < 1) {
            writes[i] = 0;
        }
    }
    return writes;
}

// The missing columns that the save writes get their headers, in table order.
void oAddArmHeaders(tqxlsx::Sheet& sheet, TqArmSheetColumns& c, const TqWorkbookData& data,
                    const std::vector<std::uint32_t>& writes) {
    std::vector<std::int32_t TqArmSheetColumns::*> written;
    for (std::size_t i = 0; i < data.arms.size(); ++i) {
        if (writes[i] == kAllFields) {
            for (const TqArmColumnHeader& header : gArmColumnHeaders()) {
                written.push_back(header.column);
            }
        }
        for (const TqArmColumnWrite& column : gArmColumnWrites(data.arms[i])) {
            if (qWritesArmField(writes[i], column.field)) {
                written.push_back(column.column);
            }
        }
        if (qWritesArmField(writes[i], TqArmEditField::MaxLoadWeight)) {
            written.push_back(&TqArmSheetColumns::maxLoadWeight);
        }
    }
    for (const TqArmColumnHeader& header : gArmColumnHeaders()) {
        if (std::find(written.begin(), written.end(), header.column) != written.end()) {
            c.*header.column = giEnsureColumn(sheet, c.*header.column, header.header);
        }
    }
}

std::wstring gWriteBackRiserHeightsText(const std::vector<std::int64_t>& heights) {
    std::wstring text;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        if (i > 0) {
            text += L',';
        }
        text += zarncli::gLengthText(gWrittenMicrometres(heights[i]), TqLengthUnit::Millimetres, 5, true);
    }
    return text;
}

void oWriteArm(tqxlsx::Sheet& sheet, const TqArmSheetColumns& c, const TqArmSpec& arm, std::uint32_t writes) {
    const std::int32_t row = arm.rowExcel - 1;
    if (writes == kAllFields && !arm.model.empty() && c.model >= 0) {
        sheet.writeStr(row, c.model, arm.model.c_str());
    }
    for (const TqArmColumnWrite& write : gArmColumnWrites(arm)) {
        const std::int32_t column = c.*write.column;
        if (!qWritesArmField(writes, write.field) || column < 0) {
            continue;
        }
        if (write.micrometres == nullptr) {
            sheet.writeStr(row, column, gWriteBackRiserHeightsText(arm.offsetArmRiserHeightsUm).c_str());
        } else {
            oWriteCellNumber(sheet, row, column,
                             static_cast<double>(gWrittenMicrometres(arm.*write.micrometres)) / 1000);
        }
    }
}

// One maximum load per row, the one gMaxLoadArms picks.
void oWriteMaxLoads(tqxlsx::Sheet& sheet, std::int32_t column, const std::map<std::int32_t, const TqArmSpec*>& rowArm) {
    if (column < 0) {
        return;
    }
    for (const auto& [rowExcel, arm] : rowArm) {
        if (gWrittenKilograms(arm->maxLoadWeightKg) > 0) {
            oWriteCellNumber(sheet, rowExcel - 1, column, arm->maxLoadWeightKg);
        } else {
            sheet.writeBlank(rowExcel - 1, column);
        }
    }
}

}  // namespace

std::optional<TqWriteBackFormulaFault> gLostFormula(const tqxlsx::Book& before, const tqxlsx::Book& after,
                                                    const tqxlsx::XlsxZipReader* patched,
                                                    const std::map<std::string, bool>* patchedSheetFormulas) {
    const std::size_t count = std::min(before.sheets.size(), after.sheets.size());
    for (std::size_t i = 0; i < count; ++i) {
        const tqxlsx::Sheet& sheet = *before.sheets[i];
        const tqxlsx::Sheet& saved = *after.sheets[i];
        // Stored as the save loaded it, the sheet holds the formulas it held.
        if (saved.qUnread) continue;
        const tqxlsx::XlsxProbeSheet* held = &sheet.loaded;
        TqOwnedBook original;
        if (sheet.qUnread) {
            // The save's own load left the sheet unread, and the package writes it anew: its
            // formulas before are those of the file that the save patched, read only where that
            // sheet or the saved one holds any.
            const auto index = static_cast<std::int32_t>(i);
            if (saved.loaded.formulas.empty() && patched != nullptr &&
                !tqxlsx::qSheetMayHoldFormulas(*patched, index, patchedSheetFormulas)) {
                continue;
            }
            std::vector<std::int32_t> others;
            for (std::size_t j = 0; j < before.sheets.size(); ++j) {
                if (j != i) others.push_back(static_cast<std::int32_t>(j));
            }
            original.reset(tqxlsx::xlCreateXMLBook());
            if (original == nullptr || patched == nullptr ||
                !original->loadSavedPackage({patched->gPackageBytes(), nullptr}, before.sourcePath.c_str(), others) ||
                original->sheets.size() <= i) {
                TqWriteBackFormulaFault fault;
                fault.sheetIndex = static_cast<std::int32_t>(i);
                fault.sheetName = sheet.name;
                fault.why = "the formulas that the sheet held could not be read again";
                return fault;
            }
            held = &original->sheets[i]->loaded;
        }
        if (const auto changed = tqxlsx::gChangedFormula(*held, saved.loaded, sheet.written)) {
            TqWriteBackFormulaFault fault;
            fault.sheetIndex = static_cast<std::int32_t>(i);
            fault.sheetName = sheet.name;
            fault.row = changed->row;
            fault.column = changed->column;
            fault.before = changed->before;
            fault.after = changed->after;
            return fault;
        }
    }
    return std::nullopt;
}

std::int32_t gWrittenCount(std::int32_t count) { return std::max(count, 0); }

// Not `max`: a weight of -0 or NaN is written as 0 too.
double gWrittenKilograms(double kilograms) {
    double saved = 0;
    return kilograms > 0 && tqxlsx::qSavedNumber(kilograms, saved) ? saved : 0;
}

bool qWrittenKilogramsHeld(double kilograms) {
    double saved = 0;
    return !(kilograms > 0) || tqxlsx::qSavedNumber(kilograms, saved);
}

std::map<std::int32_t, const TqArmSpec*> gMaxLoadArms(const TqWorkbookData& data,
                                                      const std::optional<std::vector<TqArmRowEdit>>& edits,
                                                      std::wstring* notes) {
    const std::vector<std::uint32_t> writes = gArmWrites(data, edits);
    std::map<std::int32_t, const TqArmSpec*> rowArm;
    for (std::size_t i = 0; i < data.arms.size(); ++i) {
        const TqArmSpec& arm = data.arms[i];
        if (!qWritesArmField(writes[i], TqArmEditField::MaxLoadWeight)) {
            continue;
        }
        const auto [found, qFirst] = rowArm.emplace(arm.rowExcel, &arm);
        if (qFirst) {
            continue;
        }
        if (notes != nullptr && arm.maxLoadWeightKg != found->second->maxLoadWeightKg) {
            *notes += (notes->empty() ? L"" : L"\n") + std::wstring(L"Arm row ") + std::to_wstring(arm.rowExcel) +
                      L" has different maximum loads; saved the Straight arm value.";
        }
        if (arm.armType == TqArmType::Straight) {
            found->second = &arm;
        }
    }
    return rowArm;
}

std::int64_t gWrittenMicrometres(std::int64_t micrometres) { return std::max<std::int64_t>(micrometres, 0); }

std::int32_t giEnsureColumn(tqxlsx::Sheet& sheet, std::int32_t column, const wchar_t* header) {
    if (column >= 0) {
        return column;
    }
    const std::int32_t added = std::max<std::int32_t>(sheet.lastCol(), 0);
    sheet.writeStr(0, added, header);
    return added;
}

bool TqDataLoader::qSaveMoldSpecs(const TqWorkbookData& data, std::wstring& message,
                                  const std::optional<std::vector<TqMoldRowEdit>>& edits,
                                  const TqWriteBackReview& review, std::optional<TqWriteBackFormulaFault>* formulaFault,
                                  TqWriteBackSource* source) {
    if (data.workbookPath.empty()) {
        return true;
    }
    for (const TqMold& mold : data.molds) {
        if (!qMoldShapeConsistent(mold, message)) {
            return false;
        }
    }
    if (edits && edits->empty()) {
        return true;
    }
    const std::vector<TqMoldWrite> writes = gMoldWrites(data, edits);
    std::optional<TqWriteBackFormulaFault> fault;
    TqMoldSheetColumns c;
    const bool ok = qWriteBack(
        data.workbookPath, kMoldMessages, message,
        [&](tqxlsx::Sheet& sheet, std::vector<TqMold>* resized) {
            c = gMoldSheetColumns(sheet);
            oAddMoldHeaders(sheet, c, data, writes);
            for (std::size_t i = 0; i < data.molds.size(); ++i) {
                if (writes[i].fields != 0) {
                    oWriteMold(sheet, c, data.molds[i], writes[i]);
                }
            }
            if (resized != nullptr) {
                oReadResizedMolds(sheet, data, writes, *resized);
            }
        },
        review, fault, source);
    if (fault && formulaFault != nullptr) {
        fault->moldColumns = c;
        *formulaFault = std::move(fault);
    }
    return ok;
}

bool TqDataLoader::qSaveArmSpecs(const TqWorkbookData& data, std::wstring& message,
                                 const std::optional<std::vector<TqArmRowEdit>>& edits, const TqWriteBackReview& review,
                                 std::optional<TqWriteBackFormulaFault>* formulaFault, TqWriteBackSource* source) {
    if (data.workbookPath.empty() || (edits && edits->empty())) {
        return true;
    }
    const std::vector<std::uint32_t> writes = gArmWrites(data, edits);
    std::wstring notes = message;
    std::optional<TqWriteBackFormulaFault> fault;
    TqArmSheetColumns c;
    const bool ok = qWriteBack(
        data.workbookPath, kArmMessages, notes,
        [&](tqxlsx::Sheet& sheet, std::vector<TqMold>* /*resized: an arm save writes no size cells*/) {
            c = gArmSheetColumns(sheet);
            oAddArmHeaders(sheet, c, data, writes);
            for (std::size_t i = 0; i < data.arms.size(); ++i) {
                if (writes[i] != 0) {
                    oWriteArm(sheet, c, data.arms[i], writes[i]);
                }
            }
            oWriteMaxLoads(sheet, c.maxLoadWeight, gMaxLoadArms(data, edits, &notes));
        },
        review, fault, source);
    if (fault && formulaFault != nullptr) {
        fault->armColumns = c;
        *formulaFault = std::move(fault);
    }
    message = std::move(notes);
    return ok;
}
