#pragma once
// A request frame whose last root member is the params value, read the way the request service
// hands params to a handler: the frame text, its reader and the value's span; and the answer a
// handler gives to a value of the wrong JSON kind in its params.
#include <string>

#include "foundation/json_reader.h"

namespace zarntest {

struct TqParamsRequest {
    explicit TqParamsRequest(std::string text) : frame(std::move(text)), reader{frame} {
        for (const TqServeJsonMember& member : reader.gRootMembers()) params = member.value;
    }
    TqParamsRequest(const TqParamsRequest&) = delete;  // the reader views the frame
    TqParamsRequest& operator=(const TqParamsRequest&) = delete;

    std::string frame;
    TqServeJsonReader reader;
    TqServeJsonValue params;
};

// The invalid_params answer line to a value of the wrong JSON kind at `path` ("$.params" or
// below), refused by the reader with its words `reason`.
inline std::string gWrongKindAnswer(const std::string& idText, const std::string& path, const std::string& reason) {
    const std::string name = path == "$.params" ? "params" : path.substr(std::string("$.params.").size());
    return "{\"id\":" + idText + R"(,"error":{"code":"invalid_params","message":")" + name +
           " has the wrong JSON type: " + reason + R"(","params":{"path":")" + path + R"(","rule":"type"}}})";
}

}  // namespace zarntest
