#pragma once
// Pictures in tests: every BMP the engine writes is opened by PIL under Debian's own
// /usr/bin/python3 (tests/support/bmp_check.py), which must see an RGB picture of the canvas's
// size with exactly the canvas's pixels, so rows stored the wrong way up or a wrong padding
// can never pass.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace zarntest {

// Expected pixels as RGB bytes, top row first. A mismatch fails the calling test with PIL's
// finding; the result says whether the picture passed.
bool qBmpMatches(const std::filesystem::path& bmp, const std::vector<std::uint8_t>& rgbTopDown, std::int32_t width,
                 std::int32_t height);

// The canvas bytes (blue, green, red per pixel) as RGB bytes.
std::vector<std::uint8_t> gRgbFromBgr(const std::vector<std::uint8_t>& bgr);

}  // namespace zarntest
