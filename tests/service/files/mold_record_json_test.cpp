// The mold JSON record: both written forms member by member, the value rules of the reader (its
// integers, name, footprint, height and round flag as sent, the rest lenient), the asset it
// attaches from the library, and a round trip of random molds.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "foundation/utf8.h"
#include "service/files/mold_record_json.h"
#include "support/masterdata_asset_library.h"

namespace mold_record_json_test {
namespace {

using nlohmann::json;

// Well-formed but made up: it passes the reader's form check without belonging to a real asset.
const std::string kAssetId = "sha256:" + std::string(64, 'a');
const std::string kPath = "$.params.doc.molds[2]";

// Compared byte for byte with the writer's output, so the order of the members matters as much as
// their values. It is also the base from which the reader tests build their records; heatMinutes
// and colorRgb are -1 in a fresh mold, not 0.
const std::string kDefaultLayoutRecord =
    R"({"rowExcel":0,"seq":0,"client":"","name":"","minimumStock":0,"moldCount":0,"partsPerCycle":1,)"
    R"("panelCount":0,"minimumMachine":0,"minMachineId":"","footprintXMm":0,"footprintZMm":0,"heightMm":0,)"
    R"("weightKg":0,"baseWallThicknessMm":0,"heatMinutes":-1,"qCircleFootprint":false,"sizeText":"",)"
    R"("colorRgb":-1,"colorHex":"","actualEquipment":"","changeFrequency":"","material":"","paramMatch":"",)"
    R"("otherFeatures":""})";

// The members of a written record between "qCircleFootprint" and "sizeText".
std::string gGeometryMembers(const std::string& record) {
    // Both keys must be present in the record. The slice starts at the comma after the round
    // flag's value, so it keeps its leading comma. Without geometry members that comma is the one
    // before "sizeText", both positions are equal and the result is empty.
    const std::size_t from = record.find("\"qCircleFootprint\"");
    const std::size_t comma = record.find(',', from);
    const std::size_t to = record.find(",\"sizeText\"");
    return record.substr(comma, to - comma);
}

// Both forms give the same text for a default mold, because geometry members are written only once
// one of the fields is set.
TEST(MoldRecordWriter, WritesTheDefaultMoldAsItsTwentyFiveMembers) {
    EXPECT_EQ(zarncli::gServeMoldJson(TqMold{}, false), kDefaultLayoutRecord);
    EXPECT_EQ(zarncli::gServeMoldJson(TqMold{}, true), kDefaultLayoutRecord);
    EXPECT_EQ(json::parse(kDefaultLayoutRecord).size(), 25u);
}

TEST(MoldRecordWriter, WritesValuesInTheirForms) {
    struct Case {
        const char* name;
        std::function<void(TqMold&)> set;
        std::string member;  // expected to appear verbatim in the record
    };
    const Case cases[] = {
        {"base wall to the micrometre", [](TqMold& m) { m.baseWallThicknessMm = 12.3456; },
         R"("baseWallThicknessMm":12.346)"},
        {"half a micrometre of wall away from zero", [](TqMold& m) { m.baseWallThicknessMm = -0.0005; },
         R"("baseWallThicknessMm":-0.001)"},
        {"lengths drop trailing zeros", [](TqMold& m) { m.footprintXUm = 1200500; }, R"("footprintXMm":1200.5)"},
        {"whole millimetres without a point", [](TqMold& m) { m.footprintZUm = 1200000; }, R"("footprintZMm":1200)"},
        {"one negative micrometre", [](TqMold& m) { m.heightUm = -1; }, R"("heightMm":-0.001)"},
        {"weights take seventeen digits", [](TqMold& m) { m.weightKg = 0.1; }, R"("weightKg":0.10000000000000001)"},
        {"a weight that is no number stays JSON", [](TqMold& m) { m.weightKg = std::nan(""); }, R"("weightKg":null)"},
        {"texts are escaped UTF-8", [](TqMold& m) { m.name = L"T\u00e4nk \"A\"\n"; },
         "\"name\":\"T\xc3\xa4nk \\\"A\\\"\\n\""},
        {"round flag", [](TqMold& m) { m.qCircleFootprint = true; }, R"("qCircleFootprint":true)"},
    };
    for (const Case& c : cases) {
        TqMold mold;
        c.set(mold);
        const std::string record = zarncli::gServeMoldJson(mold, false);
        EXPECT_NE(record.find(c.member), std::string::npos) << c.name << ": " << record;
        // Guards the whole record, not just the member: a NaN printed as a bare word would make
        // all of it unreadable as JSON.
        EXPECT_TRUE(json::accept(record)) << c.name;
    }
}

// The masterdata form carries the kind, the definition and the `shapeUnusable` mark; the
// layout-file form carries only the asset ID and revision. Those two are written as a pair, so a
// revision alone brings an empty ID with it. The mark appears when either is set and no asset is
// attached; a kind alone does not bring it.
TEST(MoldRecordWriter, WritesTheGeometryMembersOfEachForm) {
    // A default asset whose identity matches no mold. The attached row still expects no
    // `shapeUnusable`, so the writer goes by the presence of the pointer and does not compare
    // identities.
    const auto asset = std::make_shared<zarncli::TqGeometryAsset>();
    struct Case {
        const char* name;
        std::function<void(TqMold&)> set;
        // The expected slices from gGeometryMembers, leading comma included, or empty when the
        // form writes no geometry member.
        std::string masterdata;
        std::string layoutFile;
    };
    const std::string ids = R"(,"geometryAssetId":")" + kAssetId + R"(","geometryAssetRevision":"r1")";
    const Case cases[] = {
        {"native", [](TqMold&) {}, "", ""},
        {"named asset without the asset",
         [](TqMold& m) {
             m.geometrySourceKind = "generatedDefinition";
             m.shapeDefinitionId = "sha256:def";
             m.geometryAssetId = kAssetId;
             m.geometryAssetRevision = "r1";
         },
         R"(,"geometrySourceKind":"generatedDefinition","shapeDefinitionId":"sha256:def")" + ids +
             R"(,"shapeUnusable":true)",
         ids},
        {"named asset that was attached",
         [&](TqMold& m) {
             m.geometrySourceKind = "importedStep";
             m.geometryAssetId = kAssetId;
             m.geometryAssetRevision = "r1";
             m.geometryAsset = asset;
         },
         R"(,"geometrySourceKind":"importedStep")" + ids, ids},
        {"revision alone",
         [](TqMold& m) { m.geometryAssetRevision = "r1"; },
         R"(,"geometryAssetId":"","geometryAssetRevision":"r1","shapeUnusable":true)",
         R"(,"geometryAssetId":"","geometryAssetRevision":"r1")"},
        {"kind alone", [](TqMold& m) { m.geometrySourceKind = "publishedAsset"; },
         R"(,"geometrySourceKind":"publishedAsset")", ""},
    };
    for (const Case& c : cases) {
        TqMold mold;
        c.set(mold);
        EXPECT_EQ(gGeometryMembers(zarncli::gServeMoldJson(mold, true)), c.masterdata) << c.name;
        EXPECT_EQ(gGeometryMembers(zarncli::gServeMoldJson(mold, false)), c.layoutFile) << c.name;
    }
}

// Reads `record` as a layout-file mold; the error texts joined when it refuses.
struct ReadOutcome {
    bool ok = false;
    TqMold mold;
    std::string error;
};

// Runs the reader the way a request would: parse the text, then read the parsed value at kPath. A
// refusal becomes "path rule message" in `error`, and a successful read leaves it empty.
// Exceptions pass through, which the test of shape faults depends on.
ReadOutcome gRead(const std::string& record) {
    const TqServeJsonReader reader{record};
    std::uint64_t at = 0;
    const TqServeJsonValue value = reader.gParseValue(at, 0);
    ReadOutcome out;
    std::string path;
    std::string rule;
    std::string message;
    out.ok = zarncli::qServeLayoutFileMold(record, reader, value, kPath, out.mold, path, rule, message);
    out.error = out.ok ? "" : path + " " + rule + " " + message;
    return out;
}

// The default record with members replaced or added.
std::string gRecord(const json& changes) {
    // The JSON object sorts its keys, so the dumped record is in alphabetical order and not in the
    // writer's. Reads through this helper therefore also show that the order of the members does
    // not matter.
    json record = json::parse(kDefaultLayoutRecord);
    for (const auto& [key, value] : changes.items()) record[key] = value;
    return record.dump();
}

// The default record with the JSON text `sent` as the value of `key`.
std::string gRecordSent(const std::string& key, std::string_view sent) {
    // Going through a JSON value would normalise the number, for example 1e2 to 100.0, and the
    // reader would never see the form under test. A placeholder is written instead and its 8
    // characters, quotes included, are replaced by the raw text.
    std::string record = gRecord({{key, "@sent@"}});
    record.replace(record.find("\"@sent@\""), 8, sent);
    return record;
}

// Covers what is accepted although it is not in the writer's own form. `holds` inspects the mold
// that was read, in its stored units: 1200.0004 mm is 1200000.4 um and is kept as 1200000.
TEST(MoldRecordReader, ReadsItsOtherValuesLeniently) {
    struct Case {
        const char* name;
        std::string record;
        std::function<bool(const TqMold&)> holds;
    };
    const Case cases[] = {
        {"length as a string", gRecord({{"footprintXMm", "1200.5"}}),
         [](const TqMold& m) { return m.footprintXUm == 1200500; }},
        {"length rounded to the micrometre", gRecord({{"footprintXMm", 1200.0004}}),
         [](const TqMold& m) { return m.footprintXUm == 1200000; }},
        {"a base wall of letters reads as zero", gRecord({{"baseWallThicknessMm", "wide"}}),
         [](const TqMold& m) { return m.baseWallThicknessMm == 0; }},
        {"a count written -0", gRecordSent("moldCount", "-0"),
         [](const TqMold& m) { return m.moldCount == 0; }},
        {"a weight in exponent form", gRecordSent("weightKg", "1.25e1"),
         [](const TqMold& m) { return m.weightKg == 12.5; }},
        {"a weight below 0 is read as sent", gRecord({{"weightKg", -2.5}}),
         [](const TqMold& m) { return m.weightKg == -2.5; }},
        {"base wall back in millimetres", gRecord({{"baseWallThicknessMm", 12.346}}),
         [](const TqMold& m) { return m.baseWallThicknessMm == 12.346; }},
        {"the masterdata members are ignored",
         gRecord({{"geometrySourceKind", "importedStep"}, {"shapeDefinitionId", 5}, {"shapeUnusable", true}}),
         [](const TqMold& m) { return m.geometrySourceKind.empty() && m.shapeDefinitionId.empty(); }},
        {"a revision without an id is kept", gRecord({{"geometryAssetId", ""}, {"geometryAssetRevision", "r7"}}),
         [](const TqMold& m) { return m.geometryAssetRevision == "r7" && m.geometryAsset == nullptr; }},
        {"dimensions of a round mold are three",
         gRecord({{"qCircleFootprint", true}, {"footprintXMm", 500}, {"footprintZMm", 500}, {"heightMm", 300}}),
         [](const TqMold& m) {
             // Order is footprint X, footprint Z, height, in micrometres. A round mold lists its
             // diameter twice and is not shortened to two values.
             return m.statedDimensionsUm == std::vector<std::int64_t>{500000, 500000, 300000};
         }},
        {"optional members keep the fresh mold's values",
         R"({"rowExcel":3,"seq":1,"name":"N","minimumStock":0,"moldCount":1,"partsPerCycle":2,"footprintXMm":1,)"
         R"("footprintZMm":1,"heightMm":1,"weightKg":1,"qCircleFootprint":false,"colorRgb":5,"colorHex":"#000005"})",
         [](const TqMold& m) { return m.heatMinutes == -1 && m.client.empty() && m.partsPerCycle == 2; }},
    };
    for (const Case& c : cases) {
        const ReadOutcome read = gRead(c.record);
        EXPECT_TRUE(read.ok) << c.name << ": " << read.error;
        EXPECT_TRUE(c.holds(read.mold)) << c.name;
    }
    // The last of a repeated key counts.
    std::string twice = kDefaultLayoutRecord;
    // The duplicates are spliced in as text because a JSON object cannot hold a key twice. One
    // goes right after the opening brace and one before the closing brace, with the default empty
    // name between them, so neither the first nor the middle value may win.
    twice.insert(1, R"("name":"first",)");
    twice.insert(twice.size() - 1, R"(,"name":"second")");
    EXPECT_EQ(gRead(twice).mold.name, L"second");
}

// Two ways of failing: a missing member is returned as a refusal with its path, while a record
// that is no object, or a name that is no text, is thrown. A caller has to handle both.
TEST(MoldRecordReader, RefusesAMissingMemberAndThrowsForShapeFaults) {
    for (const char* key : {"rowExcel", "name", "footprintXMm", "weightKg", "qCircleFootprint", "colorHex"}) {
        json record = json::parse(kDefaultLayoutRecord);
        record.erase(key);
        EXPECT_EQ(gRead(record.dump()).error, kPath + "." + key + " required " + key + " is required");
    }
    EXPECT_THROW(gRead("[1]"), TqServeJsonParseError);
    EXPECT_THROW(gRead(gRecord({{"name", 5}})), std::runtime_error);
}

// Every integer of the record, its name, footprint, height, weight and round flag are taken as
// sent, or refused at the member, never as the low bits, the whole part, 0 or false that a lenient
// reading would make of them.
TEST(MoldRecordReader, RefusesAValueItCannotKeepAsSent) {
    // `sent` is raw JSON text, and `reason` follows the member's path in the message. For
    // integers, "type" means another kind of JSON value and "integer" a number not written as a
    // whole one, so 1.0 and 1e2 are refused despite their whole values. 4294967297 is 2^32 + 1,
    // whose low 32 bits would read as a plausible 1.
    const struct {
        const char* key;
        const char* sent;
        const char* rule;
        const char* reason;
    } cases[] = {
        {"seq", "4294967297", "maximum", " is outside the supported integer range"},
        {"seq", "2147483648", "maximum", " is outside the supported integer range"},
        {"seq", R"("1")", "type", " must be an integer"},
        {"seq", "null", "type", " must be an integer"},
        {"rowExcel", "-2147483649", "minimum", " is outside the supported integer range"},
        {"moldCount", "2.9", "integer", " must be an integer"},
        {"minimumStock", "1e2", "integer", " must be an integer"},
        {"partsPerCycle", "true", "type", " must be an integer"},
        {"panelCount", "1.0", "integer", " must be an integer"},
        {"minimumMachine", "[1]", "type", " must be an integer"},
        {"heatMinutes", "99999999999", "maximum", " is outside the supported integer range"},
        {"colorRgb", R"("#FF0000")", "type", " must be an integer"},
        {"name", R"("Tank\ud800")", "unicode", " holds a lone surrogate escape, which a layout workbook cannot keep"},
        {"footprintZMm", R"("wide")", "type", " must be a length in millimetres: length must be a plain decimal"},
        {"heightMm", "1e3", "type", " must be a length in millimetres: length must be a plain decimal"},
        {"footprintXMm", "null", "type", " must be a length in millimetres: expected json number"},
        {"qCircleFootprint", R"("true")", "type", " must be true or false"},
        {"qCircleFootprint", "1", "type", " must be true or false"},
        {"weightKg", R"("abc")", "type", " must be a number"},
        {"weightKg", R"("12.5")", "type", " must be a number"},
        {"weightKg", "null", "type", " must be a number"},
        {"weightKg", "false", "type", " must be a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.sent);
        const std::string record = gRecordSent(c.key, c.sent);
        const std::string path = kPath + "." + c.key;
        // The path appears twice in the text: once as the reported path and once at the start of
        // the message.
        EXPECT_EQ(gRead(record).error, path + " " + c.rule + " " + path + c.reason);
    }
    // The edges of 32 bits are kept.
    const ReadOutcome edges = gRead(gRecord({{"seq", 2147483647}, {"rowExcel", -2147483648LL}}));
    ASSERT_TRUE(edges.ok) << edges.error;
    EXPECT_EQ(edges.mold.seq, 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the direct literal
    // would have a wider type.
    EXPECT_EQ(edges.mold.rowExcel, -2147483647 - 1);
}

// The same reads are made first without and then with a library in place, so the order of the
// statements matters.
TEST(MoldRecordReader, AttachesTheLibraryAssetAndItsRevision) {
    // Without a library a well-formed id reads and keeps its revision; a malformed one never does.
    EXPECT_EQ(gRead(gRecord({{"geometryAssetId", kAssetId}, {"geometryAssetRevision", "r9"}})).mold.geometryAssetRevision,
              "r9");
    // The form of the ID is checked even when there is no library to look it up in.
    const std::string malformed = kPath + ".geometryAssetId geometryAsset geometryAssetId must be canonical lowercase sha256";
    EXPECT_EQ(gRead(gRecord({{"geometryAssetId", "sha256:AB"}})).error, malformed);

    // It is not handed to gRead: its existence is what lets the reads below find assets. It has to
    // be declared after the reads that expect none and stay in scope to the end.
    const zarntest::TqMasterdataAssetLibrary library;
    const std::string id = library.generated->assetId;
    // An empty revision is filled in from the asset that was found, here "r1", instead of being
    // refused as a mismatch.
    const ReadOutcome taken = gRead(gRecord({{"geometryAssetId", id}, {"geometryAssetRevision", ""}}));
    ASSERT_TRUE(taken.ok) << taken.error;
    EXPECT_EQ(taken.mold.geometryAssetRevision, "r1");
    ASSERT_NE(taken.mold.geometryAsset, nullptr);
    EXPECT_EQ(taken.mold.geometryAsset->assetId, id);
    // A revision that was sent has to equal the asset's. The refusal names the revision member,
    // not the ID, which was found.
    EXPECT_EQ(gRead(gRecord({{"geometryAssetId", id}, {"geometryAssetRevision", "r2"}})).error,
              kPath + ".geometryAssetRevision geometryAssetIdentity geometryAssetRevision does not match the loaded "
                      "geometry asset");
    // An ID the library does not hold is no error, unlike one whose asset is there but cannot be
    // read.
    EXPECT_EQ(gRead(gRecord({{"geometryAssetId", library.absentId}})).error, "");
    // rfind from position 0 tests for a prefix, so only the path and the rule are pinned and the
    // rest of the message is left open.
    EXPECT_EQ(gRead(gRecord({{"geometryAssetId", library.unreadableId}})).error.rfind(kPath + ".geometryAssetId geometryAsset ", 0),
              0u);
}

// Random wide text of letters, non-ASCII characters, quotes and control characters.
std::wstring gRandomText(std::mt19937_64& random) {
    // The quote, backslash, line break and tab need JSON escapes, and the non-ASCII characters
    // need UTF-8 of several bytes. The length runs from 0 to 5, so empty texts occur as well.
    static const std::wstring kAlphabet = L"aZ09 \"\\\n\t\u00e9\u4e2d\U0001F600/";
    std::wstring text(random() % 6, L' ');
    for (wchar_t& c : text) c = kAlphabet[random() % kAlphabet.size()];
    return text;
}

TEST(MoldRecordRoundTrip, RandomMoldsReadBackAsWritten) {
    // The fixed seed gives the same molds on every run, so a failing record can be reproduced.
    std::mt19937_64 random(5810);
    // The cast keeps the low 32 bits of the draw, which covers the whole range, negative values
    // included.
    const auto integer = [&] { return static_cast<std::int32_t>(random()); };
    // From -100000000 to 100000000 um, that is 100 m either way. The remainder is made signed
    // before the subtraction, which would otherwise wrap around in unsigned arithmetic.
    const auto length = [&] { return static_cast<std::int64_t>(random() % 200000001) - 100000000; };
    for (int round = 0; round < 300; ++round) {
        TqMold mold;
        mold.rowExcel = integer();
        mold.seq = integer();
        mold.minimumStock = integer();
        mold.moldCount = integer();
        mold.partsPerCycle = integer();
        mold.panelCount = integer();
        mold.minimumMachine = integer();
        mold.heatMinutes = integer();
        mold.colorRgb = integer();
        mold.footprintXUm = length();
        mold.footprintZUm = length();
        mold.heightUm = length();
        // A whole number below one million divided by a power of two up to 2^19. Such fractions
        // are exact doubles with many decimal digits, and seventeen significant digits are enough
        // to bring them back unchanged.
        mold.weightKg = std::ldexp(static_cast<double>(random() % 1000000), -static_cast<int>(random() % 20));
        // Drawn in whole micrometres because the writer rounds the wall to 0.001 mm; a finer value
        // could not compare equal afterwards.
        mold.baseWallThicknessMm = static_cast<double>(length()) / 1000.0;
        mold.qCircleFootprint = random() % 2 == 0;
        // About half of the molds have no geometry reference. The others always have a revision,
        // with or without an ID, and with no library in this test the reader keeps both as sent.
        if (random() % 2 == 0) {
            mold.geometryAssetRevision = "r" + std::to_string(random() % 9);
            mold.geometryAssetId = random() % 2 == 0 ? kAssetId : "";
        }
        for (std::wstring* text : {&mold.client, &mold.name, &mold.minMachineId, &mold.sizeText, &mold.colorHex,
                                   &mold.actualEquipment, &mold.changeFrequency, &mold.material, &mold.paramMatch,
                                   &mold.otherFeatures}) {
            *text = gRandomText(random);
        }
        // Uses the layout-file form because that is the one gRead reads. It leaves out the source
        // kind and definition, so neither is drawn above.
        const std::string record = zarncli::gServeMoldJson(mold, false);
        const ReadOutcome read = gRead(record);
        ASSERT_TRUE(read.ok) << read.error << " " << record;
        const TqMold& back = read.mold;
        // Writing the mold again compares all written members at once. A loss in the writer would
        // look the same in both texts, so the values most exposed to rounding and escaping are
        // also compared directly below.
        EXPECT_EQ(zarncli::gServeMoldJson(back, false), record);
        EXPECT_EQ(back.baseWallThicknessMm, mold.baseWallThicknessMm) << record;
        EXPECT_EQ(back.weightKg, mold.weightKg) << record;
        EXPECT_EQ(back.name, mold.name) << record;
        // The drawn mold never sets this list; the reader fills it from the three lengths it read.
        EXPECT_EQ(back.statedDimensionsUm, (std::vector<std::int64_t>{mold.footprintXUm, mold.footprintZUm, mold.heightUm}));
    }
}

}  // namespace
}  // namespace mold_record_json_test
