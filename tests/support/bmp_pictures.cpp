/*
 * Writes the expected pixels to a scratch file beside the picture, has a Python script compare the
 * two, and turns a nonzero exit into a test failure.
 */
#include "support/bmp_pictures.h"

#include <string>

#include <gtest/gtest.h>

#include "support/process_runner.h"
#include "support/xlsx_packages.h"

namespace zarntest {

bool qBmpMatches(const std::filesystem::path& bmp, const std::vector<std::uint8_t>& rgbTopDown, std::int32_t width,
                 std::int32_t height) {
    const std::filesystem::path expected = bmp.string() + ".expected.rgb";
    oWriteFileBytes(expected, rgbTopDown);
    TqProcessRequest request;
    request.args = {std::string(ZARN_TEST_SUPPORT_DIR) + "/bmp_check.py", bmp.string(), expected.string(),
                    std::to_string(width), std::to_string(height)};
    const TqProcessResult result = gRunProcess("/usr/bin/python3", request);
    // The error-code overload does not throw, and running before the status check removes the
    // scratch file after a refusal too.
    std::error_code ignored;
    std::filesystem::remove(expected, ignored);
    if (result.exitStatus != 0) {
        ADD_FAILURE() << "PIL refused " << bmp << ": " << result.stderrText;
        return false;
    }
    return true;
}

std::vector<std::uint8_t> gRgbFromBgr(const std::vector<std::uint8_t>& bgr) {
    std::vector<std::uint8_t> rgb(bgr.size());
    // Stops before an incomplete last pixel: of 7 bytes, 0 to 5 are swapped and byte 6 stays zero.
    for (std::size_t i = 0; i + 2 < bgr.size(); i += 3) {
        rgb[i] = bgr[i + 2];
        rgb[i + 1] = bgr[i + 1];
        rgb[i + 2] = bgr[i];
    }
    return rgb;
}

}  // namespace zarntest
