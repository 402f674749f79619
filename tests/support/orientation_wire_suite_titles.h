/*
 * Holds the expected titles as one list of wide strings shared by the whole program, where
 * position matters as well as text. The leading tags are neither unique nor grouped, so they
 * cannot serve as a key or a sort order: D2 opens the second, seventh and eleventh entries.
 */
#pragma once
// The titles of the orientation wire contract suite, in its run order, as the runner's tests and
// the suite's own test expect them.
#include <string>
#include <vector>

namespace zarntest {

// Every entry is a single literal followed by a comma, 22 in all. Dropping a comma would still
// compile, but it would join two neighbours into one title and move each later title up by one
// place.
inline const std::vector<std::wstring> kOrientationWireSuiteTitles = {
    L"D1 general native mold-angle carrier",
    L"D2 layout case/result v3 preserves 30 degrees",
    L"Q3.1 quarter-turn begin state is parsed then cleanly refused",
    L"Q3.1 solver proposals remain 0 and 90 degrees",
    L"Q3.2 licensed manual rotation successor",
    L"Q3.2 report markers distinguish all four headings",
    L"D2 layout-file documents answer and read back at v4",
    L"layout workbooks preserve headings and the current active-shape identity",
    L"a saved layout carries the shapes it uses and opens on a computer without them",
    L"masterdata shape changes and reopen keep one active shape atomically",
    L"D2 manual rotate follows legacy and baked-angle paths",
    L"D4 bounded search recovers a baked 30-degree fit",
    L"D4 imported 15-degree headings refine only an under-filled 30-degree result",
    L"the exact/imported radial fans stay finite, asset-scoped, and union-bounded",
    L"the exact radial lane keeps a strict-valid manual pose and rejects an invalid one",
    L"Stage 1 scheduler continuity preserves a certified 45-degree manual pose",
    L"Q4 synthetic begin state and scheduler continuity retain a licensed 180-degree heading",
    L"Q4 ordinary selector skips a rectangle-valid custom collision for LWH180",
    L"Q4 performance square-frame fixture pins LWH180 at the shared origin",
    L"Q4 polar ring skips rectangle-valid custom collisions for WLH270",
    L"Q4 profile counters report their saturation",
    L"Q4 performance result hashes are canonical",
};

}  // namespace zarntest
