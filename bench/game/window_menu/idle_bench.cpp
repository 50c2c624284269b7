// What a still menu costs: the game started in a window under an X server (Xvfb), left alone
// on its start menu, and its processor time over five seconds from the second second on.
//
//   DISPLAY=:99 idle_bench [path to gridracer]

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "window_process.h"

namespace {

constexpr double kSettleSeconds = 1.0;
constexpr double kMeasureSeconds = 5.0;
constexpr double kTargetShare = 0.2;

}  // namespace

int main(int argc, char** argv) {
    const std::string app = argc > 1 ? argv[1] : GRIDRACER_APP;
    if (const std::string bad = window_process::CheckDisplay(); !bad.empty()) {
        std::fprintf(stderr, "idle_bench: %s\n", bad.c_str());
        return 1;
    }
    window_process::Game game = window_process::Start(app, 10.0);
    if (game.firstPictureMs < 0.0) {
        window_process::Stop(game);
        std::fprintf(stderr, "idle_bench: %s showed no picture within 10 s\n", app.c_str());
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
    const auto begin = std::chrono::steady_clock::now();
    const double cpuBefore = window_process::CpuSeconds(game.pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
    const double cpu = window_process::CpuSeconds(game.pid) - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    window_process::Stop(game);
    const double share = wall > 0.0 ? cpu / wall : 0.0;
    std::printf("%s, still start menu, %.1f s\n", app.c_str(), wall);
    std::printf("idle menu: %.0f%% of a core\n", 100.0 * share);
    std::printf("target: under %.0f%% of a core (%.2f times the target)\n", 100.0 * kTargetShare, share / kTargetShare);
    return 0;
}
