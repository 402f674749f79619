#include "service/files/layout_file_doc_checks.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "factory/layout_geometry.h"
#include "service/files/layout_file_doc_json.h"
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

// The seq number and name by which the workbook finds a mold again: two names that read back
// alike are one, and the workbook's reader drops the leading and trailing blanks of a name.
bool qSavedMoldsApart(const std::vector<TqMold>& molds, std::string& path, std::string& rule, std::string& message) {
    std::map<std::pair<std::int32_t, std::wstring>, std::size_t> first;
    for (std::size_t i = 0; i < molds.size(); ++i) {
        const auto [at, qNew] = first.try_emplace({molds[i].seq, gTrimmedText(molds[i].name)}, i);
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

// How many rects or placements of each mold a list holds; indexes outside the molds were refused.
template <typename Item, typename Index>
std::vector<std::int64_t> gPerMold(const std::vector<Item>& items, std::size_t molds, Index index) {
    std::vector<std::int64_t> counts(molds, 0);
    for (const Item& item : items) ++counts[static_cast<std::size_t>(index(item))];
    return counts;
}

// A rect as the workbook keeps it: its mold, position, size and angle (the round flag is the
// mold's own again when the workbook opens).
bool qSameKeptRect(const TqFootprintRect& a, const TqFootprintRect& b) {
    return a.moldIndex == b.moldIndex && a.xUm == b.xUm && a.yUm == b.yUm && a.wUm == b.wUm && a.hUm == b.hUm &&
           a.angleMilliDeg == b.angleMilliDeg;
}

// The workbook keeps the spider lists of a layout that has them and opens its combined list as the
// upper rects followed by the lower ones; a combined list that holds other rects, or these in
// another order, would open otherwise than sent. An empty one says nothing and opens filled.
bool qCombinedRectsAreTheSpiderRects(const TqLayoutResult& result, std::string& path, std::string& rule,
                                     std::string& message) {
    const std::vector<TqFootprintRect>& combined = result.placedRects;
    if (combined.empty()) return true;
    const std::size_t upper = result.upperPlacedRects.size();
    const std::size_t spider = upper + result.lowerPlacedRects.size();
    const auto spiderRect = [&](std::size_t i) -> const TqFootprintRect& {
        return i < upper ? result.upperPlacedRects[i] : result.lowerPlacedRects[i - upper];
    };
    const auto spiderName = [&](std::size_t i) {
        return i < upper ? "upperPlacedRects[" + std::to_string(i) + "]"
                         : "lowerPlacedRects[" + std::to_string(i - upper) + "]";
    };
    std::string why;
    for (std::size_t i = 0; i < std::min(combined.size(), spider) && why.empty(); ++i) {
        if (qSameKeptRect(combined[i], spiderRect(i))) continue;
        why = "placedRects[" + std::to_string(i) + "] is not " + spiderName(i);
    }
    if (why.empty() && combined.size() != spider) {
        why = "it holds " + std::to_string(combined.size()) + (combined.size() == 1 ? " rect" : " rects") +
              " but the spider lists " + std::to_string(spider);
    }
    if (why.empty()) return true;
    return qRefuseUnsavableMember(std::string(kLayoutFileDocPath) + ".layout.placedRects", "consistent",
                                  " is not the upper rects followed by the lower rects (" + why +
                                      "); a layout workbook keeps the spider lists and opens the combined list as them",
                                  path, rule, message);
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
    if (qDual && !qCombinedRectsAreTheSpiderRects(result, path, rule, message)) return false;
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
