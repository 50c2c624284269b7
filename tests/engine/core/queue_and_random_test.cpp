#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/random.h"

using namespace engine;

namespace {

TEST(MainThreadQueueTest, WorkFromThreadsRunsOnDrainInPostOrderPerThread) {
    Engine engine;
    std::vector<int> seen;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &seen] {
            for (int i = 0; i < 100; ++i) MainThreadQueue::Main().Post([t, i, &seen] { seen.push_back(t * 1000 + i); });
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(seen.empty());  // nothing runs before the frame drains
    engine.Step(0.02f);
    ASSERT_EQ(seen.size(), 400u);
    int last[4] = {-1, -1, -1, -1};
    for (int value : seen) {
        EXPECT_GT(value % 1000, last[value / 1000]);
        last[value / 1000] = value % 1000;
    }
}

TEST(MainThreadQueueTest, WorkPostedWhileDrainingWaitsForNextDrain) {
    MainThreadQueue queue;
    int runs = 0;
    queue.Post([&] {
        ++runs;
        queue.Post([&] { ++runs; });
    });
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(runs, 2);
}

TEST(RandomTest, SeededSequencesRepeatAndRangesHoldTheirEnds) {
    Random::InitState(7);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 1000));
    Random::InitState(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 1000), first[static_cast<std::size_t>(i)]);

    std::set<int> ints;
    for (int i = 0; i < 2000; ++i) ints.insert(Random::Range(2, 5));
    EXPECT_EQ(ints, (std::set<int>{2, 3, 4}));  // the top is excluded
    EXPECT_EQ(Random::Range(5, 5), 5);

    for (int i = 0; i < 2000; ++i) {
        const float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
}

}  // namespace
