/*
 * Fills mold, cycle recipe and override records from problem objects. Recipes and overrides share
 * one reader for the seven phase windows, which calls the window reader once per phase. Windows
 * and recipes are optional and keep their defaults when absent, while the mold reader throws on
 * values it cannot accept, so its caller gets a complete record or an exception.
 */
#include "scheduler/problem/mold_readers.h"

#include <stdexcept>

#include "factory/layout_profiles.h"
#include "foundation/json_scanners.h"
#include "foundation/length_text.h"
#include "foundation/utf8.h"
#include "geometry/geometry_library.h"
#include "scheduler/problem/member_range.h"

TzProcessStanding gProcessStandingFromText(const std::wstring& text) {
    if (text == L"unknown") return TzProcessStanding::Unknown;
    if (text == L"approved") return TzProcessStanding::Approved;
    if (text == L"conditional") return TzProcessStanding::Conditional;
    if (text == L"observedOnly") return TzProcessStanding::ObservedOnly;
    if (text == L"forbidden") return TzProcessStanding::Forbidden;
    return TzProcessStanding::Invalid;
}

namespace zarncli {

namespace {

// An absent standing is read as the text "unknown" and gives Unknown, while a misspelt one gives
// Invalid, so validation can tell the two apart.
TzProcessStanding gStatedStanding(const TqSchedulerJsonObject& object) {
    return gProcessStandingFromText(gOptionalJsonString(object, "standing", L"unknown"));
}

}  // namespace

TzDurationWindow gSchedulerDurationWindowFromJson(const TqSchedulerJsonObject& object, std::string_view key) {
    TzDurationWindow window;
    std::string text = gJsonObject(object, key);
    if (text.empty()) return window;
    const TqSchedulerJsonObject windowObject(std::move(text), false);
    // The integer reads are the ones that raise range errors, so they alone run under the window's
    // key. How the three values relate to each other is not compared here.
    gWithinSchedulerPlace(key, [&] {
        qSchedulerJsonInt(windowObject, "minimumMinutes", window.minimumMinutes);
        qSchedulerJsonInt(windowObject, "targetMinutes", window.targetMinutes);
        qSchedulerJsonInt(windowObject, "maximumMinutes", window.maximumMinutes);
    });
    std::wstring basis;
    if (qJsonString(windowObject, "basis", basis)) window.basis = gTimingBasisFromText(basis);
    return window;
}

TzMoldCycleTimes gSchedulerMoldCycleTimesFromJson(const TqSchedulerJsonObject& object) {
    TzMoldCycleTimes times;
    // The key is also the error place: a heating target beyond 32 bits is refused as
    // heating.targetMinutes.
    times.chargeAndClose = gSchedulerDurationWindowFromJson(object, "chargeAndClose");
    times.heating = gSchedulerDurationWindowFromJson(object, "heating");
    times.preCooling = gSchedulerDurationWindowFromJson(object, "preCooling");
    times.cooling = gSchedulerDurationWindowFromJson(object, "cooling");
    times.demolding = gSchedulerDurationWindowFromJson(object, "demolding");
    times.mounting = gSchedulerDurationWindowFromJson(object, "mounting");
    times.unmounting = gSchedulerDurationWindowFromJson(object, "unmounting");
    return times;
}

bool qSchedulerMoldCycleRecipeFromJson(const TqSchedulerJsonObject& moldObject, const std::wstring& moldId,
                                       TzMoldCycleRecipe& recipe) {
    std::string text = gJsonObject(moldObject, "cycleRecipe");
    // Returns before `recipe` is touched, so the caller's record stays as it was.
    if (text.empty()) return false;
    const TqSchedulerJsonObject recipeObject(std::move(text), false);
    recipe.moldId = moldId;
    // Adds the outer place, which makes the path cycleRecipe.heating.targetMinutes.
    recipe.cycleTimes =
        gWithinSchedulerPlace("cycleRecipe", [&] { return gSchedulerMoldCycleTimesFromJson(recipeObject); });
    recipe.standing = gStatedStanding(recipeObject);
    return true;
}

TzMachineMoldCycleOverride gSchedulerMachineMoldCycleOverrideFromJson(std::string_view objectText) {
    const TqSchedulerJsonObject object{std::string(objectText), false};
    TzMachineMoldCycleOverride override;
    qJsonString(object, "machineId", override.machineId);
    qJsonString(object, "moldId", override.moldId);
    // An override states its phases directly in its own object, so its error paths have no
    // "cycleRecipe" part.
    override.cycleTimes = gSchedulerMoldCycleTimesFromJson(object);
    override.standing = gStatedStanding(object);
    return override;
}

TqMold gSchedulerMoldFromJson(const TqSchedulerJsonObject& object) {
    TqMold mold;
    qJsonString(object, "moldId", mold.name);
    // "name" serves as the fallback both when "moldId" is absent and when it is an empty text.
    if (mold.name.empty()) qJsonString(object, "name", mold.name);

    std::wstring assetText;
    // The buffer is shared by the id and the revision, so each is converted only after its own
    // read succeeded.
    if (qJsonString(object, "geometryAssetId", assetText)) mold.geometryAssetId = gUtf8FromWide(assetText);
    if (qJsonString(object, "geometryAssetRevision", assetText)) mold.geometryAssetRevision = gUtf8FromWide(assetText);
    // A malformed id stops the reading here; an id the library does not hold leaves no asset,
    // which validation reports with the mold.
    if (!mold.geometryAssetId.empty()) mold.geometryAsset = gGeometryLibraryAsset(mold.geometryAssetId);

    qSchedulerJsonInt(object, "minimumMachine", mold.minimumMachine);
    qJsonString(object, "minMachineId", mold.minMachineId);

    qJsonLength(object, "footprintXMm", mold.footprintXUm);
    qJsonLength(object, "footprintZMm", mold.footprintZUm);
    qJsonLength(object, "heightMm", mold.heightUm);
    // The members "attributes" and "yield" are cut out first, so nothing inside them reaches the
    // shape reader. The call comes after the lengths are set and before they are checked, so the
    // checks below see whatever it leaves in the mold.
    oApplyMoldFootprintShapeJson(mold, gJsonWithoutRootMembers(object.text, {"attributes", "yield"}));

    qSchedulerJsonInt(object, "colorRgb", mold.colorRgb);
    qJsonDouble(object, "weightKg", mold.weightKg);
    qJsonDouble(object, "baseWallThicknessMm", mold.baseWallThicknessMm);
    qSchedulerJsonInt(object, "heatMinutes", mold.heatMinutes);
    qSchedulerJsonInt(object, "partsPerCycle", mold.partsPerCycle);
    // Tests the record's default as well as a stated value. This is a plain runtime_error, so
    // gWithinSchedulerPlace lets it pass without adding a place.
    if (mold.partsPerCycle < 1) throw std::runtime_error("partsPerCycle must be at least 1");

    qJsonString(object, "material", mold.material);
    qJsonString(object, "paramMatch", mold.paramMatch);
    qJsonString(object, "otherFeatures", mold.otherFeatures);

    // Zero and below are left to validation, which names the mold.
    if (mold.footprintXUm >= 1) oValidateDimension(mold.footprintXUm, "footprintXMm", false);
    // Each dimension is checked under its own member name, so the first one out of range is the
    // one reported.
    if (mold.footprintZUm >= 1) oValidateDimension(mold.footprintZUm, "footprintZMm", false);
    if (mold.heightUm >= 1) oValidateDimension(mold.heightUm, "heightMm", false);
    return mold;
}

}  // namespace zarncli
