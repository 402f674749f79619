// The shared strings and the worksheets of a package read as XML streams (see the package
// reader): each event is matched against the one path through the document that the reader
// looks at ("sst"/"si", "worksheet"/"sheetData"/"row"/"c" and the cell's "v", "is" or "f"), and
// the values land in the compact records as they are met. A cell's formula is found under any
// prefix bound to the spreadsheet namespace; rows and cells are not, so that a sheet spelled with
// prefixes reads as no cells, and only whether its cells hold formulas, and how a worksheet
// element so spelled is named, is noted; so is a shared-string table whose root is so spelled,
// which reads as empty.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "foundation/ascii.h"
#include "foundation/utf8.h"
#include "workbook/xlsx/xlsx_number.h"
#include "workbook/xlsx/xlsx_package_reader.h"
#include "workbook/xlsx/xlsx_xml.h"
#include "workbook/xlsx/xlsx_xml_memory.h"
#include "workbook/xlsx/xlsx_xml_stream.h"
#include "workbook/xlsx/xlsx_xml_text.h"

namespace tqxlsx {

namespace {

// Records reserved ahead from a part's counts, at most: the counts are upper bounds that a
// hostile part can set at will, and reserved memory is filled in at once.
constexpr std::uint64_t kReservedRecords = std::uint64_t{1} << 20;

// A part's text as UTF-8 with a zero byte after it, in the XML memory, which takes it back when
// the reading is over.
struct TqPartText {
    char* text = nullptr;
    std::size_t bytes = 0;

    TqPartText() = default;
    TqPartText(const TqPartText&) = delete;
    TqPartText& operator=(const TqPartText&) = delete;
    ~TqPartText() { oXlsxXmlDeallocate(text); }
};

// Reads, counts against the package's read budget, and converts a part to UTF-8.
TqPartRead gReadPartText(const XlsxZipReader& zip, const std::string& partPath, TqPartText& part, TqXmlCounts& counts,
                         std::wstring& error) {
    void* data = nullptr;
    std::size_t size = 0;
    const TqPartRead read = gReadPackageXml(zip, partPath, gXlsxXmlAllocate, data, size, counts, error);
    part.text = static_cast<char*>(data);
    if (read != TqPartRead::Ok) {
        return read;
    }
    part.bytes = size;
    part.text[size] = '\0';
    const std::string_view raw(part.text, size);
    const TqXmlEncoding encoding = gXmlEncoding(raw);
    if (encoding != TqXmlEncoding::Utf8) {
        std::size_t utf8Bytes = 0;
        char* utf8 = gXmlTextAsUtf8(raw, encoding, gXlsxXmlAllocate, utf8Bytes);
        if (utf8 == nullptr) {
            error = L"failed to parse xlsx XML part: " + gWideFromUtf8(partPath);
            return TqPartRead::Failed;
        }
        oXlsxXmlDeallocate(part.text);
        part.text = utf8;
        part.bytes = utf8Bytes;
    }
    return TqPartRead::Ok;
}

// Compared by size first, inline: it runs for every element of a sheet.
bool qNamed(const TqXmlStream& stream, std::string_view name) {
    return stream.name.size() == name.size() && std::memcmp(stream.name.data(), name.data(), name.size()) == 0;
}

// The text of a shared-string item or an inline string as the tree walk of oAppendRunTexts
// gives it: in document order, every "t" outside a phonetic run gives its first text child,
// and a "t" comes before whatever its own children give. The pieces are spans of the part
// (decoded in place), put together once the item ends.
class TqRunTexts {
public:
    void begin(std::size_t itemDepth) {
        active_ = true;
        skipFrom_ = 0;
        pieces_.clear();
        piece_[itemDepth] = kNone;
    }
    bool qActive() const { return active_; }
    void start(const TqXmlStream& s) {
        if (skipFrom_ != 0) {
            return;
        }
        piece_[s.depth] = kNone;
        if (qNamed(s, "rPh") || qNamed(s, "phoneticPr")) {
            skipFrom_ = s.depth;
        } else if (qNamed(s, "t")) {
            piece_[s.depth] = pieces_.size();
            filled_[s.depth] = false;
            pieces_.emplace_back();
        }
    }
    void end(const TqXmlStream& s) {
        if (skipFrom_ == s.depth) {
            skipFrom_ = 0;
        }
    }
    void text(TqXmlStream& s) {
        if (skipFrom_ != 0 || piece_[s.depth] == kNone || filled_[s.depth]) {
            return;
        }
        pieces_[piece_[s.depth]] = gXmlText(s);
        filled_[s.depth] = true;
    }
    // Appends the item's text and ends the item.
    template <class Text>
    void finish(Text& out) {
        active_ = false;
        for (const std::string_view piece : pieces_) {
            out.insert(out.end(), piece.begin(), piece.end());
        }
    }

private:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    bool active_ = false;
    std::size_t skipFrom_ = 0;  // depth of the phonetic run being left out; 0 when none
    std::vector<std::string_view> pieces_;
    std::array<std::size_t, kXlsxMaxXmlDepth + 1> piece_{};
    std::array<bool, kXlsxMaxXmlDepth + 1> filled_{};
};

// strtol in base 10 on the classic rules: white space, a sign, digits; no digits read as 0.
// A value outside 32 bits names no shared string.
std::int64_t gSharedStringIndex(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && zarncli::qAsciiSpace(text[at])) {
        ++at;
    }
    const bool qNegative = at < text.size() && text[at] == '-';
    at += (at < text.size() && (text[at] == '-' || text[at] == '+')) ? 1 : 0;
    std::int64_t value = 0;
    for (; at < text.size() && zarncli::qAsciiDigit(text[at]); ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > 0x7FFFFFFFLL + 1) {
            return -1;
        }
    }
    return qNegative ? -value : value;
}

// The rows and cells of "sheetData" as they arrive. A row without a number of its own takes the
// row of its first cell with a usable reference, so its cells wait until that cell or the row's
// end tells where they go.
class TqSheetReader {
public:
    TqSheetReader(const XlsxZipReader& zip, const std::string& partPath, XlsxProbeSheet& probe)
        : zip_(zip), partPath_(partPath), probe_(probe) {}

    // False, with the message in the probe, for a cell beyond the sheet.
    bool take(TqXmlEvent event, TqXmlStream& s) {
        switch (event) {
            case TqXmlEvent::Start: return start(s);
            case TqXmlEvent::End: return end(s);
            case TqXmlEvent::Text: text(s); return true;
            default: return true;
        }
    }

private:
    struct TqPending {
        std::int32_t column = 0;
        XlsxLoadedCell cell;
        std::size_t formula = kNoFormula;  // in pendingFormulas_
    };
    static constexpr std::size_t kNoFormula = static_cast<std::size_t>(-1);

    // A cell's formula while its cell is read; its texts go to the sheet's block once it is placed.
    struct TqFormula {
        XlsxFormulaKind kind = XlsxFormulaKind::Own;
        std::string text;
        std::string si;
        std::string ref;
    };

    bool start(TqXmlStream& s) {
        if (s.depth <= TqXmlPrefixes::kDepth) {
            prefixes_.oNote(s);
        }
        switch (s.depth) {
            case 1:
                path_[1] = gPathStep(s, TqPath::Read, "worksheet");
                if (!worksheetSeen_ && path_[1] == TqPath::Read) {
                    worksheetSeen_ = inWorksheet_ = true;
                } else if (path_[1] == TqPath::Unread) {
                    probe_.prefixedWorksheet = s.name;
                }
                return true;
            case 2:
                path_[2] = gPathStep(s, path_[1], "sheetData");
                if (inWorksheet_ && !sheetDataSeen_ && path_[2] == TqPath::Read) {
                    sheetDataSeen_ = inSheetData_ = true;
                }
                return true;
            case 3:
                path_[3] = gPathStep(s, path_[2], "row");
                return inSheetData_ && path_[3] == TqPath::Read ? startRow(s) : true;
            case 4:
                path_[4] = gPathStep(s, path_[3], "c");
                return inRow_ && path_[4] == TqPath::Read ? startCell(s) : true;
            case 5:
                if (inCell_ && !vSeen_ && qNamed(s, "v")) {
                    vSeen_ = inV_ = true;
                } else if (inCell_ && !isSeen_ && qNamed(s, "is")) {
                    isSeen_ = true;
                    if (qInline_) {
                        runs_.begin(s.depth);
                    }
                } else if (inCell_ && !fSeen_ && (qNamed(s, "f") || prefixes_.qSpreadsheetElement(s, "f"))) {
                    startFormula(s);
                } else if (path_[4] == TqPath::Unread && prefixes_.qSpreadsheetElement(s, "f")) {
                    probe_.qFormulasUnread = true;
                }
                return true;
            default:
                if (runs_.qActive()) {
                    runs_.start(s);
                }
                return true;
        }
    }

    bool end(TqXmlStream& s) {
        switch (s.depth) {
            case 1: inWorksheet_ = false; return true;
            case 2: inSheetData_ = false; return true;
            case 3: return inRow_ ? endRow() : true;
            case 4:
                if (inCell_) {
                    endCell();
                }
                return true;
            case 5:
                inV_ = false;
                inF_ = false;
                if (runs_.qActive()) {
                    runs_.finish(inlineText_);
                }
                return true;
            default:
                if (runs_.qActive()) {
                    runs_.end(s);
                }
                return true;
        }
    }

    void text(TqXmlStream& s) {
        if (s.depth == 5 && inV_ && !vHasText_) {
            v_ = gXmlText(s);
            vHasText_ = true;
        } else if (s.depth == 5 && inF_) {
            formula_.text += gXmlText(s);
        } else if (s.depth > 5 && runs_.qActive()) {
            runs_.text(s);
        }
    }

    // Where the cells stand: the open elements of depths 1 to 4 that are the spreadsheet's
    // "worksheet", "sheetData", "row" and "c", each spelled plainly (the cells the reader reads)
    // or one of them under a prefix (cells that it leaves unread). The step of the element that
    // starts, inside an element whose step is `parent`.
    enum class TqPath : std::uint8_t { Off, Read, Unread };
    TqPath gPathStep(TqXmlStream& s, TqPath parent, std::string_view name) const {
        if (parent == TqPath::Off) {
            return TqPath::Off;
        }
        if (qNamed(s, name)) {
            return parent;
        }
        return prefixes_.qSpreadsheetElement(s, name) ? TqPath::Unread : TqPath::Off;
    }

    // The kind of formula its "t" names; a type that no writer uses reads as a formula of the
    // cell's own, which is also what a type-less "f" is.
    void startFormula(TqXmlStream& s) {
        fSeen_ = inF_ = true;
        formula_.kind = XlsxFormulaKind::Own;
        formula_.text.clear();
        formula_.si.clear();
        std::string_view value;
        const std::string_view t = qXmlAttribute(s, "t", value) ? value : std::string_view();
        const bool qRef = qXmlAttribute(s, "ref", value);
        formula_.ref = qRef ? value : std::string_view();
        if (t == "shared") {
            formula_.kind = qRef ? XlsxFormulaKind::SharedMaster : XlsxFormulaKind::SharedMember;
            formula_.si = qXmlAttribute(s, "si", value) ? value : std::string_view();
        } else if (t == "array") {
            formula_.kind = XlsxFormulaKind::Array;
        } else if (t == "dataTable") {
            formula_.kind = XlsxFormulaKind::DataTable;
        }
    }

    void placeFormula(std::int32_t row, std::int32_t column, const TqFormula& formula) {
        XlsxLoadedFormula placed;
        placed.key = gXlsxCellKey(row, column);
        placed.kind = formula.kind;
        placed.at = static_cast<std::uint32_t>(probe_.formulaTexts.size());
        placed.textBytes = static_cast<std::uint32_t>(formula.text.size());
        placed.siBytes = static_cast<std::uint32_t>(formula.si.size());
        placed.refBytes = static_cast<std::uint32_t>(formula.ref.size());
        for (const std::string* text : {&formula.text, &formula.si, &formula.ref}) {
            probe_.formulaTexts.insert(probe_.formulaTexts.end(), text->begin(), text->end());
        }
        if (!probe_.formulas.empty() && probe_.formulas.back().key >= placed.key) {
            formulasInOrder_ = false;
        }
        probe_.formulas.push_back(placed);
    }

    void placePending() {
        for (const TqPending& pending : pending_) {
            probe_.oAddLoaded(row_, pending.column, pending.cell);
            if (pending.formula != kNoFormula) {
                placeFormula(row_, pending.column, pendingFormulas_[pending.formula]);
            }
        }
        pending_.clear();
        pendingFormulas_.clear();
    }

public:
    // Puts the formulas in key order, the last read under a key staying, as for the cells.
    void finishFormulas() {
        if (!formulasInOrder_) {
            oKeepLastOfEachKey(probe_.formulas, [](const XlsxLoadedFormula&) { return false; });
        }
    }

private:
    bool beyond(std::string_view what) {
        probe_.error = gOutOfSheetMessage(zip_.gPath(), partPath_, what);
        return false;
    }

    bool startRow(TqXmlStream& s) {
        inRow_ = true;
        rowPlaced_ = false;
        column_ = 0;
        pending_.clear();
        pendingFormulas_.clear();
        std::string_view r;
        if (qXmlAttribute(s, "r", r)) {
            const TqXlsxPlace place = gRowNumberPlace(r, row_);
            if (place == TqXlsxPlace::Beyond) {
                return beyond("row " + std::string(r));
            }
            rowPlaced_ = place == TqXlsxPlace::OnSheet;
        }
        return true;
    }

    bool endRow() {
        inRow_ = false;
        if (!rowPlaced_) {
            if (impliedRow_ >= kXlsxMaxRows) {
                return beyond("row " + std::to_string(static_cast<std::int64_t>(impliedRow_) + 1));
            }
            row_ = impliedRow_;
            placePending();
        }
        impliedRow_ = row_ + 1;
        return true;
    }

    bool startCell(TqXmlStream& s) {
        inCell_ = true;
        vSeen_ = inV_ = vHasText_ = isSeen_ = fSeen_ = inF_ = false;
        v_ = {};
        inlineText_.clear();
        t_ = {};
        qXmlAttribute(s, "t", t_);
        qInline_ = t_ == "inlineStr";
        std::string_view ref;
        if (qXmlAttribute(s, "r", ref)) {
            std::int32_t refRow = 0;
            std::int32_t refColumn = 0;
            const TqXlsxPlace place = gCellRefPlace(ref, refRow, refColumn);
            if (place == TqXlsxPlace::Beyond) {
                return beyond(ref);
            }
            if (place == TqXlsxPlace::OnSheet) {
                column_ = refColumn;
                if (!rowPlaced_) {
                    rowPlaced_ = true;
                    row_ = refRow;
                    placePending();
                }
            }
        }
        if (column_ >= kXlsxMaxColumns) {
            const std::int64_t row = rowPlaced_ ? row_ : impliedRow_;
            return beyond("row " + std::to_string(row + 1) + " column " + std::to_string(column_ + 1));
        }
        return true;
    }

    // The cell as the tree reader reads it from its "t", its "v" and its "is".
    void endCell() {
        inCell_ = false;
        XlsxLoadedCell cell;
        XlsxLoadedKind kind = XlsxLoadedKind::Empty;
        const auto keep = [this, &cell](std::string_view text) {
            cell.textAt = static_cast<std::uint32_t>(probe_.texts.size());
            cell.textBytes = static_cast<std::uint32_t>(text.size());
            probe_.texts.insert(probe_.texts.end(), text.begin(), text.end());
        };
        if (t_ == "b") {
            kind = v_ == "1" || v_ == "true" || v_ == "TRUE" ? XlsxLoadedKind::True : XlsxLoadedKind::False;
        } else if (qInline_) {
            if (!inlineText_.empty()) {
                kind = XlsxLoadedKind::RunText;
                keep(inlineText_);
            }
        } else if (t_ == "s") {
            const std::int64_t index = gSharedStringIndex(v_);
            if (index >= 0 && index < static_cast<std::int64_t>(probe_.sharedStrings->size())) {
                kind = XlsxLoadedKind::Shared;
                cell.textAt = static_cast<std::uint32_t>(index);
            }
        } else if (t_ == "e") {
            // error values are not kept
        } else if (!v_.empty()) {
            kind = t_ != "str" && qTryParseNumberUtf8(v_, cell.number) ? XlsxLoadedKind::Number : XlsxLoadedKind::Text;
            keep(v_);
        }
        cell.kindBits = static_cast<std::uint32_t>(kind);
        if (rowPlaced_) {
            probe_.oAddLoaded(row_, column_, cell);
            if (fSeen_) {
                placeFormula(row_, column_, formula_);
            }
        } else {
            std::size_t formula = kNoFormula;
            if (fSeen_) {
                formula = pendingFormulas_.size();
                pendingFormulas_.push_back(formula_);
            }
            pending_.push_back({column_, cell, formula});
        }
        ++column_;  // below kXlsxMaxColumns, checked when the cell started
    }

    const XlsxZipReader& zip_;
    const std::string& partPath_;
    XlsxProbeSheet& probe_;
    bool worksheetSeen_ = false;
    bool inWorksheet_ = false;
    bool sheetDataSeen_ = false;
    bool inSheetData_ = false;
    bool inRow_ = false;
    bool rowPlaced_ = false;
    std::int32_t row_ = 0;
    std::int32_t impliedRow_ = 0;
    std::int32_t column_ = 0;
    std::vector<TqPending> pending_;
    bool inCell_ = false;
    std::string_view t_;
    bool qInline_ = false;
    bool vSeen_ = false;
    bool inV_ = false;
    bool vHasText_ = false;
    std::string_view v_;
    bool isSeen_ = false;
    bool fSeen_ = false;
    bool inF_ = false;
    TqFormula formula_;
    std::vector<TqFormula> pendingFormulas_;
    bool formulasInOrder_ = true;
    TqRunTexts runs_;
    std::string inlineText_;
    TqXmlPrefixes prefixes_;
    std::array<TqPath, TqXmlPrefixes::kDepth + 1> path_{};
};

}  // namespace

bool qReadXlsxSharedStrings(const XlsxZipReader& zip, XlsxSharedStrings& strings, std::wstring& error,
                            std::vector<XlsxPrefixedPart>* prefixed) {
    strings = {};
    const std::string partPath = "xl/sharedStrings.xml";
    TqPartText part;
    TqXmlCounts counts;
    std::wstring message;
    switch (gReadPartText(zip, partPath, part, counts, message)) {
        case TqPartRead::Ok: break;
        case TqPartRead::Failed: return true;  // a missing or broken table reads as empty
        case TqPartRead::OverBudget: error = message; return false;
    }
    strings.ends.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(counts.strings, kReservedRecords)));
    TqXmlStream s;
    oStartXmlStream(s, part.text, part.bytes);
    TqRunTexts runs;
    bool sstSeen = false;
    bool inSst = false;
    bool qPrefixNoted = false;
    for (TqXmlEvent event = gNextXmlEvent(s); event != TqXmlEvent::Done; event = gNextXmlEvent(s)) {
        if (event == TqXmlEvent::Error) {
            strings = {};
            return true;
        }
        if (event == TqXmlEvent::Start) {
            if (s.depth == 1 && !sstSeen && qNamed(s, "sst")) {
                sstSeen = inSst = true;
            } else if (s.depth == 1 && prefixed != nullptr && !qPrefixNoted && !qNamed(s, "sst") &&
                       TqXmlPrefixes().qSpreadsheetElement(s, "sst")) {
                // The root has nothing around it: its own declarations are all that bind it.
                prefixed->push_back({zip.gStoredName(partPath), std::string(s.name)});
                qPrefixNoted = true;
            } else if (s.depth == 2 && inSst && qNamed(s, "si")) {
                runs.begin(s.depth);
            } else if (s.depth > 2 && runs.qActive()) {
                runs.start(s);
            }
        } else if (event == TqXmlEvent::End) {
            if (s.depth == 1) {
                inSst = false;
            } else if (s.depth == 2 && runs.qActive()) {
                runs.finish(strings.texts);
                strings.ends.push_back(static_cast<std::uint32_t>(strings.texts.size()));
            } else if (runs.qActive()) {
                runs.end(s);
            }
        } else if (event == TqXmlEvent::Text && s.depth > 2 && runs.qActive()) {
            runs.text(s);
        }
    }
    return true;
}

XlsxProbeSheet gXlsxProbeSheetOf(const XlsxZipReader& zip,
                                 const std::shared_ptr<const XlsxSharedStrings>& sharedStrings,
                                 const std::vector<XlsxSheetRef>& sheets, std::int32_t sheetIndex) {
    XlsxProbeSheet probe;
    probe.sharedStrings = sharedStrings != nullptr ? sharedStrings : std::make_shared<const XlsxSharedStrings>();
    if (sheetIndex < 0 || static_cast<std::size_t>(sheetIndex) >= sheets.size()) {
        probe.error = L"sheet index out of range: " + std::to_wstring(sheetIndex);
        return probe;
    }
    const std::string& partPath = sheets[static_cast<std::size_t>(sheetIndex)].partPath;
    TqPartText part;
    TqXmlCounts counts;
    if (gReadPartText(zip, partPath, part, counts, probe.error) != TqPartRead::Ok) {
        return probe;
    }
    probe.cells.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(counts.cells, kReservedRecords)));
    TqXmlStream s;
    oStartXmlStream(s, part.text, part.bytes);
    TqSheetReader reader(zip, partPath, probe);
    for (TqXmlEvent event = gNextXmlEvent(s); event != TqXmlEvent::Done; event = gNextXmlEvent(s)) {
        if (event == TqXmlEvent::Error) {
            probe.error = L"failed to parse xlsx XML part: " + gWideFromUtf8(partPath);
            return probe;
        }
        if (!reader.take(event, s)) {
            return probe;
        }
    }
    probe.oFinishCells();
    reader.finishFormulas();
    probe.qOk = true;
    return probe;
}

}  // namespace tqxlsx
