#pragma once

// Running whole processes, as users meet the programs: wall time from start to end, peak
// resident memory and exit code.

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char** environ;

namespace bench {

struct Run {
    double ms = 0;
    double peakMB = 0;
    int exitCode = -1;
};

// One process to its end, its standard error thrown away: wall time, its peak resident memory,
// its exit code.
inline Run spawnAndWait(std::vector<QByteArray> args) {
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
        run.peakMB = double(usage.ru_maxrss) / 1024.0;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Each benchmark iteration runs every named command once, each round starting one further
// along, so that the machine's load falls on all of them alike; each wall time goes to
// ms[name]. `run` runs one command and gives its Run. A failing command skips the benchmark.
template <class Command, class Runner>
void runInTurn(benchmark::State& state,
               const std::vector<std::pair<std::string, Command>>& commands, Runner run,
               std::map<std::string, std::vector<double>>& ms) {
    std::size_t turn = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < commands.size(); ++i) {
            const auto& [name, command] = commands[(i + turn) % commands.size()];
            const Run result = run(command);
            if (result.exitCode != 0) {
                state.SkipWithError(("a process failed: " + name).c_str());
                return;
            }
            ms[name].push_back(result.ms);
        }
        ++turn;
    }
}

} // namespace bench
