/*
 * Converts a user-edit document and its parts to JSON text and back. On the way out, each append
 * function opens a TqUserEditJsonWriter on the string it is given, so nested objects and arrays
 * grow in place inside one string that the exported Json functions own. On the way in, an exported
 * reader wraps a parsed value in a TqServeJsonObject and hands it to the matching From function,
 * which fills a fresh struct member by member. Nested parts pass along the same frame and reader
 * as their parent. A member added to a struct therefore needs both its append and its From
 * function changed, with the same key spelled in each.
 */
#include "service/layout/user_edit_json.h"

#include <stdexcept>

#include "service/layout/user_edit_json_members.h"
#include "service/serve_envelope.h"
#include "service/serve_json_object.h"
#include "service/serve_params.h"

namespace zarncli {
namespace {

// Every text is written even when empty, because gGeometryAuthorityFrom takes all four with gText
// and not with gOptionalText. Leaving an empty one out would make the result unreadable here.
void oAppendAuthority(std::string& out, const TqUserEditGeometryAuthority& authority) {
    TqUserEditJsonWriter writer(out);
    writer.oText("kind", authority.kind);
    writer.oText("identity", authority.identity);
    writer.oText("revision", authority.revision);
    writer.oText("oracleVersion", authority.oracleVersion);
    writer.oClose();
}

// No range check is made on the way out, while gPoseFrom checks the angle. A pose with
// angleMilliDeg 360000 is written as it stands, but reading that text back throws, since 359999 is
// the largest angle accepted.
void oAppendPose(std::string& out, const TqUserEditPose& pose) {
    TqUserEditJsonWriter writer(out);
    writer.oText("side", gServeUserEditSideKey(pose.side));
    writer.oInteger("xUm", pose.xUm);
    writer.oInteger("zUm", pose.zUm);
    writer.oInteger("angleMilliDeg", pose.angleMilliDeg);
    writer.oClose();
}

// Writes "[", the items separated by ",", "]".
template <class TItem, class TWrite>
void oAppendArray(std::string& out, const std::vector<TItem>& items, TWrite write) {
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The comma goes before every item but the first, so no trailing comma can arise. The
        // headings 0 and 90000 give "[0,90000]", and an empty vector gives "[]".
        if (i != 0) out += ',';
        write(out, items[i]);
    }
    out += ']';
}

// Shared by every element of the document's "instances" array. Two members depend on the content,
// moldInstanceId and pose; the others are present in every instance.
void oAppendInstance(std::string& out, const TqUserEditInstance& instance) {
    TqUserEditJsonWriter writer(out);
    writer.oText("editInstanceId", instance.editInstanceId);
    writer.oText("moldTypeId", instance.moldTypeId);
    // An empty id is left out instead of being written as "". gInstanceFrom reads this key with
    // gOptionalText, so its absence is no error.
    if (!instance.moldInstanceId.empty()) writer.oText("moldInstanceId", instance.moldInstanceId);
    writer.oInteger("requestOrdinal", instance.requestOrdinal);
    // gMember writes the separator, the key and the colon, then returns the shared string with the
    // value still due. The nested writer must put exactly one value there and close it before this
    // writer adds its next member, or the two objects would run into each other.
    oAppendAuthority(writer.gMember("geometryAuthority"), instance.geometryAuthority);
    writer.oText("state", gServeUserEditStateKey(instance.state));
    // An instance without a pose gets no "pose" member at all, not a null. The reader relies on
    // this, as it treats the presence of the key as the presence of a pose.
    if (instance.pose) oAppendPose(writer.gMember("pose"), *instance.pose);
    writer.oText("unplacedReason", gServeUserEditReasonKey(instance.unplacedReason));
    writer.oClose();
}

// Describes one requested mold in full, with the identity members first, in the same order as in
// an instance, then the shape, the asset, the sizes and the manual-angle members.
void oAppendRequestedMold(std::string& out, const TqUserEditRequestedMold& mold) {
    TqUserEditJsonWriter writer(out);
    writer.oText("editInstanceId", mold.editInstanceId);
    writer.oText("moldTypeId", mold.moldTypeId);
    if (!mold.moldInstanceId.empty()) writer.oText("moldInstanceId", mold.moldInstanceId);
    writer.oInteger("requestOrdinal", mold.requestOrdinal);
    oAppendAuthority(writer.gMember("geometryAuthority"), mold.geometryAuthority);
    writer.oText("shapeDefinitionId", mold.shapeDefinitionId);
    writer.oText("shapeDefinitionSha256", mold.shapeDefinitionSha256);
    writer.oText("geometryAssetSchema", mold.geometryAssetSchema);
    writer.oText("geometryAssetId", mold.geometryAssetId);
    writer.oText("geometryAssetRevision", mold.geometryAssetRevision);
    writer.oInteger("footprintXUm", mold.footprintXUm);
    writer.oInteger("footprintZUm", mold.footprintZUm);
    writer.oInteger("heightUm", mold.heightUm);
    // The weight goes through the floating-point writer, as does maxLoadWeightKg of the arm.
    // Sizes, clearances and angles are integers, so their text holds the exact value and no
    // rounding comes in.
    writer.oDouble("weightKg", mold.weightKg);
    writer.oBool("circleFootprint", mold.circleFootprint);
    // The lambda adapts the integer writer to the shape oAppendArray expects, a callable taking
    // the output string and one item. Each heading is widened to 64 bits in the call, which leaves
    // its value and sign unchanged.
    oAppendArray(writer.gMember("licensedHeadingMilliDeg"), mold.licensedHeadingMilliDeg,
                 [](std::string& text, std::int32_t heading) { oAppendUserEditJsonInteger(text, heading); });
    writer.oText("manualAngleCapability", mold.manualAngleCapability);
    writer.oInteger("manualAngleResolutionMilliDeg", mold.manualAngleResolutionMilliDeg);
    writer.oBool("importedAnglePreparationAvailable", mold.importedAnglePreparationAvailable);
    writer.oText("manualAngleUnavailableReason", mold.manualAngleUnavailableReason);
    writer.oClose();
}

void oAppendSpider(std::string& out, const TqUserEditSpider& spider) {
    TqUserEditJsonWriter writer(out);
    writer.oText("side", gServeUserEditSideKey(spider.side));
    writer.oInteger("diameterUm", spider.diameterUm);
    writer.oInteger("centerHUm", spider.centerHUm);
    writer.oClose();
}

// All dimensions are written whatever the arm type is, so a reader finds the offset members for
// every type and needs no case distinction on armType.
void oAppendArm(std::string& out, const TqUserEditArmContext& arm) {
    TqUserEditJsonWriter writer(out);
    writer.oText("armType", gServeUserEditArmTypeKey(arm.armType));
    writer.oDouble("maxLoadWeightKg", arm.maxLoadWeightKg);
    writer.oInteger("spiderDiameterUm", arm.spiderDiameterUm);
    writer.oInteger("rotationEnvelopeDiameterUm", arm.rotationEnvelopeDiameterUm);
    writer.oInteger("centerDeadHeightUm", arm.centerDeadHeightUm);
    writer.oInteger("offsetVertDiameterUm", arm.offsetVertDiameterUm);
    writer.oInteger("offsetSpiderYOffsetUm", arm.offsetSpiderYOffsetUm);
    writer.oInteger("offsetHorzDiameterUm", arm.offsetHorzDiameterUm);
    writer.oInteger("selectedRiserHeightUm", arm.selectedRiserHeightUm);
    // oAppendSpider already has the signature of an item writer, so it is passed directly. An arm
    // without spiders still gets the member, as "[]", because the reader requires the key.
    oAppendArray(writer.gMember("spiders"), arm.spiders, oAppendSpider);
    writer.oClose();
}

void oAppendRules(std::string& out, const TqUserEditRuleContext& rules) {
    TqUserEditJsonWriter writer(out);
    writer.oBool("requireEnvelope", rules.requireEnvelope);
    writer.oBool("useCenterDeadHeight", rules.useCenterDeadHeight);
    writer.oBool("allowOverhangWithinEnvelope", rules.allowOverhangWithinEnvelope);
    writer.oBool("respectPlacementConstraints", rules.respectPlacementConstraints);
    writer.oBool("useOffsetArmRiser", rules.useOffsetArmRiser);
    writer.oBool("allowInstalledMove", rules.allowInstalledMove);
    writer.oInteger("minimumClearanceUm", rules.minimumClearanceUm);
    writer.oInteger("targetClearanceUm", rules.targetClearanceUm);
    writer.oClose();
}

// The requested molds come before the arm and the rules in the text, though gAuthorityContextFrom
// reads them last. That is harmless, since members are found by key and not by position.
void oAppendAuthorityContext(std::string& out, const TqUserEditAuthorityContext& context) {
    TqUserEditJsonWriter writer(out);
    writer.oText("geometryOracleVersion", context.geometryOracleVersion);
    writer.oText("catalogueAngleKernelVersion", context.catalogueAngleKernelVersion);
    writer.oText("certifiedAngleKernelVersion", context.certifiedAngleKernelVersion);
    oAppendArray(writer.gMember("requestedMolds"), context.requestedMolds, oAppendRequestedMold);
    oAppendArm(writer.gMember("arm"), context.arm);
    oAppendRules(writer.gMember("rules"), context.rules);
    writer.oClose();
}

// Holds a flat set of integers. It is written as an object of its own beside "authorityContext",
// not inside it.
void oAppendLayoutContext(std::string& out, const TqUserEditLayoutContext& layout) {
    TqUserEditJsonWriter writer(out);
    writer.oInteger("radiusUm", layout.radiusUm);
    writer.oInteger("sphereRadiusUm", layout.sphereRadiusUm);
    writer.oInteger("centerGapUm", layout.centerGapUm);
    writer.oInteger("offsetArmRiserHeightUm", layout.offsetArmRiserHeightUm);
    writer.oInteger("solveClearanceUm", layout.solveClearanceUm);
    writer.oClose();
}

// Reads every item of a required array member with the item reader, in order.
template <class TItem>
std::vector<TItem> gReadItems(const TqServeJsonObject& object, std::string_view key,
                              TItem (*read)(const TqServeJsonObject&)) {
    std::vector<TItem> items;
    // The items are parsed against the parent's frame and reader, because the values refer to that
    // same text. A missing key fails in gRequired before any item is read. If the read function
    // throws for one item, the vector is destroyed with those already read, so the caller gets
    // either the whole list or the exception.
    oServeReadObjectItems(object.frame, object.reader, object.gRequired(key),
                          [&items, read](const TqServeJsonObject& item) { items.push_back(read(item)); });
    return items;
}

// The coordinates are taken as they come, without a range check; the angle is the one member
// tested here. Both the "pose" member of an instance and a pose read by itself pass through this
// function, so the same limit holds for both.
TqUserEditPose gPoseFrom(const TqServeJsonObject& object) {
    TqUserEditPose pose;
    pose.side = gServeUserEditSide(object.gText("side"));
    pose.xUm = object.gInteger("xUm");
    pose.zUm = object.gInteger("zUm");
    // The member is looked up a second time to pass its begin offset along with the number, so
    // that the check has the position of the offending value. An angle of 0 passes, while -1 and
    // 360000 are refused.
    pose.angleMilliDeg =
        gServeCheckedMoldOrient(object.gInteger32("angleMilliDeg"), object.gRequired("angleMilliDeg").begin);
    return pose;
}

TqUserEditGeometryAuthority gGeometryAuthorityFrom(const TqServeJsonObject& object) {
    TqUserEditGeometryAuthority authority;
    authority.kind = object.gText("kind");
    authority.identity = object.gText("identity");
    authority.revision = object.gText("revision");
    authority.oracleVersion = object.gText("oracleVersion");
    return authority;
}

// State, unplaced reason and pose are read independently of one another. A state that does not fit
// the presence or absence of a pose is not noticed here and reaches the caller unchanged.
TqUserEditInstance gInstanceFrom(const TqServeJsonObject& object) {
    TqUserEditInstance instance;
    instance.editInstanceId = object.gText("editInstanceId");
    instance.moldTypeId = object.gText("moldTypeId");
    instance.moldInstanceId = object.gOptionalText("moldInstanceId");
    instance.requestOrdinal = object.gInteger32("requestOrdinal");
    instance.geometryAuthority =
        gServeUserEditGeometryAuthority(object.frame, object.reader, object.gRequired("geometryAuthority"));
    instance.state = gServeUserEditState(object.gText("state"));
    instance.unplacedReason = gServeUserEditReason(object.gText("unplacedReason"));
    // A missing "pose" leaves the optional empty. A pose that is present must be complete: an
    // absent side or angle fails the whole instance and is not taken as "no pose".
    if (const TqServeJsonValue* pose = object.gFind("pose"))
        instance.pose = gServeUserEditPose(object.frame, object.reader, *pose);
    return instance;
}

// Mirrors oAppendRequestedMold member by member. The sizes and the weight are not tested for sign
// or zero, so code that divides by them or builds a shape from them has to check first.
TqUserEditRequestedMold gRequestedMoldFrom(const TqServeJsonObject& object) {
    TqUserEditRequestedMold mold;
    mold.editInstanceId = object.gText("editInstanceId");
    mold.moldTypeId = object.gText("moldTypeId");
    mold.moldInstanceId = object.gOptionalText("moldInstanceId");
    mold.requestOrdinal = object.gInteger32("requestOrdinal");
    mold.geometryAuthority =
        gServeUserEditGeometryAuthority(object.frame, object.reader, object.gRequired("geometryAuthority"));
    mold.shapeDefinitionId = object.gText("shapeDefinitionId");
    mold.shapeDefinitionSha256 = object.gText("shapeDefinitionSha256");
    mold.geometryAssetSchema = object.gText("geometryAssetSchema");
    mold.geometryAssetId = object.gText("geometryAssetId");
    mold.geometryAssetRevision = object.gText("geometryAssetRevision");
    mold.footprintXUm = object.gInteger("footprintXUm");
    mold.footprintZUm = object.gInteger("footprintZUm");
    mold.heightUm = object.gInteger("heightUm");
    mold.weightKg = object.gDouble("weightKg");
    mold.circleFootprint = object.gBool("circleFootprint");
    for (const TqServeJsonValue& item : object.gArray("licensedHeadingMilliDeg")) {
        // Passing through the unsigned type keeps the low 32 bits of a number too large for the
        // target: 4295057296, which is 4294967296 + 90000, becomes 90000. Unlike the angle of a
        // pose, a heading does not go through gServeCheckedMoldOrient, so a negative one or one of
        // 360000 or more is stored as read.
        mold.licensedHeadingMilliDeg.push_back(
            static_cast<std::int32_t>(static_cast<std::uint32_t>(gServeInteger(object.reader, item))));
    }
    mold.manualAngleCapability = object.gText("manualAngleCapability");
    mold.manualAngleResolutionMilliDeg = object.gInteger32("manualAngleResolutionMilliDeg");
    mold.importedAnglePreparationAvailable = object.gBool("importedAnglePreparationAvailable");
    mold.manualAngleUnavailableReason = object.gText("manualAngleUnavailableReason");
    return mold;
}

TqUserEditSpider gSpiderFrom(const TqServeJsonObject& object) {
    TqUserEditSpider spider;
    spider.side = gServeUserEditSide(object.gText("side"));
    spider.diameterUm = object.gInteger("diameterUm");
    spider.centerHUm = object.gInteger("centerHUm");
    return spider;
}

// Reads the scalar members first and the spiders last, so a fault in a scalar member is reported
// before one inside a spider.
TqUserEditArmContext gArmContextFrom(const TqServeJsonObject& object) {
    TqUserEditArmContext arm;
    arm.armType = gServeUserEditArmType(object.gText("armType"));
    arm.maxLoadWeightKg = object.gDouble("maxLoadWeightKg");
    arm.spiderDiameterUm = object.gInteger("spiderDiameterUm");
    arm.rotationEnvelopeDiameterUm = object.gInteger("rotationEnvelopeDiameterUm");
    arm.centerDeadHeightUm = object.gInteger("centerDeadHeightUm");
    arm.offsetVertDiameterUm = object.gInteger("offsetVertDiameterUm");
    arm.offsetSpiderYOffsetUm = object.gInteger("offsetSpiderYOffsetUm");
    arm.offsetHorzDiameterUm = object.gInteger("offsetHorzDiameterUm");
    arm.selectedRiserHeightUm = object.gInteger("selectedRiserHeightUm");
    // The key is required but the array may be empty: "[]" gives an arm without spiders, while an
    // absent member is an error. The number of spiders is not compared with the arm type.
    arm.spiders = gReadItems(object, "spiders", gSpiderFrom);
    return arm;
}

// The two clearances are not compared with each other, so a target below the minimum is passed on
// as given.
TqUserEditRuleContext gRuleContextFrom(const TqServeJsonObject& object) {
    TqUserEditRuleContext rules;
    rules.requireEnvelope = object.gBool("requireEnvelope");
    rules.useCenterDeadHeight = object.gBool("useCenterDeadHeight");
    rules.allowOverhangWithinEnvelope = object.gBool("allowOverhangWithinEnvelope");
    rules.respectPlacementConstraints = object.gBool("respectPlacementConstraints");
    rules.useOffsetArmRiser = object.gBool("useOffsetArmRiser");
    rules.allowInstalledMove = object.gBool("allowInstalledMove");
    rules.minimumClearanceUm = object.gInteger("minimumClearanceUm");
    rules.targetClearanceUm = object.gInteger("targetClearanceUm");
    return rules;
}

TqUserEditLayoutContext gLayoutContextFrom(const TqServeJsonObject& object) {
    TqUserEditLayoutContext layout;
    layout.radiusUm = object.gInteger("radiusUm");
    layout.sphereRadiusUm = object.gInteger("sphereRadiusUm");
    layout.centerGapUm = object.gInteger("centerGapUm");
    layout.offsetArmRiserHeightUm = object.gInteger("offsetArmRiserHeightUm");
    layout.solveClearanceUm = object.gInteger("solveClearanceUm");
    return layout;
}

// The reading order decides which error is reported when several members are bad. With a missing
// "arm" and a faulty requested mold, the missing "arm" is the one the caller sees.
TqUserEditAuthorityContext gAuthorityContextFrom(const TqServeJsonObject& object) {
    TqUserEditAuthorityContext context;
    context.geometryOracleVersion = object.gText("geometryOracleVersion");
    context.catalogueAngleKernelVersion = object.gText("catalogueAngleKernelVersion");
    context.certifiedAngleKernelVersion = object.gText("certifiedAngleKernelVersion");
    context.arm = gServeUserEditArmContext(object.frame, object.reader, object.gRequired("arm"));
    context.rules = gServeUserEditRuleContext(object.frame, object.reader, object.gRequired("rules"));
    context.requestedMolds = gReadItems(object, "requestedMolds", gRequestedMoldFrom);
    return context;
}

// Reads the members that gServeUserEditDocumentJson writes, except "schema", which is not looked
// at here. A document under another schema name is therefore read by the same keys, and a caller
// that cares about the name must test it separately.
TqUserEditDocument gDocumentFrom(const TqServeJsonObject& object) {
    TqUserEditDocument document;
    document.documentId = object.gText("documentId");
    document.revision = object.gInteger32("revision");
    document.operationSequence = object.gInteger32("operationSequence");
    // The three fingerprints are copied as plain text and not compared with the content read
    // below. Until they have been recomputed, they say only what the sender claimed.
    document.geometryAuthorityFingerprint = object.gText("geometryAuthorityFingerprint");
    document.authorityContextFingerprint = object.gText("authorityContextFingerprint");
    document.documentFingerprint = object.gText("documentFingerprint");
    document.authorityContext =
        gServeUserEditAuthorityContext(object.frame, object.reader, object.gRequired("authorityContext"));
    document.layoutContext =
        gServeUserEditLayoutContext(object.frame, object.reader, object.gRequired("layoutContext"));
    // Instances are not matched against the requested molds just read, and neither repeated ids
    // nor repeated ordinals are rejected. The vector keeps the order of the array.
    document.instances = gReadItems(object, "instances", gInstanceFrom);
    return document;
}

}  // namespace

// The escaping keeps a quote or backslash in the text from ending the literal early: the three
// characters a"b come out as "a\"b" with the outer quotes included.
std::string gServeUserEditString(std::string_view text) { return "\"" + gJsonEscape(text) + "\""; }

// Uses the same append function as the document writer, so an authority written alone has exactly
// the text it has inside an instance or a requested mold.
std::string gServeUserEditGeometryAuthorityJson(const TqUserEditGeometryAuthority& authority) {
    std::string out;
    oAppendAuthority(out, authority);
    return out;
}

std::string gServeUserEditPoseJson(const TqUserEditPose& pose) {
    std::string out;
    oAppendPose(out, pose);
    return out;
}

std::string gServeUserEditDocumentJson(const TqUserEditDocument& document) {
    std::string out;
    // Reserves room up front to save repeated copying while the string grows; 10 instances reserve
    // 2048 + 15360 = 17408 bytes. This is an estimate and not a limit, as a longer document simply
    // makes the string grow again.
    out.reserve(2048 + 1536 * document.instances.size());
    TqUserEditJsonWriter writer(out);
    writer.oText("schema", kTqUserEditDocumentSchema);
    writer.oText("documentId", document.documentId);
    writer.oInteger("revision", document.revision);
    writer.oInteger("operationSequence", document.operationSequence);
    writer.oText("geometryAuthorityFingerprint", document.geometryAuthorityFingerprint);
    writer.oText("authorityContextFingerprint", document.authorityContextFingerprint);
    writer.oText("documentFingerprint", document.documentFingerprint);
    // The instances come before both contexts. Moving any of these calls changes the text
    // produced, even though the readers here would still accept it.
    oAppendArray(writer.gMember("instances"), document.instances, oAppendInstance);
    oAppendAuthorityContext(writer.gMember("authorityContext"), document.authorityContext);
    oAppendLayoutContext(writer.gMember("layoutContext"), document.layoutContext);
    writer.oClose();
    return out;
}

// Expects an array of objects, each naming an instance by its id, type and ordinal. An empty array
// gives an empty vector, and repeated ids are kept as separate bindings.
std::vector<TqUserEditInstanceBinding> gServeUserEditRuntimeBindings(std::string_view frame,
                                                                     const TqServeJsonReader& reader,
                                                                     const TqServeJsonValue& value) {
    std::vector<TqUserEditInstanceBinding> bindings;
    oServeReadObjectItems(frame, reader, value, [&bindings](const TqServeJsonObject& object) {
        // A new binding is made for each item, so an optional moldInstanceId missing from one item
        // cannot carry over from the item before.
        TqUserEditInstanceBinding binding;
        binding.editInstanceId = object.gText("editInstanceId");
        binding.moldTypeId = object.gText("moldTypeId");
        binding.requestOrdinal = object.gInteger32("requestOrdinal");
        binding.moldInstanceId = object.gOptionalText("moldInstanceId");
        // The binding is not used after this point, so its texts are moved into the vector instead
        // of being copied.
        bindings.push_back(std::move(binding));
    });
    return bindings;
}

TqUserEditPose gServeUserEditPose(std::string_view frame, const TqServeJsonReader& reader,
                                  const TqServeJsonValue& value) {
    // The temporary object lives until the end of this full expression, long enough for gPoseFrom
    // to use it by reference. The other exported readers below work the same way, and the struct
    // is returned by value.
    return gPoseFrom(TqServeJsonObject(frame, reader, value));
}

TqUserEditGeometryAuthority gServeUserEditGeometryAuthority(std::string_view frame, const TqServeJsonReader& reader,
                                                            const TqServeJsonValue& value) {
    return gGeometryAuthorityFrom(TqServeJsonObject(frame, reader, value));
}

TqUserEditInstance gServeUserEditInstance(std::string_view frame, const TqServeJsonReader& reader,
                                          const TqServeJsonValue& value) {
    return gInstanceFrom(TqServeJsonObject(frame, reader, value));
}

// Reads a single requested mold by itself. The document path does not come through here, since
// gReadItems hands its objects straight to gRequestedMoldFrom; changes to the member reading
// belong there, so that both paths get them.
TqUserEditRequestedMold gServeUserEditRequestedMold(std::string_view frame, const TqServeJsonReader& reader,
                                                    const TqServeJsonValue& value) {
    return gRequestedMoldFrom(TqServeJsonObject(frame, reader, value));
}

TqUserEditSpider gServeUserEditSpider(std::string_view frame, const TqServeJsonReader& reader,
                                      const TqServeJsonValue& value) {
    return gSpiderFrom(TqServeJsonObject(frame, reader, value));
}

TqUserEditArmContext gServeUserEditArmContext(std::string_view frame, const TqServeJsonReader& reader,
                                              const TqServeJsonValue& value) {
    return gArmContextFrom(TqServeJsonObject(frame, reader, value));
}

TqUserEditRuleContext gServeUserEditRuleContext(std::string_view frame, const TqServeJsonReader& reader,
                                                const TqServeJsonValue& value) {
    return gRuleContextFrom(TqServeJsonObject(frame, reader, value));
}

TqUserEditLayoutContext gServeUserEditLayoutContext(std::string_view frame, const TqServeJsonReader& reader,
                                                    const TqServeJsonValue& value) {
    return gLayoutContextFrom(TqServeJsonObject(frame, reader, value));
}

TqUserEditAuthorityContext gServeUserEditAuthorityContext(std::string_view frame, const TqServeJsonReader& reader,
                                                          const TqServeJsonValue& value) {
    return gAuthorityContextFrom(TqServeJsonObject(frame, reader, value));
}

// The entry point for a whole document. It returns only after every nested part has been read, so
// an exception from any depth leaves the caller without a document.
TqUserEditDocument gServeUserEditDocument(std::string_view frame, const TqServeJsonReader& reader,
                                          const TqServeJsonValue& value) {
    return gDocumentFrom(TqServeJsonObject(frame, reader, value));
}

}  // namespace zarncli
