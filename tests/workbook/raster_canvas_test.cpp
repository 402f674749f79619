/*
 * Draws onto small in-memory canvases and compares the exact set of coloured pixels with a set
 * built by hand, then writes canvases out as BMP files and compares the bytes. The drawing tests
 * start from a fresh white canvas, paint in a colour the background lacks and collect the pixels
 * of that colour, so a stray pixel fails a test as surely as a lacking one. The file tests work in
 * a scratch folder and cover layout, permissions, names already taken, a folder that does not
 * exist and a write cut short. Colours are held with blue in the high byte and red in the low
 * byte, matching the order of the bytes in the pixel buffer.
 */
#include "workbook/raster_canvas.h"

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <limits>
#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "foundation/utf8.h"
#include "support/bmp_pictures.h"
#include "support/forked_child.h"
#include "support/xlsx_packages.h"
#include "workbook/masterdata_workbook.h"

namespace raster_canvas_test {
namespace {

using TqPixelSet = std::set<std::pair<std::int32_t, std::int32_t>>;

// Its three bytes all differ, so a swap of channels between plotting and reading back would show,
// and it equals neither the white background nor the green fill used below.
constexpr std::uint32_t kInk = 0x123456;

// Puts the three stored bytes back together with the first one on top, so the result compares
// directly with the colour given to the drawing call. Rows lie one after another from the top
// without padding: on a canvas 3 wide, pixel (1, 1) starts at (1 * 3 + 1) * 3 = 12. The
// coordinates are not checked, so callers must stay on the canvas. Widening y first keeps the
// product out of 32-bit arithmetic.
std::uint32_t gPixel(const TqRasterCanvas& canvas, std::int32_t x, std::int32_t y) {
    const std::size_t at = (static_cast<std::size_t>(y) * canvas.width + x) * 3;
    return (std::uint32_t{canvas.pixels[at]} << 16) | (std::uint32_t{canvas.pixels[at + 1]} << 8) | canvas.pixels[at + 2];
}

// Every pixel of the given colour.
TqPixelSet gPixelsOf(const TqRasterCanvas& canvas, std::uint32_t colour) {
    // Being a set, the result does not depend on drawing order or on how often a pixel was
    // painted; it shows only the final state of the canvas.
    TqPixelSet found;
    for (std::int32_t y = 0; y < canvas.height; ++y) {
        for (std::int32_t x = 0; x < canvas.width; ++x) {
            if (gPixel(canvas, x, y) == colour) found.insert({x, y});
        }
    }
    return found;
}

// Both corners belong to the box, so gBox(5, 5, 5, 5) is one pixel and a filled area that stops
// before column 20 has to be written with 19.
TqPixelSet gBox(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    TqPixelSet box;
    for (std::int32_t y = y0; y <= y1; ++y) {
        for (std::int32_t x = x0; x <= x1; ++x) box.insert({x, y});
    }
    return box;
}

TEST(RasterCanvas, NewCanvasIsWhiteAndColoursStoreBlueGreenRed) {
    const TqRasterCanvasSlot canvas = gNewRasterCanvas(3, 2);
    ASSERT_TRUE(canvas);
    // 3 x 2 pixels at three bytes each make 18 bytes, all 255 for white.
    EXPECT_EQ(canvas->pixels, std::vector<std::uint8_t>(18, 255));
    oPlotPixel(*canvas, 1, 1, 0xB48246);
    // With a width of 3, an unchecked write at (3, 0) would land at offset 9, which is pixel (0,
    // 1). The count of five white pixels out of six further down would then drop to four.
    oPlotPixel(*canvas, 3, 0, 0);   // off the canvas: dropped
    oPlotPixel(*canvas, -1, 0, 0);
    EXPECT_EQ(canvas->pixels[12], 0xB4);  // blue
    EXPECT_EQ(canvas->pixels[13], 0x82);
    EXPECT_EQ(canvas->pixels[14], 0x46);  // red
    EXPECT_EQ(gPixelsOf(*canvas, 0xFFFFFF).size(), 5u);
    // A size that cannot be allocated gives an empty slot instead of a canvas. For the two largest
    // values the buffer would need about 1.4e19 bytes, more than a signed 64-bit size can hold.
    EXPECT_FALSE(gNewRasterCanvas(0, 5));
    EXPECT_FALSE(gNewRasterCanvas(std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()));
}

TEST(RasterCanvas, PixelCoordinatesRoundHalfAwayAndSaturate) {
    // Halves move away from zero on both sides, values beyond a million stop at the limit, and a
    // value that is not a number takes the lower limit, so no input reaches an undefined
    // conversion to a 32-bit integer. 999999.6 arrives at the limit by rounding alone.
    const std::pair<double, std::int32_t> cases[] = {
        {2.5, 3}, {-2.5, -3}, {2.4999, 2}, {1e30, 1000000}, {-1e30, -1000000},
        {std::numeric_limits<double>::quiet_NaN(), -1000000}, {999999.6, 1000000},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(gPixelFromReal(value), expected) << value;
}

TEST(RasterCanvas, MoldColoursTakeTheOwnColourElseThePalette) {
    // Only mold 0 gets a colour of its own. Mold 1 keeps the default and so falls back to the
    // palette, as do indexes outside the list.
    std::vector<TqMold> molds(2);
    molds[0].colorRgb = 0xADB4BE;
    // The top byte is dropped and the other three change places: red 0x11 moves to the low byte
    // and blue 0x33 to the high one.
    EXPECT_EQ(gCanvasColorFromRgb(0xFF112233u), 0x332211u);
    EXPECT_EQ(gMoldFillColor(molds, 0), 0xBEB4ADu);
    // The edge is a darker shade of the fill, about 0.58 of each channel: 0xBE is 190, and 190 *
    // 0.58 is 110, or 0x6E.
    EXPECT_EQ(gMoldEdgeColor(molds, 0), 0x6E6864u);
    EXPECT_EQ(TqDataLoader::gMoldPaletteRgb(1), 0xADBDB5);
    // Both -65 and 65 give palette entry 1, so the sign is dropped and the palette repeats over a
    // length that divides 64.
    EXPECT_EQ(gMoldFillColor(molds, -65), 0xB5BDADu);
    EXPECT_EQ(gMoldFillColor(molds, 65), 0xB5BDADu);
    EXPECT_EQ(gMoldFillColor(molds, 1), gCanvasColorFromRgb(static_cast<std::uint32_t>(TqDataLoader::gMoldPaletteRgb(1))));
    // The smallest 32-bit integer has no positive counterpart, so negating it before reducing it
    // to a palette index would overflow. It must come out as entry 0.
    EXPECT_EQ(gMoldFillColor(molds, std::numeric_limits<std::int32_t>::min()),
              gCanvasColorFromRgb(static_cast<std::uint32_t>(TqDataLoader::gMoldPaletteRgb(0))));
}

TEST(RasterCanvas, LinesFollowBresenhamWithASquarePen) {
    const TqRasterCanvasSlot canvas = gNewRasterCanvas(12, 12);
    oDrawLine(*canvas, 0, 0, 3, 1, kInk, 1);
    EXPECT_EQ(gPixelsOf(*canvas, kInk), (TqPixelSet{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
    const TqRasterCanvasSlot dot = gNewRasterCanvas(12, 12);
    // The pen reaches (width - 1) / 2 pixels to each side in integer arithmetic. Width 4 gives 1
    // and therefore a 3 x 3 stamp, while width 2 gives 0 and a single pixel. Equal end points
    // still stamp once.
    oDrawLine(*dot, 5, 5, 5, 5, kInk, 4);  // widths 3 and 4 stamp 3 x 3
    EXPECT_EQ(gPixelsOf(*dot, kInk), gBox(4, 4, 6, 6));
    const TqRasterCanvasSlot thin = gNewRasterCanvas(12, 12);
    oDrawLine(*thin, 5, 5, 5, 5, kInk, 2);
    EXPECT_EQ(gPixelsOf(*thin, kInk), gBox(5, 5, 5, 5));
    const TqRasterCanvasSlot far = gNewRasterCanvas(12, 12);
    // The ends lie a million pixels out, at the limits of gPixelFromReal, yet the visible part of
    // the row must come out whole.
    oDrawLine(*far, -1000000, 3, 1000000, 3, kInk, 1);
    EXPECT_EQ(gPixelsOf(*far, kInk), gBox(0, 3, 11, 3));
    // Both ends beside the canvas: only a pen wide enough reaches it.
    const TqRasterCanvasSlot beside = gNewRasterCanvas(12, 12);
    // A pen of width 3 at x = -2 covers columns -3 to -1 and misses the canvas by one. At x = -1
    // it covers -2 to 0 and colours column 0, and the rows grow from 2 to 4 into 1 to 5 for the
    // same reason.
    oDrawLine(*beside, -2, 2, -2, 4, kInk, 3);
    oDrawLine(*beside, 13, 2, 13, 4, kInk, 3);
    oDrawLine(*beside, 2, 13, 4, 13, kInk, 4);
    EXPECT_TRUE(gPixelsOf(*beside, kInk).empty());
    oDrawLine(*beside, -1, 2, -1, 4, kInk, 3);
    oDrawLine(*beside, 12, 2, 12, 4, kInk, 3);
    oDrawLine(*beside, 2, 12, 4, 12, kInk, 4);
    oDrawLine(*beside, 7, -1, 9, -1, kInk, 3);
    TqPixelSet reached = gBox(0, 1, 0, 5);
    for (const auto& set : {gBox(11, 1, 11, 5), gBox(1, 11, 5, 11), gBox(6, 0, 10, 0)}) reached.insert(set.begin(), set.end());
    EXPECT_EQ(gPixelsOf(*beside, kInk), reached);
}

TEST(RasterCanvas, FilledRectFillsHalfOpenAndBordersThroughTheFarEdges) {
    constexpr std::uint32_t kFill = 0x00FF00;
    for (const std::int32_t width : {1, 3}) {
        const TqRasterCanvasSlot canvas = gNewRasterCanvas(30, 30);
        oDrawFilledRect(*canvas, 10, 10, 20, 20, kFill, kInk, width);
        // This is the reach of the pen beyond the line it follows. With width 3 it is 1, so the
        // border takes up 9 to 11 and 19 to 21 on each axis, and the fill stays visible from 12 to
        // 18.
        const std::int32_t h = (width - 1) / 2;
        TqPixelSet border;
        for (const auto& [x, y] : gBox(10 - h, 10 - h, 20 + h, 20 + h)) {
            if (x <= 10 + h || x >= 20 - h || y <= 10 + h || y >= 20 - h) border.insert({x, y});
        }
        EXPECT_EQ(gPixelsOf(*canvas, kInk), border) << width;
        TqPixelSet fill = gBox(10, 10, 19, 19);
        // The border is drawn over the fill, so the pixels they share count as border only.
        for (const auto& pixel : border) fill.erase(pixel);
        EXPECT_EQ(gPixelsOf(*canvas, kFill), fill) << width;
    }
    const TqRasterCanvasSlot canvas = gNewRasterCanvas(30, 30);
    // Rectangles wholly off the canvas, beyond either corner, leave all 30 * 30 pixels white.
    oDrawFilledRect(*canvas, 40, 40, 60, 60, kFill, kInk, 3);
    oDrawFilledRect(*canvas, -60, -60, -40, -40, kFill, kInk, 3);
    EXPECT_EQ(gPixelsOf(*canvas, 0xFFFFFF).size(), 900u);
}

TEST(RasterCanvas, DegenerateEllipseStillDraws) {
    constexpr std::uint32_t kFill = 0x00FF00;
    const TqRasterCanvasSlot canvas = gNewRasterCanvas(30, 30);
    // Both corners coincide, so the ellipse has no width or height. It still leaves an outline
    // inside the 2 x 2 block from (10, 10) and a fill on row 10 from column 9 to 11, wherever the
    // outline does not cover it.
    oDrawFilledEllipse(*canvas, 10, 10, 10, 10, kFill, kInk, 1);
    const TqPixelSet outline = gPixelsOf(*canvas, kInk);
    for (const auto& [x, y] : outline) {
        EXPECT_TRUE(x >= 10 && x <= 11 && y >= 10 && y <= 11) << x << "," << y;
    }
    EXPECT_FALSE(outline.empty());
    TqPixelSet fill = gBox(9, 10, 11, 10);
    for (const auto& pixel : outline) fill.erase(pixel);
    EXPECT_EQ(gPixelsOf(*canvas, kFill), fill);
    oDrawRectOutline(nullptr, 0, 0, 5, 5, kInk);  // no canvas: nothing, no fault
}

TEST(RasterCanvasBmp, FilesHaveTheHeaderBottomUpRowsAndPadding) {
    const zarntest::TqScratchFolder folder("bmp");
    struct TqCase {
        std::int32_t width, height;
        std::size_t fileSize;
    };
    // The size is 54 header bytes plus the rows, each padded to a multiple of four. Width 1 needs
    // 3 bytes and gets 4, width 5 needs 15 and gets 16, and width 4 needs 12 and gets no padding.
    for (const TqCase& c : {TqCase{1, 1, 58}, TqCase{5, 3, 54 + 16 * 3}, TqCase{4, 2, 54 + 12 * 2}}) {
        const TqRasterCanvasSlot canvas = gNewRasterCanvas(c.width, c.height);
        for (std::int32_t y = 0; y < c.height; ++y) {
            // Each pixel gets a different colour within its canvas, so rows in the wrong order or
            // mirrored columns cannot pass unseen.
            for (std::int32_t x = 0; x < c.width; ++x) oPlotPixel(*canvas, x, y, 0x102030u * (x + 1) + 0x40u * y);
        }
        // The widths differ, so each case gets a new name. This matters because qWriteBmpFile
        // refuses a name that exists.
        const auto path = folder.file("c" + std::to_string(c.width) + ".bmp");
        ASSERT_TRUE(qWriteBmpFile(*canvas, path.string()));
        EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        const std::vector<std::uint8_t> bytes = zarntest::gReadFileBytes(path);
        ASSERT_EQ(bytes.size(), c.fileSize);
        EXPECT_EQ(bytes[0], 'B');
        // The file size is stored low byte first. Two bytes are enough here, since the largest
        // case has 102.
        EXPECT_EQ(bytes[2] | (bytes[3] << 8), static_cast<int>(c.fileSize));
        // The first stored row is the canvas's bottom row.
        EXPECT_TRUE(std::equal(bytes.begin() + 54, bytes.begin() + 54 + 3 * c.width,
                               canvas->pixels.begin() + 3 * c.width * (c.height - 1)));
        if (c.width == 1) {
            // The single pixel takes bytes 54 to 56, which makes byte 57 the padding of the row.
            EXPECT_EQ(bytes[57], 0);
        }
        EXPECT_TRUE(zarntest::qBmpMatches(path, zarntest::gRgbFromBgr(canvas->pixels), c.width, c.height));
    }
}

TEST(RasterCanvasBmp, NeverWritesThroughAnExistingNameOrALink) {
    const zarntest::TqScratchFolder folder("bmp-link");
    const TqRasterCanvasSlot canvas = gNewRasterCanvas(2, 2);
    const auto target = folder.file("target");
    zarntest::oWriteFileBytes(target, {'k', 'e', 'e', 'p'});
    const auto link = folder.file("link.bmp");
    std::filesystem::create_symlink(target, link);
    // The link leads to an existing file. Following it would replace the four bytes of the target,
    // which are read again after both refused writes.
    EXPECT_FALSE(qWriteBmpFile(*canvas, link.string()));
    EXPECT_FALSE(qWriteBmpFile(*canvas, target.string()));
    EXPECT_EQ(zarntest::gReadFileBytes(target), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
}

TEST(RasterCanvasBmp, SaveReleasesTheCanvasAlsoWhenTheFolderIsMissing) {
    const zarntest::TqScratchFolder folder("bmp-save");
    TqRasterCanvasSlot slot = gNewRasterCanvas(3, 3);
    const auto missing = folder.file("no-such-folder") / "p.bmp";
    oSaveCanvasBmp(slot, gWideFromUtf8(missing.string()));
    EXPECT_FALSE(slot);
    EXPECT_FALSE(std::filesystem::exists(missing));
    slot = gNewRasterCanvas(3, 3);
    oPlotPixel(*slot, 0, 0, kInk);
    // The pixels must be copied before saving, because oSaveCanvasBmp empties the slot and they
    // could not be read afterwards.
    const std::vector<std::uint8_t> rgb = zarntest::gRgbFromBgr(slot->pixels);
    const auto path = folder.file("p.bmp");
    oSaveCanvasBmp(slot, gWideFromUtf8(path.string()));
    EXPECT_FALSE(slot);
    EXPECT_TRUE(zarntest::qBmpMatches(path, rgb, 3, 3));
    oSaveCanvasBmp(slot, gWideFromUtf8(path.string()));  // empty slot: nothing
}

TEST(RasterCanvasBmp, AWriteCutByTheFileSizeLimitLeavesNoFile) {
    const zarntest::TqScratchFolder folder("bmp-limit");
    const auto path = folder.file("cut.bmp");
    // The limit holds for a whole process, so it is set in a child and leaves the test runner
    // alone. The outcome comes back as the exit status: 0 when the write reports failure, 1 when
    // it claims success and 3 when the limit could not be set.
    const zarntest::TqChildEnd end = zarntest::gRunInChild([&] {
        // By default this signal would end the child at the limit. Ignored, it lets the write
        // return an error, so that qWriteBmpFile gets to handle it and remove the partial file.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
        // A row takes 300 bytes, so the file would need 54 + 300 * 100 = 30054 bytes, well past
        // the limit of 1000.
        const TqRasterCanvasSlot canvas = gNewRasterCanvas(100, 100);
        return qWriteBmpFile(*canvas, path.string()) ? 1 : 0;
    });
    EXPECT_EQ(end.exitStatus, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace raster_canvas_test
