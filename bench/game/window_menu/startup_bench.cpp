// Startup to a ready menu: the game started in a window under an X server (Xvfb), timed from
// the start of its process to its first picture on the screen, the median of several starts.
//
//   DISPLAY=:99 startup_bench [starts] [path to gridracer]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "window_process.h"

namespace {

constexpr double kTargetMs = 120.0;

}  // namespace

int main(int argc, char** argv) {
    const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::string app = argc > 2 ? argv[2] : GRIDRACER_APP;
    if (const std::string bad = window_process::CheckDisplay(); !bad.empty()) {
        std::fprintf(stderr, "startup_bench: %s\n", bad.c_str());
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < starts; ++i) {
        window_process::Game game = window_process::Start(app, 10.0);
        const double ms = game.firstPictureMs;
        window_process::Stop(game);
        if (ms < 0.0) {
            std::fprintf(stderr, "startup_bench: %s showed no picture within 10 s\n", app.c_str());
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("%d starts of %s, fastest %.0f ms, slowest %.0f ms\n", starts, app.c_str(), times.front(), times.back());
    std::printf("startup: %.0f ms to a ready menu\n", median);
    std::printf("target: under %.0f ms (%.2f times the target)\n", kTargetMs, median / kTargetMs);
    return 0;
}
