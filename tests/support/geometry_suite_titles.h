/*
 * Defines one shared list of test titles as wide strings, in a fixed order, with no logic around
 * it. The vector is built once when the program starts and stays constant after that, so code that
 * includes the header reads the same object and can take both the expected texts and their number
 * from it. A title's position is part of the data: putting one in the middle moves every later
 * title up by one index, while adding at the end leaves the earlier positions as they were.
 */
#pragma once
// The titles of the geometry contract suite, in its run order, as the runner's tests, the
// suite's own tests and its adapter expect them. The list grows as sections land.
#include <string>
#include <vector>

namespace zarntest {

// `inline` lets several source files include this definition and still share a single vector.
// Titles are plain text, so a changed space, hyphen or capital makes a different title for a
// comparison by equality. Keep the comma after each literal: C++ joins neighbouring string
// literals, so a forgotten comma would compile, merge two titles into one long entry and leave the
// list one shorter. The comma after the last entry is allowed and lets a new line be added without
// touching the one before. The vector does not reject duplicates, so a title pasted twice stays in
// as two entries.
inline const std::vector<std::wstring> kGeometrySuiteTitles = {
    L"native geometry no-op preserves manual-angle checks and asset availability diagnostics",
    L"certified milli-degree angle table is complete and tracks native references",
    L"Stage 1 free-angle exact shapes cover both spiders, arm types, riser, and mount",
    L"imported arbitrary-angle preparation keeps paired conservative authority",
    L"voxel row spans match exhaustive cells and abandon bounded work safely",
    L"voxel clearance decides exactly at the required dilation boundary",
    L"Offset Arm envelope enforces bottom trim and radial limit apart from the sphere",
    L"Zarn geometry mesh v1 round-trips with bounded decoding",
    L"Zarn geometry voxel v1 preserves axis order and padding rules",
    L"Zarn geometry asset identity and authoritative contract are deterministic",
    L".zarngeom ZIP loading verifies exact members and payload identity",
    L"D3 geometry asset v3 loads three baked bases and twelve headings",
    L"scalar full-base analytic distance certifies polygon and disk edges",
    L"bounded three-dimensional analytic distance brackets laid-down curves",
    L"native clearance distinguishes overlap from contact at zero minimum",
    L"mask authority decides the exact 299/300/301 mm boundary",
    L"realistic conservative voxel masks preserve the exact 299/300/301 mm boundary",
    L"mask authority stops safely at its deadline and fails closed",
    L"mixed asset-backed and native clearance metrics cover every same-spider pair",
    L"mask authority decides custom pairs and fails closed on exhaustion",
    L"every referenced shape is authoritative and missing assets fail closed",
    L"active-shape authority is deterministic across time budgets",
    L"active-shape clearance compares molds on the same spider only",
    L"active-shape collision detects containment in every closed component",
    L"shape-aware contact candidates recover an L-shape concavity",
    L"shape-aware candidates recover complementary triangle space",
    L"band queries pin the traffic-light edges at 150 and 300 mm",
    L"native masks and asset masks decide mixed pairs at the boundary",
    L"the span envelope rejects a mask below the Offset Arm spider top",
    L"the envelope erodes by the recorded surface deviation",
    L"the predicate certifies the staircase L-nest the solver cannot yet find",
    L"a round mold in its frame gains nothing beyond its box",
    L"Q4 four-heading round-in-frame null control gains nothing",
    L"Q4 square-bounds asymmetric masks require every licensed heading",
    L"the incremental state agrees with the full evaluation at every swept offset",
    L"effective extents read occupied cells, not grid dimensions",
    L"generated packing extents come from the exact analytic descriptor",
    L"a sloped top fits the sphere where its box twin cannot",
    L"the predicate certifies the symmetric pair the centre seed forbids",
    L"the contact slide settles the second L into the notch",
    L"a starved probe ledger stops cleanly and deterministically",
    L"Q4 exhausted probe passes report every skipped licensed heading",
    L"active-shape placement is authoritative and deterministic",
    L"the no-fit map settles the drop-in into the pocket",
    L"the raster prefilter skips only cells the probe itself rejects",
    L"Q4 exact seeds obey each mold's licensed heading table",
    L"the table-licensed 180-degree predicate and gate agree",
    L"Q4 table-licensed 180-degree search recovers the staircase L-nest",
    L"the orientation carrier keeps its hashes and order",
};

}  // namespace zarntest
