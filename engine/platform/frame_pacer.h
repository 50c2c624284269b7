#pragma once

namespace engine {

// How long the window rests after a frame. A display that honours vsync makes the swap wait
// for the next refresh; where it does not (Xvfb, some desktops) the window waits out the rest
// of the display's period itself, instead of drawing as fast as the processor allows. A still
// picture (no input, nothing moved) is drawn a few times a second only; input ends any rest.
class FramePacer {
public:
    // Seconds of still frames before the picture is drawn at the still rate.
    static constexpr double kStillAfter = 0.5;
    // Seconds between frames of a still picture.
    static constexpr double kStillPeriod = 0.25;

    // displayHz: the display's refresh rate; 0 or less when unknown (60 is assumed).
    explicit FramePacer(double displayHz);

    // After a frame that took frameSeconds from its start to after the swap. still: the frame
    // had no input and moved nothing. Returns the seconds to rest before the next frame.
    double AfterFrame(double frameSeconds, bool still);

    double period() const { return period_; }

private:
    double period_;
    double stillFor_ = 0.0;
};

}  // namespace engine
