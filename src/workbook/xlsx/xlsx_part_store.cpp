/*
 * Reads, changes and names the XML parts of one package on behalf of the patching writer and the
 * package reader. A part taken from the zip is counted against limits that all reads of that
 * package share, and is parsed only if it fits. Changed parts are held as text in the patch state
 * and are looked up there before the package is asked, so a later edit builds on an earlier one.
 * The remaining functions pick unused names and turn A1 references and row numbers into 0-based
 * indexes and back.
 */
#include "workbook/xlsx/xlsx_part_store.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "foundation/ascii.h"
#include "foundation/utf8.h"
#include "workbook/xlsx/xlsx_xml.h"
#include "workbook/xlsx/xlsx_xml_memory.h"

namespace tqxlsx {

namespace {

using zarncli::gAsciiLower;

// ASCII folding keeps the length, so a size difference settles the matter before any byte is
// compared.
bool qSameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (gAsciiLower(a[i]) != gAsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

bool qParsePart(std::string_view text, const std::string& partPath, pugi::xml_document& doc, std::wstring& error) {
    if (!qParseXlsxXml(text, doc)) {
        error = L"failed to parse xlsx XML part: " + gWideFromUtf8(partPath);
        return false;
    }
    return true;
}

// Serves both constnesses: the return type follows Book, so a const state yields a pointer to a
// const entry. Every key is compared folded, so "xl/Workbook.xml" finds an entry stored as
// "xl/workbook.xml".
template <class Book>
auto gFindIn(Book& book, std::string_view partPath) -> decltype(&*book.textOverrides.begin()) {
    for (auto& entry : book.textOverrides) {
        if (qSameFolded(entry.first, partPath)) {
            return &entry;
        }
    }
    return nullptr;
}

// What is left of the read budget for a part: nothing more for a part counted before, whose
// own item limit still holds.
TqXmlCountLimits gPartLimits(const XlsxReadBudget& budget, bool qCounted) {
    if (qCounted) {
        return {UINT64_MAX, UINT64_MAX, kXlsxMaxXmlItems, kXlsxMaxXmlItems};
    }
    // The subtractions are unsigned and rely on the totals never passing their maxima; that holds
    // here because a part is charged only after its counts fitted what was left. Cells and strings
    // take the smaller of two limits: with 10 items left in the package, a part may hold 10,
    // however high its own limit is.
    return {budget.maxElements - budget.elements, budget.maxTextBytes - budget.textBytes,
            std::min(kXlsxMaxXmlItems, budget.maxItems - budget.cells),
            std::min(kXlsxMaxXmlItems, budget.maxItems - budget.strings)};
}

// The outcome of counting a part, with its message: items past the part's own limit make it a
// part no parse takes; items past what the package has left are the package's.
TqPartRead gCountOutcome(TqXmlCountResult result, const TqXmlCounts& counts, const std::string& partPath,
                         std::wstring& error) {
    if (result == TqXmlCountResult::Ok) {
        return TqPartRead::Ok;
    }
    // Tells which of the two item limits was hit. Where the package's remainder was the smaller
    // one, counting stopped with counts still within the part's own limit, and the result falls
    // through to OverBudget.
    if (result == TqXmlCountResult::OverItems &&
        (counts.cells > kXlsxMaxXmlItems || counts.strings > kXlsxMaxXmlItems)) {
        error = L"failed to parse xlsx XML part: " + gWideFromUtf8(partPath);
        return TqPartRead::Failed;
    }
    error = L"xlsx package exceeds the read budget at part: " + gWideFromUtf8(partPath);
    return TqPartRead::OverBudget;
}

}  // namespace

// Checks run from cheap to dear: the first bytes, then the declared size or a streaming count,
// then the full read and its count. After a refusal or failure `data` may already hold a block, so
// a caller must look at it on every outcome.
TqPartRead gReadPackageXml(const XlsxZipReader& zip, const std::string& partPath, void* (*allocate)(std::size_t),
                           void*& data, std::size_t& size, TqXmlCounts& counts, std::wstring& error) {
    data = nullptr;
    size = 0;
    XlsxReadBudget& budget = zip.gReadBudget();
    // The budget lists parts by lower-cased path, so reading one part under two spellings charges
    // it once.
    std::string folded = zarncli::gAsciiLowerText(partPath);
    const bool qCounted = budget.parts.count(folded) != 0;
    if (!qCounted) {
        // The first bytes tell the encoding: a part in UTF-8 or Latin-1 is refused on its size
        // alone, one in UTF-16 or UTF-32 is counted as it inflates, before it is held whole.
        std::array<char, 4> start{};
        std::size_t got = 0;
        std::uint64_t declared = 0;
        if (!zip.qReadStart(partPath, start, got, declared, error)) {
            return TqPartRead::Failed;
        }
        // Only the bytes actually got are passed on, as a part may be shorter than four bytes.
        const TqXmlEncoding encoding = gXmlEncoding({start.data(), got});
        if (encoding == TqXmlEncoding::Utf8 || encoding == TqXmlEncoding::Latin1) {
            // Compared with the remainder instead of adding to the total, since a huge declared
            // size could wrap the sum.
            if (declared > budget.maxTextBytes - budget.textBytes) {
                error = L"xlsx package exceeds the read budget at part: " + gWideFromUtf8(partPath);
                return TqPartRead::OverBudget;
            }
        } else {
            TqXmlPieceCounter counter;
            counter.encoding = encoding;
            counter.limits = gPartLimits(budget, false);
            if (!zip.qScanPart(
                    partPath,
                    [&counter](std::span<const std::uint8_t> piece) { return qCountXmlPiece(counter, piece); },
                    error)) {
                return TqPartRead::Failed;
            }
            // The verdict comes from the finished counter, not from the scan's return value, which
            // stands for a failure to read the part.
            const TqPartRead outcome = gCountOutcome(gFinishXmlCount(counter), counter.counts, partPath, error);
            if (outcome != TqPartRead::Ok) {
                return outcome;
            }
        }
    }
    if (!zip.readInto(partPath, allocate, data, size, error)) {
        return TqPartRead::Failed;
    }
    // A part counted before is counted again all the same: the caller wants its counts, and its
    // own item limit is still enforced through gPartLimits.
    const TqPartRead outcome =
        gCountOutcome(gCountXmlText({static_cast<const char*>(data), size}, gPartLimits(budget, qCounted), counts),
                      counts, partPath, error);
    // Only an accepted part is charged. A refused one leaves the totals as they were, so other
    // parts can still use what remains.
    if (outcome == TqPartRead::Ok && !qCounted) {
        budget.elements += counts.elements;
        budget.textBytes += counts.textBytes;
        budget.cells += counts.cells;
        budget.strings += counts.strings;
        budget.parts.emplace(std::move(folded), counts);
    }
    return outcome;
}

TqPartRead gChargeUnreadPart(const XlsxZipReader& zip, const std::string& partPath, const TqXmlCounts& counts,
                             std::wstring& error) {
    XlsxReadBudget& budget = zip.gReadBudget();
    std::string folded = zarncli::gAsciiLowerText(partPath);
    if (budget.parts.count(folded) != 0) {
        return TqPartRead::Ok;
    }
    // The counting stops at the first limit it passes, and counts only grow: a read passes a
    // limit exactly when the whole part's counts pass it. The refusal of a part in UTF-8 or
    // Latin-1 on its declared size is this test too, since such a part's text is at least as
    // long as its bytes. The part's own item limit held where it was read.
    const TqXmlCountLimits limits = gPartLimits(budget, false);
    // Reaching a limit exactly is allowed; only passing it refuses. The test comes before any
    // addition, which keeps the totals within their maxima for the subtractions in gPartLimits.
    if (counts.elements > limits.elements || counts.textBytes > limits.textBytes || counts.cells > limits.cells ||
        counts.strings > limits.strings) {
        error = L"xlsx package exceeds the read budget at part: " + gWideFromUtf8(partPath);
        return TqPartRead::OverBudget;
    }
    budget.elements += counts.elements;
    budget.textBytes += counts.textBytes;
    budget.cells += counts.cells;
    budget.strings += counts.strings;
    budget.parts.emplace(std::move(folded), counts);
    return TqPartRead::Ok;
}

bool qLoadPackagePart(const XlsxZipReader& zip, const std::string& partPath, pugi::xml_document& doc,
                      std::wstring& error, bool* formulaElement) {
    // Parts are parsed where they were inflated: a worksheet of tens of megabytes is not copied.
    oUseXlsxXmlMemory();
    void* data = nullptr;
    std::size_t size = 0;
    TqXmlCounts counts;
    // The block comes from pugixml's own allocation function because the document is to take it
    // over, and pugixml frees an owned buffer with the matching deallocation function.
    if (gReadPackageXml(zip, partPath, pugi::get_memory_allocation_function(), data, size, counts, error) !=
        TqPartRead::Ok) {
        // The read can fail after the block was taken, and no document owns it yet, so it is
        // released here.
        if (data != nullptr) {
            pugi::get_memory_deallocation_function()(data);
        }
        return false;
    }
    // From this call on the block belongs to the parse, and it is not freed here even when parsing
    // fails.
    if (!qParseXlsxXmlOwned(data, size, doc, formulaElement)) {
        error = L"failed to parse xlsx XML part: " + gWideFromUtf8(partPath);
        return false;
    }
    return true;
}

bool qLoadXmlPart(XlsxPatchState& book, const std::string& partPath, pugi::xml_document& doc) {
    // Changed text is parsed without touching the read budget, which concerns only what comes out
    // of the package.
    if (const XlsxTextOverride* changed = gFindTextOverride(book, partPath)) {
        return qParsePart(changed->second, partPath, doc, book.error);
    }
    return qLoadPackagePart(book.zip, partPath, doc, book.error);
}

XlsxTextOverride* gFindTextOverride(XlsxPatchState& book, std::string_view partPath) { return gFindIn(book, partPath); }

const XlsxTextOverride* gFindTextOverride(const XlsxPatchState& book, std::string_view partPath) {
    return gFindIn(book, partPath);
}

void oPutTextOverride(XlsxPatchState& book, const std::string& partPath, std::string text) {
    // Assigning to the entry found, instead of inserting, keeps two spellings of one path from
    // becoming two parts.
    if (XlsxTextOverride* existing = gFindTextOverride(book, partPath)) {
        existing->second = std::move(text);
        return;
    }
    book.textOverrides.emplace(partPath, std::move(text));
}

bool oPutXmlPart(XlsxPatchState& book, const std::string& partPath, const pugi::xml_document& doc) {
    // The text is complete before anything is stored, so a failure leaves the earlier override in
    // place.
    std::optional<std::string> text = gXmlPartText(doc);
    if (!text) {
        book.error = L"failed to write xlsx part: " + gWideFromUtf8(partPath);
        return false;
    }
    oPutTextOverride(book, partPath, std::move(*text));
    return true;
}

// New parts exist only as overrides until a save, so the package alone could not answer. Parts
// listed in `omittedParts` are not looked at here.
bool qHasPart(const XlsxPatchState& book, std::string_view partPath) {
    if (gFindTextOverride(book, partPath) != nullptr) {
        return true;
    }
    for (const auto& entry : book.binaryOverrides) {
        if (qSameFolded(entry.first, partPath)) {
            return true;
        }
    }
    return book.zip.qHasPath(std::string(partPath));
}

// With sheet1 and sheet3 taken, the result is sheet2. The name is not reserved: until a part is
// stored under it, a second call returns the same one.
std::string gNewPartPath(const XlsxPatchState& book, std::string_view prefix, std::string_view suffix) {
    for (int n = 1; n <= 99999; ++n) {
        std::string candidate = std::string(prefix) + std::to_string(n) + std::string(suffix);
        if (!qHasPart(book, candidate)) {
            return candidate;
        }
    }
    return {};
}

std::string gNewRelationshipId(const pugi::xml_document& relationships) {
    // Digits beyond what any package holds stop counting instead of overflowing.
    constexpr long long kLargestCounted = 999999999999LL;
    long long largest = 0;
    for (pugi::xml_node rel : relationships.child("Relationships").children("Relationship")) {
        const char* id = rel.attribute("Id").as_string();
        // An entry without an "Id" reads as an empty string and is skipped here, as is an id in
        // another scheme.
        if (std::strlen(id) < 3 || std::strncmp(id, "rId", 3) != 0) {
            continue;
        }
        long long value = 0;
        // "rId3", "rId10" and "rId7x" count as 3, 10 and 7, giving "rId11". The bound is tested
        // before each digit, so `value` ends with at most thirteen digits, well inside its type,
        // and is then cut back to the bound.
        for (const char* p = id + 3; zarncli::qAsciiDigit(*p) && value <= kLargestCounted; ++p) {
            value = value * 10 + (*p - '0');
        }
        largest = std::max(largest, std::min(value, kLargestCounted));
    }
    return "rId" + std::to_string(largest + 1);
}

bool qAddContentTypeOverride(XlsxPatchState& book, const std::string& partName, const std::string& contentType) {
    const std::string typesPath = "[Content_Types].xml";
    pugi::xml_document doc;
    if (!qLoadXmlPart(book, typesPath, doc)) {
        return false;
    }
    pugi::xml_node types = doc.child("Types");
    bool qRegistered = false;
    for (pugi::xml_node entry : types.children("Override")) {
        const pugi::xml_attribute name = entry.attribute("PartName");
        // A part name already registered keeps the content type it has, even if `contentType`
        // differs.
        if (name && qSameFolded(name.as_string(), partName)) {
            qRegistered = true;
            break;
        }
    }
    if (!qRegistered) {
        pugi::xml_node entry = types.append_child("Override");
        entry.append_attribute("PartName") = partName.c_str();
        entry.append_attribute("ContentType") = contentType.c_str();
    }
    return oPutXmlPart(book, typesPath, doc);
}

// "5" gives row 4, "0x1F" is 31 and gives row 30, and "12abc" stops at the letter and gives row
// 11. `row` is written only for OnSheet, which qNormaliseRows relies on for its default.
TqXlsxPlace gRowNumberPlace(std::string_view r, std::int32_t& row) {
    // pugixml's integer reading, clamped to 32 bits the way it clamps.
    std::size_t at = 0;
    while (at < r.size() && (r[at] == ' ' || r[at] == '\t' || r[at] == '\r' || r[at] == '\n')) {
        ++at;
    }
    const bool qNegative = at < r.size() && r[at] == '-';
    at += (at < r.size() && (r[at] == '-' || r[at] == '+')) ? 1 : 0;
    const bool qHex = at + 1 < r.size() && r[at] == '0' && (r[at + 1] | ' ') == 'x';
    at += qHex ? 2 : 0;
    std::uint64_t value = 0;
    bool qOverflow = false;
    for (; at < r.size(); ++at) {
        const char c = r[at];
        int digit = -1;
        if (zarncli::qAsciiDigit(c)) {
            digit = c - '0';
        } else if (qHex && (c | ' ') >= 'a' && (c | ' ') <= 'f') {
            digit = (c | ' ') - 'a' + 10;
        }
        if (digit < 0) {
            break;
        }
        value = value * (qHex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        // The flag latches once the value passes 32 bits, so it stays set even if further digits
        // wrap the 64-bit value.
        qOverflow = qOverflow || value > 0x7FFFFFFFULL;
    }
    if (qNegative || value == 0) {
        return TqXlsxPlace::None;
    }
    if (qOverflow || value > static_cast<std::uint64_t>(kXlsxMaxRows)) {
        return TqXlsxPlace::Beyond;
    }
    row = static_cast<std::int32_t>(value) - 1;
    return TqXlsxPlace::OnSheet;
}

// "BC12" gives 2 * 26 + 3 = 55 and 12, so column 54 and row 11. "XFD1" reaches exactly 16384 and
// is on the sheet, while "XFE1" is beyond. "$A$1" has no leading letter and gives None.
TqXlsxPlace gCellRefPlace(std::string_view ref, std::int32_t& row, std::int32_t& column) {
    // Counting stops once past the sheet, so that no number outgrows its type.
    std::size_t at = 0;
    std::int32_t col = 0;
    for (; at < ref.size() && zarncli::qAsciiAlpha(ref[at]); ++at) {
        // Subtracting 64 makes A count as 1. Once past the limit the value is frozen, so it is at
        // most 16384 * 26 + 26.
        col = col > kXlsxMaxColumns ? col : col * 26 + (zarncli::gAsciiUpper(ref[at]) - 64);
    }
    const std::size_t letters = at;
    std::int32_t r = 0;
    for (; at < ref.size() && zarncli::qAsciiDigit(ref[at]); ++at) {
        r = r > kXlsxMaxRows ? r : r * 10 + (ref[at] - '0');
    }
    // Tested before the limits, so a long run of letters without digits is None and not Beyond.
    if (letters == 0 || at == letters || r == 0) {
        return TqXlsxPlace::None;
    }
    if (col > kXlsxMaxColumns || r > kXlsxMaxRows) {
        return TqXlsxPlace::Beyond;
    }
    row = r - 1;
    column = col - 1;
    return TqXlsxPlace::OnSheet;
}

bool qParseCellRef(std::string_view ref, std::int32_t& row, std::int32_t& column) {
    return gCellRefPlace(ref, row, column) == TqXlsxPlace::OnSheet;
}

std::wstring gOutOfSheetMessage(const std::wstring& path, const std::string& partPath, std::string_view what) {
    return L"xlsx cell out of range: " + gWideFromUtf8(partPath) + L"!" + gWideFromUtf8(what.substr(0, 40)) + L" in " +
           path;
}

std::string gColumnLetters(std::int32_t column) {
    std::string letters;
    if (column < 0) {
        return letters;
    }
    std::int64_t c = column;
    std::int64_t previous = 0;
    do {
        const std::int64_t q = c / 26;
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 26 * q)));
        previous = c;
        // The next position counts from A again, with no zero digit, hence the minus one. For 701:
        // 701 - 26 * 26 = 25 gives Z, then 26 - 1 = 25 gives Z again, so "ZZ"; 702 gives "AAA".
        c = q - 1;
    } while (previous >= 26);
    return letters;
}

std::string gCellRef(std::int32_t row, std::int32_t column) {
    // The row is widened before the one is added, so the largest 32-bit row cannot overflow.
    return gColumnLetters(column) + std::to_string(static_cast<std::int64_t>(row) + 1);
}

std::string gAbsoluteCellRef(std::int32_t row, std::int32_t column) {
    return "$" + gColumnLetters(column) + "$" + std::to_string(static_cast<std::int64_t>(row) + 1);
}

// A single cell is written as "B2", not "B2:B2". The corners are used as given, so the caller
// passes them in ascending order.
std::string gRangeRef(std::int32_t firstRow, std::int32_t lastRow, std::int32_t firstColumn, std::int32_t lastColumn) {
    if (firstRow == lastRow && firstColumn == lastColumn) {
        return gCellRef(firstRow, firstColumn);
    }
    return gCellRef(firstRow, firstColumn) + ":" + gCellRef(lastRow, lastColumn);
}

}  // namespace tqxlsx
