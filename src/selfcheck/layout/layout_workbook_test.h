#pragma once
// Layout documents saved as layout workbooks (data sheet format 17) and opened again against
// the masterdata the caller passes in: a shaped mold reopens with the very asset object of its
// masterdata mold and a workbook refuses to open when that mold has no asset or one of another
// identity; a 30-degree placement, the document's clearance rules and its worker identity come
// back; two rows sharing one seq stay two molds; and a document's own molds and weights win
// over the masterdata beside it. The workbooks live in "out/q32-tests" beside the case folder;
// each is removed after its section, the folder stays.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

TqCliLayoutTestResult gQ32WorkbookTest();

}  // namespace zarncli
