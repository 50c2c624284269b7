#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace engine {
namespace {

// A clip made later: its length is known at once, its samples are made the first time they
// are read, once, and always come to the count it was made with.
TEST(AudioClip, AClipMadeLaterKnowsItsLengthAndIsMadeOnceWhenRead) {
    struct Case {
        const char* what;
        std::size_t rendered;
    };
    const Case cases[] = {{"exactly the count", 4410}, {"fewer samples: silence after", 100}, {"more samples: cut", 9000}};
    for (const Case& c : cases) {
        int made = 0;
        const AudioClipPtr clip = AudioClip::MakeLater("tone", 4410, [&made, &c] {
            ++made;
            return std::vector<float>(c.rendered, 0.5f);
        });
        EXPECT_EQ(clip->samples(), 4410u) << c.what;
        EXPECT_FLOAT_EQ(clip->length(), 0.1f) << c.what;
        EXPECT_EQ(made, 0) << c.what;
        const std::vector<float>& data = clip->data();
        EXPECT_EQ(made, 1) << c.what;
        ASSERT_EQ(data.size(), 4410u) << c.what;
        EXPECT_FLOAT_EQ(data[0], 0.5f) << c.what;
        EXPECT_FLOAT_EQ(data[4409], c.rendered >= 4410 ? 0.5f : 0.0f) << c.what;
        clip->Prepare();
        clip->data();
        EXPECT_EQ(made, 1) << c.what;
    }
}

// The mixer's thread and the game's may ask at the same moment: the samples are made once and
// both read them whole.
TEST(AudioClip, TwoThreadsReadingAtOnceGetTheSamplesMadeOnce) {
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> made{0};
        const AudioClipPtr clip = AudioClip::MakeLater("tone", 20000, [&made] {
            ++made;
            return std::vector<float>(20000, 0.25f);
        });
        std::atomic<bool> go{false};
        float last[2] = {};
        auto read = [&](int i) {
            while (!go) {
            }
            last[i] = clip->data().back();
        };
        std::thread a(read, 0), b(read, 1);
        go = true;
        a.join();
        b.join();
        EXPECT_EQ(made, 1);
        EXPECT_FLOAT_EQ(last[0], 0.25f);
        EXPECT_FLOAT_EQ(last[1], 0.25f);
    }
}

}  // namespace
}  // namespace engine
