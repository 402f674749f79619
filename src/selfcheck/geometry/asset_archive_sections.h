#pragma once
// The sections over assets and archives: the content identity and authoritative contract of an
// asset built in memory, the loading of synthetic version 3 archives with their revisions,
// coverage and validation objects, and the version 3 archive with three baked bases, twelve
// headings, generated provenance, full-base analytic pairs and the reader's refusals.
#include "selfcheck/geometry/layout_test_result.h"

namespace zarncli {

TqCliLayoutTestResult gAssetIdentitySection();
// Guards its loads against standard exceptions only.
TqCliLayoutTestResult gArchiveLoadingSection();
// Guards its loading stage against standard exceptions only; the refusals run after it in any
// case.
TqCliLayoutTestResult gVersion3ArchiveSection();

}  // namespace zarncli
