// What a masterdata write-back or a settings save answers as saved is what the next load reads:
// generated edits of every member of a mold, an arm and a settings document (sizes of 0 and below
// a micrometre, negative values, fractions, exponents, huge values, decimal texts, values of the
// wrong kind, workbooks that lack columns), each saved and loaded again through the handlers.
// A refused save leaves the file byte for byte as it was; a saved one loads with every sent member
// as sent or as the answer's warning says, every other member of every record of both sheets as
// before (texts holding carriage returns in workbooks that openpyxl wrote among them), and no row
// dropped. A valid edit of any member is saved and read back as sent.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "foundation/utf8.h"
#include "service/files/file_handlers.h"
#include "service/files/masterdata_answers.h"
#include "service/files/setting_handlers.h"
#include "support/masterdata_workbooks.h"
#include "support/params_request.h"
#include "support/setting_files.h"
#include "support/temp_folder.h"
#include "support/xlsx_packages.h"
#include "support/xlsx_patch_fixture.h"
#include "workbook/xlsx/xlsx_book.h"

namespace save_read_back_test {
namespace {

using nlohmann::json;

// ---------------------------------------------------------------- values

// The micrometres of a decimal millimetre text, half away from zero; none for any other text.
std::optional<std::int64_t> gTextUm(std::string text) {
    if (text.size() >= 2 && text.front() == '"') text = text.substr(1, text.size() - 2);
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::size_t at = 0;
    const bool qNegative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    __int128 digits = 0;
    int decimals = -1;
    bool qDigit = false;
    for (; at < text.size(); ++at) {
        if (text[at] == '.' && decimals < 0) {
            decimals = 0;
        } else if (text[at] >= '0' && text[at] <= '9' && digits < (__int128{1} << 100)) {
            digits = digits * 10 + (text[at] - '0');
            qDigit = true;
            if (decimals >= 0) ++decimals;
        } else {
            return std::nullopt;
        }
    }
    if (!qDigit || decimals > 12) return std::nullopt;
    __int128 scale = 1;
    for (int k = 0; k < std::max(decimals, 0); ++k) scale *= 10;
    const __int128 um = (digits * 1000 * 2 + scale) / (scale * 2);
    if (um > (__int128{1} << 62)) return std::nullopt;
    return static_cast<std::int64_t>(qNegative ? -um : um);
}

// A member value as the answers write it, made comparable: lengths in micrometres, arrays of
// them, numbers as doubles, everything else as it is.
json gComparable(const json& value, bool qLength) {
    if (qLength && value.is_array()) {
        json lengths = json::array();
        for (const json& item : value) lengths.push_back(gComparable(item, true));
        return lengths;
    }
    if (qLength && (value.is_number() || value.is_string())) {
        const std::optional<std::int64_t> um = gTextUm(value.is_string() ? value.get<std::string>() : value.dump());
        return um ? json(*um) : json("not a length");
    }
    if (value.is_number()) return value.get<double>();
    return value;
}

// One sent member: its key, the raw JSON text sent, and whether it is a length.
struct TqSentMember {
    std::string key;
    std::string raw;
    bool qLength = false;
};

std::string gObjectText(const std::vector<TqSentMember>& members) {
    std::string text = "{";
    for (std::size_t i = 0; i < members.size(); ++i) {
        text += (i > 0 ? "," : "") + json(members[i].key).dump() + ":" + members[i].raw;
    }
    return text + "}";
}

class TqDraw {
public:
    explicit TqDraw(std::uint32_t seed) : random_(seed) {}
    int gInt(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool qChance(int percent) { return gInt(1, 100) <= percent; }
    template <class T>
    const T& gPick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(gInt(0, static_cast<int>(items.size()) - 1))];
    }

    // A millimetre length: mostly one the workbook holds, as a number or a decimal text, else
    // each kind of value that it does not.
    std::string gLength() {
        const int um = gInt(1, 5'000'000);
        std::string text = std::to_string(um / 1000);
        const int decimals = gInt(0, 4);
        if (decimals > 0) {
            std::string fraction = std::to_string(1000 + um % 1000).substr(1) + std::to_string(gInt(0, 9));
            text += "." + fraction.substr(0, static_cast<std::size_t>(decimals));
        }
        if (qChance(70)) return qChance(70) ? text : "\"" + text + "\"";
        return gPick<std::string>({"0", "0.0004", "\"0.0004\"", "-5", "\"-1.5\"", "1e3", "\"1e3\"", "\"abc\"", "null",
                                   "\"1000000000000\"", "999999999999.999", "\" 12.5 \"", "12.00000000000001"});
    }
    std::string gWeight() {
        if (qChance(60)) return std::to_string(gInt(0, 900)) + "." + std::to_string(gInt(0, 99));
        return gPick<std::string>({"0", "-2", "-0.0", "0.30000000000000004", "12.345678901234567", "1e2",
                                   "1.7976931348623157e308", "\"heavy\"", "7"});
    }
    std::string gCount() {
        if (qChance(50)) return std::to_string(gInt(0, 9));
        return gPick<std::string>({"-3", "2.5", "1e1", "4.0", "4294967296", "\"2\"", "-2.5"});
    }
    std::string gTruth() { return gPick<std::string>({"true", "false", "true", "false", "1"}); }
    std::string gRisers() {
        if (qChance(25)) return gPick<std::string>({"[]", "[300,0,470]", "[-1]", "[\"0.0004\"]", "[null]"});
        std::string list = "[";
        for (int k = gInt(1, 3); k > 0; --k) list += gLength() + (k > 1 ? "," : "");
        return list + "]";
    }

private:
    std::mt19937 random_;
};

// ---------------------------------------------------------------- warnings

// The warnings of an answer that name a member of an edit, as (edit index, member) -> what.
std::multimap<std::pair<int, std::string>, std::string> gMemberWarnings(const json& warnings) {
    static const std::regex kMember(R"(^edits\[(\d+)\]\.([A-Za-z]+)(\[\d+\])? (.*)\.$)");
    std::multimap<std::pair<int, std::string>, std::string> named;
    for (const json& warning : warnings) {
        std::smatch match;
        const std::string text = warning.get<std::string>();
        if (std::regex_match(text, match, kMember)) named.insert({{std::stoi(match[1]), match[2]}, match[4]});
    }
    return named;
}

// What a warning "was written as <value>" says the next load reads, comparable.
std::optional<json> gWrittenAs(const std::string& what, bool qLength) {
    const std::string prefix = "was written as ";
    if (what == "was written as an empty cell, which reads as 0") return json(0.0);
    if (what.rfind(prefix, 0) != 0) return std::nullopt;
    const std::string value = what.substr(prefix.size());
    if (value == "true" || value == "false") return json(value == "true");
    return gComparable(json::parse(value), qLength);
}

// ---------------------------------------------------------------- the oracle

// The members of a record that an edit of it may send, with whether each is a length.
const std::vector<std::pair<std::string, bool>> kMoldMembers = {
    {"footprintXMm", true}, {"footprintZMm", true}, {"heightMm", true},         {"qCircleFootprint", false},
    {"weightKg", false},    {"moldCount", false},   {"geometryAssetId", false}, {"geometrySourceKind", false}};
const std::vector<std::pair<std::string, bool>> kArmMembers = {
    {"maxLoadWeightKg", false},         {"rotationEnvelopeDiameterMm", true}, {"straightSpiderDiameterMm", true},
    {"centerDeadHeightMm", true},       {"offsetArmVertDiameterMm", true},    {"offsetArmSpiderDiameterMm", true},
    {"offsetArmSpiderYOffsetMm", true}, {"offsetArmHorzDiameterMm", true},    {"offsetArmRiserHeightsMm", true}};

// One edit as generated: its record's key in the snapshot and its members.
struct TqEdit {
    std::string record;  // "row" or "row|armType" of the record it edits, empty for an unknown row
    std::vector<TqSentMember> members;
};

std::string gRecordKey(const json& record) {
    const std::string row = std::to_string(record["rowExcel"].get<int>());
    return record.contains("armType") ? row + "|" + record["armType"].get<std::string>() : row;
}

// Every member of a record, comparable: lengths are the members whose key ends in "Mm".
json gComparableRecord(const json& record) {
    json comparable = json::object();
    for (const auto& [key, value] : record.items()) comparable[key] = gComparable(value, key.ends_with("Mm"));
    return comparable;
}

// Checks the records of the load after a save against the records before it and the edits:
// every member of every record, each sent one as sent or as its warning says, every other as
// before; the size text of a mold whose sizes the save wrote is the save's to compose.
void oCheckReadBack(const json& before, const json& after, const std::vector<TqEdit>& edits, const json& warnings,
                    const std::vector<std::pair<std::string, bool>>& members, const std::string& context) {
    ASSERT_EQ(after.size(), before.size()) << context;
    std::map<std::string, json> expectedOf;  // record key -> its members as the load should read them
    std::map<std::string, const json*> beforeOf;
    for (std::size_t k = 0; k < before.size(); ++k) {
        ASSERT_EQ(gRecordKey(after[k]), gRecordKey(before[k])) << context;
        expectedOf[gRecordKey(before[k])] = gComparableRecord(before[k]);
        beforeOf[gRecordKey(before[k])] = &before[k];
    }
    std::set<std::string> resized;  // molds whose size cells the save wrote
    const auto named = gMemberWarnings(warnings);
    static const std::regex kShared(R"(^was written for row (\d+), whose (Straight|OffsetArm) arm reads it too: .*)");
    std::vector<std::pair<std::string, std::string>> sharedLoads;  // (arm that reads it too, arm written)
    for (std::size_t i = 0; i < edits.size(); ++i) {
        if (edits[i].record.empty()) continue;
        json& expected = expectedOf[edits[i].record];
        // Sent members as sent; a footprint sent for a round mold that no asset describes gives
        // both sides of its one diameter.
        std::optional<json> side;
        for (const TqSentMember& member : edits[i].members) {
            const json sent = gComparable(json::parse(member.raw), member.qLength);
            if (expected.contains(member.key)) expected[member.key] = sent;
            if (member.key == "footprintXMm" || (member.key == "footprintZMm" && !side)) side = sent;
            const bool qSizes = member.key == "footprintXMm" || member.key == "footprintZMm" ||
                                member.key == "heightMm" || member.key == "qCircleFootprint";
            if (qSizes) resized.insert(edits[i].record);
            // An arm's spider diameter is the one of its own type.
            const bool qOwnSpider = expected.contains("spiderDiameterMm") && expected.contains(member.key) &&
                                    (member.key == "straightSpiderDiameterMm" || member.key == "offsetArmSpiderDiameterMm");
            if (qOwnSpider) expected["spiderDiameterMm"] = sent;
        }
        const std::size_t k = static_cast<std::size_t>(
            std::find_if(after.begin(), after.end(), [&](const json& r) { return gRecordKey(r) == edits[i].record; }) -
            after.begin());
        if (side && after[k].value("qCircleFootprint", false) && !after[k].contains("geometryAssetId")) {
            expected["footprintXMm"] = expected["footprintZMm"] = *side;
        }
        // A member that a warning names reads what the warning says; one not written reads as
        // before; a load that the row's one cell holds is read by the row's other arm too.
        for (const auto& [key, qLength] : members) {
            const auto [first, last] = named.equal_range({static_cast<int>(i), key});
            for (auto it = first; it != last; ++it) {
                std::smatch shared;
                if (it->second.rfind("was not written", 0) == 0) {
                    const json& was = *beforeOf[edits[i].record];
                    if (was.contains(key)) expected[key] = gComparable(was[key], qLength);
                } else if (const std::optional<json> value = gWrittenAs(it->second, qLength)) {
                    expected[key] = *value;
                } else if (std::regex_match(it->second, shared, kShared)) {
                    sharedLoads.push_back({shared[1].str() + "|" + shared[2].str(), edits[i].record});
                } else {
                    ADD_FAILURE() << context << "\nan unknown warning: " << it->second;
                }
            }
        }
    }
    for (const auto& [reader, written] : sharedLoads) {
        expectedOf[reader]["maxLoadWeightKg"] = expectedOf[written]["maxLoadWeightKg"];
    }
    for (std::size_t k = 0; k < after.size(); ++k) {
        json expected = expectedOf[gRecordKey(after[k])];
        json got = gComparableRecord(after[k]);
        if (resized.count(gRecordKey(after[k])) != 0) {
            expected.erase("sizeText");
            got.erase("sizeText");
        }
        EXPECT_EQ(got, expected) << context << "\nrecord " << gRecordKey(after[k]) << "\nwarnings " << warnings;
    }
}

// ---------------------------------------------------------------- masterdata workbooks

using TqCell = std::variant<std::monostate, std::wstring, double>;

// How a random workbook is made: by the engine's own writer, or by openpyxl with texts that
// hold carriage returns (which openpyxl writes as "&#13;") in names, models and an
// OtherFeatures column; with columns drawn, or with every optional column and every mold sized.
struct TqWorkbookForm {
    bool qOpenpyxl = false;
    bool qAllColumns = false;
    int sizes = 0;  // with every column: where the sizes are (as drawn otherwise)
};

json gCellJson(const TqCell& cell) {
    if (const auto* text = std::get_if<std::wstring>(&cell); text != nullptr && !text->empty()) {
        return gUtf8FromWide(*text);
    }
    if (const auto* number = std::get_if<double>(&cell)) return *number;
    return nullptr;
}

// A workbook of random columns and rows: the product sheet with or without MoldCount, Weight,
// FootprintShape, and its sizes in Length / Width / Height, a Size text, both, or Length and
// Height alone; the equipment sheet with every column or the Straight ones (and some of the
// OffsetArm ones), one row of each arm type and one of both.
void oWriteRandomWorkbook(TqDraw& draw, const std::filesystem::path& path, TqWorkbookForm form = {}) {
    std::vector<std::wstring> products = {L"Seq", L"Name"};
    for (const wchar_t* optional : {L"MoldCount", L"Weight", L"FootprintShape"}) {
        if (form.qAllColumns || draw.qChance(60)) products.push_back(optional);
    }
    const int sizes = form.qAllColumns ? form.sizes : draw.gInt(0, 3);  // 0: L W H, 1: Size, 2: both, 3: L and H
    if (sizes != 0 && sizes != 3) products.push_back(L"Size");
    if (sizes != 1) {
        products.push_back(L"Length");
        if (sizes != 3) products.push_back(L"Width");
        products.push_back(L"Height");
    }
    if (form.qOpenpyxl) products.push_back(L"OtherFeatures");
    const auto has = [&](const wchar_t* header) {
        return std::find(products.begin(), products.end(), header) != products.end();
    };
    std::vector<std::vector<TqCell>> rows = {std::vector<TqCell>(products.begin(), products.end())};
    for (int seq = 1; seq <= 4; ++seq) {
        const bool qRound = seq == 2 && (has(L"FootprintShape") || has(L"Size"));
        const bool qSizeless = seq == 4 && !form.qAllColumns && draw.qChance(30);
        const double length = draw.gInt(50, 3000) / 10.0;
        const double width = qRound ? length : draw.gInt(50, 3000) / 10.0;
        const double height = draw.gInt(50, 3000) / 10.0;
        std::vector<TqCell> row;
        for (const std::wstring& header : products) {
            const auto cm = [](double value) {
                std::wstring text = std::to_wstring(value);
                while (text.back() == L'0') text.pop_back();
                if (text.back() == L'.') text.pop_back();
                return text;
            };
            if (header == L"Seq") row.emplace_back(double(seq));
            if (header == L"Name") {
                row.emplace_back(L"M" + std::to_wstring(seq) + (!form.qOpenpyxl ? L"" : seq % 2 == 1 ? L"\r\nx" : L"\ry"));
            }
            if (header == L"OtherFeatures") row.emplace_back(seq % 2 == 1 ? L"line one\r\nline two" : L"a\rb");
            if (header == L"MoldCount") row.emplace_back(double(draw.gInt(0, 5)));
            if (header == L"Weight") row.emplace_back(draw.gInt(10, 900) / 10.0);
            if (header == L"FootprintShape") row.emplace_back(qRound ? std::wstring(L"圆") : std::wstring());
            if (header == L"Size") {
                row.emplace_back(qSizeless ? std::wstring()
                                 : qRound && !has(L"FootprintShape")
                                     ? L"\u00D8" + cm(length) + L"*" + cm(height)
                                     : cm(length) + L"*" + cm(width) + L"*" + cm(height));
            }
            if (header == L"Length") row.emplace_back(qSizeless ? TqCell{} : TqCell{length});
            if (header == L"Width") row.emplace_back(qSizeless ? TqCell{} : TqCell{width});
            if (header == L"Height") row.emplace_back(qSizeless ? TqCell{} : TqCell{height});
        }
        rows.push_back(row);
    }
    std::vector<std::wstring> equipment = {L"Model", L"StraightEnvelopeDiaMm", L"StraightSpiderDiaMm",
                                           L"StraightDeadHeightMm"};
    const bool qFull = form.qAllColumns || draw.qChance(50);
    if (qFull || draw.qChance(60)) {
        for (const wchar_t* header : {L"OffsetArmVertDiaMm", L"OffsetArmSpiderDiaMm", L"OffsetArmRiserHeightMm"}) {
            equipment.push_back(header);
        }
    }
    if (qFull) {
        for (const wchar_t* header : {L"OffsetArmSpiderYMm", L"OffsetArmHorzDiaMm"}) equipment.push_back(header);
    }
    equipment.push_back(L"MaxLoadWeightKg");
    const bool qOffset = equipment.size() > 5;
    std::vector<std::vector<TqCell>> arms = {std::vector<TqCell>(equipment.begin(), equipment.end())};
    for (int kind = 0; kind < (qOffset ? 3 : 1); ++kind) {  // Straight, OffsetArm, both
        std::vector<TqCell> row;
        for (const std::wstring& header : equipment) {
            const bool qStraightColumn = header.rfind(L"Straight", 0) == 0;
            const bool qOffsetColumn = header.rfind(L"OffsetArm", 0) == 0;
            if (header == L"Model") {
                row.emplace_back(L"A" + std::to_wstring(kind) + (form.qOpenpyxl ? L"\r\nB" : L""));
            } else if (header == L"MaxLoadWeightKg") {
                row.emplace_back(draw.gInt(100, 900) * 1.0);
            } else if (header == L"OffsetArmRiserHeightMm") {
                row.emplace_back(kind > 0 ? std::wstring(L"300,450.5") : std::wstring());
            } else if ((qStraightColumn && kind != 1) || (qOffsetColumn && kind != 0)) {
                row.emplace_back(draw.gInt(1000, 40000) / 10.0);
            } else {
                row.emplace_back(TqCell{});
            }
        }
        arms.push_back(row);
    }
    if (form.qOpenpyxl) {
        json sheets = json::array();
        for (const auto& [name, sheetRows] : {std::pair{"Products", rows}, std::pair{"Equipment", arms}}) {
            json cells = json::array();
            for (const std::vector<TqCell>& row : sheetRows) {
                json line = json::array();
                for (const TqCell& cell : row) line.push_back(gCellJson(cell));
                cells.push_back(line);
            }
            sheets.push_back({{"name", name}, {"rows", cells}});
        }
        ASSERT_TRUE(zarntest::qWriteMasterdataWorkbook({{"sheets", sheets}}, path));
        return;
    }
    struct TqRelease {
        void operator()(tqxlsx::Book* book) const noexcept { book->release(); }
    };
    const std::unique_ptr<tqxlsx::Book, TqRelease> book(tqxlsx::xlCreateXMLBook());
    for (const auto& [name, sheetRows] : {std::pair{L"Products", rows}, std::pair{L"Equipment", arms}}) {
        tqxlsx::Sheet* sheet = book->addSheet(name);
        for (std::size_t r = 0; r < sheetRows.size(); ++r) {
            for (std::size_t c = 0; c < sheetRows[r].size(); ++c) {
                const auto row = static_cast<std::int32_t>(r);
                const auto column = static_cast<std::int32_t>(c);
                if (const auto* text = std::get_if<std::wstring>(&sheetRows[r][c]); text != nullptr && !text->empty()) {
                    sheet->writeStr(row, column, *text);
                } else if (const auto* number = std::get_if<double>(&sheetRows[r][c])) {
                    sheet->writeNum(row, column, *number);
                }
            }
        }
    }
    ASSERT_TRUE(book->save(path.wstring().c_str())) << gUtf8FromWide(book->error);
}

// Turns every column of both sheets into one shared formula down its rows, as spreadsheet programs
// store a filled-down formula: each cell keeps its value as the formula's cached result (a text
// as a string result), the first row's cell holds the text, the others refer to it. The texts are
// drawn from `random` (not the session's draw, so that the workbooks and edits stay what they
// were); some cannot be moved to the other rows (a reference in brackets, or one that would leave
// the sheet), so that an edit of their first row is refused.
void oShareColumnFormulas(std::mt19937& random, const std::filesystem::path& path) {
    const std::vector<std::string> texts = {"A{r}*0+1.5", "SUM($A$1:A{r})", "'Other Sheet'!B{r}&\"x\"",
                                            "$B{r}+B$1", "LOG10(A{r})", "[1]Rates!A{r}", "A1048575"};
    zarntest::TqXlsxParts parts;
    for (const std::string& name : zarntest::gPackageEntryNames(path)) parts[name] = zarntest::gPackagePart(path, name);
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}) {
        pugi::xml_document sheet;
        ASSERT_TRUE(sheet.load_string(parts[part].c_str())) << part;
        std::map<std::int32_t, std::vector<pugi::xml_node>> columns;
        for (pugi::xml_node row : sheet.child("worksheet").child("sheetData").children("row")) {
            for (pugi::xml_node cell : row.children("c")) {
                std::int32_t r = 0;
                std::int32_t c = 0;
                if (tqxlsx::qParseCellRef(cell.attribute("r").as_string(), r, c) && r > 0) columns[c].push_back(cell);
            }
        }
        int si = 0;
        for (const auto& [column, cells] : columns) {
            const std::string first = cells.front().attribute("r").as_string();
            const std::string range = first + ":" + cells.back().attribute("r").as_string();
            std::string text = texts[std::uniform_int_distribution<std::size_t>(0, texts.size() - 1)(random)];
            text.replace(text.find("{r}") == std::string::npos ? text.size() : text.find("{r}"),
                         text.find("{r}") == std::string::npos ? 0 : 3, first.substr(1));
            for (pugi::xml_node cell : cells) {
                const std::string type = cell.attribute("t").as_string();
                const std::string value =
                    type == "inlineStr" ? cell.child("is").child("t").text().get() : cell.child("v").text().get();
                cell.remove_children();
                cell.remove_attribute("t");
                if (type == "inlineStr") cell.append_attribute("t") = "str";
                pugi::xml_node f = cell.append_child("f");
                f.append_attribute("t") = "shared";
                if (cell == cells.front()) {
                    f.append_attribute("ref") = range.c_str();
                    f.text().set(text.c_str());
                }
                f.append_attribute("si") = si;
                cell.append_child("v").text().set(value.c_str());
            }
            ++si;
        }
        std::ostringstream out;
        sheet.save(out, "", pugi::format_raw);
        parts[part] = out.str();
    }
    zarntest::oWriteFileBytes(path, zarntest::gXlsxPackageBytes(parts));
}

// The formulas of both sheets as openpyxl reads them (a shared one's cells as their master's text
// moved to them), "sheet!cell" to text.
std::map<std::string, std::string> gOpenpyxlFormulas(const std::filesystem::path& path) {
    std::map<std::string, std::string> formulas;
    const json check = zarntest::gXlsxCheck(path);
    for (const json& sheet : check.value("sheets", json::array())) {
        for (const auto& [ref, text] : sheet["formulas"].items()) {
            formulas[sheet["name"].get<std::string>() + "!" + ref] = text.get<std::string>();
        }
    }
    return formulas;
}

// After a save of `edits` into a workbook of shared formulas, every cell holds its formula as
// openpyxl read it before, but the cells of the edited rows of the edited sheet, which the save
// may have written; no cell gains a formula.
void oCheckFormulasKept(const std::map<std::string, std::string>& before, const std::filesystem::path& path,
                        const std::vector<TqEdit>& edits, bool qArms, const std::string& context) {
    std::set<std::string> rows;
    for (const TqEdit& edit : edits) rows.insert(edit.record.substr(0, edit.record.find('|')));
    const std::string sheet = qArms ? "Equipment!" : "Products!";
    const std::map<std::string, std::string> after = gOpenpyxlFormulas(path);
    for (const auto& [cell, text] : after) {
        EXPECT_EQ(before.count(cell) == 0 ? std::string("no formula") : before.at(cell), text) << cell << "\n" << context;
    }
    for (const auto& [cell, text] : before) {
        if (after.count(cell) != 0) continue;
        const std::size_t digits = cell.find_first_of("0123456789");
        EXPECT_TRUE(cell.rfind(sheet, 0) == 0 && rows.count(cell.substr(digits)) != 0)
            << cell << " lost " << text << "\n" << context;
    }
}

using THandler = std::string (*)(std::string_view, const TqServeJsonReader&, const std::string&,
                                 const TqServeJsonValue&, zarncli::TqServeMasterdataState&);

json gCall(THandler handler, const std::string& params, zarncli::TqServeMasterdataState& state) {
    const zarntest::TqParamsRequest request(R"({"params":)" + params + "}");
    return json::parse(handler(request.frame, request.reader, "1", request.params, state));
}

// Edits of one save: one or two records, each with a few of its members drawn.
std::vector<TqEdit> gDrawEdits(TqDraw& draw, const json& records, bool qArms) {
    std::vector<TqEdit> edits;
    std::vector<std::size_t> order(records.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::shuffle(order.begin(), order.end(), std::mt19937(static_cast<std::uint32_t>(draw.gInt(0, 1 << 30))));
    for (int e = draw.gInt(1, 2); e > 0 && !order.empty(); --e) {
        const json& record = records[order.back()];
        order.pop_back();
        TqEdit edit;
        edit.record = gRecordKey(record);
        const auto add = [&](const std::string& key, const std::string& raw, bool qLength) {
            edit.members.push_back({key, raw, qLength});
        };
        if (!qArms) {
            for (const char* key : {"footprintXMm", "footprintZMm", "heightMm"}) {
                if (draw.qChance(35)) add(key, draw.gLength(), true);
            }
            if (draw.qChance(25)) add("qCircleFootprint", draw.gTruth(), false);
            if (draw.qChance(35)) add("weightKg", draw.gWeight(), false);
            if (draw.qChance(35)) add("moldCount", draw.gCount(), false);
            if (draw.qChance(8)) {  // a native mold stays native; fewer than all four is refused
                const int fields = draw.qChance(50) ? 4 : draw.gInt(1, 3);
                const char* identity[] = {"geometrySourceKind", "shapeDefinitionId", "geometryAssetId",
                                          "geometryAssetRevision"};
                for (int f = 0; f < fields; ++f) add(identity[f], "\"\"", false);
            }
        } else {
            const bool qOffset = record["armType"] == "OffsetArm";
            const std::vector<std::string> own =
                qOffset ? std::vector<std::string>{"offsetArmVertDiameterMm", "offsetArmSpiderDiameterMm",
                                                   "offsetArmSpiderYOffsetMm", "offsetArmHorzDiameterMm"}
                        : std::vector<std::string>{"rotationEnvelopeDiameterMm", "straightSpiderDiameterMm",
                                                   "centerDeadHeightMm"};
            for (const std::string& key : own) {
                if (draw.qChance(35)) add(key, draw.gLength(), true);
            }
            if (draw.qChance(10))
                add(qOffset ? "centerDeadHeightMm" : "offsetArmSpiderDiameterMm", draw.gLength(), true);
            if (draw.qChance(qOffset ? 35 : 8)) add("offsetArmRiserHeightsMm", draw.gRisers(), true);
            if (draw.qChance(40)) add("maxLoadWeightKg", draw.gWeight(), false);
        }
        if (draw.qChance(10)) add("unknownMember", "[1,{}]", false);
        edits.push_back(edit);
    }
    if (draw.qChance(5)) edits.push_back({"", {}});  // a row the snapshot lacks
    return edits;
}

std::string gEditsText(const std::vector<TqEdit>& edits, bool qArms) {
    std::string text = "[";
    for (std::size_t i = 0; i < edits.size(); ++i) {
        std::vector<TqSentMember> members;
        const std::string row = edits[i].record.empty() ? "99" : edits[i].record.substr(0, edits[i].record.find('|'));
        members.push_back({"rowExcel", row, false});
        if (qArms) {
            const std::string type = edits[i].record.empty() ? "Straight" : edits[i].record.substr(row.size() + 1);
            members.push_back({"armType", json(type).dump(), false});
        }
        members.insert(members.end(), edits[i].members.begin(), edits[i].members.end());
        text += (i > 0 ? "," : "") + gObjectText(members);
    }
    return text + "]";
}

// Saves into random workbooks, each followed by a load of the file in a fresh state; the last
// four workbooks are openpyxl's. In two of them, one of each writer, every column is a shared
// formula, whose cells the saves must leave holding their formulas.
void oCheckMasterdataSaves(TqDraw& draw, int& saved, int& refused) {
    zarntest::TqScratchFolder folder("save-read-back");
    for (int layout = 0; layout < 12; ++layout) {
        const std::filesystem::path md = folder.file("md" + std::to_string(layout) + ".xlsx");
        oWriteRandomWorkbook(draw, md, {.qOpenpyxl = layout >= 8});
        const bool qFormulas = layout == 7 || layout == 11;
        std::mt19937 formulaDraw(static_cast<std::uint32_t>(layout));
        if (qFormulas) oShareColumnFormulas(formulaDraw, md);
        std::map<std::string, std::string> formulas = qFormulas ? gOpenpyxlFormulas(md) : decltype(formulas){};
        zarncli::TqServeMasterdataState state;
        json snapshot = gCall(zarncli::gHandleServeMasterdataLoad, json{{"path", md.string()}}.dump(), state);
        ASSERT_TRUE(snapshot.contains("result")) << snapshot;
        for (int round = 0; round < 16; ++round) {
            const bool qArms = draw.qChance(45);
            const json& before = snapshot["result"][qArms ? "arms" : "molds"];
            const std::vector<TqEdit> edits = gDrawEdits(draw, before, qArms);
            const std::string params =
                "{\"fingerprint\":\"" + state.fingerprint + "\",\"edits\":" + gEditsText(edits, qArms) + "}";
            const std::string context =
                "layout " + std::to_string(layout) + " round " + std::to_string(round) + "\n" + params;
            const std::string bytes = zarntest::gTestFileBytes(md);
            const json answer =
                gCall(qArms ? zarncli::gHandleServeSaveArms : zarncli::gHandleServeSaveMolds, params, state);
            if (answer.contains("error")) {
                ++refused;
                const std::string code = answer["error"]["code"];
                EXPECT_TRUE(code == "invalid_params" || code == "invalid_state") << context << "\n" << answer;
                EXPECT_EQ(zarntest::gTestFileBytes(md), bytes) << context;
                continue;
            }
            ++saved;
            zarncli::TqServeMasterdataState fresh;
            const json loaded = gCall(zarncli::gHandleServeMasterdataLoad, json{{"path", md.string()}}.dump(), fresh);
            ASSERT_TRUE(loaded.contains("result")) << context << "\n" << loaded;
            oCheckReadBack(before, loaded["result"][qArms ? "arms" : "molds"], edits, answer["result"]["warnings"],
                           qArms ? kArmMembers : kMoldMembers, context);
            if (qFormulas) {
                oCheckFormulasKept(formulas, md, edits, qArms, context);
                formulas = gOpenpyxlFormulas(md);
            }
            EXPECT_EQ(loaded["result"][qArms ? "molds" : "arms"], snapshot["result"][qArms ? "molds" : "arms"])
                << context;
            // The resident snapshot is what the load read.
            const json resident = json::parse(zarncli::gServeMasterdataSnapshotJson(state));
            EXPECT_EQ(resident["molds"], loaded["result"]["molds"]) << context;
            EXPECT_EQ(resident["arms"], loaded["result"]["arms"]) << context;
            snapshot = loaded;
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// A value of each member that every workbook with all columns holds as sent: lengths of whole
// micrometres up to 5 m, weights in hundredths, small counts, the other truth value.
std::string gValidValue(TqDraw& draw, const std::string& key, const json& record) {
    const auto length = [&] {
        const int um = draw.gInt(1, 5'000'000);
        std::string text = std::to_string(um / 1000) + "." + std::to_string(1000 + um % 1000).substr(1);
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
        return text;
    };
    if (key == "weightKg" || key == "maxLoadWeightKg") {
        return std::to_string(draw.gInt(1, 900)) + "." + std::to_string(draw.gInt(10, 99));
    }
    if (key == "moldCount") return std::to_string(draw.gInt(0, 9));
    if (key == "qCircleFootprint") return record[key].get<bool>() ? "false" : "true";
    if (key == "offsetArmRiserHeightsMm") {
        std::string list = "[";
        for (int k = draw.gInt(1, 3); k > 0; --k) list += length() + (k > 1 ? "," : "");
        return list + "]";
    }
    return length();
}

// Valid edits of every member that an edit can send, one save each, on workbooks of every column
// but with the sizes in each of their places (the engine's and openpyxl's): each must be saved and
// read back as sent, with every other member of both sheets as before or as the answer's warnings
// say.
void oCheckValidEdits(TqDraw& draw, int& saved) {
    zarntest::TqScratchFolder folder("save-read-back-valid");
    const std::vector<std::string> moldKeys = {"footprintXMm", "footprintZMm", "heightMm",
                                               "qCircleFootprint", "weightKg", "moldCount"};
    const std::vector<std::string> straightKeys = {"maxLoadWeightKg", "rotationEnvelopeDiameterMm",
                                                   "straightSpiderDiameterMm", "centerDeadHeightMm"};
    const std::vector<std::string> offsetKeys = {"maxLoadWeightKg", "offsetArmVertDiameterMm",
                                                 "offsetArmSpiderDiameterMm", "offsetArmSpiderYOffsetMm",
                                                 "offsetArmHorzDiameterMm", "offsetArmRiserHeightsMm"};
    for (int layout = 0; layout < 4; ++layout) {
        const std::filesystem::path md = folder.file("md" + std::to_string(layout) + ".xlsx");
        oWriteRandomWorkbook(draw, md, {.qOpenpyxl = layout % 2 == 1, .qAllColumns = true, .sizes = layout});
        zarncli::TqServeMasterdataState state;
        json snapshot = gCall(zarncli::gHandleServeMasterdataLoad, json{{"path", md.string()}}.dump(), state);
        ASSERT_TRUE(snapshot.contains("result")) << snapshot;
        for (const bool qArms : {false, true}) {
            const std::size_t records = snapshot["result"][qArms ? "arms" : "molds"].size();
            for (std::size_t k = 0; k < records; ++k) {
                const json& record = snapshot["result"][qArms ? "arms" : "molds"][k];
                const std::vector<std::string>& keys =
                    !qArms ? moldKeys : record["armType"] == "OffsetArm" ? offsetKeys : straightKeys;
                for (const std::string& key : keys) {
                    const json before = snapshot["result"][qArms ? "arms" : "molds"];
                    const json& edited = before[k];
                    const TqEdit edit{gRecordKey(edited), {{key, gValidValue(draw, key, edited), key.ends_with("Mm")}}};
                    const std::string params = "{\"fingerprint\":\"" + state.fingerprint +
                                               "\",\"edits\":" + gEditsText({edit}, qArms) + "}";
                    const std::string context = "layout " + std::to_string(layout) + "\n" + params;
                    const json answer =
                        gCall(qArms ? zarncli::gHandleServeSaveArms : zarncli::gHandleServeSaveMolds, params, state);
                    ASSERT_TRUE(answer.contains("result")) << context << "\n" << answer;
                    ++saved;
                    zarncli::TqServeMasterdataState fresh;
                    const json loaded =
                        gCall(zarncli::gHandleServeMasterdataLoad, json{{"path", md.string()}}.dump(), fresh);
                    ASSERT_TRUE(loaded.contains("result")) << context << "\n" << loaded;
                    const json& after = loaded["result"][qArms ? "arms" : "molds"];
                    EXPECT_EQ(gComparable(after[k][key], edit.members[0].qLength),
                              gComparable(json::parse(edit.members[0].raw), edit.members[0].qLength))
                        << context << "\n" << answer;
                    oCheckReadBack(before, after, {edit}, answer["result"]["warnings"],
                                   qArms ? kArmMembers : kMoldMembers, context);
                    EXPECT_EQ(loaded["result"][qArms ? "molds" : "arms"], snapshot["result"][qArms ? "molds" : "arms"])
                        << context;
                    snapshot = loaded;
                    if (::testing::Test::HasFailure()) return;
                }
            }
        }
    }
}

// ---------------------------------------------------------------- settings

std::string gSettingCall(bool qSave, const std::string& params) {
    const zarntest::TqParamsRequest request(R"({"params":)" + params + "}");
    return qSave ? zarncli::gHandleServeSettingSave(request.frame, request.reader, "1", request.params)
                 : zarncli::gHandleServeSettingLoad(request.frame, request.reader, "1", request.params);
}

// A setting document of drawn members, with the members each optional member was given.
struct TqSentDocument {
    std::string text;
    std::map<std::string, std::string> raw;  // member path below the document -> raw JSON sent
};

TqSentDocument gDrawDocument(TqDraw& draw) {
    TqSentDocument doc;
    const auto member = [&](const std::string& path, const std::string& raw) {
        doc.raw[path] = raw;
        return json(path.substr(path.rfind('.') + 1)).dump() + ":" + raw;
    };
    const auto truth = [&] { return draw.qChance(95) ? std::string(draw.qChance(50) ? "true" : "false") : "1"; };
    std::vector<std::string> rules = {member("layoutRuleProfile.qAllowOverhangWithinEnvelope", truth())};
    if (draw.qChance(50)) {
        rules.push_back(member(
            "layoutRuleProfile.id",
            draw.gPick<std::string>({"\"default_layout_v1\"", "\"r\\u00e9gles \\ud83d\\ude00\"", "\"a\\u0000\\tb\"",
                                     "\"\"", "\"UI\"", "\"x\\\"LayoutRules\"", "\"x\\ud800y\"", "\"\\udc00\"",
                                     "\"a\xff\"", "\"UI: no\"", "\"\\\"Account\\\"\""})));
    }
    if (draw.qChance(60)) {
        std::vector<std::string> clearance;
        for (const char* key : {"minMm", "targetMm"}) {
            if (draw.qChance(60)) {
                const std::string length =
                    draw.qChance(85) ? std::to_string(draw.gInt(-3000, 9000) / 1000.0)
                                     : draw.gPick<std::string>({"1e3", "\"2.5\"", "null", "\"9223372036854775\"",
                                                                "9223372036854.775807", "-0.0004", "0"});
                clearance.push_back(member(std::string("layoutRuleProfile.moldToMoldClearance.") + key, length));
            }
        }
        std::string object = "{";
        for (std::size_t i = 0; i < clearance.size(); ++i) object += (i > 0 ? "," : "") + clearance[i];
        rules.push_back("\"moldToMoldClearance\":" + object + "}");
    }
    std::vector<std::string> search;
    if (draw.qChance(60)) {
        search.push_back(member("layoutSearchProfile.mode",
                                draw.gPick<std::string>({"\"fast\"", "\"balanced\"", "\"deep\"", "\"Pro\"",
                                                         "\"engineering\"", "\"turbo\"", "\"fast\"", "5"})));
    }
    if (draw.qChance(60)) {
        search.push_back(member("layoutSearchProfile.timeBudgetMs",
                                draw.qChance(85) ? std::to_string(draw.gInt(-50, 400))
                                                 : draw.gPick<std::string>({"30.7", "1e2", "3e9", "\"30\""})));
    }
    std::vector<std::string> bundle = {member("supportBundle.recordLocalBundles", truth())};
    const std::pair<const char*, std::pair<int, int>> limits[] = {{"maxBundleMiB", {16, 128}},
                                                                  {"maxRetainedMiB", {128, 10240}},
                                                                  {"endedBundleCount", {1, 100}},
                                                                  {"abnormalBundleCount", {1, 25}},
                                                                  {"maxCheckpoints", {1, 32}}};
    for (const auto& [key, range] : limits) {
        const std::string value = draw.qChance(96) ? std::to_string(draw.gInt(range.first, range.second))
                                                   : draw.gPick<std::string>({"-1", "0", "100000", "20.5", "\"8\""});
        bundle.push_back(member(std::string("supportBundle.") + key, value));
    }
    const auto object = [](const std::vector<std::string>& members) {
        std::string text = "{";
        for (std::size_t i = 0; i < members.size(); ++i) text += (i > 0 ? "," : "") + members[i];
        return text + "}";
    };
    const std::string unit = draw.gPick<std::string>({"\"mm\"", "\"in\"", "\"cm\""});
    doc.raw["displayUnit"] = unit;
    doc.text = "{\"displayUnit\":" + unit + ",\"layoutRuleProfile\":" + object(rules) +
               ",\"layoutSearchProfile\":" + object(search) + ",\"supportBundle\":" + object(bundle) + "}";
    return doc;
}

json gComparableDocument(json document) {
    json& clearance = document["layoutRuleProfile"]["moldToMoldClearance"];
    for (const char* key : {"minMm", "targetMm"}) clearance[key] = gComparable(clearance[key], true);
    return document;
}

// The document the next load should read after a save of `sent` over `before` that answered
// `warnings`: each member as sent or as its warning says, every other member as before.
json gExpectedDocument(const json& before, const TqSentDocument& sent, const json& warnings) {
    json expected = gComparableDocument(before);
    const auto warned = [&](const std::string& text) {
        return std::find(warnings.begin(), warnings.end(), json(text)) != warnings.end();
    };
    const std::regex kReadAs(R"(^(.*) was read as (-?\d+)\.$)");
    std::map<std::string, int> readAs;
    for (const json& warning : warnings) {
        std::smatch match;
        const std::string text = warning.get<std::string>();
        if (std::regex_match(text, match, kReadAs)) readAs[match[1]] = std::stoi(match[2]);
    }
    for (const auto& [path, raw] : sent.raw) {
        json* at = &expected;
        for (std::size_t from = 0, dot = 0; dot != std::string::npos; from = dot + 1) {
            dot = path.find('.', from);
            at = &(*at)[path.substr(from, dot == std::string::npos ? std::string::npos : dot - from)];
        }
        const json value = json::parse(raw, nullptr, false);
        if (readAs.count(path) != 0) {
            *at = readAs[path];
        } else if (path.ends_with("Mm")) {
            *at = gComparable(value, true);
        } else {
            *at = value;
        }
    }
    const std::map<std::string, std::string> modes = {
        {"fast", "fast"}, {"balanced", "balanced"}, {"deep", "deep"}, {"Pro", "balanced"}, {"engineering", "deep"}};
    json& search = expected["layoutSearchProfile"];
    search["mode"] = modes.count(search["mode"].get<std::string>()) != 0 ? modes.at(search["mode"]) : "fast";
    if (warned("layoutSearchProfile.timeBudgetMs was raised to the selected mode minimum.")) {
        search["timeBudgetMs"] = search["mode"] == "deep" ? 250 : 60;
    }
    json& clearance = expected["layoutRuleProfile"]["moldToMoldClearance"];
    if (warned("layoutRuleProfile.moldToMoldClearance.minMm was raised to 0.")) clearance["minMm"] = 0;
    if (warned("layoutRuleProfile.moldToMoldClearance.targetMm was clamped to minMm.")) {
        clearance["targetMm"] = clearance["minMm"];
    }
    if (warned("layoutRuleProfile.moldToMoldClearance.targetMm was raised to 0.")) clearance["targetMm"] = 0;
    if (expected["displayUnit"] != "in") expected["displayUnit"] = "mm";
    return expected;
}

void oCheckSettingSaves(TqDraw& draw, int& saved, int& refused) {
    zarntest::TqTempFolder folder;
    const std::filesystem::path file = folder / "setting.json";
    const zarntest::TqSettingFileEnv env(file.string());
    json before = json::parse(gSettingCall(false, "{}"))["result"]["setting"];
    for (int round = 0; round < 200; ++round) {
        const TqSentDocument sent = gDrawDocument(draw);
        const std::string context = "round " + std::to_string(round) + "\n" + sent.text;
        const std::string bytes = zarntest::gTestFileBytes(file);
        const json answer = json::parse(gSettingCall(true, "{\"setting\":" + sent.text + "}"));
        if (answer.contains("error")) {
            ++refused;
            EXPECT_EQ(answer["error"]["code"], "invalid_params") << context << "\n" << answer;
            EXPECT_EQ(zarntest::gTestFileBytes(file), bytes) << context;
            continue;
        }
        ++saved;
        const json loaded = json::parse(gSettingCall(false, "{}"))["result"];
        EXPECT_EQ(loaded["warnings"], json::array()) << context;
        EXPECT_EQ(loaded["setting"], answer["result"]["setting"]) << context;
        EXPECT_EQ(gComparableDocument(loaded["setting"]), gExpectedDocument(before, sent, answer["result"]["warnings"]))
            << context << "\nwarnings " << answer["result"]["warnings"];
        before = loaded["setting"];
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(SaveReadBack, ASaveAnswersSavedOnlyForWhatTheNextLoadReads) {
    TqDraw draw(163);
    int saved = 0;
    int refused = 0;
    oCheckMasterdataSaves(draw, saved, refused);
    std::cout << "masterdata saves: " << saved << " saved, " << refused << " refused\n";
    EXPECT_GT(saved, 30);
    EXPECT_GT(refused, 30);
    saved = refused = 0;
    oCheckSettingSaves(draw, saved, refused);
    std::cout << "setting saves: " << saved << " saved, " << refused << " refused\n";
    EXPECT_GT(saved, 30);
    EXPECT_GT(refused, 30);
}

TEST(SaveReadBack, AValidEditOfEveryMemberIsSavedAndReadBackAsSent) {
    TqDraw draw(166);
    int saved = 0;
    oCheckValidEdits(draw, saved);
    std::cout << "valid masterdata edits: " << saved << " saved\n";
}

}  // namespace
}  // namespace save_read_back_test
