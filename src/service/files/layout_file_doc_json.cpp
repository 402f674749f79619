/*
 * Converts a layout document between its JSON text and a TqLayoutDoc. Reading walks the root
 * members in a fixed order and hands molds, arms, options and the layout to their own readers,
 * along with the path below which they report a refusal. A value that cannot be kept is thrown as
 * TqUnkeptValueError, and qReadAsSent turns that into the same false result that a failed mold
 * record gives. Value positions are offsets into the text that was parsed, so a reader and its
 * text must be passed on together. Writing appends to one string, and the display unit reaches the
 * layout member alone.
 */
#include "service/files/layout_file_doc_json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "service/client_layout_reader.h"
#include "service/files/arm_record_json.h"
#include "service/files/json_record_keys.h"
#include "service/files/layout_file_sent_values.h"
#include "service/files/layout_options_json.h"
#include "service/files/mold_record_json.h"
#include "service/layout_result_json.h"
#include "service/serve_envelope.h"
#include "service/serve_json_object.h"

namespace zarncli {

namespace {

// Gives the shared lookup a short name; it throws "<member> is required" when the key is absent,
// so callers use the reference without a check.
const TqServeJsonValue& gDocMember(const TqServeJsonObject& object, std::string_view key) {
    return gServeLayoutFileDocMember(object, key);
}

// The path of a member of the document, for a refusal of its value.
TqSentPath gDocPath(std::string member) {
    // The member brings its own leading dot: ".view.zoom" becomes "$.params.doc.view.zoom".
    return [member = std::string(kLayoutFileDocPath) + std::move(member)] { return member; };
}

// A view or simulation number, which the workbook keeps as the float the document holds.
float gFloat(const TqServeJsonObject& object, std::string_view key, std::string_view at) {
    // The JSON number is read as a double and then narrowed, so the document holds the nearest
    // float, not every digit that was sent.
    return static_cast<float>(
        gSentNumber(object.reader, gDocMember(object, key), gDocPath(std::string(at) + "." + std::string(key))));
}

// `at` is the parent's path with its leading dot, or empty for a root member: "" with "armIndex"
// gives ".armIndex", and ".view" with "shownCount" gives ".view.shownCount".
std::int32_t gInteger32(const TqServeJsonObject& object, std::string_view key, std::string_view at) {
    return gSentInteger32(object.reader, gDocMember(object, key), gDocPath(std::string(at) + "." + std::string(key)));
}

// Takes no parent path, so it fits root members alone; a nested text would be refused under the
// wrong path.
std::wstring gKeptText(const TqServeJsonObject& object, std::string_view key) {
    return gSentKeptText(object.frame, gDocMember(object, key), gDocPath("." + std::string(key)));
}

// The document's members in the order the reader takes them; throws TqUnkeptValueError for a
// value it cannot keep as sent.
bool qReadLayoutFileDoc(const std::string& text, TqLayoutDoc& doc, std::string& path, std::string& rule,
                        std::string& message) {
    const TqServeJsonReader reader{text};
    const TqServeJsonObject root(text, reader, reader.gRootMembers());
    doc.layoutName = gKeptText(root, "layoutName");
    doc.stubNote = gKeptText(root, "stubNote");
    doc.armIndex = gInteger32(root, "armIndex", "");
    const std::vector<TqServeJsonValue> quantities = gServeArrayItems(reader, gDocMember(root, "quantities"));
    for (std::size_t i = 0; i < quantities.size(); ++i) {
        // Appends, so `doc` must arrive with no quantities or the indexes would shift against the
        // molds. The path is built only if the value is refused, for example
        // "$.params.doc.quantities[2]" for the third.
        doc.quantities.push_back(gSentInteger32(reader, quantities[i], [i] {
            return std::string(kLayoutFileDocPath) + ".quantities[" + std::to_string(i) + "]";
        }));
    }
    oServeLayoutFileOptions(text, reader, gDocMember(root, "options"), std::string(kLayoutFileDocPath) + ".options",
                            doc.options);

    const std::vector<TqServeJsonValue> molds = gServeArrayItems(reader, gDocMember(root, "molds"));
    // Sized first so that each record is read in place and keeps its index in the JSON array,
    // which quantities and placed rects refer to.
    doc.molds.resize(molds.size());
    for (std::size_t i = 0; i < molds.size(); ++i) {
        const std::string moldPath = std::string(kLayoutFileDocPath) + ".molds[" + std::to_string(i) + "]";
        // A mold record reports its fault through the return value, with path, rule and message
        // already filled; the other readers here throw.
        if (!qServeLayoutFileMold(text, reader, molds[i], moldPath, doc.molds[i], path, rule, message)) return false;
    }
    const std::vector<TqServeJsonValue> arms = gServeArrayItems(reader, gDocMember(root, "arms"));
    doc.arms.resize(arms.size());
    for (std::size_t i = 0; i < arms.size(); ++i) {
        const std::string armPath = std::string(kLayoutFileDocPath) + ".arms[" + std::to_string(i) + "]";
        oServeLayoutFileArm(text, reader, arms[i], armPath, doc.arms[i]);
    }

    const TqServeJsonValue& layout = gDocMember(root, "layout");
    // The layout reader gets the member's text as a document of its own, where offsets start again
    // at 0. gSentScalars must be given this same slice, because it finds a refused member's path
    // by its offset; with the whole text it would name another member. The slice is a view, so
    // `text` has to outlive the call.
    const std::string_view layoutText = std::string_view(text).substr(layout.begin, layout.end - layout.begin);
    oServeLayoutResult(layoutText, doc.layout, gSentScalars(layoutText, std::string(kLayoutFileDocPath) + ".layout"));
    oServeLayoutFileView(text, reader, gDocMember(root, "view"), doc);
    oServeLayoutFileSimulation(text, reader, gDocMember(root, "simulation"), doc);
    // Both flags can be set without a test, since a document lacking "arms" or "options" has
    // thrown by now.
    doc.qHasArmSpecs = true;
    doc.qHasLayoutOptions = true;
    return true;
}

// An unknown name is not refused but selects pane 0, the one written as "upper2d".
std::int32_t gActiveViewPane(const std::string& name) {
    if (name == "lower2d") return 1;
    if (name == "3d") return 2;
    return 0;
}

// The inverse of gActiveViewPane for 0, 1 and 2. Any other number is written as "upper2d", so a
// pane of 7 would be read back as 0.
std::string_view gActiveViewName(std::int32_t pane) {
    if (pane == 1) return "lower2d";
    if (pane == 2) return "3d";
    return "upper2d";
}

// Called both right after an opening brace and after a finished value, so the comma between
// members is left to oAppendJsonKey.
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
    // Read as plain text, without the check that gKeptText makes, because the name is mapped to a
    // pane number and is not itself stored.
    doc.activeViewPane = gActiveViewPane(gServeJsonObjectText(text, gDocMember(object, "active")));
    doc.viewAngleH = gFloat(object, "angleHDeg", ".view");
    doc.viewAngleV = gFloat(object, "angleVDeg", ".view");
    doc.viewZoom = gFloat(object, "zoom", ".view");
    doc.viewShownCount = gInteger32(object, "shownCount", ".view");
}

void oServeLayoutFileSimulation(const std::string& text, const TqServeJsonReader& reader,
                                const TqServeJsonValue& value, TqLayoutDoc& doc) {
    const TqServeJsonObject object(text, reader, value);
    doc.simMajorRpm = gFloat(object, "majorRpm", ".simulation");
    doc.simMinorRpm = gFloat(object, "minorRpm", ".simulation");
}

bool qServeLayoutFileDoc(const std::string& text, TqLayoutDoc& doc, std::string& path, std::string& rule,
                         std::string& message) {
    // Other exceptions pass through to the caller; the save handler answers those at
    // "$.params.doc" as a whole, since they carry no member path.
    return qReadAsSent([&] { return qReadLayoutFileDoc(text, doc, path, rule, message); }, path, rule, message);
}

std::string gServeLayoutFileDocJson(const TqLayoutDoc& doc, TqLengthUnit unit) {
    // The object stays open here; the braces that end "simulation" and the document are appended
    // last.
    std::string out = R"({"schema":"zarn.desktop.layoutfile.doc.v4")";
    oAppendJsonKey(out, "layoutName");
    out += gServeJsonString(doc.layoutName);
    oAppendJsonKey(out, "stubNote");
    out += gServeJsonString(doc.stubNote);
    oInteger(out, "armIndex", doc.armIndex);
    oAppendJsonKey(out, "quantities");
    out += '[';
    for (std::size_t i = 0; i < doc.quantities.size(); ++i) {
        // Array elements have no key, so the loops place their own commas: quantities 3, 0, 5
        // become [3,0,5], and an empty list stays [].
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
    // Needs no JSON escaping, as gActiveViewName returns one of three fixed plain names.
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
