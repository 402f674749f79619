#include "service/host/console_entry.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <locale>
#include <string>
#include <string_view>
#include <vector>

#include "layout/memo/layout_memo.h"
#include "service/host/serve_host.h"
#include "service/host/startup_setting.h"
#include "service/host/version_document.h"
#include "foundation/utf8.h"

TqUtf8StdioBuf::TqUtf8StdioBuf(std::FILE* stream) : stream_(stream) {}

TqUtf8StdioBuf::~TqUtf8StdioBuf() = default;

int TqUtf8StdioBuf::sync() { return std::fflush(stream_) == 0 ? 0 : -1; }

std::streamsize TqUtf8StdioBuf::xsputn(const wchar_t* text, std::streamsize count) {
    if (count <= 0) return 0;
    const std::string bytes = gUtf8FromWide(std::wstring_view(text, static_cast<std::size_t>(count)));
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stream_);
    return written == bytes.size() ? count : 0;
}

TqUtf8StdioBuf::int_type TqUtf8StdioBuf::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const wchar_t unit = traits_type::to_char_type(c);
    return xsputn(&unit, 1) == 1 ? c : traits_type::eof();
}

namespace zarncli {
namespace {

// The two console buffers live until the process ends; they are never replaced or freed.
TqUtf8StdioBuf* gpStdoutBuf = nullptr;
TqUtf8StdioBuf* gpStderrBuf = nullptr;

void oInstallConsoleStreams() {
    gpStdoutBuf = new TqUtf8StdioBuf(stdout);
    gpStderrBuf = new TqUtf8StdioBuf(stderr);
    std::wcout.rdbuf(gpStdoutBuf);  // rdbuf also clears the stream's error state
    std::wcerr.rdbuf(gpStderrBuf);
}

void oSetMemoBudgetFromEnvironment() {
    bool qUnusable = false;
    const std::uint64_t budget = gZarnLayoutMemoBudgetBytes(qUnusable);
    oSetLayoutMemoBudget(budget, 4);
    if (qUnusable) {
        static constexpr std::string_view kLine = "invalid ZARN_LAYOUT_MEMO_BYTES; using 268435456\n";
        std::fwrite(kLine.data(), 1, kLine.size(), stderr);
        std::fflush(stderr);
    }
}

int gRunCommand(const std::vector<std::wstring>& words, const std::vector<const wchar_t*>& pointers) {
    const int count = static_cast<int>(words.size());
    if (count == 2 && words[1] == L"serve") return oRunServe();
    if (count >= 2 && (words[1] == L"--version" || words[1] == L"version")) {
        oPrintVersion(count, pointers.data());
        return 0;
    }
    std::wcerr << L"This packaged engine accepts only serve and version.\n";
    return 1;
}

}  // namespace

void oStartConsoleProcess() {
    std::signal(SIGPIPE, SIG_IGN);
    // A file written past the file-size limit then fails with its own message instead of
    // ending the engine by signal.
    std::signal(SIGXFSZ, SIG_IGN);
    oInstallConsoleStreams();
    oSetMemoBudgetFromEnvironment();
}

std::vector<std::wstring> gWideArgumentWords(int argc, char** argv) {
    std::vector<std::wstring> words;
    words.reserve(argc > 0 ? static_cast<std::size_t>(argc) : 0);
    for (int i = 0; i < argc; ++i) words.push_back(argv[i] != nullptr ? gWideFromUtf8(argv[i]) : std::wstring());
    return words;
}

std::vector<const wchar_t*> gWordPointers(const std::vector<std::wstring>& words) {
    std::vector<const wchar_t*> pointers;
    pointers.reserve(words.size() + 1);
    for (const std::wstring& word : words) pointers.push_back(word.c_str());
    pointers.push_back(nullptr);
    return pointers;
}

void oInstallUserLocale() {
    try {
        std::locale::global(std::locale(""));
    } catch (...) {
        // An unusable locale setting leaves the one the program started with.
    }
}

void oWriteExitMemoReport() {
    if (gZarnLayoutMemoReport() != 0) oWriteLayoutMemoReport("at exit");
}

std::uint64_t gZarnLayoutMemoBudgetBytes(bool& qUnusable) {
    return gDecimalSettingFromEnvironment({"ZARN_LAYOUT_MEMO_BYTES", kLayoutMemoDefaultBudgetBytes, 0, UINT64_MAX},
                                          qUnusable);
}

int gZarnCliMain(int argc, char** argv) {
    // A closed standard output must give the engine's own write-failure line and status.
    oStartConsoleProcess();

    int status = 1;
    try {
        const std::vector<std::wstring> words = gWideArgumentWords(argc, argv);
        const std::vector<const wchar_t*> pointers = gWordPointers(words);
        oInstallUserLocale();
        status = gRunCommand(words, pointers);
    } catch (...) {
        // The exit report belongs to the clean-up and is written however the command ended.
        oWriteExitMemoReport();
        throw;
    }
    oWriteExitMemoReport();
    return status;
}

}  // namespace zarncli
