#include "window_process.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

namespace window_process {
namespace {

using Clock = std::chrono::steady_clock;

// A small square in the middle of the screen that holds any colour but black.
bool PictureShown(Display* display) {
    const Window root = DefaultRootWindow(display);
    const int size = 8;
    const int x = DisplayWidth(display, DefaultScreen(display)) / 2 - size / 2;
    const int y = DisplayHeight(display, DefaultScreen(display)) / 2 - size / 2;
    XImage* image = XGetImage(display, root, x, y, size, size, AllPlanes, ZPixmap);
    if (!image) return false;
    bool shown = false;
    for (int j = 0; j < size && !shown; ++j) {
        for (int i = 0; i < size && !shown; ++i) shown = (XGetPixel(image, i, j) & 0xffffff) != 0;
    }
    XDestroyImage(image);
    return shown;
}

}  // namespace

std::string CheckDisplay() {
    const char* name = getenv("DISPLAY");
    if (!name || !*name) return "no DISPLAY: run under an X server, e.g. Xvfb :99 -screen 0 1920x1080x24 & DISPLAY=:99";
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::string("cannot open the X display ") + name;
    XCloseDisplay(display);
    return {};
}

Game Start(const std::string& app, double timeoutSeconds) {
    Game game;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return game;
    // The screen must be black before the game starts (the last run's window gone).
    const auto cleared = Clock::now() + std::chrono::seconds(5);
    while (PictureShown(display) && Clock::now() < cleared) std::this_thread::sleep_for(std::chrono::milliseconds(5));

    char pattern[] = "/tmp/gridracer-window-bench-XXXXXX";
    const char* folder = mkdtemp(pattern);
    const auto begin = Clock::now();
    game.pid = fork();
    if (game.pid == 0) {
        if (folder) setenv("GRIDRACER_DATA_DIR", folder, 1);
        // The game's log and the sound library's complaints stay out of the figures.
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(app.c_str(), app.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = begin + std::chrono::duration<double>(timeoutSeconds);
    while (game.pid > 0 && Clock::now() < deadline) {
        if (PictureShown(display)) {
            game.firstPictureMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    XCloseDisplay(display);
    return game;
}

void Stop(Game& game) {
    if (game.pid <= 0) return;
    kill(game.pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(game.pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(game.pid, SIGKILL);
            waitpid(game.pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    game.pid = -1;
}

double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold spaces.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(text.substr(close + 2));
    std::vector<std::string> values{std::istream_iterator<std::string>(fields), {}};
    // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
    if (values.size() < 13) return 0.0;
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (std::stod(values[11]) + std::stod(values[12])) / ticks;
}

}  // namespace window_process
