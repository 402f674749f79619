/*
 * Recomputes what a session derives from its problem and candidate, and builds the apply tokens.
 * The refresh works through the session in place, each step reading what an earlier one wrote. A
 * token comes from a chain: device bytes become four values, the values become hex digits, and the
 * digits are joined to a counter that lives as long as the process.
 */
#include "service/schedule/schedule_session_refresh.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <vector>

#include "scheduler/demand/job_exceptions.h"
#include "scheduler/solve/result_summaries.h"
#include "service/schedule/schedule_session.h"

namespace zarncli {
namespace {

// The notes that the refresh computes anew from the totals and the candidate.
bool qRecomputedDiagnostic(std::wstring_view code) {
    // A code that the refresh adds from the totals has to match here, or the old note would be
    // kept beside the new one. The underscore is part of the prefix: DEMAND_X matches, DEMANDX
    // does not.
    return code.starts_with(L"SHARING_") || code.starts_with(L"DEMAND_") || code.starts_with(L"PROCESS_") ||
           code == L"HISTORICAL_COMPATIBILITY_RULE_CONFLICT";
}

// The error number comes in by value, so building the text or closing the descriptor can no longer
// change it.
[[noreturn]] void oThrowDeviceError(int error, const char* devicePath, const char* what) {
    throw std::system_error(error, std::generic_category(), std::string(what) + " " + devicePath);
}

// Closes the descriptor when the read is over, whether it succeeded or threw.
struct TqDescriptor {
    // -1 stands for nothing open, since 0 is a valid descriptor. A copy would close the same
    // number twice.
    int fd = -1;
    ~TqDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

void oRefreshServeScheduleSessionAfterEdit(TqServeScheduleSession& session) {
    // The totals come first because the demand notes below are made from them.
    session.summary = gPlanSummary(session.problem, session.selected);
    std::vector<TzDiagnostic> diagnostics;
    // Filtered into a separate list, as the old one is still being read. The result holds the kept
    // notes, then the demand notes, then the candidate's own.
    for (const TzDiagnostic& diagnostic : session.diagnostics)
        if (!qRecomputedDiagnostic(diagnostic.code)) diagnostics.push_back(diagnostic);
    oAddDemandDiagnostics(diagnostics, session.summary, L"Required demand remains after the current manual plan.");
    diagnostics.insert(diagnostics.end(), session.selected.diagnostics.begin(), session.selected.diagnostics.end());
    session.diagnostics = std::move(diagnostics);
    session.jobExceptions = gComputedJobExceptions(session.problem, session.selected.products);
}

std::string gServeScheduleTokenPrefixFrom(const char* devicePath) {
    TqDescriptor device;
    // A signal can interrupt the open before it finishes; only that failure is tried again.
    do {
        device.fd = ::open(devicePath, O_RDONLY | O_CLOEXEC);
    } while (device.fd < 0 && errno == EINTR);
    if (device.fd < 0) oThrowDeviceError(errno, devicePath, "cannot open");
    unsigned char bytes[16];
    std::size_t got = 0;
    // A read may deliver fewer bytes than asked, say 10 and then 6, so each one continues behind
    // the bytes already there.
    while (got < sizeof bytes) {
        const ssize_t n = ::read(device.fd, bytes + got, sizeof bytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) oThrowDeviceError(errno, devicePath, "cannot read");
        // End of data sets no errno, so EIO is given in its place.
        if (n == 0) oThrowDeviceError(EIO, devicePath, "too few bytes from");
        got += static_cast<std::size_t>(n);
    }
    std::array<std::uint32_t, 4> values{};
    std::memcpy(values.data(), bytes, sizeof bytes);
    return gServeScheduleTokenPrefixText(values);
}

std::string gServeScheduleTokenPrefixText(const std::array<std::uint32_t, 4>& values) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    // The highest four bits go first and zeros are written too: 0x2a becomes 0000002a, which keeps
    // every prefix at 32 digits.
    for (const std::uint32_t value : values)
        for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
    return text;
}

std::string gServeScheduleTokenText(const std::string& prefix, std::uint64_t counter) {
    return prefix + "-" + std::to_string(counter);
}

std::string gServeSchedulePreviewTokenPrefix() { return gServeScheduleTokenPrefixFrom("/dev/urandom"); }

std::string gServeSchedulePreviewToken() {
    // A local static is initialised once; when the initialiser throws nothing is stored and the
    // next call initialises again.
    static const std::string prefix = gServeSchedulePreviewTokenPrefix();
    // Reached only once the prefix exists, so a failed first call uses up no number.
    static std::uint64_t counter = 0;
    return gServeScheduleTokenText(prefix, ++counter);
}

}  // namespace zarncli
