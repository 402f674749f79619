#include "service/files/layout_file_doc_checks.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "factory/layout_geometry.h"
#include "foundation/json_reader.h"
#include "foundation/json_scanners.h"
#include "service/files/layout_file_doc_json.h"
#include "service/serve_json_object.h"
#include "service/serve_params.h"
#include "workbook/masterdata_columns.h"

namespace zarncli {

namespace {

bool qRefuseUnsavableMember(std::string memberPath, std::string_view ruleText, std::string text, std::string& path,
                            std::string& rule, std::string& message) {
    message = memberPath + text;
    path = std::move(memberPath);
    rule = ruleText;
    return false;
}

std::string gSavedMoldsPath() { return std::string(kLayoutFileDocPath) + ".molds"; }

std::string gSavedMoldCountText(std::size_t count) {
    return " but the document has " + std::to_string(count) + (count == 1 ? " mold" : " molds");
}

// A name as the workbook gives it back: its cell is XML text, whose line ends read back as line
// feeds (a carriage return with or without a line feed after it), and the reader drops the
// leading and trailing blanks.
std::wstring gReopenedName(const std::wstring& name) {
    std::wstring lines;
    lines.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != L'\r') {
            lines += name[i];
            continue;
        }
        lines += L'\n';
        if (i + 1 < name.size() && name[i + 1] == L'\n') ++i;
    }
    return gTrimmedText(lines);
}

// The seq number and name by which the workbook finds a mold again: two names that read back
// alike are one.
bool qSavedMoldsApart(const std::vector<TqMold>& molds, std::string& path, std::string& rule, std::string& message) {
    std::map<std::pair<std::int32_t, std::wstring>, std::size_t> first;
    for (std::size_t i = 0; i < molds.size(); ++i) {
        const auto [at, qNew] = first.try_emplace({molds[i].seq, gReopenedName(molds[i].name)}, i);
        if (qNew) continue;
        const std::string earlier = gSavedMoldsPath() + "[" + std::to_string(at->second) + "]";
        return qRefuseUnsavableMember(
            gSavedMoldsPath() + "[" + std::to_string(i) + "]", "unique",
            " repeats the seq and name of " + earlier + "; a layout workbook tells its molds apart by them", path, rule,
            message);
    }
    return true;
}

bool qNamesSavedMold(std::int32_t index, std::size_t moldCount, std::string memberPath, std::string& path,
                     std::string& rule, std::string& message) {
    if (index >= 0 && static_cast<std::size_t>(index) < moldCount) return true;
    return qRefuseUnsavableMember(std::move(memberPath), index < 0 ? "minimum" : "maximum",
                                  " is " + std::to_string(index) + gSavedMoldCountText(moldCount), path, rule, message);
}

// Why a JSON string token, as its bytes stand in the document, cannot come back from a
// workbook as sent, or empty when it can. The document's reader turns a lone surrogate escape
// into U+FFFD and bytes that are not UTF-8 into other characters before the workbook sees them.
std::string gUnkeptTextReason(std::string_view text, const TqServeJsonValue& value) {
    // Between the quotes; the reader has checked the token's escapes already.
    std::size_t i = value.begin + 1;
    const std::size_t end = value.end - 1;
    // Four hex digits within the token, read as one UTF-16 code unit.
    const auto hexUnit = [&](std::size_t at, std::uint16_t& unit) {
        return at + 4 <= end && qJsonHexCodeUnit(text, at, unit);
    };
    const std::string_view loneSurrogate = "holds a lone surrogate escape";
    const std::string_view notUtf8 = "holds bytes that are not UTF-8";
    while (i < end) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\\') {
            if (text[i + 1] != 'u') {
                i += 2;
                continue;
            }
            std::uint16_t unit = 0;
            if (!hexUnit(i + 2, unit)) return std::string(loneSurrogate);
            i += 6;
            if (unit >= 0xDC00 && unit <= 0xDFFF) return std::string(loneSurrogate);
            if (unit < 0xD800 || unit > 0xDBFF) continue;
            std::uint16_t low = 0;
            if (i + 6 > end || text[i] != '\\' || text[i + 1] != 'u' || !hexUnit(i + 2, low) || low < 0xDC00 ||
                low > 0xDFFF) {
                return std::string(loneSurrogate);
            }
            i += 6;
            continue;
        }
        if (byte < 0x80) {
            ++i;
            continue;
        }
        // The shortest form of one code point of U+0080 to U+10FFFF, never a surrogate.
        const std::size_t length = byte >= 0xC2 && byte <= 0xDF ? 2 : byte >= 0xE0 && byte <= 0xEF ? 3
                                   : byte >= 0xF0 && byte <= 0xF4                                 ? 4
                                                                                                   : 0;
        if (length == 0 || i + length > end) return std::string(notUtf8);
        std::uint32_t code = byte & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) return std::string(notUtf8);
            code = (code << 6) | (next & 0x3Fu);
        }
        const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::string(notUtf8);
        i += length;
    }
    return {};
}

// Walks the values of a document that the workbook keeps, as they stand in its text; stops at
// the first that would not come back as sent.
class TqSentDocWalk {
public:
    TqSentDocWalk(const std::string& text, std::string& path, std::string& rule, std::string& message)
        : text_(text), reader_{text}, path_(path), rule_(rule), message_(message) {}

    bool qWalk() {
        const TqServeJsonObject root(text_, reader_, reader_.gRootMembers());
        const std::string doc(kLayoutFileDocPath);
        if (!qText(root, "layoutName", doc) || !qText(root, "stubNote", doc)) return false;
        if (!qItems(root, "quantities", doc, [&](const TqServeJsonValue& item, const std::string& at) {
                return qInteger(item, at);
            })) {
            return false;
        }
        if (!qObjects(root, "molds", doc, [&](const TqServeJsonObject& mold, const std::string& at) {
                return qText(mold, "name", at);
            })) {
            return false;
        }
        if (!qObjects(root, "arms", doc, [&](const TqServeJsonObject& arm, const std::string& at) {
                return qText(arm, "model", at);
            })) {
            return false;
        }
        const TqServeJsonValue* layoutValue = root.gFind("layout");
        if (layoutValue == nullptr) return true;
        const TqServeJsonObject layout(text_, reader_, *layoutValue);
        const std::string at = doc + ".layout";
        if (!qText(layout, "reason", at) || !qText(layout, "algorithm", at)) return false;
        if (!qItems(layout, "notes", at,
                    [&](const TqServeJsonValue& item, const std::string& note) { return qTextValue(item, note); })) {
            return false;
        }
        for (const char* list : {"placedRects", "upperPlacedRects", "lowerPlacedRects"}) {
            if (!qObjects(layout, list, at, [&](const TqServeJsonObject& rect, const std::string& item) {
                    return qIntegerMember(rect, "moldIndex", item);
                })) {
                return false;
            }
        }
        const TqServeJsonValue* endValue = layout.gFind("end");
        if (endValue == nullptr) return true;
        const TqServeJsonObject end(text_, reader_, *endValue);
        return qObjects(end, "placements", at + ".end", [&](const TqServeJsonObject& placement, const std::string& item) {
            return qIntegerMember(placement, "iTqMold", item);
        });
    }

private:
    using TqItemCheck = std::function<bool(const TqServeJsonValue&, const std::string&)>;
    using TqObjectCheck = std::function<bool(const TqServeJsonObject&, const std::string&)>;

    bool qItems(const TqServeJsonObject& object, std::string_view key, const std::string& at,
                const TqItemCheck& check) {
        const TqServeJsonValue* value = object.gFind(key);
        if (value == nullptr) return true;
        const std::vector<TqServeJsonValue> items = gServeArrayItems(reader_, *value);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!check(items[i], at + "." + std::string(key) + "[" + std::to_string(i) + "]")) return false;
        }
        return true;
    }

    bool qObjects(const TqServeJsonObject& object, std::string_view key, const std::string& at,
                  const TqObjectCheck& check) {
        return qItems(object, key, at, [&](const TqServeJsonValue& item, const std::string& itemAt) {
            return check(TqServeJsonObject(text_, reader_, item), itemAt);
        });
    }

    bool qInteger(const TqServeJsonValue& value, const std::string& at) {
        std::int32_t kept = 0;
        return qServeIntegerValue(reader_, value, INT32_MIN, INT32_MAX, kept, at, path_, rule_, message_);
    }

    bool qIntegerMember(const TqServeJsonObject& object, std::string_view key, const std::string& at) {
        const TqServeJsonValue* value = object.gFind(key);
        return value == nullptr || qInteger(*value, at + "." + std::string(key));
    }

    bool qTextValue(const TqServeJsonValue& value, const std::string& at) {
        if (value.kind != TqServeJsonKind::String) return true;
        const std::string reason = gUnkeptTextReason(text_, value);
        if (reason.empty()) return true;
        return qRefuseUnsavableMember(at, "unicode", " " + reason + ", which a layout workbook cannot keep", path_,
                                      rule_, message_);
    }

    bool qText(const TqServeJsonObject& object, std::string_view key, const std::string& at) {
        const TqServeJsonValue* value = object.gFind(key);
        return value == nullptr || qTextValue(*value, at + "." + std::string(key));
    }

    const std::string& text_;
    const TqServeJsonReader reader_;
    std::string& path_;
    std::string& rule_;
    std::string& message_;
};

// How many rects or placements of each mold a list holds; indexes outside the molds were refused.
template <typename Item, typename Index>
std::vector<std::int64_t> gPerMold(const std::vector<Item>& items, std::size_t molds, Index index) {
    std::vector<std::int64_t> counts(molds, 0);
    for (const Item& item : items) ++counts[static_cast<std::size_t>(index(item))];
    return counts;
}

// A mold placed more often than its quantity asks: the workbook would open a layout of more
// copies than were asked for, and still call it feasible.
bool qPlacedWithinQuantities(const TqLayoutDoc& doc, const std::vector<std::int64_t>& placed, std::string_view what,
                             std::string& path, std::string& rule, std::string& message) {
    const std::string quantities = std::string(kLayoutFileDocPath) + ".quantities";
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const std::int64_t quantity = i < doc.quantities.size() ? doc.quantities[i] : 0;
        if (placed[i] <= quantity) continue;
        const std::string mold = gSavedMoldsPath() + "[" + std::to_string(i) + "]";
        const std::string placedText =
            std::to_string(placed[i]) + " " + std::string(what) + (placed[i] == 1 ? "" : "s") + " of " + mold;
        const std::string why = "; a layout places no more copies of a mold than its quantity";
        if (i >= doc.quantities.size()) {
            return qRefuseUnsavableMember(quantities, "minItems",
                                          " has no quantity for " + mold + " but the layout places " + placedText + why,
                                          path, rule, message);
        }
        return qRefuseUnsavableMember(quantities + "[" + std::to_string(i) + "]", "minimum",
                                      " is " + std::to_string(quantity) + " but the layout places " + placedText + why,
                                      path, rule, message);
    }
    return true;
}

}  // namespace

bool qServeLayoutFileDocSentAsKept(const std::string& text, std::string& path, std::string& rule,
                                   std::string& message) {
    return TqSentDocWalk(text, path, rule, message).qWalk();
}

bool qServeLayoutFileDocSavable(const TqLayoutDoc& doc, std::string& path, std::string& rule, std::string& message) {
    if (!qSavedMoldsApart(doc.molds, path, rule, message)) return false;
    const std::size_t molds = doc.molds.size();
    // A quantity row beyond the molds is written without a mold to name and read back as none.
    if (doc.quantities.size() > molds) {
        return qRefuseUnsavableMember(std::string(kLayoutFileDocPath) + ".quantities[" + std::to_string(molds) + "]",
                                      "maxItems", " is a quantity for no mold" + gSavedMoldCountText(molds), path, rule,
                                      message);
    }
    // The workbook reads a quantity below 0 back as 0, and no mold is asked for fewer than none.
    for (std::size_t i = 0; i < doc.quantities.size(); ++i) {
        if (doc.quantities[i] >= 0) continue;
        return qRefuseUnsavableMember(std::string(kLayoutFileDocPath) + ".quantities[" + std::to_string(i) + "]",
                                      "minimum", " is " + std::to_string(doc.quantities[i]) + "; a quantity is at least 0",
                                      path, rule, message);
    }
    const std::string layout = std::string(kLayoutFileDocPath) + ".layout.";
    const std::pair<std::string_view, const std::vector<TqFootprintRect>*> lists[] = {
        {"placedRects", &doc.layout.placedRects},
        {"upperPlacedRects", &doc.layout.upperPlacedRects},
        {"lowerPlacedRects", &doc.layout.lowerPlacedRects}};
    for (const auto& [key, rects] : lists) {
        for (std::size_t i = 0; i < rects->size(); ++i) {
            const std::string at = layout + std::string(key) + "[" + std::to_string(i) + "].moldIndex";
            if (!qNamesSavedMold((*rects)[i].moldIndex, molds, at, path, rule, message)) return false;
        }
    }
    for (std::size_t i = 0; i < doc.layout.endPlacements.size(); ++i) {
        const std::string at = layout + "end.placements[" + std::to_string(i) + "].iTqMold";
        if (!qNamesSavedMold(doc.layout.endPlacements[i].iTqMold, molds, at, path, rule, message)) return false;
    }
    // The workbook keeps the spider lists when there are any, else the combined list.
    const TqLayoutResult& result = doc.layout;
    const bool qDual = qHasDualPlacedRects(result);
    std::vector<std::int64_t> placed =
        gPerMold(qDual ? result.upperPlacedRects : result.placedRects, molds, [](const TqFootprintRect& r) { return r.moldIndex; });
    if (qDual) {
        const std::vector<std::int64_t> lower =
            gPerMold(result.lowerPlacedRects, molds, [](const TqFootprintRect& r) { return r.moldIndex; });
        for (std::size_t i = 0; i < molds; ++i) placed[i] += lower[i];
    }
    if (!qPlacedWithinQuantities(doc, placed, "rect", path, rule, message)) return false;
    return qPlacedWithinQuantities(
        doc, gPerMold(result.endPlacements, molds, [](const TqMoldPlacement& p) { return p.iTqMold; }),
        "end placement", path, rule, message);
}

}  // namespace zarncli
