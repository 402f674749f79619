#pragma once
// An explicit geometry source on a masterdata mold row through edits, saves and reopens of the
// masterdata workbook: a shape change replaces size and identity together, an edit restating
// only the asset pair is refused, sizes that disagree with the verified archive are refused by
// the edit validation, the envelope check and the save, an asymmetric footprint on a round row
// survives a reopen, and a native box replacement clears identity and round flag for good. It
// works on a copy of desktop/e2e/fixtures/client-schema.xlsx (two levels above the case folder)
// in "out/masterdata-source-tests" beside the case folder, which also serves as the geometry
// library for the test's duration; the copy and the archive go again at the end. Without that
// workbook (outside a checkout, say) the record fails naming it and the path where it was sought.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

TqCliLayoutTestResult gMasterdataSourceTest();

}  // namespace zarncli
