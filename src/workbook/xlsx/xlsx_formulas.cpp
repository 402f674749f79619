#include "workbook/xlsx/xlsx_formulas.h"

#include <algorithm>

#include "foundation/ascii.h"
#include "workbook/xlsx/xlsx_formula_shift.h"
#include "workbook/xlsx/xlsx_patch_sheet.h"

namespace tqxlsx {

namespace {

std::int32_t gKeyRow(std::int64_t key) { return static_cast<std::int32_t>(key >> 32); }
std::int32_t gKeyColumn(std::int64_t key) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(key & 0xFFFFFFFF));
}
std::string gKeyRef(std::int64_t key) { return gCellRef(gKeyRow(key), gKeyColumn(key)); }

// A stored formula with its texts.
struct TqFormula {
    std::int64_t key = 0;
    XlsxFormulaKind kind = XlsxFormulaKind::Own;
    std::string_view text;
    std::string_view si;
    std::string_view ref;
};

TqFormula gFormula(const XlsxProbeSheet& sheet, const XlsxLoadedFormula& formula) {
    return {formula.key, formula.kind, sheet.gFormulaText(formula), sheet.gFormulaSi(formula),
            sheet.gFormulaRef(formula)};
}

using TqMasters = std::map<std::string_view, std::vector<TqFormula>>;

// The masters of a sheet's shared formulas by shared index; a group whose index more than one
// master carries has no master that every reader agrees on.
TqMasters gSharedMasters(const XlsxProbeSheet& sheet) {
    TqMasters masters;
    for (const XlsxLoadedFormula& formula : sheet.formulas) {
        if (formula.kind == XlsxFormulaKind::SharedMaster) {
            masters[sheet.gFormulaSi(formula)].push_back(gFormula(sheet, formula));
        }
    }
    return masters;
}

using TqMembers = std::map<std::string_view, std::vector<const XlsxLoadedFormula*>>;

// The members of a sheet's shared formulas by shared index, in the sheet's order: a save that
// writes many masters looks at each one's own group, not at every formula of the sheet.
TqMembers gSharedMembers(const XlsxProbeSheet& sheet) {
    TqMembers members;
    for (const XlsxLoadedFormula& formula : sheet.formulas) {
        if (formula.kind == XlsxFormulaKind::SharedMember) {
            members[sheet.gFormulaSi(formula)].push_back(&formula);
        }
    }
    return members;
}

std::string gMemberFormula(const TqFormula& member, const TqMasters& masters) {
    const std::string si(member.si);
    const auto found = masters.find(member.si);
    if (found == masters.end() || found->second.size() != 1) {
        return "{shared " + si + " without one master}";
    }
    const TqFormula& master = found->second.front();
    std::string text;
    if (qSharedMemberFormula(master.text, master.key, member.key, text)) {
        return "=" + text;
    }
    return "{shared " + si + " of " + gKeyRef(master.key) + " moved " +
           std::to_string(gKeyRow(member.key) - gKeyRow(master.key)) + "," +
           std::to_string(gKeyColumn(member.key) - gKeyColumn(master.key)) + "}=" + std::string(master.text);
}

// The first cell of `written` inside the range, in key order.
std::optional<std::int64_t> gFirstWrittenIn(const std::map<std::int64_t, WrittenCell>& written, std::int32_t firstRow,
                                            std::int32_t lastRow, std::int32_t firstColumn, std::int32_t lastColumn) {
    for (auto at = written.lower_bound(gXlsxCellKey(firstRow, firstColumn));
         at != written.end() && gKeyRow(at->first) <= lastRow; ++at) {
        const std::int32_t column = gKeyColumn(at->first);
        if (gKeyRow(at->first) >= firstRow && column >= firstColumn && column <= lastColumn) {
            return at->first;
        }
    }
    return std::nullopt;
}

// Whether two sheets hold the same formulas in the same cells, as the file holds them.
bool qSameFormulas(const XlsxProbeSheet& a, const XlsxProbeSheet& b) {
    if (a.formulas.size() != b.formulas.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.formulas.size(); ++i) {
        const TqFormula x = gFormula(a, a.formulas[i]);
        const TqFormula y = gFormula(b, b.formulas[i]);
        if (x.key != y.key || x.kind != y.kind || x.text != y.text || x.si != y.si || x.ref != y.ref) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<std::pair<std::int64_t, std::string>> gEffectiveFormulas(const XlsxProbeSheet& sheet) {
    std::vector<std::pair<std::int64_t, std::string>> effective;
    if (sheet.formulas.empty()) {
        return effective;
    }
    const TqMasters masters = gSharedMasters(sheet);
    effective.reserve(sheet.formulas.size());
    for (const XlsxLoadedFormula& stored : sheet.formulas) {
        const TqFormula formula = gFormula(sheet, stored);
        const std::string text(formula.text);
        switch (formula.kind) {
            case XlsxFormulaKind::Own:
            case XlsxFormulaKind::SharedMaster: effective.emplace_back(formula.key, "=" + text); break;
            case XlsxFormulaKind::SharedMember: effective.emplace_back(formula.key, gMemberFormula(formula, masters)); break;
            case XlsxFormulaKind::Array:
                effective.emplace_back(formula.key, "{array " + std::string(formula.ref) + "}=" + text);
                break;
            case XlsxFormulaKind::DataTable:
                effective.emplace_back(formula.key, "{data table " + std::string(formula.ref) + "}" + text);
                break;
        }
    }
    return effective;
}

std::optional<XlsxUncarriedFormula> gUncarriedFormula(const Sheet& sheet) {
    const XlsxProbeSheet& loaded = sheet.loaded;
    if (sheet.written.empty()) {
        return std::nullopt;
    }
    // A formula of a cell that is not read may be the master of a written cell's neighbours, or
    // an array formula over a written cell: no write into the sheet can be told sound.
    if (loaded.qFormulasUnread) {
        const std::int64_t key = sheet.written.begin()->first;
        return XlsxUncarriedFormula{gKeyRow(key), gKeyColumn(key),
                                    "lies on a sheet whose cells written with a namespace prefix hold "
                                    "formulas that are not read"};
    }
    if (loaded.formulas.empty()) {
        return std::nullopt;
    }
    std::optional<XlsxUncarriedFormula> first;
    const auto refuse = [&first](std::int64_t key, std::string why) {
        if (!first || gXlsxCellKey(first->row, first->column) > key) {
            first = XlsxUncarriedFormula{gKeyRow(key), gKeyColumn(key), std::move(why)};
        }
    };
    const TqMasters masters = gSharedMasters(loaded);
    std::optional<TqMembers> members;  // found when a written master first asks for its members
    for (const XlsxLoadedFormula& stored : loaded.formulas) {
        const TqFormula formula = gFormula(loaded, stored);
        const std::string ref(formula.ref);
        const bool qWritten = sheet.written.count(formula.key) != 0;
        if (formula.kind == XlsxFormulaKind::Array || formula.kind == XlsxFormulaKind::DataTable) {
            const char* what = formula.kind == XlsxFormulaKind::Array ? "the array formula " : "the data table ";
            std::int32_t r0 = 0, r1 = 0, c0 = 0, c1 = 0;
            if (!qParseRangeRef(ref, r0, r1, c0, c1)) {
                if (qWritten) refuse(formula.key, "holds " + std::string(what) + "of the range \"" + ref + "\"");
                continue;
            }
            // One cell of its own is a formula like any other: writing it only drops it.
            if (formula.kind == XlsxFormulaKind::Array && r0 == r1 && c0 == c1 &&
                gXlsxCellKey(r0, c0) == formula.key) {
                continue;
            }
            if (const auto key = gFirstWrittenIn(sheet.written, r0, r1, c0, c1)) {
                refuse(*key, "lies in " + std::string(what) + ref + " of " + gKeyRef(formula.key));
            }
            continue;
        }
        if (formula.kind != XlsxFormulaKind::SharedMaster || !qWritten) {
            continue;
        }
        const std::string why =
            "holds the master of the shared formula " + ref + " (=" + std::string(formula.text) + ")";
        if (masters.at(formula.si).size() != 1) {
            refuse(formula.key, why + ", whose index " + std::string(formula.si) + " another master carries too");
            continue;
        }
        if (!members) {
            members = gSharedMembers(loaded);
        }
        const auto group = members->find(formula.si);
        if (group == members->end()) {
            continue;
        }
        for (const XlsxLoadedFormula* member : group->second) {
            if (sheet.written.count(member->key) != 0) {
                continue;
            }
            std::string text;
            if (!qSharedMemberFormula(formula.text, formula.key, member->key, text)) {
                refuse(formula.key, why + ", whose text cannot be moved to " + gKeyRef(member->key));
                break;
            }
        }
    }
    return first;
}

std::optional<XlsxChangedFormula> gChangedFormula(const XlsxProbeSheet& before, const XlsxProbeSheet& after,
                                                  const std::map<std::int64_t, WrittenCell>& written) {
    // A sheet whose formulas the package holds exactly as before (one the save did not touch)
    // reads alike without moving any text.
    if (qSameFormulas(before, after)) {
        return std::nullopt;
    }
    const auto was = gEffectiveFormulas(before);
    const auto is = gEffectiveFormulas(after);
    auto a = was.begin();
    auto b = is.begin();
    static const std::string kNone;
    while (a != was.end() || b != is.end()) {
        const std::int64_t key = b == is.end() || (a != was.end() && a->first < b->first) ? a->first : b->first;
        const bool qBefore = a != was.end() && a->first == key;
        const bool qAfter = b != is.end() && b->first == key;
        const std::string& then = qBefore ? a->second : kNone;
        const std::string& now = qAfter ? b->second : kNone;
        if (then != now && written.count(key) == 0) {
            return XlsxChangedFormula{gKeyRow(key), gKeyColumn(key), then, now};
        }
        a += qBefore ? 1 : 0;
        b += qAfter ? 1 : 0;
    }
    return std::nullopt;
}

bool qSheetMayHoldFormulas(const XlsxZipReader& zip, std::int32_t sheetIndex,
                           const std::map<std::string, bool>* parsed) {
    std::vector<XlsxSheetRef> refs;
    std::wstring error;
    if (!qReadXlsxSheetList(zip, refs, error) || sheetIndex < 0 ||
        static_cast<std::size_t>(sheetIndex) >= refs.size()) {
        return true;
    }
    if (parsed != nullptr) {
        const auto told = parsed->find(zarncli::gAsciiLowerText(refs[static_cast<std::size_t>(sheetIndex)].partPath));
        if (told != parsed->end()) {
            return told->second;
        }
    }
    // Every '<' opens markup, so an element "f" is '<', a name whose part after its last ':' is
    // "f", and the end of the name. Text between comments may look alike, which only costs a read.
    bool qInName = false;
    bool qLocalF = false;  // the name read so far ends in a local part "f"
    std::size_t localLength = 0;
    bool qFound = false;
    const bool qScanned = zip.qScanPart(
        refs[static_cast<std::size_t>(sheetIndex)].partPath,
        [&](std::span<const std::uint8_t> piece) {
            for (const std::uint8_t byte : piece) {
                if (byte == '<') {
                    qInName = true;
                    qLocalF = false;
                    localLength = 0;
                } else if (qInName) {
                    if (byte == '>' || byte == '/' || byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n') {
                        if (qLocalF && localLength == 1) {
                            qFound = true;
                            return false;
                        }
                        qInName = false;
                    } else if (byte == ':') {
                        localLength = 0;
                        qLocalF = false;
                    } else {
                        ++localLength;
                        qLocalF = localLength == 1 && byte == 'f';
                    }
                }
            }
            return true;
        },
        error);
    return qFound || !qScanned;
}

}  // namespace tqxlsx
