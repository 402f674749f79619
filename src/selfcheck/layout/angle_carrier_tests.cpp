/*
 * Takes a heading of 30 degrees, which is no quarter turn, through the counters, the licence list,
 * rectangle rotation, the angle conversions and the JSON reader and writer. The first test works
 * in memory on a hand-made asset; the second starts from the text of gQ31LayoutCaseJson, then
 * prints a result and reads that same text back. Both collect messages in result.errors and go on
 * after a failed check, so one run can report several failures. Angles are held in milli-degrees,
 * 30000 being 30 degrees.
 */
#include "selfcheck/layout/angle_carrier_tests.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "factory/factory.h"
#include "factory/layout_case.h"
#include "factory/layout_result.h"
#include "factory/layout_result_writer.h"
#include "factory/mold.h"
#include "factory/mold_orientation.h"
#include "foundation/length_text.h"
#include "foundation/utf8.h"
#include "layout/edit/edit_moves.h"
#include "selfcheck/geometry/asset_fixtures.h"
#include "service/client_layout_reader.h"

namespace zarncli {

namespace {

constexpr std::int32_t kThirtyDegrees = 30000;
constexpr std::int32_t kRotationNotEnabled = 2;  // gRotateRectAtCenter: the successor has no extents

// An asset that permits 0, 30000 and 90000 and has nothing that could give extents at 30000.
std::shared_ptr<TqGeometryAsset> gThirtyDegreeListAsset() {
    // The flags are set by hand because no archive is loaded here that could establish them. The
    // angles are listed in ascending order, and the carrier test relies on that when it expects
    // 30000 as the second entry and as the successor of 0.
    auto asset = std::make_shared<TqGeometryAsset>();
    asset->schema = "zarn.geometry.asset.v3";
    for (const std::int32_t angle : {0, kThirtyDegrees, 90000}) {
        TqGeometryOrientation orientation;
        orientation.angleMilliDeg = angle;
        asset->orientations.push_back(orientation);
    }
    asset->qValidated = true;
    asset->qAuthoritative = true;
    asset->qConservativeSolid = true;
    return asset;
}

// Records "the angle type accepted <value>" when `make` returns instead of refusing with
// `expected`, and the other message when it refuses with another one.
template <class Make>
void oExpectAngleRefusal(Make make, std::int64_t value, const char* expected, std::vector<std::wstring>& errors) {
    // Only std::invalid_argument counts as a refusal. Another exception type passes through this
    // helper and out of the carrier test, which has no handler of its own.
    try {
        make(value);
        errors.push_back(L"the angle type accepted " + std::to_wstring(value));
    } catch (const std::invalid_argument& error) {
        // The string_view makes this a comparison of characters; comparing what() with expected
        // directly would compare two addresses.
        if (std::string_view(error.what()) != expected) {
            errors.push_back(L"the angle type refused " + std::to_wstring(value) + L" with: " +
                             gWideFromUtf8(error.what()));
        }
    }
}

}  // namespace

// The member is placed between two fixed ones and must bring no comma of its own:
// "angleMilliDeg":30000 gives {"iTqMold":0,"angleMilliDeg":30000,"qUpper":true and so on.
std::string gQ31LayoutCaseJson(std::string_view angleMember) {
    std::string text =
        R"({"schema":"zarn.layout.case.v3","factory":{"arm":{"model":"Q31","armType":"Straight",)"
        R"("straightSpiderDiameterMm":2600,"spiderDiameterMm":2600,"rotationEnvelopeDiameterMm":2600,)"
        R"("centerDeadHeightMm":420},"molds":[{"name":"Q31 Mold","footprintXMm":500,"footprintZMm":400,)"
        R"("heightMm":300,"weightKg":40,"quantity":1}]},"request":{"arm":{"iTqMachine":0,"iArm":0},)"
        R"("begin":{"placements":[{"iTqMold":0,)";
    text += angleMember;
    text += R"(,"qUpper":true,"xMm":0,"zMm":500}]},"change":{"addITqMolds":[],"removeITqMolds":[]}}})";
    return text;
}

TqCliLayoutTestResult gD1GeneralAngleCarrierTest() {
    TqCliLayoutTestResult result;
    result.title = L"D1 general native mold-angle carrier";

    // The per-heading counters start as a layout profile starts them: the four quarter turns at 0.
    TqOrientationCounts counters = gDefaultOrientationCounts();
    counters[kThirtyDegrees] = 7;
    // Five entries are the four quarter turns plus 30000, so a heading folded into a quarter turn
    // would show in the size.
    if (counters.at(kThirtyDegrees) != 7 || counters.size() != 5) {
        result.errors.push_back(L"the orientation counters did not preserve a 30-degree heading");
    }

    TqMold mold;
    oBindGeometryAssetFixture(mold, gThirtyDegreeListAsset());
    const std::vector<std::int32_t> licensed = gTqMoldLicensedOrientations(mold);
    if (licensed.size() != 3 || licensed[1] != kThirtyDegrees) {
        result.errors.push_back(L"the native licence sequence did not preserve 30 degrees");
    }

    // The successor of 0 is 30000, whose extents nothing can establish yet.
    TqFootprintRect rect;
    // The unequal sides let the check below notice a quarter turn, which would swap them. The
    // angle stays at its default and must still read 0 after the refusal.
    rect.wUm = 500000;
    rect.hUm = 300000;
    const TqRectRotation rotation = gRotateRectAtCenter(rect, mold);
    if (rotation.status != kRotationNotEnabled || rotation.rect.angleMilliDeg != 0 || rotation.rect.wUm != 500000 ||
        rotation.rect.hUm != 300000) {
        result.errors.push_back(L"manual rotation did not fail closed before 30-degree extents exist");
    }

    const auto make = [](std::int64_t value) { return gTqCheckedMoldOrient(value); };
    // The cast goes around gTqCheckedMoldOrient, so the quarter-turn lookup itself has to refuse
    // 45000, which lies inside the general range but is no multiple of 90000.
    const auto index = [](std::int64_t value) {
        return gTqMoldOrientQuarterTurnIndex(static_cast<TqMoldOrient>(value));
    };
    // These are the nearest whole values outside the half-open range, one on each side; 360000
    // must be refused and not wrapped to 0.
    oExpectAngleRefusal(make, -1, "mold angle must be in [0, 360000) milli-degrees", result.errors);
    oExpectAngleRefusal(make, 360000, "mold angle must be in [0, 360000) milli-degrees", result.errors);
    oExpectAngleRefusal(index, 45000, "mold angle is not a quarter turn", result.errors);

    oFinishLayoutTestResult(result);
    return result;
}

TqCliLayoutTestResult gD2V3AngleBoundaryTest() {
    TqCliLayoutTestResult result;
    result.title = L"D2 layout case/result v3 preserves 30 degrees";

    try {
        TqFactory factory;
        const TqLayoutRequest request =
            gLayoutRequestFromJsonText(gQ31LayoutCaseJson(R"("angleMilliDeg":30000)"), nullptr, nullptr, factory);
        if (request.begin.size() != 1 || request.begin[0].angleMilliDeg != kThirtyDegrees) {
            result.errors.push_back(L"layout case v3 lost the 30-degree begin placement");
        }
    } catch (const std::exception& error) {
        result.errors.push_back(L"layout case v3 rejected 30 degrees: " + gWideFromUtf8(error.what()));
    }

    // The four members are a wrong name, a value below the range, the excluded upper end and a
    // fraction. Any std::exception counts as the refusal, whatever its text.
    for (const char* member : {R"("orient":"LWH")", R"("angleMilliDeg":-1)", R"("angleMilliDeg":360000)",
                               R"("angleMilliDeg":30000.5)"}) {
        try {
            TqFactory factory;
            gLayoutRequestFromJsonText(gQ31LayoutCaseJson(member), nullptr, nullptr, factory);
            result.errors.push_back(L"layout case v3 accepted a malformed angle member");
        } catch (const std::exception&) {
        }
    }

    TqLayoutResult written;
    const TqFootprintRect rect{0, 10000, 20000, 500000, 300000, kThirtyDegrees, false};
    written.placedRects = {rect};
    written.upperPlacedRects = {rect};
    written.endPlacements = {TqMoldPlacement{0, kThirtyDegrees, TqArmPosition{true, 10000, 20000}}};
    std::wostringstream stream;
    oPrintJsonResult(stream, written, TqLengthUnit::Millimetres);
    const std::string text = gUtf8FromWide(stream.str());
    // The search is literal, so the space after "schema": and the lack of one after
    // "angleMilliDeg": are part of what is checked.
    if (text.find(R"("schema": "zarn.layout.result.v3")") == std::string::npos ||
        text.find(R"("angleMilliDeg":30000)") == std::string::npos || text.find(R"("orient")") != std::string::npos ||
        text.find("qRot90") != std::string::npos) {
        result.errors.push_back(L"layout result v3 did not emit the exact numeric angle contract");
    }

    TqLayoutResult read;
    oServeLayoutResult(text, read);
    // The angle is stored once in the footprint and once in the end placement, so each copy is
    // checked; the size tests come first to guard the [0] reads.
    if (read.placedRects.size() != 1 || read.placedRects[0].angleMilliDeg != kThirtyDegrees ||
        read.endPlacements.size() != 1 || read.endPlacements[0].angleMilliDeg != kThirtyDegrees) {
        result.errors.push_back(L"layout result v3 round-trip lost 30 degrees");
    }

    oFinishLayoutTestResult(result);
    return result;
}

}  // namespace zarncli
