/*
 * Composes the JSON texts for the start-by questions and hands them to the frame dispatch in
 * process. gStartByOpenParams splits a problem text into the parts an open request carries,
 * gJsonWithRootMember swaps one root member of a problem, and gStartByQuestionResponse wraps
 * finished params in a frame and returns the answer.
 */
#include "selfcheck/schedule/start_by/start_by_question_frames.h"

#include "foundation/json_scanners.h"
#include "selfcheck/schedule/quantity/quantity_frames.h"
#include "service/host/serve_dispatch.h"
#include "service/layout_result_json.h"

namespace zarncli {

std::string gStartByQuestionResponse(TqServeMasterdataState& masterdata, TqServeScheduleSessionMap& sessions,
                                     std::string_view method, std::string_view params) {
    std::string diagnostic;
    return gHandleServeFrame(gQuantityFrameText(method, params), masterdata, sessions, diagnostic);
}

std::string gStartByOpenParams(std::string_view problem, std::string_view basePlan) {
    const std::string rest = gJsonWithoutRootMembers(problem, {"plan", "basePlan"});
    const std::string plan = gJsonScopeText(problem, "plan", '{', '}', true);
    std::string params = "{\"documentId\":\"start-by\",\"basePlan\":\"";
    params += basePlan;
    params += "\",\"problem\":";
    params += rest;
    params += ",\"plan\":";
    params += plan;
    params += '}';
    return params;
}

std::string gJsonWithRootMember(std::string_view object, std::string_view key, std::string_view value) {
    std::string out = gServeJsonMinified(gJsonWithoutRootMembers(object, {std::string(key)}));
    // Minifying leaves the closing brace as the last byte, so one pop reopens the object.
    // {"a":1,"b":2} with key a and value 3 goes through {"b":2 to {"b":2,"a":3}.
    if (!out.empty()) out.pop_back();
    // An object with no other members is down to its opening brace here, and a comma would break
    // it.
    if (out.size() > 1) out += ',';
    out += '"';
    out += key;
    out += "\":";
    out += value;
    out += '}';
    return out;
}

}  // namespace zarncli
