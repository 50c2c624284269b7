#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The frame times a headless game is stepped with, as a window at some frame rate would step
// it: one fixed time, or times drawn evenly from a range (a device that stutters), from a seed
// of their own so that the game's random source is left alone.
class FrameClock {
public:
    // Every frame takes seconds.
    explicit FrameClock(float seconds);
    // Each frame takes a time drawn from low to high, both included.
    FrameClock(float low, float high, std::uint32_t seed);

    // Reads "T" or "A-B" (seconds, 0 < A <= B); nothing when the text is neither.
    static std::optional<FrameClock> Parse(const std::string& text, std::uint32_t seed);

    // The time of the next frame; counts it.
    float Next();
    // Frames handed out so far.
    int frames() const { return frames_; }

private:
    float low_;
    float high_;
    std::uint64_t state_;
    int frames_ = 0;
};
