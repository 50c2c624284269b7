// Wall time of whole headless games as processes: start, track building, race, results, exit.
//
//   headless_start_bench [RUNS] [--seeds N] [--game PATH]... [-- ARGS...]
//
// Plays seeds 1 to N (20 unless given) of each game, each seed RUNS times (3 unless given),
// the games and seeds taking turns so that a change in the machine's load falls on all of
// them alike. A seed's time is the median of its runs; for each grid size it prints the
// median and the slowest seed against the 40 ms target, then the same over all sizes. ARGS
// default to the six sizes the playability benchmark plays (--headless --width W --height H);
// given, they are played as they stand, each with --seed S added. PATH defaults to the
// gridracer built with this benchmark (several --game compare builds). The games share one
// new, empty data folder.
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
#include <utility>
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

// One way of starting the game, played at every seed.
struct Setting {
    std::string label;
    std::vector<std::string> args;
};

std::vector<Setting> PlayabilitySizes() {
    std::vector<Setting> sizes;
    for (const auto& [width, height] : {std::pair{4, 1}, {6, 2}, {8, 1}, {8, 3}, {12, 2}, {20, 3}}) {
        sizes.push_back(Setting{std::to_string(width) + "x" + std::to_string(height),
                                {"--headless", "--width", std::to_string(width), "--height", std::to_string(height)}});
    }
    return sizes;
}

// A seed's median time, with the seed and what it was played with.
struct SeedTime {
    double ms;
    std::string where;
};

void PrintSummary(const std::string& label, std::vector<SeedTime> seeds) {
    std::sort(seeds.begin(), seeds.end(), [](const SeedTime& a, const SeedTime& b) { return a.ms < b.ms; });
    std::vector<double> ms;
    for (const SeedTime& s : seeds) ms.push_back(s.ms);
    const double median = Median(ms);
    std::printf("  %-10s headless: median %.1f ms, slowest %.1f ms over %zu seeds (slowest: %s); %.2f of the %.0f ms target, %s\n",
                label.c_str(), median, seeds.back().ms, seeds.size(), seeds.back().where.c_str(), median / kTargetMs, kTargetMs,
                median <= kTargetMs ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 3;
    int seedCount = 20;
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
        } else if (arg == "--seeds" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
            seedCount = std::atoi(argv[++i]);
        } else if (const int n = std::atoi(arg.c_str()); n > 0) {
            runs = n;
        } else {
            std::fprintf(stderr, "usage: headless_start_bench [RUNS] [--seeds N] [--game PATH]... [-- ARGS...]\n");
            return 2;
        }
    }
    if (games.empty()) games.push_back(GRIDRACER_APP);
    std::vector<Setting> settings;
    if (args.empty()) {
        settings = PlayabilitySizes();
    } else {
        std::string shown;
        for (const std::string& arg : args) shown += (shown.empty() ? "" : " ") + arg;
        settings.push_back(Setting{shown, args});
    }

    // A data folder of the benchmark's own, so no player's saves or settings take part.
    char folder[] = "/tmp/headless_start_bench.XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("mkdtemp");
        return 1;
    }
    setenv("GRIDRACER_DATA_DIR", folder, 1);

    // times[game][setting][seed]: the runs' wall times.
    std::vector<std::vector<std::vector<std::vector<double>>>> times(
        games.size(), std::vector<std::vector<std::vector<double>>>(settings.size(), std::vector<std::vector<double>>(static_cast<std::size_t>(seedCount))));
    const auto played = [](const Setting& setting, int seed) {
        std::vector<std::string> with = setting.args;
        with.push_back("--seed");
        with.push_back(std::to_string(seed));
        return with;
    };
    // One run of each first, unmeasured: the files come into the page cache.
    for (const std::string& game : games) RunOnce(game, played(settings.front(), 1));
    for (int run = 0; run < runs; ++run) {
        for (std::size_t s = 0; s < settings.size(); ++s) {
            for (int seed = 1; seed <= seedCount; ++seed) {
                for (std::size_t g = 0; g < games.size(); ++g) {
                    const double ms = RunOnce(games[g], played(settings[s], seed));
                    if (ms < 0.0) {
                        std::fprintf(stderr, "%s %s --seed %d did not run to its end\n", games[g].c_str(), settings[s].label.c_str(), seed);
                        std::filesystem::remove_all(folder);
                        return 1;
                    }
                    times[g][s][static_cast<std::size_t>(seed - 1)].push_back(ms);
                }
            }
        }
    }
    std::filesystem::remove_all(folder);
    for (std::size_t g = 0; g < games.size(); ++g) {
        std::printf("%s: seeds 1-%d, the median of %d runs each\n", games[g].c_str(), seedCount, runs);
        std::vector<SeedTime> all;
        for (std::size_t s = 0; s < settings.size(); ++s) {
            std::vector<SeedTime> seeds;
            for (int seed = 1; seed <= seedCount; ++seed) {
                seeds.push_back(SeedTime{Median(times[g][s][static_cast<std::size_t>(seed - 1)]), settings[s].label + " seed " + std::to_string(seed)});
            }
            PrintSummary(settings[s].label, seeds);
            all.insert(all.end(), seeds.begin(), seeds.end());
        }
        if (settings.size() > 1) PrintSummary("all sizes", all);
    }
    return 0;
}
