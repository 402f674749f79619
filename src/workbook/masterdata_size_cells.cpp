#include "workbook/masterdata_size_cells.h"

#include <algorithm>
#include <vector>

#include "workbook/masterdata_workbook_support.h"
#include "workbook/xlsx/xlsx_number.h"

int giMoldLengthIndex(TqMoldColumnKey key) {
    for (std::size_t k = 0; k < kMoldLengthKeys.size(); ++k) {
        if (kMoldLengthKeys[k].column == key) return static_cast<int>(k);
    }
    return -1;
}

TqMoldLengthCells gMoldLengthCells(const TqMold& mold, const TqMoldSheetColumns& c) {
    TqMoldLengthCells cells;
    if (qNativeRoundMold(mold)) {
        // Its two size values are a diameter and a height: the Width cell of a sheet without a
        // height column holds the diameter too, the size text the height.
        cells.qRoundCase = c.length >= 0 && c.width >= 0 && c.height >= 0;
        const std::int64_t diameter = std::max(mold.footprintXUm, mold.footprintZUm);
        cells.micrometres = {diameter, diameter, mold.heightUm};
        return cells;
    }
    const std::vector<std::int64_t>& sizes = mold.statedDimensionsUm;
    cells.micrometres = {sizes.empty() ? mold.footprintXUm : sizes[0], sizes.size() >= 2 ? sizes[1] : mold.footprintZUm,
                         sizes.size() >= 3 ? sizes[2] : mold.heightUm};
    return cells;
}

int giWrittenLength(const TqMoldSheetColumns& c, const TqMoldLengthCells& cells, std::int32_t column) {
    if (column < 0) return -1;
    if (const TqMoldColumnKey owner = gSizeColumnOwner(c, column); owner != nullptr) return giMoldLengthIndex(owner);
    int first = -1;
    for (std::size_t k = 0; k < kMoldLengthKeys.size(); ++k) {
        if (c.*kMoldLengthKeys[k].column != column) continue;
        if (first < 0) {
            first = static_cast<int>(k);
        } else if (cells.micrometres[k] != cells.micrometres[static_cast<std::size_t>(first)]) {
            return -1;
        }
    }
    return first;
}

bool qUnsizedMold(const TqMold& mold) { return mold.statedDimensionsUm.size() < 2; }

bool qWritesRoundMarkOnly(const TqMold& mold, std::uint32_t fields) {
    constexpr std::uint32_t kSizes = gEditBit(TqMoldEditField::FootprintX) | gEditBit(TqMoldEditField::FootprintZ) |
                                     gEditBit(TqMoldEditField::Height);
    return qUnsizedMold(mold) && (fields & gEditBit(TqMoldEditField::CircleFootprint)) != 0 && (fields & kSizes) == 0;
}

std::uint32_t gKeptLengths(const TqMold& before, const TqMold& after, const TqMoldSheetColumns& c) {
    const bool qSizesKept = after.statedDimensionsUm == before.statedDimensionsUm &&
                            after.footprintXUm == before.footprintXUm && after.footprintZUm == before.footprintZUm &&
                            after.heightUm == before.heightUm;
    if (qUnsizedMold(after) && qSizesKept) {
        std::uint32_t all = 0;
        for (const TqMoldLengthKey& key : kMoldLengthKeys) all |= gEditBit(key.field);
        return all;
    }
    const TqMoldLengthCells was = gMoldLengthCells(before, c);
    const TqMoldLengthCells now = gMoldLengthCells(after, c);
    std::uint32_t kept = 0;
    for (std::size_t k = 0; k < kMoldLengthKeys.size(); ++k) {
        // A Width cell may turn into an empty text, or back, as the mold enters or leaves the round case.
        const bool qSameForm =
            kMoldLengthKeys[k].column != &TqMoldSheetColumns::width || was.qRoundCase == now.qRoundCase;
        if (was.micrometres[k] == now.micrometres[k] && qSameForm) kept |= gEditBit(kMoldLengthKeys[k].field);
    }
    return kept;
}

bool qSizeTextHeld(const TqMoldSheetColumns& c) {
    if (c.size >= 0) return qOwnsSizeColumn(c, &TqMoldSheetColumns::size);
    return c.length < 0 || c.width < 0 || c.height < 0;
}

namespace {

// The size values that the mold's size text writes: a diameter and a height for a round mold that
// no asset describes, else up to three.
std::vector<std::int64_t> gWrittenSizeValues(const TqMold& mold) {
    if (qNativeRoundMold(mold)) return {std::max(mold.footprintXUm, mold.footprintZUm), mold.heightUm};
    const std::vector<std::int64_t>& sizes = mold.statedDimensionsUm;
    return {sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(sizes.size(), 3))};
}

}  // namespace

bool qLengthCellsHoldSizes(const TqMoldSheetColumns& c) {
    return std::all_of(kMoldLengthKeys.begin(), kMoldLengthKeys.end(), [&](const TqMoldLengthKey& key) {
        const std::int32_t column = c.*key.column;
        return qOwnsSizeColumn(c, key.column) && column != c.size && column != c.name;
    });
}

namespace {

// Whether a typed text that gives `typedValues` size values is a note of a mold of `sizes` values.
bool qSizeNote(const TqMoldSheetColumns& c, std::wstring_view typed, std::size_t typedValues, std::size_t sizes,
               const std::array<double, 3>& lengthsCm, bool qRoundShapeCell) {
    return !typed.empty() && typedValues != sizes && qLengthCellsHoldSizes(c) &&
           qSizesFromLengthCells(typedValues, qRoundShapeCell || qRoundSizeText(typed), lengthsCm);
}

// Whether the load reads the sizes of a box from the first three numbers of `typed` alone, so
// that numbers after them ("120x80x60 (lid 2)") stay as typed when the sizes change in place. A
// round mold's text reads its height from its last number, and a text of two numbers its height
// from the second.
bool qLaterNumbersKept(std::wstring_view typed, const std::vector<std::int64_t>& values, const TqMold& mold) {
    return values.size() == 3 && !mold.qCircleFootprint && !qRoundSizeText(typed);
}

// The typed text with the sizes in place, and whether they all found their place in it; `found`
// is the number of size values the load read from it.
bool qSizesPutInPlace(std::wstring& text, const std::vector<std::int64_t>& values, const TqMold& mold,
                      std::size_t& found) {
    found = 0;
    if (text.empty()) return false;
    const bool qLaterKept = qLaterNumbersKept(text, values, mold);
    found = gReplacedSizeValues(text, values, qLaterKept);
    return found == values.size() || (qLaterKept && found > values.size());
}

// A typed text with the sizes in place (`qInPlace`) given the diameter mark the mold's size text
// has; the mold's size text otherwise.
std::wstring gMarkedSizeText(const std::wstring& inPlace, bool qInPlace, const TqMold& mold) {
    if (!qInPlace) return gMoldSizeText(mold);
    if (qNativeRoundMold(mold)) return gRoundMarkedSizeText(inPlace, true);
    return mold.qCircleFootprint ? inPlace : gRoundMarkedSizeText(inPlace, false);
}

}  // namespace

bool qSizeNoteText(const TqMoldSheetColumns& c, std::wstring_view typed, const std::array<double, 3>& lengthsCm,
                   bool qRoundShapeCell, const TqMold& mold) {
    return qSizeNote(c, typed, gSizeValuesUm(typed).size(), gWrittenSizeValues(mold).size(), lengthsCm,
                     qRoundShapeCell);
}

std::wstring gWrittenSizeNote(const TqMoldSheetColumns& c, const std::wstring& note, const TqMold& mold) {
    // A round mold keeps a mark it has; where no FootprintShape cell can carry the flag, the note does.
    const bool qMarked = mold.qCircleFootprint && (qRoundSizeText(note) || c.footprintShape < 0);
    return gRoundMarkedSizeText(note, qMarked);
}

std::wstring gWrittenSizeText(std::wstring_view typed, const TqMold& mold) {
    const std::vector<std::int64_t> values = gWrittenSizeValues(mold);
    std::wstring text(typed);
    std::size_t found = 0;
    const bool qInPlace = qSizesPutInPlace(text, values, mold, found);
    return gMarkedSizeText(text, qInPlace, mold);
}

std::wstring gWrittenSizeCell(const TqMoldSheetColumns& c, const std::wstring& typed,
                              const std::array<double, 3>& lengthsCm, bool qRoundShapeCell, const TqMold& mold,
                              bool& qNote) {
    const std::vector<std::int64_t> values = gWrittenSizeValues(mold);
    std::wstring text(typed);
    std::size_t typedValues = 0;
    const bool qInPlace = qSizesPutInPlace(text, values, mold, typedValues);
    qNote = qSizeNote(c, typed, typedValues, values.size(), lengthsCm, qRoundShapeCell);
    if (qNote) return gWrittenSizeNote(c, typed, mold);
    return gMarkedSizeText(text, qInPlace, mold);
}

bool qSizeColumnNamed(const TqMoldSheetColumns& c) { return c.size >= 0 && c.size == c.name; }

bool qNameColumnKeepsSizes(const TqMoldSheetColumns& c, const TqMold& before, const TqMold& after) {
    if (!qSizeColumnNamed(c)) return false;
    const bool qFlagHeld = after.qCircleFootprint == before.qCircleFootprint ||
                           (c.footprintShape >= 0 && !qRoundSizeText(before.sizeText));
    const bool qSizesKept = after.statedDimensionsUm == before.statedDimensionsUm &&
                            after.footprintXUm == before.footprintXUm && after.footprintZUm == before.footprintZUm &&
                            after.heightUm == before.heightUm;
    if (!qFlagHeld) return false;
    if (qSizesKept) return true;
    if (!qLengthCellsHoldSizes(c)) return false;
    // The cells as written, a round mold's Width cell taken as empty as it may be.
    const TqMoldLengthCells cells = gMoldLengthCells(after, c);
    std::array<double, 3> lengthsCm{};
    for (std::size_t k = 0; k < lengthsCm.size(); ++k) {
        const bool qEmptyWidth = cells.qRoundCase && kMoldLengthKeys[k].column == &TqMoldSheetColumns::width;
        lengthsCm[k] = qEmptyWidth ? 0 : gSavedCentimetres(cells.micrometres[k]);
    }
    return qSizesFromLengthCells(gSizeValuesUm(after.sizeText).size(), after.qCircleFootprint, lengthsCm);
}

double gSavedCentimetres(std::int64_t micrometres) {
    const double centimetres = gCentimetres(micrometres);
    double saved = centimetres;
    tqxlsx::qSavedNumber(centimetres, saved);
    return saved;
}

TqSizeCellsRead gSizeCellsRead(const TqMold& mold, const TqMoldSheetColumns& c) {
    const TqMoldLengthCells cells = gMoldLengthCells(mold, c);
    TqSizeCellsRead read;
    if (qSizeColumnNamed(c)) {
        read.sizeText = mold.sizeText;
    } else if (qSizeTextHeld(c)) {
        // A typed text gets the same numbers in place, which read as these.
        read.sizeText = gMoldSizeText(mold);
    } else if (const int owner = giMoldLengthIndex(gSizeColumnOwner(c, c.size)); c.size >= 0 && owner >= 0) {
        read.sizeText = tqxlsx::gNumberText(gSavedCentimetres(cells.micrometres[static_cast<std::size_t>(owner)]));
    }
    double textNumber = 0;
    if (!tqxlsx::qTryParseNumber(read.sizeText, textNumber)) textNumber = 0;
    for (std::size_t k = 0; k < kMoldLengthKeys.size(); ++k) {
        const std::int32_t column = c.*kMoldLengthKeys[k].column;
        if (column < 0) continue;
        const TqMoldColumnKey owner = gSizeColumnOwner(c, column);
        const int length = owner == nullptr ? static_cast<int>(k) : giMoldLengthIndex(owner);
        read.lengthsCm[k] =
            length < 0 ? textNumber : gSavedCentimetres(cells.micrometres[static_cast<std::size_t>(length)]);
    }
    TqMold reading = mold;
    reading.sizeText = read.sizeText;
    reading.footprintXUm = reading.footprintZUm = reading.heightUm = 0;
    qReadMoldSize(reading, read.lengthsCm, mold.qCircleFootprint);
    read.qLengthsRead =
        qSizesFromLengthCells(gSizeValuesUm(read.sizeText).size(), reading.qCircleFootprint, read.lengthsCm);
    read.sizeText = reading.sizeText;
    read.footprintXUm = reading.footprintXUm;
    read.footprintZUm = reading.footprintZUm;
    read.heightUm = reading.heightUm;
    return read;
}
