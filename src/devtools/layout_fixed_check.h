#pragma once
// `layout fixed-check <case.json> <layout-result.json>`: checks a layout that is already fixed,
// without solving. The case and the layout result a client holds build the layout service's
// edit context, which refuses a layout that does not belong to the case; the layout's metrics
// are recomputed against the case and the layout is written as `layout check` writes a result,
// its placements unchanged and its profile switched on. The process-wide factory is not touched.
namespace zarncli {

// The command; answers 0 whenever it finishes. A refused layout throws "fixed layout rejected
// at <path> (<rule>): <message>" before anything is written.
int oRunLayoutFixedCheck(int count, const wchar_t* const* words);

}  // namespace zarncli
