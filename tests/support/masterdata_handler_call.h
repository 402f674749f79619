#pragma once
// A masterdata handler called in process as the request service calls it: the params object
// written by the JSON library into a frame of its own, the answer line parsed by that library
// again, so that a malformed answer fails the test.
#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "foundation/json_reader.h"
#include "service/files/masterdata_state.h"

namespace zarntest {

using TqMasterdataHandler = std::string (*)(std::string_view, const TqServeJsonReader&, const std::string&,
                                            const TqServeJsonValue&, zarncli::TqServeMasterdataState&);

// The answer line as the handler writes it, for a test that compares it whole; it is parsed too.
inline std::string gMasterdataAnswerLine(TqMasterdataHandler handler, const nlohmann::json& params,
                                         zarncli::TqServeMasterdataState& state) {
    const std::string frame = params.dump();
    const TqServeJsonReader reader{frame};
    std::uint64_t at = 0;
    const TqServeJsonValue value = reader.gParseValue(at, 0);
    std::string line = handler(frame, reader, "1", value, state);
    EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    return line;
}

inline nlohmann::json gMasterdataCall(TqMasterdataHandler handler, const nlohmann::json& params,
                                      zarncli::TqServeMasterdataState& state) {
    return nlohmann::json::parse(gMasterdataAnswerLine(handler, params, state));
}

}  // namespace zarntest
