/*
 * Turns shapes into plain pixel writes: outlines go through oDrawLine, fills through oPlotPixel,
 * and both clip to the canvas, so coordinates outside it are allowed. The mold colour helpers
 * return values already in canvas channel order. A canvas lives in one slot, from gNewRasterCanvas
 * through the drawing calls to oSaveCanvasBmp, which writes it and empties the slot, so drawing
 * has to be finished by then.
 */
#include "workbook/raster_canvas.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>

#include "foundation/utf8.h"
#include "workbook/masterdata_workbook.h"

namespace {

std::int32_t gRoundHalfAway(double value) { return gPixelFromReal(value); }

// Covers centre minus half to centre plus half, so half 0 is one pixel and half 1 is 3 x 3. The
// loops count in 64 bits and the range test comes before the cast to 32 bits, which could
// otherwise wrap a far coordinate back onto the picture.
void oStampPen(TqRasterCanvas& canvas, std::int64_t x, std::int64_t y, std::int32_t half, std::uint32_t colour) {
    for (std::int64_t py = y - half; py <= y + half; ++py) {
        for (std::int64_t px = x - half; px <= x + half; ++px) {
            if (px >= 0 && px < canvas.width && py >= 0 && py < canvas.height) {
                oPlotPixel(canvas, static_cast<std::int32_t>(px), static_cast<std::int32_t>(py), colour);
            }
        }
    }
}

// Lowest byte first, whatever the byte order of the machine: 54 in 4 bytes is stored as 54, 0, 0,
// 0.
void oPutLe(std::uint8_t* at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// write may take fewer bytes than asked, so the loop advances by what was accepted and offers the
// rest again. An empty range succeeds at once.
bool qWriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // No progress without an error would otherwise keep the loop running for ever.
        if (written == 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

TqRasterCanvasSlot gNewRasterCanvas(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return nullptr;
    try {
        auto canvas = std::make_unique<TqRasterCanvas>();
        canvas->width = width;
        canvas->height = height;
        // Widened before multiplying, since large sizes overflow 32 bits; 1500 x 980 x 3 takes
        // 4,410,000 bytes. A length beyond what a vector can hold throws length_error instead of
        // bad_alloc, hence two handlers.
        canvas->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 255);
        return canvas;
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

std::int32_t gPixelFromReal(double value) {
    // NaN fails both comparisons below and would reach the cast, whose result is then undefined.
    if (std::isnan(value)) return -kPixelCoordinateLimit;
    const double rounded = std::round(value);  // half away from zero
    // Compared as double, before the cast: -2.5 becomes -3, while 3e9, too big for 32 bits,
    // becomes 1000000.
    if (rounded >= kPixelCoordinateLimit) return kPixelCoordinateLimit;
    if (rounded <= -kPixelCoordinateLimit) return -kPixelCoordinateLimit;
    return static_cast<std::int32_t>(rounded);
}

// 0x4682B4 becomes 0xB48246: the outer bytes change places and green stays.
std::uint32_t gCanvasColorFromRgb(std::uint32_t rgb) {
    return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

// A negative colorRgb means the mold has no colour of its own; that case and an index outside the
// list both end in the palette.
std::uint32_t gMoldFillColor(const std::vector<TqMold>& molds, std::int32_t moldIndex) {
    if (moldIndex >= 0 && static_cast<std::size_t>(moldIndex) < molds.size() &&
        molds[static_cast<std::size_t>(moldIndex)].colorRgb >= 0) {
        return gCanvasColorFromRgb(static_cast<std::uint32_t>(molds[static_cast<std::size_t>(moldIndex)].colorRgb));
    }
    // Widened first, because the magnitude of the lowest 32-bit value does not fit in 32 bits.
    // Index -3 gives entry 3.
    const std::int64_t magnitude = std::llabs(static_cast<std::int64_t>(moldIndex));
    const auto entry = static_cast<std::int32_t>(magnitude % TqDataLoader::kMoldPaletteCount);
    return gCanvasColorFromRgb(static_cast<std::uint32_t>(TqDataLoader::gMoldPaletteRgb(entry)));
}

std::uint32_t gShadedColor(std::uint32_t color, double factor) {
    std::uint32_t shaded = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double channel = std::round(static_cast<double>((color >> shift) & 0xFFu) * factor);
        // The clamp keeps a factor above 1 from carrying into the next channel. With 0.58 the
        // channels 180, 130 and 70 of 0xB48246 become 104, 75 and 41, giving 0x684B29.
        shaded |= static_cast<std::uint32_t>(std::clamp(channel, 0.0, 255.0)) << shift;
    }
    return shaded;
}

std::uint32_t gMoldEdgeColor(const std::vector<TqMold>& molds, std::int32_t moldIndex) {
    return gShadedColor(gMoldFillColor(molds, moldIndex), 0.58);
}

void oPlotPixel(TqRasterCanvas& canvas, std::int32_t x, std::int32_t y, std::uint32_t colour) {
    if (x < 0 || x >= canvas.width || y < 0 || y >= canvas.height) return;
    // Pixel (2, 1) of a canvas 1500 wide starts at byte (1500 + 2) * 3 = 4506.
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width) +
                            static_cast<std::size_t>(x)) * 3;
    canvas.pixels[at] = static_cast<std::uint8_t>((colour >> 16) & 0xFFu);
    canvas.pixels[at + 1] = static_cast<std::uint8_t>((colour >> 8) & 0xFFu);
    canvas.pixels[at + 2] = static_cast<std::uint8_t>(colour & 0xFFu);
}

void oDrawLine(TqRasterCanvas& canvas, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
               std::uint32_t colour, std::int32_t penWidth) {
    // 64-bit steps: end points anywhere in the 32-bit range must not overflow the error term.
    const std::int32_t half = (std::max(penWidth, 1) - 1) / 2;
    // A line moves monotonically from one end to the other, so when both ends lie beyond the
    // same side of the canvas (pen included) no stamp can reach it: far lines cost nothing.
    const std::int64_t lowEdge = -static_cast<std::int64_t>(half);
    // With half 1 on a canvas 1500 wide, a centre at x = 1501 covers 1500 to 1502 and misses,
    // while 1500 still touches column 1499.
    if ((x0 < lowEdge && x1 < lowEdge) || (y0 < lowEdge && y1 < lowEdge) ||
        (x0 >= canvas.width + std::int64_t{half} && x1 >= canvas.width + std::int64_t{half}) ||
        (y0 >= canvas.height + std::int64_t{half} && y1 >= canvas.height + std::int64_t{half})) {
        return;
    }
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(x1) - x0);
    const std::int64_t sx = x1 > x0 ? 1 : -1;
    const std::int64_t dy = -std::llabs(static_cast<std::int64_t>(y1) - y0);
    const std::int64_t sy = y1 > y0 ? 1 : -1;
    // Bresenham's method with dy held negative, so one error term serves all directions. From
    // (0,0) to (3,1) err starts at 3 - 1 = 2 and the stamps fall on (0,0), (1,0), (2,1) and (3,1).
    std::int64_t err = dx + dy;
    std::int64_t x = x0;
    std::int64_t y = y0;
    for (;;) {
        oStampPen(canvas, x, y, half, colour);
        if (x == x1 && y == y1) return;
        // Both tests must use this one value, taken before err changes; when both pass, the step
        // is diagonal.
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void oDrawFilledRect(TqRasterCanvas& canvas, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                     std::uint32_t fill, std::uint32_t border, std::int32_t borderWidth) {
    // Clipping the ranges up front keeps a huge rectangle from looping over pixels that oPlotPixel
    // would reject.
    const std::int32_t left = std::max(x0, 0);
    const std::int32_t right = std::min(x1, canvas.width);
    for (std::int32_t y = std::max(y0, 0); y < std::min(y1, canvas.height); ++y) {
        for (std::int32_t x = left; x < right; ++x) oPlotPixel(canvas, x, y, fill);
    }
    oDrawLine(canvas, x0, y0, x1, y0, border, borderWidth);
    oDrawLine(canvas, x1, y0, x1, y1, border, borderWidth);
    oDrawLine(canvas, x1, y1, x0, y1, border, borderWidth);
    oDrawLine(canvas, x0, y1, x0, y0, border, borderWidth);
}

void oDrawFilledEllipse(TqRasterCanvas& canvas, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                        std::int32_t y1, std::uint32_t fill, std::uint32_t outline, std::int32_t outlineWidth) {
    // At least half a pixel, so a flat or empty box does not divide by zero below.
    const double rx = std::max((static_cast<double>(x1) - x0) / 2.0, 0.5);
    const double ry = std::max((static_cast<double>(y1) - y0) / 2.0, 0.5);
    const double cx = (static_cast<double>(x0) + x1) / 2.0;
    const double cy = (static_cast<double>(y0) + y1) / 2.0;
    const std::int64_t cxi = gRoundHalfAway(cx);
    for (std::int32_t y = std::max(y0, 0); y <= std::min(y1, canvas.height - 1); ++y) {
        const double t = (y - cy) / ry;
        if (std::fabs(t) > 1) continue;
        // Half the width of the ellipse in this row: with rx 5 the middle row (t = 0) reaches 5
        // pixels to both sides, end columns included.
        const std::int64_t half = gRoundHalfAway(rx * std::sqrt(1 - t * t));
        const std::int64_t from = std::max<std::int64_t>(cxi - half, 0);
        const std::int64_t to = std::min<std::int64_t>(cxi + half, canvas.width - 1);
        for (std::int64_t x = from; x <= to; ++x) oPlotPixel(canvas, static_cast<std::int32_t>(x), y, fill);
    }
    constexpr int kSegments = 240;
    std::int32_t previousX = 0;
    std::int32_t previousY = 0;
    for (int i = 0; i <= kSegments; ++i) {
        const double a = i * 2 * std::numbers::pi / kSegments;
        const std::int32_t px = gRoundHalfAway(cx + rx * std::cos(a));
        const std::int32_t py = gRoundHalfAway(cy + ry * std::sin(a));
        // The first round only records the starting point; the last one comes back to the full
        // turn.
        if (i >= 1) oDrawLine(canvas, previousX, previousY, px, py, outline, outlineWidth);
        previousX = px;
        previousY = py;
    }
}

void oDrawRectOutline(TqRasterCanvas* canvas, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                      std::uint32_t colour) {
    if (canvas == nullptr) return;
    oDrawLine(*canvas, x0, y0, x1, y0, colour, 1);
    oDrawLine(*canvas, x1, y0, x1, y1, colour, 1);
    oDrawLine(*canvas, x1, y1, x0, y1, colour, 1);
    oDrawLine(*canvas, x0, y1, x0, y0, colour, 1);
}

bool qWriteBmpFile(const TqRasterCanvas& canvas, const std::string& utf8Path) {
    // The row copies below trust this size, so a canvas whose buffer does not match its dimensions
    // is refused before any file exists.
    if (canvas.width <= 0 || canvas.height <= 0 ||
        canvas.pixels.size() != static_cast<std::size_t>(canvas.width) * static_cast<std::size_t>(canvas.height) * 3) {
        return false;
    }
    const std::uint32_t rowBytes = 3u * static_cast<std::uint32_t>(canvas.width);
    // BMP rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes and a stride of 16,
    // width 1500 gives 4500 and needs no padding.
    const std::uint32_t stride = (rowBytes + 3u) & ~3u;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(canvas.height);
    const std::uint32_t fileSize = imageSize + 54u;

    int fd;
    do {
        fd = ::open(utf8Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;

    std::uint8_t header[54] = {};
    header[0] = 'B';
    header[1] = 'M';
    oPutLe(header + 2, fileSize, 4);
    // Pixel data starts after the 14-byte file header and the 40-byte info header. Fields not set
    // here stay zero, which includes the compression field: uncompressed.
    oPutLe(header + 10, 54, 4);
    oPutLe(header + 14, 40, 4);
    oPutLe(header + 18, static_cast<std::uint32_t>(canvas.width), 4);
    oPutLe(header + 22, static_cast<std::uint32_t>(canvas.height), 4);
    oPutLe(header + 26, 1, 2);
    oPutLe(header + 28, 24, 2);
    oPutLe(header + 34, imageSize, 4);

    bool qOk = qWriteAll(fd, header, sizeof header);
    // One row at a time, padding included, so each row is one write.
    std::vector<std::uint8_t> row(stride, 0);
    // A positive height in the header means the bottom row comes first, while the canvas keeps its
    // top row first.
    for (std::int32_t y = canvas.height - 1; qOk && y >= 0; --y) {
        const auto* source = canvas.pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        std::copy(source, source + rowBytes, row.begin());
        qOk = qWriteAll(fd, row.data(), row.size());
    }
    // Closing can report a write error that came late, so it counts towards the result.
    if (::close(fd) != 0) qOk = false;
    // Reached only when this call created the file; an existing file makes open fail earlier and
    // is left alone.
    if (!qOk) ::unlink(utf8Path.c_str());
    return qOk;
}

void oSaveCanvasBmp(TqRasterCanvasSlot& slot, std::wstring_view path) {
    if (!slot) return;
    (void)qWriteBmpFile(*slot, gUtf8FromWide(path));
    // Released after a failed write too, so a second call with the same slot does nothing.
    slot.reset();
}
