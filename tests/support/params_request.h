#pragma once
// A request frame whose last root member is the params value, read the way the request service
// hands params to a handler: the frame text, its reader and the value's span.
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

}  // namespace zarntest
