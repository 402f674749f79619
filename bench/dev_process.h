#pragma once
// Times whole zarn-dev processes from start to exit: each iteration spawns the built program
// with the given words, standard output on /dev/null and every inherited ZARN_* variable
// removed, and waits for it. The children's processor time is reported beside
// the wall time, so that a slow run on a busy machine shows how much of it was the program's.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace zarnbench {

// Every iteration must exit with `expectedStatus`, else the run stops with an error.
// `settings` are "NAME=value" entries that replace inherited variables of the same name.
inline void oTimeZarnDevProcess(benchmark::State& state, std::vector<std::string> words,
                                std::vector<std::string> settings = {}, int expectedStatus = 0) {
    std::vector<std::string> env = settings;
    for (char** p = environ; *p != nullptr; ++p) {
        const std::string entry(*p);
        bool qReplaced = entry.rfind("ZARN_", 0) == 0;
        for (const std::string& setting : settings) {
            qReplaced = qReplaced || entry.rfind(setting.substr(0, setting.find('=') + 1), 0) == 0;
        }
        if (!qReplaced) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = ZARN_DEV_PATH;
    std::vector<char*> argv = {program.data()};
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    rusage before{};
    ::getrusage(RUSAGE_CHILDREN, &before);
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        int status = -1;
        if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != expectedStatus) {
            state.SkipWithError("zarn-dev did not finish as expected");
            break;
        }
    }
    rusage after{};
    ::getrusage(RUSAGE_CHILDREN, &after);
    const auto gMs = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    const double childMs = gMs(after.ru_utime) - gMs(before.ru_utime) + gMs(after.ru_stime) - gMs(before.ru_stime);
    state.counters["childCpuMs"] = benchmark::Counter(childMs, benchmark::Counter::kAvgIterations);
}

}  // namespace zarnbench
