/*
 * Builds small JSON objects by concatenation; the operation name is escaped, the three ids are
 * inserted as they stand.
 */
#include "service/files/file_error_params.h"

namespace zarncli {

namespace {

// The text must already be JSON, quotes included. The result views the caller's string and lives
// no longer.
std::string_view gRawOrNull(const std::string& text) { return text.empty() ? std::string_view("null") : text; }

}  // namespace

std::string gServeOperationParams(std::string_view operation) {
    return "{\"operation\":\"" + gJsonEscape(operation) + "\"}";
}

std::string gServeStatefulOperationParams(std::string_view operation, const TqServeStatefulCase& statefulCase) {
    std::string out = "{\"operation\":\"" + gJsonEscape(operation) + "\",\"documentId\":";
    out += gRawOrNull(statefulCase.documentId);
    out += ",\"revision\":";
    out += gRawOrNull(statefulCase.revision);
    out += ",\"sequence\":";
    out += gRawOrNull(statefulCase.sequence);
    out += '}';
    return out;
}

}  // namespace zarncli
