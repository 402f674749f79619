#pragma once
// The desktop application's request frames over the K3 quantity cases, sent in order to one
// serve host: by the quantity account suite, which replays the recorded frames and compares each
// live answer with the recorded one, and by the developer command that records them,
//   zarn-dev schedule record-frames <requests.json> [--out frames.json]
// which writes {"frames":[{"step","request","response"}, ...]}, one frame a line, to the file
// given with "--out" (else to standard output). A requests file is {"requests":[{"step",
// "request"}, ...]}. Every request goes out as it stands, white space outside strings removed;
// an apply goes out with the token of the latest preview answered in this run (empty before the
// first one), because every process draws its own tokens and a recorded one is never valid.
#include <functional>
#include <string>
#include <string_view>

namespace zarncli {

// The request text to send: the request minified, except that a "schedule.apply" request has its
// params' "applyToken" dropped and the member "applyToken" with `latestToken` put last in its
// params, and "params" put last in the request. Throws the scanners' texts ("missing json key:
// params", "unterminated JSON string during minification", ...).
std::string gQuantityReplayRequest(std::string_view requestText, const std::string& latestToken);

// The request's "method" string (UTF-8), empty when it has none.
std::string gQuantityRequestMethod(std::string_view requestText);

// The latest token after the answer to a "schedule.preview": the "applyToken" string of the
// answer's "result" object (required), empty when that object has none or a null one (the
// answer of a refused preview).
std::string gQuantityPreviewToken(std::string_view answer);

// The frames document of the requests file's text: each request sent through `send` (which
// answers the sent frame with the response line), the step, the request as the file holds it
// (minified) and the response written one frame a line.
using TqQuantityFrameSend = std::function<std::string(const std::string& frame)>;
std::string gRecordQuantityFrames(std::string_view requestsText, const TqQuantityFrameSend& send);

// The command: the requests file sent to one fresh in-process serve host; 0 when done.
int oRunScheduleRecordFrames(int count, const wchar_t* const* words);

}  // namespace zarncli
