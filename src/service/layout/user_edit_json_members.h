#pragma once
// The small compact-object writer of the user-edit JSON forms; their readers use the shared
// object lookup of the request service.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "service/serve_json_object.h"

namespace zarncli {

// Appends one compact object member by member: "{", then key and value pairs separated by
// commas, then "}".
class TqUserEditJsonWriter {
public:
    explicit TqUserEditJsonWriter(std::string& out) : out_(out) {}
    void oRaw(std::string_view key, std::string_view json);
    void oText(std::string_view key, std::string_view text);
    void oInteger(std::string_view key, std::int64_t value);
    void oBool(std::string_view key, bool value);
    void oDouble(std::string_view key, double value);
    // Writes the key and gives the text to append the member's value to.
    std::string& gMember(std::string_view key);
    void oClose();

private:
    std::string& out_;
    bool qFirst_ = true;
};

void oAppendUserEditJsonInteger(std::string& out, std::int64_t value);

}  // namespace zarncli
