#include "workbook/xlsx/xlsx_formula_shift.h"

#include <array>

#include "foundation/ascii.h"
#include "workbook/xlsx/xlsx_part_store.h"

namespace tqxlsx {

namespace {

// Bytes of a name, a reference or a number: what runs until an operator, a bracket, a quote or
// white space. Bytes of UTF-8 sequences count, since names and unquoted sheet names may hold any
// letter.
bool qNameByte(char c) {
    return zarncli::qAsciiAlnum(c) || c == '_' || c == '.' || c == '$' || c == '\\' || c == '?' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool qOperatorByte(char c) {
    constexpr std::string_view kOperators = "+-*/^&=<>%@,;(){}: \t\r\n";
    return kOperators.find(c) != std::string_view::npos;
}

// The error values a formula may name, as Excel spells them (compared ignoring ASCII case).
constexpr std::array<std::string_view, 15> kErrorValues = {
    "#NULL!", "#DIV/0!", "#VALUE!", "#REF!",     "#NAME?",    "#NUM!",   "#N/A",  "#GETTING_DATA",
    "#SPILL!", "#CALC!", "#FIELD!", "#BLOCKED!", "#CONNECT!", "#BUSY!", "#UNKNOWN!"};

std::size_t gErrorValueLength(std::string_view rest) {
    for (const std::string_view error : kErrorValues) {
        if (rest.size() >= error.size()) {
            bool same = true;
            for (std::size_t i = 0; i < error.size() && same; ++i) {
                same = zarncli::gAsciiUpper(rest[i]) == error[i];
            }
            if (same) {
                return error.size();
            }
        }
    }
    return 0;
}

// One part of a reference: a column (letters) or a row (digits), with its "$" anchor.
struct TqRefPart {
    bool qAnchored = false;
    std::string_view text;  // the letters or digits as written
    std::int32_t index = 0;  // 0-based
};

// Reads "$"? and the letters of a column (at most three, base 26) or the digits of a row (at
// most seven) from `text` at `at`; the part must lie on the sheet.
bool qReadPart(std::string_view text, std::size_t& at, bool qColumn, TqRefPart& part) {
    std::size_t i = at;
    part.qAnchored = i < text.size() && text[i] == '$';
    i += part.qAnchored ? 1 : 0;
    const std::size_t first = i;
    const std::size_t longest = qColumn ? 3 : 7;
    std::int64_t value = 0;
    while (i < text.size() && (qColumn ? zarncli::qAsciiAlpha(text[i]) : zarncli::qAsciiDigit(text[i])) &&
           i - first <= longest) {
        value = qColumn ? value * 26 + (zarncli::gAsciiUpper(text[i]) - 'A' + 1) : value * 10 + (text[i] - '0');
        ++i;
    }
    if (i == first || i - first > longest || value < 1 || value > (qColumn ? kXlsxMaxColumns : kXlsxMaxRows)) {
        return false;
    }
    part.text = text.substr(first, i - first);
    part.index = static_cast<std::int32_t>(value - 1);
    at = i;
    return true;
}

// Whole-token readers: the token is exactly a cell reference, or a column or a row one.
bool qCellToken(std::string_view token, TqRefPart& column, TqRefPart& row) {
    std::size_t at = 0;
    return qReadPart(token, at, true, column) && qReadPart(token, at, false, row) && at == token.size();
}
bool qPartToken(std::string_view token, bool qColumn, TqRefPart& part) {
    std::size_t at = 0;
    return qReadPart(token, at, qColumn, part) && at == token.size();
}

// Appends a part moved by `by` unless anchored; false when it leaves the sheet. Column letters
// come in upper case, as a spreadsheet program writes every reference.
bool qAppendPart(const TqRefPart& part, std::int32_t by, bool qColumn, std::string& out) {
    out += part.qAnchored ? "$" : "";
    std::int64_t index = part.index;
    if (!part.qAnchored) {
        index += by;
        if (index < 0 || index >= (qColumn ? kXlsxMaxColumns : kXlsxMaxRows)) {
            return false;
        }
    }
    if (!qColumn) {
        out += index == part.index ? std::string(part.text) : std::to_string(index + 1);
    } else if (index == part.index) {
        for (const char c : part.text) out += zarncli::gAsciiUpper(c);
    } else {
        out += gColumnLetters(static_cast<std::int32_t>(index));
    }
    return true;
}

// A number as a formula writes it: digits, an optional fraction, an optional exponent. The
// name-byte run from `start` to `end` holds it, except that an exponent's sign ends that run: its
// digits are then read on from `formula` and `end` moves past them.
bool qNumberToken(std::string_view formula, std::size_t start, std::size_t& end) {
    std::size_t i = start;
    while (i < end && zarncli::qAsciiDigit(formula[i])) ++i;
    if (i < end && formula[i] == '.') {
        ++i;
        while (i < end && zarncli::qAsciiDigit(formula[i])) ++i;
    }
    if (i == start || (i == start + 1 && formula[start] == '.')) {
        return false;
    }
    if (i < end && (formula[i] == 'E' || formula[i] == 'e')) {
        ++i;
        if (i == end && i < formula.size() && (formula[i] == '+' || formula[i] == '-')) {
            ++i;
            end = i;
            while (end < formula.size() && zarncli::qAsciiDigit(formula[end])) ++end;
            return end > i && (end == formula.size() || !qNameByte(formula[end]));
        }
        const std::size_t digits = i;
        while (i < end && zarncli::qAsciiDigit(formula[i])) ++i;
        return i == end && i > digits;
    }
    return i == end;
}

// The formula as a run of tokens, each copied or moved into `out`.
class TqFormulaShifter {
public:
    TqFormulaShifter(std::string_view formula, std::int32_t rows, std::int32_t columns, std::string& out)
        : f_(formula), rows_(rows), columns_(columns), out_(out) {}

    bool qRun() {
        out_.clear();
        while (at_ < f_.size()) {
            const char c = f_[at_];
            bool ok = true;
            if (c == '"') {
                ok = qCopyQuoted('"');
            } else if (c == '\'') {
                ok = qCopyQuoted('\'') && at_ < f_.size() && f_[at_] == '!';
                if (ok) out_ += f_[at_++];
            } else if (c == '#') {
                ok = qCopyHash();
            } else if (qNameByte(c)) {
                ok = qToken();
            } else if (qOperatorByte(c)) {
                out_ += c;
                ++at_;
                afterReference_ = false;
            } else {
                ok = false;  // brackets (external workbooks, tables) and anything no formula holds
            }
            if (!ok) {
                return false;
            }
        }
        return true;
    }

private:
    // A string literal or a quoted sheet name, its doubled quotes inside, copied whole.
    bool qCopyQuoted(char quote) {
        std::size_t i = at_ + 1;
        while (i < f_.size()) {
            if (f_[i] == quote) {
                if (i + 1 < f_.size() && f_[i + 1] == quote) {
                    i += 2;
                    continue;
                }
                out_.append(f_.substr(at_, i + 1 - at_));
                at_ = i + 1;
                afterReference_ = false;
                return true;
            }
            ++i;
        }
        return false;
    }

    // An error value, or the spill mark right after a reference (A1#).
    bool qCopyHash() {
        if (afterReference_) {
            out_ += '#';
            ++at_;
            afterReference_ = false;
            return true;
        }
        const std::size_t length = gErrorValueLength(f_.substr(at_));
        if (length == 0) {
            return false;
        }
        out_.append(f_.substr(at_, length));
        at_ += length;
        return true;
    }

    std::size_t gRunEnd(std::size_t from) const {
        std::size_t i = from;
        while (i < f_.size() && qNameByte(f_[i])) ++i;
        return i;
    }

    void oCopy(std::size_t end) {
        out_.append(f_.substr(at_, end - at_));
        at_ = end;
    }

    bool qToken() {
        std::size_t end = gRunEnd(at_);
        const std::string_view token = f_.substr(at_, end - at_);
        const char next = end < f_.size() ? f_[end] : '\0';
        afterReference_ = false;
        if (next == '(' || next == '!') {
            oCopy(end + (next == '!' ? 1 : 0));  // a function, or the sheet of a reference
            return true;
        }
        // The two sheets of a 3-D reference (Sheet1:Sheet3!A1), which are no cell range.
        if (next == ':') {
            const std::size_t second = gRunEnd(end + 1);
            if (second > end + 1 && second < f_.size() && f_[second] == '!') {
                oCopy(second + 1);
                return true;
            }
        }
        TqRefPart column;
        TqRefPart row;
        if (qCellToken(token, column, row)) {
            at_ = end;
            afterReference_ = true;
            return qAppendPart(column, columns_, true, out_) && qAppendPart(row, rows_, false, out_);
        }
        if (next == ':') {
            const std::size_t second = gRunEnd(end + 1);
            const std::string_view other = f_.substr(end + 1, second - end - 1);
            const char after = second < f_.size() ? f_[second] : '\0';
            for (const bool qColumn : {true, false}) {  // A:C, then 2:5
                TqRefPart first;
                TqRefPart last;
                if (after != '(' && qPartToken(token, qColumn, first) && qPartToken(other, qColumn, last)) {
                    at_ = second;
                    afterReference_ = true;
                    const std::int32_t by = qColumn ? columns_ : rows_;
                    if (!qAppendPart(first, by, qColumn, out_)) return false;
                    out_ += ':';
                    return qAppendPart(last, by, qColumn, out_);
                }
            }
        }
        if (zarncli::qAsciiDigit(token[0]) || token[0] == '.') {
            if (!qNumberToken(f_, at_, end)) {
                return false;
            }
            oCopy(end);
            return true;
        }
        if (token.find('$') != std::string_view::npos) {
            return false;  // anchored like a reference, yet none: not read with certainty
        }
        oCopy(end);  // a defined name, TRUE or FALSE
        return true;
    }

    std::string_view f_;
    std::int32_t rows_;
    std::int32_t columns_;
    std::string& out_;
    std::size_t at_ = 0;
    bool afterReference_ = false;
};

}  // namespace

bool qShiftFormula(std::string_view formula, std::int32_t rows, std::int32_t columns, std::string& shifted) {
    return TqFormulaShifter(formula, rows, columns, shifted).qRun();
}

bool qSharedMemberFormula(std::string_view masterText, std::int64_t masterKey, std::int64_t memberKey,
                          std::string& text) {
    const auto row = [](std::int64_t key) { return static_cast<std::int32_t>(key >> 32); };
    const auto column = [](std::int64_t key) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(key & 0xFFFFFFFF));
    };
    return qShiftFormula(masterText, row(memberKey) - row(masterKey), column(memberKey) - column(masterKey), text);
}

}  // namespace tqxlsx
