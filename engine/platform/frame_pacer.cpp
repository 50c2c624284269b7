#include "engine/platform/frame_pacer.h"

#include <algorithm>

namespace engine {

FramePacer::FramePacer(double displayHz) : period_(1.0 / (displayHz > 0.0 ? displayHz : 60.0)) {}

double FramePacer::AfterFrame(double frameSeconds, bool still) {
    frameSeconds = std::max(0.0, frameSeconds);
    double rest = std::max(0.0, period_ - frameSeconds);
    if (!still) {
        stillFor_ = 0.0;
        return rest;
    }
    // Long enough still: the slow rate, counted from the start of this frame.
    if (stillFor_ >= kStillAfter) rest = std::max(rest, kStillPeriod - frameSeconds);
    stillFor_ += frameSeconds + rest;
    return rest;
}

}  // namespace engine
