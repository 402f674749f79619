#pragma once
// A client's JSON spoiled one value at a time, for tests that try every place a client may get
// wrong: the pointer of every value below the root, and the JSON with one value replaced or
// removed.
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

namespace zarntest {

// Every value below the root in document order, the first item standing for each array.
inline std::vector<nlohmann::json::json_pointer> gJsonValuePointers(const nlohmann::json& root) {
    using Pointer = nlohmann::json::json_pointer;
    std::vector<Pointer> pointers;
    const std::function<void(const nlohmann::json&, const Pointer&)> oWalk = [&](const nlohmann::json& value,
                                                                                 const Pointer& at) {
        if (!at.empty()) pointers.push_back(at);
        if (value.is_object()) {
            for (const auto& member : value.items()) oWalk(member.value(), at / member.key());
        } else if (value.is_array() && !value.empty()) {
            oWalk(value.front(), at / 0);
        }
    };
    oWalk(root, Pointer());
    return pointers;
}

// `root` with the value at `pointer` replaced by `variant`; the variant "absent" removes the
// value instead (a member, or an array's first item).
inline nlohmann::json gJsonSpoiled(nlohmann::json root, const nlohmann::json::json_pointer& pointer,
                                   const nlohmann::json& variant) {
    if (variant != "absent") {
        root[pointer] = variant;
    } else if (nlohmann::json& parent = root[pointer.parent_pointer()]; parent.is_object()) {
        parent.erase(pointer.back());
    } else {
        parent.erase(0);
    }
    return root;
}

}  // namespace zarntest
