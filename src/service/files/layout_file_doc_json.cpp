#include "service/files/layout_file_doc_json.h"

#include <cstdint>
#include <string_view>

#include "foundation/utf8.h"
#include "service/client_layout_reader.h"
#include "service/files/arm_record_json.h"
#include "service/files/json_record_keys.h"
#include "service/files/layout_options_json.h"
#include "service/files/mold_record_json.h"
#include "service/layout_result_json.h"
#include "service/serve_envelope.h"
#include "service/serve_json_object.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

const TqServeJsonValue& gDocMember(const TqServeJsonObject& object, std::string_view key) {
    return gServeLayoutFileDocMember(object, key);
}

float gFloat(const TqServeJsonObject& object, std::string_view key) {
    return static_cast<float>(gServeDouble(object.reader, gDocMember(object, key)));
}

std::int32_t gInteger32(const TqServeJsonObject& object, std::string_view key) {
    return static_cast<std::int32_t>(gServeInteger(object.reader, gDocMember(object, key)));
}

std::wstring gWideText(const TqServeJsonObject& object, std::string_view key) {
    return gWideFromUtf8(gServeJsonObjectText(object.frame, gDocMember(object, key)));
}

std::int32_t gActiveViewPane(const std::string& name) {
    if (name == "lower2d") return 1;
    if (name == "3d") return 2;
    return 0;
}

std::string_view gActiveViewName(std::int32_t pane) {
    if (pane == 1) return "lower2d";
    if (pane == 2) return "3d";
    return "upper2d";
}

void oNumber(std::string& out, std::string_view key, float value) {
    oAppendJsonKey(out, key);
    out += gServeJsonDouble(static_cast<double>(value));
}

void oInteger(std::string& out, std::string_view key, std::int64_t value) {
    oAppendJsonKey(out, key);
    out += std::to_string(value);
}

}  // namespace

void oServeLayoutFileView(const std::string& text, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                          TqLayoutDoc& doc) {
    const TqServeJsonObject object(text, reader, value);
    doc.activeViewPane = gActiveViewPane(gServeJsonObjectText(text, gDocMember(object, "active")));
    doc.viewAngleH = gFloat(object, "angleHDeg");
    doc.viewAngleV = gFloat(object, "angleVDeg");
    doc.viewZoom = gFloat(object, "zoom");
    doc.viewShownCount = gInteger32(object, "shownCount");
}

void oServeLayoutFileSimulation(const std::string& text, const TqServeJsonReader& reader,
                                const TqServeJsonValue& value, TqLayoutDoc& doc) {
    const TqServeJsonObject object(text, reader, value);
    doc.simMajorRpm = gFloat(object, "majorRpm");
    doc.simMinorRpm = gFloat(object, "minorRpm");
}

bool qServeLayoutFileDoc(const std::string& text, TqLayoutDoc& doc, std::string& path, std::string& rule,
                         std::string& message) {
    const TqServeJsonReader reader{text};
    const TqServeJsonObject root(text, reader, reader.gRootMembers());
    doc.layoutName = gWideText(root, "layoutName");
    doc.stubNote = gWideText(root, "stubNote");
    doc.armIndex = gInteger32(root, "armIndex");
    for (const TqServeJsonValue& item : gServeArrayItems(reader, gDocMember(root, "quantities"))) {
        doc.quantities.push_back(static_cast<std::int32_t>(gServeInteger(reader, item)));
    }
    oServeLayoutFileOptions(text, reader, gDocMember(root, "options"), doc.options);

    const std::vector<TqServeJsonValue> molds = gServeArrayItems(reader, gDocMember(root, "molds"));
    doc.molds.resize(molds.size());
    for (std::size_t i = 0; i < molds.size(); ++i) {
        const std::string moldPath = std::string(kLayoutFileDocPath) + ".molds[" + std::to_string(i) + "]";
        if (!qServeLayoutFileMold(text, reader, molds[i], moldPath, doc.molds[i], path, rule, message)) return false;
    }
    const std::vector<TqServeJsonValue> arms = gServeArrayItems(reader, gDocMember(root, "arms"));
    doc.arms.resize(arms.size());
    for (std::size_t i = 0; i < arms.size(); ++i) oServeLayoutFileArm(text, reader, arms[i], doc.arms[i]);

    const TqServeJsonValue& layout = gDocMember(root, "layout");
    oServeLayoutResult(std::string_view(text).substr(layout.begin, layout.end - layout.begin), doc.layout);
    oServeLayoutFileView(text, reader, gDocMember(root, "view"), doc);
    oServeLayoutFileSimulation(text, reader, gDocMember(root, "simulation"), doc);
    doc.qHasArmSpecs = true;
    doc.qHasLayoutOptions = true;
    return true;
}

std::string gServeLayoutFileDocJson(const TqLayoutDoc& doc, TqLengthUnit unit) {
    std::string out = R"({"schema":"zarn.desktop.layoutfile.doc.v4")";
    oAppendJsonKey(out, "layoutName");
    out += gServeJsonString(doc.layoutName);
    oAppendJsonKey(out, "stubNote");
    out += gServeJsonString(doc.stubNote);
    oInteger(out, "armIndex", doc.armIndex);
    oAppendJsonKey(out, "quantities");
    out += '[';
    for (std::size_t i = 0; i < doc.quantities.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(doc.quantities[i]);
    }
    out += ']';
    oAppendJsonKey(out, "molds");
    out += '[';
    for (std::size_t i = 0; i < doc.molds.size(); ++i) {
        if (i > 0) out += ',';
        oAppendServeMoldJson(out, doc.molds[i], false);
    }
    out += ']';
    oAppendJsonKey(out, "arms");
    out += '[';
    for (std::size_t i = 0; i < doc.arms.size(); ++i) {
        if (i > 0) out += ',';
        oAppendServeArmJson(out, doc.arms[i]);
    }
    out += ']';
    oAppendJsonKey(out, "options");
    out += gServeLayoutFileOptionsJson(doc.options);
    oAppendJsonKey(out, "layout");
    out += gServeLayoutJson(doc.layout, unit);
    out += R"(,"view":{"active":")";
    out += gActiveViewName(doc.activeViewPane);
    out += '"';
    oNumber(out, "angleHDeg", doc.viewAngleH);
    oNumber(out, "angleVDeg", doc.viewAngleV);
    oNumber(out, "zoom", doc.viewZoom);
    oInteger(out, "shownCount", doc.viewShownCount);
    out += R"(},"simulation":{)";
    oNumber(out, "majorRpm", doc.simMajorRpm);
    oNumber(out, "minorRpm", doc.simMinorRpm);
    out += "}}";
    return out;
}

}  // namespace zarncli
