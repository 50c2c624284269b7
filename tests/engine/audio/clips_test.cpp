#include "engine/audio/clips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

struct ClipCase {
    std::string name;
    std::function<AudioClipPtr()> make;
    float minSeconds;
    float maxSeconds;
};

const ClipCase kClips[] = {
    {"EngineHum", [] { return Synth::EngineHum(1.0f); }, 0.99f, 1.01f},
    {"FinishWin", [] { return Synth::FinishWin(); }, 0.4f, 1.5f},
    {"FinishLose", [] { return Synth::FinishLose(); }, 0.4f, 2.0f},
    {"Click", [] { return Synth::Click(); }, 0.01f, 0.1f},
    {"Collect", [] { return Synth::Collect(); }, 0.1f, 0.5f},
    {"Placing", [] { return Synth::Placing(); }, 0.99f, 1.01f},
};

float Peak(const std::vector<float>& data, std::size_t from, std::size_t to) {
    float peak = 0.0f;
    for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(data[i]));
    return peak;
}

// Zero crossings per second over [from, to): a rough pitch.
double CrossingRate(const std::vector<float>& data, std::size_t from, std::size_t to) {
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if ((data[i - 1] < 0.0f) != (data[i] < 0.0f)) ++crossings;
    }
    return crossings / (static_cast<double>(to - from) / AudioClip::kFrequency);
}

TEST(Clips, EveryClipIsDeterministicAudibleAndInRange) {
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.name);
        const AudioClipPtr a = c.make();
        const AudioClipPtr b = c.make();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->name(), c.name);
        EXPECT_EQ(a->frequency(), 44100);
        EXPECT_EQ(a->channels(), 1);
        EXPECT_GE(a->length(), c.minSeconds);
        EXPECT_LE(a->length(), c.maxSeconds);
        EXPECT_EQ(a->data(), b->data()) << "two calls made different samples";
        const auto& data = a->data();
        for (float v : data) {
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_LE(std::abs(v), 1.0f);
        }
        EXPECT_GT(Peak(data, 0, data.size()), 0.3f);
    }
}

TEST(Clips, OneShotsFadeInAndOutWithoutAClick) {
    for (const ClipCase& c : kClips) {
        const AudioClipPtr clip = c.make();
        if (clip->loopable()) continue;
        SCOPED_TRACE(c.name);
        const auto& data = clip->data();
        EXPECT_LT(std::abs(data.front()), 0.01f);
        EXPECT_LT(Peak(data, data.size() - 4, data.size()), 0.02f);
    }
}

TEST(Clips, WinRisesLoseFallsCollectIsBrightHumIsLow) {
    auto firstAndLastQuarter = [](const AudioClipPtr& clip) {
        const auto& d = clip->data();
        const std::size_t q = d.size() / 4;
        return std::pair{CrossingRate(d, 0, q), CrossingRate(d, d.size() - q, d.size())};
    };
    const auto [winStart, winEnd] = firstAndLastQuarter(Synth::FinishWin());
    EXPECT_GT(winEnd, winStart * 1.3);
    const auto [loseStart, loseEnd] = firstAndLastQuarter(Synth::FinishLose());
    EXPECT_LT(loseEnd, loseStart);

    const auto collect = Synth::Collect();
    EXPECT_GT(CrossingRate(collect->data(), 0, collect->samples()), 2.0 * 900.0);
    const auto hum = Synth::EngineHum(2.0f);
    EXPECT_LT(CrossingRate(hum->data(), 0, hum->samples()), 2.0 * 200.0);
}

TEST(Clips, EngineHumLoopsWithoutASeam) {
    for (float seconds : {0.37f, 1.0f, 1.7f, 2.5f}) {
        SCOPED_TRACE(seconds);
        const AudioClipPtr hum = Synth::EngineHum(seconds);
        const auto& d = hum->data();
        EXPECT_TRUE(hum->loopable());
        EXPECT_EQ(d.size(), static_cast<std::size_t>(std::lround(seconds * 44100.0)));
        float largestStep = 0.0f;
        float largestBend = 0.0f;
        for (std::size_t i = 1; i < d.size(); ++i) largestStep = std::max(largestStep, std::abs(d[i] - d[i - 1]));
        for (std::size_t i = 1; i + 1 < d.size(); ++i) largestBend = std::max(largestBend, std::abs(d[i + 1] - 2.0f * d[i] + d[i - 1]));
        // Going from the last sample back to the first is a step like any other, and the
        // slope carries on across it.
        EXPECT_LE(std::abs(d.front() - d.back()), largestStep * 1.01f);
        EXPECT_LE(std::abs(d[1] - 2.0f * d[0] + d.back()), largestBend * 1.01f);
        EXPECT_LE(std::abs(d[0] - 2.0f * d.back() + d[d.size() - 2]), largestBend * 1.01f);
    }
}

TEST(Clips, EngineHumRefusesLengthsThatAreNotPositive) {
    for (float seconds : {0.0f, -1.0f, NAN, INFINITY}) {
        EXPECT_THROW(Synth::EngineHum(seconds), std::invalid_argument) << seconds;
    }
}

}  // namespace
}  // namespace engine
