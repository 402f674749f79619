/*
 * Records serve requests with their answers and prepares recorded requests for being sent again.
 * An apply request is valid only with a token from the running host, so the token of each preview
 * answer is carried forward and written into the next apply. The recorder sends frames through a
 * callback, which the command line entry binds to an in-process host. Frames must be sent one at a
 * time and in order, as each token depends on the answer before it.
 */
#include "selfcheck/schedule/quantity/quantity_frame_replay.h"

#include <ostream>
#include <vector>

#include "devtools/cli_args.h"
#include "devtools/cli_files.h"
#include "factory/case_factory.h"
#include "foundation/json_scanners.h"
#include "foundation/utf8.h"
#include "service/host/serve_host.h"
#include "service/layout_result_json.h"
#include "service/serve_envelope.h"

namespace zarncli {
namespace {

// An object text without its closing brace, ready for one more member: "{" stays "{" and any
// other object gains a comma.
std::string gQuantityOpenObject(const std::string& minifiedObject) {
    // Expects minified text, because with trailing white space the last character would not be the
    // brace. {"a":1} becomes {"a":1, and an empty text stays empty.
    std::string open = minifiedObject.substr(0, minifiedObject.empty() ? 0 : minifiedObject.size() - 1);
    if (open.size() > 1) open += ',';
    return open;
}

}  // namespace

std::string gQuantityRequestMethod(std::string_view requestText) {
    return gUtf8FromWide(gOptionalJsonString(requestText, "method", L""));
}

// Other methods pass through merely minified. For an apply, params is rebuilt with the new token
// and then put back into the request.
std::string gQuantityReplayRequest(std::string_view requestText, const std::string& latestToken) {
    if (gQuantityRequestMethod(requestText) != "schedule.apply") return gServeJsonMinified(requestText);
    const std::string params = gJsonScopeText(requestText, "params", '{', '}', true);
    // The old token is removed before the new one is added, so the name never occurs twice in
    // params.
    const std::string newParams = gQuantityOpenObject(gServeJsonMinified(gJsonWithoutRootMembers(params, {"applyToken"}))) +
                                  "\"applyToken\":\"" + gJsonEscape(latestToken) + "\"}";
    // The rebuilt params ends up as the last member of the request, whatever its place was before.
    return gQuantityOpenObject(gServeJsonMinified(gJsonWithoutRootMembers(requestText, {"params"}))) + "\"params\":" +
           newParams + "}";
}

std::string gQuantityPreviewToken(std::string_view answer) {
    const std::string result = gJsonScopeText(answer, "result", '{', '}', true);
    // A refused preview answers "applyToken": null; it leaves nothing to apply, like no token.
    const std::uint64_t at = gJsonValueOffset(result, "applyToken");
    // The comparison looks at the raw value, where a string begins with its quote, so a token
    // whose text starts with null is not mistaken for null.
    if (at == kJsonNpos || result.compare(at, 4, "null") == 0) return {};
    return gJsonStringAt(result, at);
}

// Returns the whole document as text. Without entries the result is an empty frames array, still
// valid JSON.
std::string gRecordQuantityFrames(std::string_view requestsText, const TqQuantityFrameSend& send) {
    const std::vector<std::string> entries = gJsonObjectTexts(gJsonScopeText(requestsText, "requests", '[', ']', true));
    std::string latestToken;
    std::string document = "{\"frames\":[";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string request = gJsonScopeText(entries[i], "request", '{', '}', true);
        const std::string method = gQuantityRequestMethod(request);
        // The token is filled in only in the frame that is sent, so the answer belongs to this
        // run.
        const std::string response = send(gQuantityReplayRequest(request, latestToken));
        if (method == "schedule.preview") latestToken = gQuantityPreviewToken(response);
        document += i == 0 ? "\n" : ",\n";
        // Stores the request as it was given, not as sent; a replay puts in its own token again.
        // The response is inserted as it came and therefore has to be a complete JSON value.
        document += "{\"step\":" + gServeJsonString(gOptionalJsonString(entries[i], "step", L"frame")) +
                    ",\"request\":" + gServeJsonMinified(request) + ",\"response\":" + response + "}";
    }
    return document + "\n]}\n";
}

int oRunScheduleRecordFrames(int count, const wchar_t* const* words) {
    const std::wstring requestsPath = gRequiredPathArg(count, words, 3, L"<requests.json>");
    // Checked before anything is read or run, so that the requests file cannot be lost to the
    // output.
    oRefuseOutputOverInputs(gOutPathArg(count, words), {requestsPath});
    const std::string requestsText = gReadFileUtf8(requestsPath);
    TqZarnServeHost host;
    const std::string document = gRecordQuantityFrames(requestsText, [&](const std::string& frame) {
        // The answer is kept in a local so that the host's follow-up step runs before the recorder
        // sends the next frame.
        std::string response = host.gHandle(frame);
        host.oAfterAnswer();
        return response;
    });
    const std::wstring text = gWideFromUtf8(document);
    // One form serves for both arguments of oEmitCliOutput, since the document is already finished
    // text.
    const TqCliOutputForm form = [&](std::wostream& stream) { stream << text; };
    oEmitCliOutput(count, words, form, form);
    return 0;
}

}  // namespace zarncli
