// Wall time of whole headless games as processes: start, track building, race, results, exit.
//
//   headless_start_bench [RUNS] [--game PATH]... [-- ARGS...]
//
// Runs each game RUNS times (10 unless given), the games taking turns so that a change in the
// machine's load falls on all of them alike, and prints the median, the fastest and the
// slowest run of each, and the median's share of the 40 ms target. PATH defaults to the
// gridracer built with this benchmark (several --game compare builds); ARGS default to
// --headless --width 20 --height 3 --seed 1. The games share one new, empty data folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kTargetMs = 40.0;

// One run of the game with its output thrown away; the wall time in milliseconds, or a
// negative number when it could not start or did not exit with 0.
double RunOnce(const std::string& game, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(game.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1.0;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1.0;
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) * 0.5;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 10;
    std::vector<std::string> games;
    std::vector<std::string> args;
    bool gameArgs = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (gameArgs) {
            args.push_back(arg);
        } else if (arg == "--") {
            gameArgs = true;
        } else if (arg == "--game" && i + 1 < argc) {
            games.push_back(argv[++i]);
        } else if (const int n = std::atoi(arg.c_str()); n > 0) {
            runs = n;
        } else {
            std::fprintf(stderr, "usage: headless_start_bench [RUNS] [--game PATH]... [-- ARGS...]\n");
            return 2;
        }
    }
    if (games.empty()) games.push_back(GRIDRACER_APP);
    if (args.empty()) args = {"--headless", "--width", "20", "--height", "3", "--seed", "1"};

    // A data folder of the benchmark's own, so no player's saves or settings take part.
    char folder[] = "/tmp/headless_start_bench.XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("GRIDRACER_DATA_DIR", folder, 1);

    std::string shown;
    for (const std::string& arg : args) shown += " " + arg;
    std::vector<std::vector<double>> times(games.size());
    // One run of each first, unmeasured: the files come into the page cache.
    for (const std::string& game : games) RunOnce(game, args);
    for (int run = 0; run < runs; ++run) {
        for (std::size_t g = 0; g < games.size(); ++g) {
            const double ms = RunOnce(games[g], args);
            if (ms < 0.0) {
                std::fprintf(stderr, "%s%s did not run to its end\n", games[g].c_str(), shown.c_str());
                std::filesystem::remove_all(folder);
                return 1;
            }
            times[g].push_back(ms);
        }
    }
    std::filesystem::remove_all(folder);
    for (std::size_t g = 0; g < games.size(); ++g) {
        const double median = Median(times[g]);
        std::printf("%s%s\n  median %.1f ms of %d runs (fastest %.1f, slowest %.1f): %.2f of the %.0f ms target\n", games[g].c_str(),
                    shown.c_str(), median, runs, *std::min_element(times[g].begin(), times[g].end()),
                    *std::max_element(times[g].begin(), times[g].end()), median / kTargetMs, kTargetMs);
    }
    return 0;
}
