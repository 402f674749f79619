/*
 * Writes an arm as a JSON object and reads such an object back. The writer puts out only the
 * lengths that belong to the arm's type, while the reader takes whichever lengths are present and
 * then overwrites the ones the type determines. The two sides therefore have to change together: a
 * length dropped from the writer must either be derivable in the reader's last steps or be lost on
 * the round trip.
 */
#include "service/files/arm_record_json.h"

#include <string>
#include <string_view>
#include <vector>

#include "service/files/layout_file_sent_values.h"
#include "service/layout_answer_json.h"
#include "service/serve_envelope.h"
#include "service/serve_json_object.h"

namespace zarncli {

namespace {

// Starts with a comma, so it can only follow a member already written; the key goes out unescaped
// and must be plain text.
void oLength(std::string& out, std::string_view key, std::int64_t micrometres) {
    out += ",\"";
    out += key;
    out += "\":";
    out += gServeJsonMillimetres(micrometres);
}

// The optional lengths of the record, each read whatever the arm type.
struct TqArmLengthMember {
    std::string_view key;
    std::int64_t TqArmSpec::*field;
};

// The reader walks this table, but the writer names its members itself, so a new length needs an
// entry here and a line in the writer.
constexpr TqArmLengthMember kOptionalLengths[] = {
    {"rotationEnvelopeDiameterMm", &TqArmSpec::rotationEnvelopeDiameterUm},
    {"straightSpiderDiameterMm", &TqArmSpec::straightSpiderDiameterUm},
    {"centerDeadHeightMm", &TqArmSpec::centerDeadHeightUm},
    {"offsetArmVertDiameterMm", &TqArmSpec::offsetArmVertDiameterUm},
    {"offsetArmSpiderDiameterMm", &TqArmSpec::offsetArmSpiderDiameterUm},
    {"offsetArmSpiderYOffsetMm", &TqArmSpec::offsetArmSpiderYOffsetUm},
    {"offsetArmHorzDiameterMm", &TqArmSpec::offsetArmHorzDiameterUm},
};

}  // namespace

void oAppendServeArmJson(std::string& out, const TqArmSpec& arm) {
    const bool qOffsetArm = arm.armType == TqArmType::OffsetArm;
    out += "{\"rowExcel\":";
    out += std::to_string(arm.rowExcel);
    out += ",\"model\":";
    out += gServeJsonString(arm.model);
    out += qOffsetArm ? ",\"armType\":\"OffsetArm\"" : ",\"armType\":\"Straight\"";
    out += ",\"maxLoadWeightKg\":";
    out += gServeJsonDouble(arm.maxLoadWeightKg);
    // Written for both types for whoever consumes the JSON; the reader below ignores it.
    oLength(out, "spiderDiameterMm", arm.gSpiderDiameterUm());
    // The envelope and dead height are left out for an offset arm because the reader sets them
    // again from the vertical diameter and to 0.
    if (qOffsetArm) {
        oLength(out, "offsetArmVertDiameterMm", arm.offsetArmVertDiameterUm);
        oLength(out, "offsetArmSpiderDiameterMm", arm.offsetArmSpiderDiameterUm);
        oLength(out, "offsetArmSpiderYOffsetMm", arm.offsetArmSpiderYOffsetUm);
        oLength(out, "offsetArmHorzDiameterMm", arm.offsetArmHorzDiameterUm);
        out += ",\"offsetArmRiserHeightsMm\":[";
        for (std::size_t i = 0; i < arm.offsetArmRiserHeightsUm.size(); ++i) {
            if (i > 0) out += ',';
            out += gServeJsonMillimetres(arm.offsetArmRiserHeightsUm[i]);
        }
        out += ']';
    } else {
        oLength(out, "rotationEnvelopeDiameterMm", arm.rotationEnvelopeDiameterUm);
        oLength(out, "straightSpiderDiameterMm", arm.straightSpiderDiameterUm);
        oLength(out, "centerDeadHeightMm", arm.centerDeadHeightUm);
    }
    out += '}';
}

std::string gServeArmJson(const TqArmSpec& arm) {
    std::string out;
    oAppendServeArmJson(out, arm);
    return out;
}

void oServeLayoutFileArm(const std::string& text, const TqServeJsonReader& reader, const TqServeJsonValue& value,
                         const std::string& path, TqArmSpec& arm) {
    const TqServeJsonObject object(text, reader, value);
    // The path text is built only when the returned callable runs. It holds `path` by reference,
    // so it must not outlive this call; with path "arms[2]" and key "model" it gives
    // "arms[2].model".
    const auto member = [&path](std::string_view key) -> TqSentPath {
        return [&path, key] { return path + "." + std::string(key); };
    };
    arm.rowExcel = gSentInteger32(reader, object.gRequired("rowExcel"), member("rowExcel"));
    arm.model = gSentKeptText(text, object.gRequired("model"), member("model"));
    // Any text other than exactly "OffsetArm" reads as a straight arm; an unknown type is not
    // refused here.
    arm.armType = object.gText("armType") == "OffsetArm" ? TqArmType::OffsetArm : TqArmType::Straight;
    arm.maxLoadWeightKg = gSentNumber(reader, object.gRequired("maxLoadWeightKg"), member("maxLoadWeightKg"));
    // "spiderDiameterMm" is derived from the type's own diameter below; what the record says
    // is not used, so its absence costs nothing.
    const auto length = [&](const TqServeJsonValue& value, const TqSentPath& at) {
        return gSentLength(reader, value, TqLengthUnit::Millimetres, at);
    };
    // An absent length leaves the field as the caller passed it, which is why the arm has to be
    // fresh.
    for (const TqArmLengthMember& optional : kOptionalLengths) {
        if (const TqServeJsonValue* value = object.gFind(optional.key)) {
            arm.*optional.field = length(*value, member(optional.key));
        }
    }
    if (const TqServeJsonValue* risers = object.gFind("offsetArmRiserHeightsMm")) {
        const std::vector<TqServeJsonValue> items = reader.gArrayItems(*risers);
        for (std::size_t i = 0; i < items.size(); ++i) {
            // Heights are appended in the order sent, so an arm that already had some would keep
            // them in front.
            arm.offsetArmRiserHeightsUm.push_back(
                length(items[i], [&] { return path + ".offsetArmRiserHeightsMm[" + std::to_string(i) + "]"; }));
        }
    }
    // Runs after the optional lengths so that the derived values win. An offset arm with a
    // vertical diameter of 1200 mm gets an envelope of 1200000 micrometres, even if the record
    // sent another "rotationEnvelopeDiameterMm".
    if (arm.armType == TqArmType::OffsetArm) {
        arm.rotationEnvelopeDiameterUm = arm.offsetArmVertDiameterUm;
        arm.centerDeadHeightUm = 0;
        arm.spiderDiameterUm = arm.offsetArmSpiderDiameterUm;
    } else {
        arm.spiderDiameterUm = arm.straightSpiderDiameterUm;
    }
    // Left to the end because both calls work on the arm itself, whose type and diameters must be
    // settled first.
    arm.diameterUm = arm.gSpiderDiameterUm();
    arm.spiders = arm.gDefaultSpiders();
}

}  // namespace zarncli
