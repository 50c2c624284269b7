#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/frame_pacer.h"

namespace {

using engine::FramePacer;

struct Frame {
    double seconds;
    bool still;
    double rest;
};

struct PacerCase {
    const char* name;
    double hz;
    std::vector<Frame> frames;
};

TEST(FramePacerTest, RestsToTheDisplayRateAndSlowsDownOnAStillPicture) {
    const double p60 = 1.0 / 60.0;
    const std::vector<PacerCase> cases = {
        // A fast frame where vsync did not wait: the rest of the period.
        {"fast frame", 60.0, {{0.002, false, p60 - 0.002}}},
        // The swap waited for the display, or the frame was slow: no rest.
        {"vsync honoured", 60.0, {{p60, false, 0.0}}},
        {"slow frame", 60.0, {{0.05, false, 0.0}}},
        {"unknown rate is 60", 0.0, {{0.0, false, p60}}},
        {"120 Hz", 120.0, {{0.001, false, 1.0 / 120.0 - 0.001}}},
        // Still frames keep the display rate for half a second, then a few frames a second.
        {"still",
         60.0,
         {{0.0, true, p60}, {0.0, true, p60}, {0.49, true, 0.0}, {0.01, true, 0.24}, {0.01, true, 0.24}}},
        // Input or a move brings the display rate back at once.
        {"still then input",
         60.0,
         {{0.5, true, 0.0}, {0.01, true, 0.24}, {0.01, false, p60 - 0.01}, {0.01, true, p60 - 0.01}}},
    };
    for (const PacerCase& c : cases) {
        FramePacer pacer(c.hz);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            EXPECT_NEAR(pacer.AfterFrame(c.frames[i].seconds, c.frames[i].still), c.frames[i].rest, 1e-9)
                << c.name << ", frame " << i;
        }
    }
}

}  // namespace
