#pragma once
// How the yield and quantity account suites get their case files and talk to the request
// service in process. The readers take the first case of a named file of the default schedule
// case library; the dispatch readers refuse a missing file with texts of their own, so that a
// section's line says which fixture is absent. The senders wrap a method and its params into
// one request frame ("id" 1), minify it and let a serve host the caller owns answer it, exactly
// as the desktop application's frames arrive over standard input.
#include <string>
#include <string_view>

#include "devtools/schedule_cases.h"
#include "service/host/serve_host.h"

namespace zarncli {

// The first case of "<caseName>.json".
TqCliScheduleCase gYieldCaseFromLibrary(const std::wstring& caseName);
// The first case of the file named exactly `fileName`.
TqCliScheduleCase gQuantityCaseFromLibrary(const std::wstring& fileName);
// The first case of "<caseName>.json"; an absent file throws "missing dispatch fixture: " and
// the bare case name.
TqCliScheduleCase gDispatchFixtureCase(const std::wstring& caseName);
// The first case of "e2a_frozen_edits.json" with a copy of its problem's first machine day
// appended under the machine id "1000B"; an absent file throws "missing dispatch case
// e2a_frozen_edits.json". Nothing is validated again.
TqCliScheduleCase gFrozenEditsDispatchCase();

// The request frame {"id":1,"method":"<method>","params":<params>}, minified. The method is put
// between quotes as it stands; the params text is inserted unchanged.
std::string gQuantityFrameText(std::string_view method, std::string_view params);
// The host's response line to that frame, an error envelope included.
std::string gQuantityFrameAnswer(TqZarnServeHost& host, std::string_view method, std::string_view params);
// The text of the response's "result" object. A response with an "error" object throws
// std::runtime_error whose text is the whole response line; one without a "result" object
// throws "missing json key: result".
std::string gQuantityFrameResult(TqZarnServeHost& host, std::string_view method, std::string_view params);

}  // namespace zarncli
