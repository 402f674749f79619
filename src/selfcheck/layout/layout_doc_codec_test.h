#pragma once
// The layout documents that the document, workbook and carried-shape tests of the orientation
// wire suite share, built in memory, and the test that sends two of them through the JSON codec
// of the layout-file document "zarn.desktop.layoutfile.doc.v4": a 30-degree placement, the
// imported-radial search switch and a long algorithm text come back unchanged, and a shaped
// mold keeps its round flag, size and asset identity while its runtime shape fields (source
// kind, shape definition id) are neither written nor read back.
#include "selfcheck/geometry/layout_test_result.h"
#include "workbook/layout_document.h"

namespace zarncli {

// "Q32": two 500 x 400 x 300 mm, 40 kg molds placed on the upper spider of a straight 2600 mm
// arm at 0 and 90 degrees, with the document's own arm and clearance rules (120 / 240 mm).
TqLayoutDoc gQ32LayoutDoc();
// "D2 30 degree": the first Q32 mold alone, placed at 30 degrees as a 620 x 540 mm footprint.
TqLayoutDoc gD2V3LayoutDoc();
// "Shaped v17 required asset": the D2 mold made a round 600 x 400 x 300 mm generated shape with
// a bound fixture box asset (one fresh fixture identity per call).
TqLayoutDoc gShapedV4LayoutDoc();

TqCliLayoutTestResult gQ32LayoutDocCodecTest();

}  // namespace zarncli
