#include "selfcheck/schedule/sharing/named_schedule_case.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "devtools/layout_cases.h"
#include "foundation/utf8.h"
#include "selfcheck/schedule/timeline/timeline_checked_access.h"

namespace zarncli {

TqCliScheduleCase gNamedScheduleCase(const std::wstring& caseName) {
    const std::filesystem::path path =
        std::filesystem::path(gUtf8FromWide(gDefaultScheduleCasesPath())) / gUtf8FromWide(caseName + L".json");
    std::vector<TqCliScheduleCase> cases = gScheduleCasesFromPath(gWideFromUtf8(path.string()));
    return std::move(gTimelineTestAt(cases, 0));
}

}  // namespace zarncli
