#pragma once
// The in-memory picture of a layout workbook and its few hard-pixel primitives (no blending; a
// later primitive overwrites earlier pixels), the colours of molds, and the writer of a canvas
// as an uncompressed 24-bit BMP file. Pixels are stored blue, green, red, top row first; a
// canvas colour holds blue in bits 16-23, green in 8-15 and red in 0-7.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "factory/mold.h"

struct TqRasterCanvas {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;  // width x height x 3, blue, green, red
};

// The single owner of a canvas; empty when the allocation failed or once it has been saved.
using TqRasterCanvasSlot = std::unique_ptr<TqRasterCanvas>;

inline constexpr std::int32_t kLayoutPictureWidth = 1500;
inline constexpr std::int32_t kLayoutPictureHeight = 980;
// Real coordinates saturate here before they become 32-bit pixels, so a far footprint or a
// huge zoom can never overflow the conversion.
inline constexpr std::int32_t kPixelCoordinateLimit = 1000000;

// A white canvas, or an empty slot when the memory is not there (or a size is not positive).
TqRasterCanvasSlot gNewRasterCanvas(std::int32_t width, std::int32_t height);

// A real coordinate as a pixel: rounded half away from zero, saturated at the limit; NaN gives
// the negative limit.
std::int32_t gPixelFromReal(double value);

// 0xRRGGBB to a canvas colour (red and blue exchanged, bits 24 and up dropped).
std::uint32_t gCanvasColorFromRgb(std::uint32_t rgb);
// A mold's own colour, else its palette colour by |moldIndex| mod 64.
std::uint32_t gMoldFillColor(const std::vector<TqMold>& molds, std::int32_t moldIndex);
// Each channel of a canvas colour times `factor` (0 to 1), rounded half away from zero.
std::uint32_t gShadedColor(std::uint32_t color, double factor);
// The fill colour darkened to 58 percent per channel.
std::uint32_t gMoldEdgeColor(const std::vector<TqMold>& molds, std::int32_t moldIndex);

void oPlotPixel(TqRasterCanvas& canvas, std::int32_t x, std::int32_t y, std::uint32_t colour);
// Both end points included, stamped with a square pen of the given width.
void oDrawLine(TqRasterCanvas& canvas, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
               std::uint32_t colour, std::int32_t penWidth);
// Fills x0 <= x < x1, y0 <= y < y1, then draws the border through x0, x1, y0 and y1.
void oDrawFilledRect(TqRasterCanvas& canvas, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                     std::uint32_t fill, std::uint32_t border, std::int32_t borderWidth);
void oDrawFilledEllipse(TqRasterCanvas& canvas, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                        std::int32_t y1, std::uint32_t fill, std::uint32_t outline, std::int32_t outlineWidth);
// A one-pixel outline; no canvas draws nothing.
void oDrawRectOutline(TqRasterCanvas* canvas, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                      std::uint32_t colour);

// Writes the canvas as a new BMP file. The file is created exclusively (never through a link,
// never over an existing file) with mode 0600, and removed again when any write fails, so a
// false result leaves no file behind.
bool qWriteBmpFile(const TqRasterCanvas& canvas, const std::string& utf8Path);
// Writes the slot's canvas (when there is one) to `path` and releases it; failures pass
// silently, the caller notices the missing file.
void oSaveCanvasBmp(TqRasterCanvasSlot& slot, std::wstring_view path);
