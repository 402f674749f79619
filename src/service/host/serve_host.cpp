/*
 * Answers requests that arrive one per line on standard input with one line each on standard
 * output, and keeps standard error for diagnostics. The host owns the masterdata and the schedule
 * sessions, so a frame can build on what earlier frames left there, while the loop owns the frame
 * buffer and the drop flag. Bytes pass from the input reader into the buffer, at a line feed
 * through the host to the dispatcher, and back as a response. The release step has to follow the
 * write of each answer.
 */
#include "service/host/serve_host.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <exception>

#include <unistd.h>

#include "layout/memo/layout_memo.h"
#include "service/files/masterdata_state.h"
#include "service/host/serve_dispatch.h"
#include "service/host/startup_setting.h"
#include "service/host/version_document.h"
#include "service/schedule/schedule_session.h"
#include "service/serve_envelope.h"
#include "foundation/utf8.h"

struct TqZarnServeHost::TqState {
    zarncli::TqServeMasterdataState masterdata;
    zarncli::TqServeScheduleSessionMap sessions;
    std::uint64_t maxFrameBytes = zarncli::kServeDefaultMaxFrameBytes;
    std::string startupDiagnostic;
    std::vector<std::string> budgetDiagnostics;
};

// An unusable setting does not stop the start: the default takes its place and the text stays here
// until the loop writes it.
TqZarnServeHost::TqZarnServeHost() : pState_(std::make_unique<TqState>()) {
    bool qUnusable = false;
    pState_->maxFrameBytes = zarncli::gZarnServeMaxFrameBytes(qUnusable);
    // The number in this text is written by hand and has to follow kServeDefaultMaxFrameBytes.
    if (qUnusable) pState_->startupDiagnostic = "invalid ZARN_SERVE_MAX_FRAME_BYTES; using 8388608";
    pState_->sessions.budgets = zarncli::gZarnScheduleBudgets(pState_->budgetDiagnostics);
}

// Defined here because unique_ptr needs the complete TqState to delete it, and the header only
// declares that type.
TqZarnServeHost::~TqZarnServeHost() = default;

std::uint64_t TqZarnServeHost::gMaxFrameBytes() const { return pState_->maxFrameBytes; }

std::string TqZarnServeHost::gStartupDiagnostic() const { return pState_->startupDiagnostic; }

std::vector<std::string> TqZarnServeHost::gStartupDiagnostics() const {
    std::vector<std::string> lines;
    if (!pState_->startupDiagnostic.empty()) lines.push_back(pState_->startupDiagnostic);
    lines.insert(lines.end(), pState_->budgetDiagnostics.begin(), pState_->budgetDiagnostics.end());
    return lines;
}

std::string TqZarnServeHost::gReadyEvent() const { return zarncli::gZarnServeReadyEvent(); }

void TqZarnServeHost::oAfterAnswer() { zarncli::oReleaseServeScheduleRetired(pState_->sessions); }

std::string TqZarnServeHost::gHandle(std::string_view frame, std::string* pInternalError) {
    std::string ownError;
    std::string& internalError = pInternalError != nullptr ? *pInternalError : ownError;
    internalError.clear();
    // A caller that skips the release after its answer still gets it here, before the next frame
    // is handled; the previous answer must be written by then.
    oAfterAnswer();
    // A frame of exactly the limit passes; with a limit of 8388608, 8388609 bytes are refused
    // before anything is parsed.
    if (frame.size() > pState_->maxFrameBytes) return zarncli::gServeRequestTooLarge(pState_->maxFrameBytes);
    // A client reads every answer as strict UTF-8, but an answer may carry bytes of the frame
    // as they came (the id, a method name, document ids) and texts that the loose wide
    // conversion read from files; what would not pass becomes U+FFFD here, for every answer.
    try {
        return gWellFormedUtf8(
            zarncli::gHandleServeFrame(frame, pState_->masterdata, pState_->sessions, internalError));
    } catch (const std::exception& e) {
        // The exception text goes to the caller only; the response is built from the frame's id
        // alone.
        internalError = e.what();
    } catch (...) {
        internalError = "unknown request exception";
    }
    return gWellFormedUtf8(zarncli::gServeInternalError(zarncli::gServeFrameIdJson(frame)));
}

namespace zarncli {
namespace {

std::string gDecimal(std::uint64_t value) {
    // The largest 64-bit value has 20 digits, so 24 chars hold every value and the error code
    // needs no check.
    char digits[24];
    const auto res = std::to_chars(digits, digits + sizeof digits, value);
    return std::string(digits, res.ptr);
}

// One write call at a time, repeated after partial writes and interruptions.
bool qWriteAll(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t put = ::write(fd, bytes, count);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        bytes += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

// Adds bytes of the current line to the frame. A line one byte over the limit empties the frame
// and is dropped through its line feed.
void oAddLineBytes(std::string& frame, bool& qDropping, std::uint64_t limit, std::string_view part) {
    // Checked before the append, so the buffer never grows past the limit: with a limit of 8, a
    // frame of 5 and a part of 4 make 9, and the line is dropped.
    if (!qDropping && frame.size() + part.size() > limit) {
        frame.clear();
        qDropping = true;
    }
    if (qDropping) return;
    // A frame that outgrows its room takes room for 8 MiB at once (or twice what it needs,
    // within the limit): the pages are touched only as the frame fills them, where doubling
    // from 64 KiB would copy it again and again into fresh memory.
    const std::uint64_t needed = frame.size() + part.size();
    if (needed > frame.capacity()) {
        // The needed size is at most the limit here, so the reservation always has room for the
        // part. With the default limit, 70000 needed bytes reserve 8388608; with a limit of 100000
        // they reserve 100000.
        frame.reserve(
            static_cast<std::size_t>(std::min(limit, std::max<std::uint64_t>(needed * 2, kServeDefaultMaxFrameBytes))));
    }
    frame.append(part);
}

bool qWriteLineFeed(int fd) {
    for (;;) {
        const ssize_t put = ::write(fd, "\n", 1);
        if (put < 0 && errno == EINTR) continue;
        return put == 1;
    }
}

}  // namespace

std::uint64_t gZarnServeMaxFrameBytes(bool& qUnusable) {
    return gDecimalSettingFromEnvironment({"ZARN_SERVE_MAX_FRAME_BYTES", kServeDefaultMaxFrameBytes, 1, 2147483647},
                                          qUnusable);
}

TqServeScheduleBudgets gZarnScheduleBudgets(std::vector<std::string>& diagnostics) {
    TqServeScheduleBudgets budgets;
    const auto read = [&](const char* name, std::uint64_t defaultValue) {
        bool qUnusable = false;
        // The top of the range is the largest 64-bit value, so only zero, non-decimal text and
        // overflow are refused.
        const std::uint64_t value =
            gDecimalSettingFromEnvironment({name, defaultValue, 1, 18446744073709551615ULL}, qUnusable);
        if (qUnusable) diagnostics.push_back(std::string("invalid ") + name + "; using " + gDecimal(defaultValue));
        return value;
    };
    budgets.sessionBytes = read("ZARN_SCHEDULE_SESSION_BYTES", kServeScheduleDefaultSessionBytes);
    budgets.totalBytes = read("ZARN_SCHEDULE_TOTAL_BYTES", kServeScheduleDefaultTotalBytes);
    return budgets;
}

std::string gZarnServeReadyEvent() {
    return std::string("{\"event\":\"ready\",\"api\":\"") + kZarnServeApi + "\",\"version\":\"" +
           gJsonEscape(gUtf8FromWide(kZarnVersion)) + "\"}";
}

int gZarnLayoutMemoReport() {
    // The static initializer runs once, so later changes of the environment have no effect. Any
    // text other than empty, "0" and "request" gives 1.
    static const int mode = [] {
        const char* raw = std::getenv("ZARN_LAYOUT_MEMO_REPORT");
        if (raw == nullptr) return 0;
        const std::string_view value(raw);
        if (value.empty() || value == "0") return 0;
        if (value == "request") return 2;
        return 1;
    }();
    return mode;
}

void oWriteLayoutMemoReport(std::string_view reason) {
    std::string line = "layout memo ";
    line += reason;
    line += ": ";
    line += gLayoutMemoCountersJson();
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

bool qWriteServeBytes(std::FILE* stream, const char* bytes, std::size_t count) {
    return qWriteAll(::fileno(stream), bytes, count);
}

bool qWriteServeFrame(std::string_view response) {
    // Goes straight to the descriptor as it stands, so the response must hold no line feed of its
    // own: the client would read two answers.
    if (!qWriteServeBytes(stdout, response.data(), response.size())) return false;
    if (!qWriteLineFeed(STDOUT_FILENO)) return false;
    return std::fflush(stdout) == 0;
}

void oServeDiagnostic(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        // The cast matters where char is signed: the bytes of UTF-8 letters beyond ASCII would be
        // negative, fall below 0x20 and be escaped.
        if (static_cast<unsigned char>(c) < 0x20) {
            line += gJsonEscape(std::string_view(&c, 1));
        } else {
            line += c;
        }
    }
    qWriteServeBytes(stderr, line.data(), line.size());
    qWriteLineFeed(STDERR_FILENO);
    std::fflush(stderr);
}

std::string gServeRequestTooLarge(std::uint64_t limitBytes) {
    // The id is null because the loop has already discarded the bytes of an overlong line.
    return gServeError("null", "request_too_large", "request exceeded the configured frame limit",
                       "{\"limitBytes\":" + gDecimal(limitBytes) + "}");
}

int oRunServe() { return oRunServeReading(gServeInputKind(STDIN_FILENO)); }

int oRunServeReading(TqServeInputKind inputKind) {
    TqZarnServeHost host;
    for (const std::string& startup : host.gStartupDiagnostics()) oServeDiagnostic(startup);
    if (!qWriteServeFrame(host.gReadyEvent())) {
        oServeDiagnostic("serve could not write ready event");
        return 1;
    }

    const std::uint64_t limit = host.gMaxFrameBytes();
    std::string frame;
    frame.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(limit, 65536)));
    bool qDropping = false;
    const int reportMode = gZarnLayoutMemoReport();
    std::uint64_t frameNumber = 0;
    std::string internalError;
    // Chunks never run past a line feed: the engine never takes bytes beyond the frame it is
    // about to answer.
    TqServeInputReader input(STDIN_FILENO, inputKind);

    for (;;) {
        const TqServeInputChunk chunk = input.gNext();
        if (chunk.status == TqServeInputStatus::Failed) {
            oServeDiagnostic("serve stdin read failed");
            return 1;
        }
        if (chunk.status == TqServeInputStatus::End) {
            // A dropped line leaves the frame empty, so the flag is needed to tell an unfinished
            // overlong line from an end between lines.
            if (frame.empty() && !qDropping) return 0;
            oServeDiagnostic("serve stdin ended with a partial frame");
            return 1;
        }
        std::string_view bytes = chunk.bytes;
        while (!bytes.empty()) {
            const std::size_t lineFeed = bytes.find('\n');
            // Without a line feed, substr takes the whole chunk and the frame waits for more: the
            // chunk "ab" followed by "c" and a line feed gives one frame "abc".
            oAddLineBytes(frame, qDropping, limit, bytes.substr(0, lineFeed));
            if (lineFeed == std::string_view::npos) break;
            bytes.remove_prefix(lineFeed + 1);

            std::string response;
            // An empty line counts as a frame too and goes to the host.
            if (!qDropping) {
                response = host.gHandle(frame, &internalError);
                if (!internalError.empty()) oServeDiagnostic("serve internal_error: " + internalError);
            } else {
                response = gServeRequestTooLarge(limit);
            }
            if (reportMode == 2) {
                ++frameNumber;
                oWriteLayoutMemoReport("after frame " + gDecimal(frameNumber));
            }
            if (!qWriteServeFrame(response)) {
                oServeDiagnostic("serve stdout write failed");
                return 1;
            }
            host.oAfterAnswer();
            // Clearing keeps the buffer's capacity for the next frame; the flag must be reset or
            // the next line would be dropped as well.
            frame.clear();
            qDropping = false;
        }
    }
}

}  // namespace zarncli
