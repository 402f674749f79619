/*
 * Writes a mold as one JSON object and reads the layout-file form of it back. The writer appends
 * the members in a fixed order, with the geometry source members only on request. The reader goes
 * through the members first, then reports a missing one, then attaches the library asset and
 * matches its revision, and last records the stated dimensions. A member added to the layout-file
 * form has to be added to both sides, or it is lost between writing and reading.
 */
#include "service/files/mold_record_json.h"

#include <exception>
#include <memory>
#include <string_view>

#include "foundation/utf8.h"
#include "geometry/geometry_library.h"
#include "service/files/json_record_keys.h"
#include "service/files/layout_file_sent_values.h"
#include "service/layout_answer_json.h"
#include "service/serve_envelope.h"
#include "service/serve_json_object.h"
#include "service/serve_params.h"

namespace zarncli {

namespace {

void oMoldKey(std::string& out, std::string_view key) { oAppendJsonKey(out, key); }

void oMoldInteger(std::string& out, std::string_view key, std::int64_t value) {
    oMoldKey(out, key);
    out += std::to_string(value);
}

void oMoldLength(std::string& out, std::string_view key, std::int64_t micrometres) {
    oMoldKey(out, key);
    out += gServeJsonMillimetres(micrometres);
}

void oWide(std::string& out, std::string_view key, const std::wstring& text) {
    oMoldKey(out, key);
    out += gServeJsonString(text);
}

// The quotes are added here around the escaped text, whereas the wide form above appends its
// converted text without adding any.
void oNarrow(std::string& out, std::string_view key, const std::string& text) {
    oMoldKey(out, key);
    out += '"';
    out += gJsonEscape(text);
    out += '"';
}

// The reading side: each member by its rule, a required one refused when absent. The integers, the
// name, the footprint, the height, the weight and the round flag, which a layout workbook keeps,
// are taken as sent or refused at their member.
class TqMoldRecordReader {
public:
    // Object and path are held by reference, so both must outlive the reader.
    TqMoldRecordReader(const TqServeJsonObject& object, const std::string& path) : object_(object), path_(path) {}

    // An absent member leaves the field as it was, so an optional one keeps the value the mold
    // came with. The same holds for the other member functions here.
    void oInteger(std::string_view key, std::int32_t& field, bool qRequired) {
        if (const TqServeJsonValue* value = gValue(key, qRequired)) {
            field = gSentInteger32(object_.reader, *value, gMemberPath(key));
        }
    }
    void oKeptText(std::string_view key, std::wstring& field) {
        if (const TqServeJsonValue* value = gValue(key, true)) {
            field = gSentKeptText(object_.frame, *value, gMemberPath(key));
        }
    }
    void oKeptLength(std::string_view key, std::int64_t& field) {
        if (const TqServeJsonValue* value = gValue(key, true)) {
            field = gSentLength(object_.reader, *value, TqLengthUnit::Millimetres, gMemberPath(key));
        }
    }
    void oKeptFlag(std::string_view key, bool& field) {
        if (const TqServeJsonValue* value = gValue(key, true)) field = gSentFlag(*value, gMemberPath(key));
    }
    void oKeptNumber(std::string_view key, double& field) {
        if (const TqServeJsonValue* value = gValue(key, true)) {
            field = gSentNumber(object_.reader, *value, gMemberPath(key));
        }
    }
    // Text read this way is converted to wide characters without the kept-text rule that the name
    // goes through, so it has no refusal at its own member path.
    void oWide(std::string_view key, std::wstring& field, bool qRequired) {
        if (const TqServeJsonValue* value = gValue(key, qRequired)) {
            field = gWideFromUtf8(gServeJsonObjectText(object_.frame, *value));
        }
    }
    void oNarrowText(std::string_view key, std::string& field) {
        if (const TqServeJsonValue* value = object_.gFind(key)) field = gServeJsonObjectText(object_.frame, *value);
    }
    // Absence is only noted, and reading goes on. A later value that cannot be kept is therefore
    // reported ahead of an earlier missing member: a record without "seq" and with an unusable
    // "heightMm" fails at "heightMm". Only the first missing key is remembered, as a view, so the
    // key must be text that outlives the reader, such as a literal.
    const TqServeJsonValue* gValue(std::string_view key, bool qRequired) {
        const TqServeJsonValue* value = object_.gFind(key);
        if (value == nullptr && qRequired && missing_.empty()) missing_ = key;
        return value;
    }
    // The first required member that was absent, or empty.
    std::string_view gMissing() const { return missing_; }

private:
    // The path text is put together only when the returned function is called, which spares a
    // string for each member that reads well. It captures this reader and a view of the key, so it
    // must not be kept beyond the call it is passed to.
    TqSentPath gMemberPath(std::string_view key) const {
        return [this, key] { return path_ + "." + std::string(key); };
    }

    const TqServeJsonObject& object_;
    const std::string& path_;
    std::string_view missing_;
};

// Reads the record's members; throws TqUnkeptValueError for a value it cannot keep.
void oReadMoldMembers(TqMoldRecordReader& r, const TqServeJsonReader& reader, TqMold& mold) {
    // The order of these calls decides which missing member is reported: with "seq" and "name"
    // both absent, it is "seq". The geometry source kind and the shape definition id are not read,
    // so the mold keeps what it had in them.
    r.oInteger("rowExcel", mold.rowExcel, true);
    r.oInteger("seq", mold.seq, true);
    r.oWide("client", mold.client, false);
    r.oKeptText("name", mold.name);
    r.oInteger("minimumStock", mold.minimumStock, true);
    r.oInteger("moldCount", mold.moldCount, true);
    r.oInteger("partsPerCycle", mold.partsPerCycle, true);
    r.oInteger("panelCount", mold.panelCount, false);
    r.oInteger("minimumMachine", mold.minimumMachine, false);
    r.oWide("minMachineId", mold.minMachineId, false);
    r.oKeptLength("footprintXMm", mold.footprintXUm);
    r.oKeptLength("footprintZMm", mold.footprintZUm);
    r.oKeptLength("heightMm", mold.heightUm);
    r.oKeptNumber("weightKg", mold.weightKg);
    if (const TqServeJsonValue* wall = r.gValue("baseWallThicknessMm", false)) {
        // The field holds millimetres, unlike the micrometre lengths above, so a count of 12500
        // micrometres becomes 12.5.
        mold.baseWallThicknessMm = static_cast<double>(gServeMillimetres(reader, *wall)) / 1000.0;
    }
    r.oInteger("heatMinutes", mold.heatMinutes, false);
    r.oKeptFlag("qCircleFootprint", mold.qCircleFootprint);
    r.oNarrowText("geometryAssetId", mold.geometryAssetId);
    r.oNarrowText("geometryAssetRevision", mold.geometryAssetRevision);
    r.oWide("sizeText", mold.sizeText, false);
    r.oInteger("colorRgb", mold.colorRgb, true);
    r.oWide("colorHex", mold.colorHex, true);
    r.oWide("actualEquipment", mold.actualEquipment, false);
    r.oWide("changeFrequency", mold.changeFrequency, false);
    r.oWide("material", mold.material, false);
    r.oWide("paramMatch", mold.paramMatch, false);
    r.oWide("otherFeatures", mold.otherFeatures, false);
}

}  // namespace

// Appends to the caller's text without clearing it, so an array of molds can be built in one
// string; the commas between records are left to the caller.
void oAppendServeMoldJson(std::string& out, const TqMold& mold, bool qIncludeGeometrySource) {
    out += '{';
    oMoldInteger(out, "rowExcel", mold.rowExcel);
    oMoldInteger(out, "seq", mold.seq);
    oWide(out, "client", mold.client);
    oWide(out, "name", mold.name);
    oMoldInteger(out, "minimumStock", mold.minimumStock);
    oMoldInteger(out, "moldCount", mold.moldCount);
    oMoldInteger(out, "partsPerCycle", mold.partsPerCycle);
    oMoldInteger(out, "panelCount", mold.panelCount);
    oMoldInteger(out, "minimumMachine", mold.minimumMachine);
    oWide(out, "minMachineId", mold.minMachineId);
    oMoldLength(out, "footprintXMm", mold.footprintXUm);
    oMoldLength(out, "footprintZMm", mold.footprintZUm);
    oMoldLength(out, "heightMm", mold.heightUm);
    oMoldKey(out, "weightKg");
    out += gServeJsonDouble(mold.weightKg);
    oMoldKey(out, "baseWallThicknessMm");
    out += gServeJsonDerivedMillimetres(mold.baseWallThicknessMm);
    oMoldInteger(out, "heatMinutes", mold.heatMinutes);
    oMoldKey(out, "qCircleFootprint");
    out += mold.qCircleFootprint ? "true" : "false";
    if (qIncludeGeometrySource && !mold.geometrySourceKind.empty()) {
        oNarrow(out, "geometrySourceKind", mold.geometrySourceKind);
    }
    if (qIncludeGeometrySource && !mold.shapeDefinitionId.empty()) {
        oNarrow(out, "shapeDefinitionId", mold.shapeDefinitionId);
    }
    // One filled field is enough for both to be written, the other then as an empty string, so a
    // half-filled identity stays visible to whoever reads the record.
    const bool qNamesAsset = !mold.geometryAssetId.empty() || !mold.geometryAssetRevision.empty();
    if (qNamesAsset) {
        oNarrow(out, "geometryAssetId", mold.geometryAssetId);
        oNarrow(out, "geometryAssetRevision", mold.geometryAssetRevision);
    }
    // The masterdata load leaves a mold without its asset when the library lacks it or the
    // asset failed the checks; the client must not take such a shape for a usable one.
    if (qIncludeGeometrySource && qNamesAsset && mold.geometryAsset == nullptr) {
        oMoldKey(out, "shapeUnusable");
        out += "true";
    }
    oWide(out, "sizeText", mold.sizeText);
    oMoldInteger(out, "colorRgb", mold.colorRgb);
    oWide(out, "colorHex", mold.colorHex);
    oWide(out, "actualEquipment", mold.actualEquipment);
    oWide(out, "changeFrequency", mold.changeFrequency);
    oWide(out, "material", mold.material);
    oWide(out, "paramMatch", mold.paramMatch);
    oWide(out, "otherFeatures", mold.otherFeatures);
    out += '}';
}

std::string gServeMoldJson(const TqMold& mold, bool qIncludeGeometrySource) {
    std::string out;
    // Room for a typical record up front saves regrowing the string; a longer one still fits, as
    // the string grows.
    out.reserve(640);
    oAppendServeMoldJson(out, mold, qIncludeGeometrySource);
    return out;
}

// The mold is filled as the members are read, so after a false result or an exception it may be
// partly changed and must be discarded.
bool qServeLayoutFileMold(const std::string& text, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                          const std::string& path, TqMold& mold, std::string& errorPath, std::string& errorRule,
                          std::string& errorMessage) {
    const TqServeJsonObject object(text, reader, value);
    TqMoldRecordReader r(object, path);
    const auto read = [&] {
        oReadMoldMembers(r, reader, mold);
        return true;
    };
    // Has to run before the missing member is asked for, since the reading is what finds it.
    if (!qReadAsSent(read, errorPath, errorRule, errorMessage)) return false;
    if (!r.gMissing().empty()) {
        errorPath = path + "." + std::string(r.gMissing());
        errorRule = "required";
        errorMessage = std::string(r.gMissing()) + " is required";
        return false;
    }

    // Without an id the library is not asked and the mold keeps no asset of its own making here;
    // with one, whatever the lookup throws becomes an error at the id.
    if (!mold.geometryAssetId.empty()) {
        try {
            mold.geometryAsset = gGeometryLibraryAsset(mold.geometryAssetId);
        } catch (const std::exception& e) {
            errorPath = path + ".geometryAssetId";
            errorRule = "geometryAsset";
            errorMessage = e.what();
            return false;
        }
    }
    try {
        // Runs for a mold without an asset id too, then with the fresh mold's null asset, so a
        // revision stated on its own also passes through this match.
        oMatchGeometryAssetRevision(mold.geometryAssetRevision, mold.geometryAsset.get());
    } catch (const std::exception& e) {
        errorPath = path + ".geometryAssetRevision";
        errorRule = "geometryAssetIdentity";
        errorMessage = e.what();
        return false;
    }
    // Set from the lengths just read, in the order footprint X, footprint Z, height, and only once
    // every refusal above is behind.
    mold.statedDimensionsUm = {mold.footprintXUm, mold.footprintZUm, mold.heightUm};
    return true;
}

}  // namespace zarncli
