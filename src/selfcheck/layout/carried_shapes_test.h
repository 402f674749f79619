#pragma once
// A layout saved through the layoutfile.save handler carries the geometry archives of exactly
// the shapes its placed molds use, and opens on a computer whose geometry library and
// masterdata hold none of them: the carried archives are installed into that library, every
// placed mold gets its asset, and the mold that nothing uses is left out. A workbook carrying an
// archive under another shape's asset id does not open and installs nothing. It works under
// "out/layout-carried-shapes" beside the case folder, which it removes before and after (a
// symbolic link there is removed, never followed), and points ZARN_GEOMETRY_LIBRARY_DIR at its
// library folders only through scoped values.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

TqCliLayoutTestResult gLayoutCarriesShapesTest();

}  // namespace zarncli
