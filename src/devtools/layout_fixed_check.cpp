/*
 * Reads the case and the layout into edit parameters, builds an edit context from them, recomputes
 * the metrics of the layout held in that context and emits that same layout.
 */
#include "devtools/layout_fixed_check.h"

#include <stdexcept>
#include <string>

#include "devtools/cli_args.h"
#include "devtools/cli_files.h"
#include "devtools/layout_check.h"
#include "layout/options/layout_thread_scopes.h"
#include "service/layout/edit_context.h"

namespace zarncli {

int oRunLayoutFixedCheck(int count, const wchar_t* const* words) {
    const std::wstring casePath = gRequiredPathArg(count, words, 3, L"<case.json>");
    const std::wstring layoutPath = gRequiredPathArg(count, words, 4, L"<layout-result.json>");
    // Runs before either input is read, so an output path that names an input is refused up front.
    oRefuseOutputOverInputs(gOutPathArg(count, words), {casePath, layoutPath});

    TqServeEditParams params;
    params.statefulCase.caseText = gReadFileUtf8(casePath);
    params.layoutText = gReadFileUtf8(layoutPath);
    TqServeEditContext context;
    std::string path;
    std::string rule;
    std::string message;
    if (!qBuildServeEditContext(params, context, path, rule, message)) {
        throw std::runtime_error("fixed layout rejected at " + path + " (" + rule + "): " + message);
    }

    TqLayoutProfile profile;
    profile.qCollected = true;
    // Collection is switched on in the layout's own profile as well as in the local one. The local
    // profile is declared before the scope that points to it, so it outlives the scope.
    context.layout.profile.qCollected = true;
    // The scope puts the caller's profile back however the recompute or the write ends.
    const tqlayout::TqThreadValueScope<TqLayoutProfile*> profileScope(tqlayout::gpLayoutProfile, &profile);
    oRecomputeServeEditMetrics(context, context.layout);
    oEmitLayoutResult(context.layout, count, words);
    return 0;
}

}  // namespace zarncli
