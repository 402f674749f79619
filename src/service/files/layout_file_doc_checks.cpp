#include "service/files/layout_file_doc_checks.h"

#include <cstdint>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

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

// The seq number and name by which the workbook finds a mold again: it reads the name back
// without its leading and trailing blanks, so two names that differ only there are one.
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
    return true;
}

}  // namespace zarncli
