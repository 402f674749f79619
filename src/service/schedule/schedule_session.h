#pragma once
// One resident schedule document of the serve host, kept between requests under its document
// id. The schedule document service fills it in; the host only creates the empty map of them
// and destroys it with every session in it.
#include <map>
#include <string>

namespace zarncli {

struct TqServeScheduleSession {};

// The host's sessions by document id, ordered by byte-wise comparison of the ids.
using TqServeScheduleSessionMap = std::map<std::string, TqServeScheduleSession>;

}  // namespace zarncli
