// The whole plan picture against a renderer of its own: the canvas primitives, the panels and
// the picture's banner and status box are written here again from their descriptions, with
// RGB pixels and their own envelope tests, and share no code with the engine. Each scene's
// picture, written as a BMP file, must equal the reference pixel for pixel.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "factory/layout_metrics.h"
#include "foundation/utf8.h"
#include "support/arm_fixtures.h"
#include "support/bmp_pictures.h"
#include "support/xlsx_packages.h"
#include "workbook/layout_rules.h"
#include "workbook/spider_plan.h"

namespace plan_picture_reference_test {
namespace {

using TqRgb = std::array<std::uint8_t, 3>;

constexpr int kWidth = 1500;
constexpr int kHeight = 980;

constexpr TqRgb kBanner{43, 110, 158};
constexpr TqRgb kFinalFill{231, 243, 237};
constexpr TqRgb kFinalBorder{36, 122, 90};
constexpr TqRgb kDraftFill{253, 236, 236};
constexpr TqRgb kDraftBorder{220, 38, 38};
constexpr TqRgb kDisc{242, 248, 252};
constexpr TqRgb kDiscRim{70, 130, 180};
constexpr TqRgb kCross{176, 196, 222};
constexpr TqRgb kCrimson{220, 20, 60};

// std::lround sends halves away from zero, so 63.5 becomes 64 and -0.5 becomes -1. Panel centres
// fall on half pixels (42 + 693 / 2 = 388.5), so another rounding rule would shift whole shapes by
// a pixel.
long gRound(double v) { return std::lround(v); }

struct TqReferenceCanvas {
    // Starts all white, three bytes per pixel in red, green, blue order, rows from the top down.
    std::vector<std::uint8_t> rgb = std::vector<std::uint8_t>(static_cast<std::size_t>(kWidth) * kHeight * 3, 255);

    void plot(long x, long y, TqRgb c) {
        // Pixels off the canvas are dropped here, so the shapes above this level may run over the
        // edge without checks of their own.
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
        std::copy(c.begin(), c.end(), rgb.begin() + (y * kWidth + x) * 3);
    }
    void pen(long x, long y, int width, TqRgb c) {
        // Integer division makes the pen an odd square: width 1 and width 2 both give half = 0, a
        // single pixel, and width 3 gives 3 by 3.
        const int half = (std::max(width, 1) - 1) / 2;
        for (long py = y - half; py <= y + half; ++py) {
            for (long px = x - half; px <= x + half; ++px) plot(px, py, c);
        }
    }
    // Integer error stepping that includes both end points. The direction matters: (0,0) to (2,1)
    // passes through (1,1), while (2,1) to (0,0) passes through (1,0), so swapping the ends of a
    // sloped line can change the picture.
    void line(long x0, long y0, long x1, long y1, TqRgb c, int width) {
        const long dx = std::labs(x1 - x0);
        const long dy = -std::labs(y1 - y0);
        const long sx = x0 < x1 ? 1 : -1;
        const long sy = y0 < y1 ? 1 : -1;
        long err = dx + dy;
        while (true) {
            pen(x0, y0, width, c);
            if (x0 == x1 && y0 == y1) break;
            // Taken once, before either step, so that both tests below judge the same error and
            // one pass can move diagonally.
            const long e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    void box(long x0, long y0, long x1, long y1, TqRgb c) {
        line(x0, y0, x1, y0, c, 1);
        line(x1, y0, x1, y1, c, 1);
        line(x1, y1, x0, y1, c, 1);
        line(x0, y1, x0, y0, c, 1);
    }
    // The fill stops short of x1 and y1, but the border runs along them, so the finished shape
    // covers both end coordinates. The border comes second and overwrites the outer fill.
    void rect(long x0, long y0, long x1, long y1, TqRgb fill, TqRgb border, int width) {
        for (long y = y0; y < y1; ++y) {
            for (long x = x0; x < x1; ++x) plot(x, y, fill);
        }
        line(x0, y0, x1, y0, border, width);
        line(x1, y0, x1, y1, border, width);
        line(x1, y1, x0, y1, border, width);
        line(x0, y1, x0, y0, border, width);
    }
    void ellipse(long x0, long y0, long x1, long y1, TqRgb fill, TqRgb outline, int width) {
        // The floor of 0.5 keeps the divisions by the radius defined when the box has no width or
        // height.
        const double rx = std::max((x1 - x0) / 2.0, 0.5);
        const double ry = std::max((y1 - y0) / 2.0, 0.5);
        const double cx = (x0 + x1) / 2.0;
        const double cy = (y0 + y1) / 2.0;
        for (long y = y0; y <= y1; ++y) {
            const double t = (y - cy) / ry;
            // Keeps the value under the square root below from going negative.
            if (std::fabs(t) > 1) continue;
            const long half = gRound(rx * std::sqrt(1 - t * t));
            for (long x = gRound(cx) - half; x <= gRound(cx) + half; ++x) plot(x, y, fill);
        }
        // The outline is a closed chain of 240 chords between rounded points, drawn over the fill.
        // The number of chords and their direction decide which pixels are set.
        for (int i = 1; i <= 240; ++i) {
            const double a0 = (i - 1) * 2 * std::numbers::pi / 240;
            const double a1 = i * 2 * std::numbers::pi / 240;
            line(gRound(cx + rx * std::cos(a0)), gRound(cy + ry * std::sin(a0)), gRound(cx + rx * std::cos(a1)),
                 gRound(cy + ry * std::sin(a1)), outline, width);
        }
    }
};

// A scene: the molds (colour, height, weight) and footprints per spider, on one arm.
struct TqSceneMold {
    std::uint32_t rgb;
    double heightMm;
    double weightKg;
    bool round = false;  // its footprints are ellipses of their two sizes
};
struct TqSceneRect {
    int mold;
    // x and y are the footprint's centre measured from the spider's axis; w and h are full sizes,
    // halved wherever edges are needed.
    double x, y, w, h;  // millimetres
};
struct TqScene {
    std::string name;
    TqArmSpec arm;
    std::vector<TqSceneMold> molds;
    std::vector<TqSceneRect> upper;
    std::vector<TqSceneRect> lower;
};

// Each cast keeps the low eight bits, so 0x4A90D9 gives 74, 144, 217.
TqRgb gRgb(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
}

// The reference's own envelope: a straight arm turns its load inside a sphere of radius R
// about the axis, the upper spider's molds standing on +gap/2, the lower ones hanging from
// -gap/2; an offset arm's single spider lies `yOffset` below the sphere's centre and its load
// must stay inside the sphere and inside a column of radius `column` about the vertical axis.
struct TqReferenceEnvelope {
    bool offset = false;
    double sphere = 0, gap = 0, plateH = 0, column = 0;

    bool pointInside(double x, double z, double h) const {
        if (offset) {
            // Heights below the plate or reaching the sphere's surface fail outright, which also
            // keeps the square root on the next line positive.
            if (h < plateH - 1e-6 || std::fabs(h) >= sphere - 1e-6) return false;
            const double r = std::min(std::sqrt(sphere * sphere - h * h), column);
            return x * x + z * z <= r * r + 1e-6;
        }
        // The section radius is cut down to whole thousandths of a millimetre: sphere 900 at h =
        // 400 gives 806.2257..., used as 806.225. The added 1e-9 stops a value just under a step
        // from losing a whole step. At or beyond the sphere's top the section is 0 and even a
        // point on the axis is outside.
        const double section = std::floor((std::sqrt(std::max(sphere * sphere - h * h, 0.0)) + 1e-9) * 1000) / 1000;
        return section > 0 && x * x + z * z <= section * section + 1e-6;
    }
    bool rectOutside(const TqSceneRect& r, bool upper, const TqSceneMold& mold) const {
        const double heightMm = mold.heightMm;
        // An offset arm has a single spider, handled as the upper one, so anything placed on a
        // lower spider counts as outside.
        if (offset && !upper) return true;
        const double base = offset ? plateH : (upper ? gap / 2 : -gap / 2);
        const double far = (offset || upper) ? base + heightMm : base - heightMm;
        // Testing the two end heights is enough, because the sphere's section is narrowest at one
        // of them. For an offset load from -300 to +100 in a sphere of 900, the lower end decides:
        // about 848.5 against 894.4.
        for (const double h : {std::min(base, far), std::max(base, far)}) {
            if (mold.round) {
                // A round footprint reaches its centre distance plus its radius.
                const double reach = std::sqrt(r.x * r.x + r.y * r.y) + r.w / 2;
                // The section is a circle about the axis, so the direction does not matter and the
                // reach can be tested as a point on the x axis. A footprint at (40, -350) with w =
                // 180 reaches about 442.3.
                if (!pointInside(reach, 0, h)) return true;
                continue;
            }
            // The section is a disc, so if all four corners lie inside it, the whole rectangle
            // does.
            for (const double cx : {r.x - r.w / 2, r.x + r.w / 2}) {
                for (const double cy : {r.y - r.h / 2, r.y + r.h / 2}) {
                    if (!pointInside(cx, cy, h)) return true;
                }
            }
        }
        return false;
    }
};

void oReferencePanel(TqReferenceCanvas& canvas, const TqScene& scene, const TqReferenceEnvelope& envelope,
                     double spiderMm, const std::vector<TqSceneRect>& rects, bool upper, double left, double width) {
    // Both panel widths in use, 693 and 1416, reach the cap, so the disc has a radius of 325
    // pixels either way.
    const double r = std::min(325.0, (width - 28) / 2);
    const double cx = left + width / 2;
    // Pixels per millimetre; spiderMm is a radius, so 650 gives 0.5.
    const double s = r / spiderMm;
    // Screen rows grow downwards, so positive y points up on the upper panel and down on the lower
    // one.
    const double sign = upper ? -1 : 1;
    canvas.ellipse(gRound(cx - r), gRound(503 - r), gRound(cx + r), gRound(503 + r), kDisc, kDiscRim, 2);
    canvas.line(gRound(cx - r), 503, gRound(cx + r), 503, kCross, 1);
    canvas.line(gRound(cx), gRound(503 - r), gRound(cx), gRound(503 + r), kCross, 1);
    double m = 0, mx = 0, my = 0;
    for (const TqSceneRect& rect : rects) {
        const TqSceneMold& mold = scene.molds[static_cast<std::size_t>(rect.mold)];
        const double px = cx + s * rect.x;
        const double py = 503 + sign * s * rect.y;
        // Each edge is rounded by itself from the unrounded centre. Rounding the centre and size
        // first could move an edge by a pixel.
        const long x0 = gRound(px - s * rect.w / 2), x1 = gRound(px + s * rect.w / 2);
        const long y0 = gRound(py - s * rect.h / 2), y1 = gRound(py + s * rect.h / 2);
        const TqRgb fill = gRgb(mold.rgb);
        const bool outside = envelope.rectOutside(rect, upper, mold);
        TqRgb edge{};
        // The normal edge is the fill darkened to 58 percent: 74, 144, 217 becomes 43, 84, 126.
        for (int i = 0; i < 3; ++i) edge[i] = static_cast<std::uint8_t>(gRound(fill[i] * 0.58));
        if (mold.round) {
            canvas.ellipse(x0, y0, x1, y1, fill, outside ? kCrimson : edge, outside ? 3 : 2);
        } else {
            canvas.rect(x0, y0, x1, y1, fill, outside ? kCrimson : edge, outside ? 3 : 2);
        }
        m += mold.weightKg;
        mx += mold.weightKg * rect.x;
        my += mold.weightKg * rect.y;
    }
    // An empty panel, or one with only weightless molds, has no centre of gravity and gets no
    // marker; the test also avoids a division by zero. With weights 80 at x = -250 and 40 at x =
    // 560, the marker sits at x = 20.
    if (m > 0) {
        const long gx = gRound(cx + s * mx / m);
        const long gy = gRound(503 + sign * s * my / m);
        canvas.box(gx - 6, gy - 6, gx + 6, gy + 6, kCrimson);
        canvas.box(gx - 3, gy - 3, gx + 3, gy + 3, kCrimson);
    }
}

// The reference picture; `final` is what the scene means to be (the reference checks its own
// envelope count agrees).
std::vector<std::uint8_t> gReferencePicture(const TqScene& scene, bool final) {
    const bool offset = scene.arm.armType == TqArmType::OffsetArm;
    const double spiderMm = (offset ? scene.arm.offsetArmSpiderDiameterUm : scene.arm.straightSpiderDiameterUm) / 2000.0;
    TqReferenceEnvelope envelope;
    envelope.offset = offset;
    // The sphere is never smaller than the spider itself. Dividing by 2000 turns a diameter in
    // micrometres into a radius in millimetres.
    envelope.sphere = std::max(spiderMm, scene.arm.rotationEnvelopeDiameterUm / 2000.0);
    envelope.gap = offset ? 0 : scene.arm.centerDeadHeightUm / 1000.0;
    // The sign flips because the offset is measured downwards and heights upwards.
    envelope.plateH = -scene.arm.offsetArmSpiderYOffsetUm / 1000.0;
    envelope.column = std::min(scene.arm.offsetArmHorzDiameterUm / 2000.0, envelope.sphere);
    int outside = 0;
    for (const auto& [rects, upper] : {std::pair{&scene.upper, true}, std::pair{&scene.lower, false}}) {
        for (const TqSceneRect& rect : *rects) {
            outside += envelope.rectOutside(rect, upper, scene.molds[static_cast<std::size_t>(rect.mold)]);
        }
    }
    // EXPECT_EQ rather than ASSERT_EQ, which cannot be used in a function that returns a value;
    // the picture is still drawn after a mismatch.
    EXPECT_EQ(outside == 0, final) << scene.name;

    TqReferenceCanvas canvas;
    // The border adds row 8 below the filled rows 0 to 7; its right side at column 1500 is clipped
    // by plot.
    canvas.rect(0, 0, 1500, 8, kBanner, kBanner, 1);
    canvas.rect(1000, 16, 1462, 58, final ? kFinalFill : kDraftFill, final ? kFinalBorder : kDraftBorder, 2);
    if (offset) {
        oReferencePanel(canvas, scene, envelope, spiderMm, scene.upper, true, 42, 1416);
    } else {
        oReferencePanel(canvas, scene, envelope, spiderMm, scene.upper, true, 42, 693);
        oReferencePanel(canvas, scene, envelope, spiderMm, scene.lower, false, 765, 693);
    }
    return canvas.rgb;
}

// The engine's inputs for a scene, recomputed as the workbook writer does before it draws.
void oEngineInputs(const TqScene& scene, TqWorkbookData& masterdata, TqLayoutDoc& doc) {
    masterdata.arms = {scene.arm};
    for (const TqSceneMold& m : scene.molds) {
        TqMold mold;
        mold.colorRgb = static_cast<std::int32_t>(m.rgb);
        mold.heightUm = static_cast<std::int64_t>(m.heightMm * 1000);
        mold.weightKg = m.weightKg;
        mold.qCircleFootprint = m.round;
        // Molds are appended, not replaced, so the caller must pass fresh masterdata or the
        // scene's mold indices point at older entries.
        masterdata.molds.push_back(mold);
    }
    doc.molds = masterdata.molds;
    doc.armIndex = 0;
    const auto rects = [](const std::vector<TqSceneRect>& list) {
        std::vector<TqFootprintRect> out;
        for (const TqSceneRect& r : list) {
            TqFootprintRect rect;
            rect.moldIndex = r.mold;
            rect.xUm = std::lround(r.x * 1000);
            rect.yUm = std::lround(r.y * 1000);
            rect.wUm = std::lround(r.w * 1000);
            rect.hUm = std::lround(r.h * 1000);
            out.push_back(rect);
        }
        return out;
    };
    doc.layout.upperPlacedRects = rects(scene.upper);
    doc.layout.lowerPlacedRects = rects(scene.lower);
    doc.layout.feasible = true;
    doc.layout.requestedCount = static_cast<std::int32_t>(scene.upper.size() + scene.lower.size());
    // Comes last because it is handed the rects, molds and arm filled in above.
    oRecomputeLayoutMetrics(doc.layout, doc.molds, &masterdata.arms[0]);
}

TEST(PlanPictureReference, WholePicturesEqualTheReference) {
    TqScene centred{"one mold at the centre, final", zarntest::gDeadHeightStraightArm(1300, 200), {{0x4A90D9, 300, 80}},
                    {{0, 0, 0, 400, 400}}, {}};
    centred.arm.rotationEnvelopeDiameterUm = 1800000;

    TqScene outside{"two spiders, one mold outside", zarntest::gDeadHeightStraightArm(1300, 200),
                    {{0x4A90D9, 300, 80}, {0xE07B39, 450, 40}, {0x6ABF69, 250, 0, true}},
                    {{0, -250, 120, 300, 200}, {1, 560, -80, 260, 300}, {2, 40, -350, 180, 180}},
                    {{2, 0, 0, 500, 500}, {0, 300, 300, 200, 160}}};
    // With a sphere radius of 800 mm, the second mold's far corner at (690, -230) lies about 727
    // mm from the axis. The section at a height of 450 is only about 661, so that mold is outside.
    outside.arm.rotationEnvelopeDiameterUm = 1600000;

    TqScene offsetArm{"an offset arm's single panel", zarntest::gOffsetArm(),
                      {{0xB05FC0, 400, 25}, {0x3F7F9F, 300, 60, true}},
                      {{0, 0, 0, 400, 400}, {1, 500, 0, 220, 300}, {1, -300, 250, 160, 160}}, {}};

    const zarntest::TqScratchFolder folder("plan-reference");
    int i = 0;
    for (const auto& [scene, final] : {std::pair{&centred, true}, std::pair{&outside, false},
                                       std::pair{&offsetArm, false}}) {
        TqWorkbookData masterdata;
        TqLayoutDoc doc;
        oEngineInputs(*scene, masterdata, doc);
        // Stops the test before any drawing if the engine's verdict differs, since the status box
        // would then differ as well.
        ASSERT_EQ(qTqLayoutFinal(doc.layout), final) << scene->name;
        const std::vector<std::uint8_t> reference = gReferencePicture(*scene, final);
        const auto path = folder.file("plan" + std::to_string(i++) + "_2d.bmp");
        oWriteLayout2dPicture(gWideFromUtf8(path.string()), masterdata, doc);
        EXPECT_TRUE(zarntest::qBmpMatches(path, reference, kWidth, kHeight)) << scene->name;
    }
    // The two status boxes and the banner, as the issue names them.
    TqWorkbookData masterdata;
    TqLayoutDoc doc;
    oEngineInputs(outside, masterdata, doc);
    const TqRasterCanvasSlot draft = gLayoutPlanCanvas(masterdata, doc);
    const auto rgbAt = [](const TqRasterCanvas& c, int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * c.width + x) * 3;
        // The canvas stores blue first, so the bytes are read in reverse to compare with TqRgb.
        return TqRgb{c.pixels[at + 2], c.pixels[at + 1], c.pixels[at]};
    };
    EXPECT_EQ(rgbAt(*draft, 700, 4), kBanner);
    EXPECT_EQ(rgbAt(*draft, 1200, 40), kDraftFill);
    // The assignments empty both objects before they are passed on, so no molds or layout from the
    // previous scene remain.
    oEngineInputs(centred, masterdata = {}, doc = {});
    EXPECT_EQ(rgbAt(*gLayoutPlanCanvas(masterdata, doc), 1200, 40), kFinalFill);
}

}  // namespace
}  // namespace plan_picture_reference_test
