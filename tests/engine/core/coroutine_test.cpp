#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/services/log.h"

using namespace engine;

namespace {

class Host : public Component {};

class CoroutineTest : public ::testing::Test {
protected:
    Engine engine;
    Host& host = GameObject::Create("host").AddComponent<Host>();
    std::vector<std::string> log;
};

TEST_F(CoroutineTest, RunsToFirstWaitAtOnceThenOncePerFrame) {
    auto routine = [this]() -> Coroutine {
        log.push_back("begin");
        co_await NextFrame{};
        log.push_back("frame " + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        log.push_back("frame " + std::to_string(Time::frameCount()));
    };
    engine.Step(0.02f);  // frame 1
    CoroutineHandle handle = host.StartCoroutine(routine());
    EXPECT_EQ(log, std::vector<std::string>{"begin"});
    engine.StepFrames(3, 0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "frame 2", "frame 3"}));
    EXPECT_TRUE(handle.done());
}

TEST_F(CoroutineTest, EndOfFrameResumesInTheSameFrame) {
    long long resumedIn = -1;
    auto routine = [&]() -> Coroutine {
        co_await EndOfFrame{};
        resumedIn = Time::frameCount();
    };
    struct Starter : Component {
        std::function<Coroutine()> make;
        void Update() override {
            if (Time::frameCount() == 2) StartCoroutine(make());
        }
    };
    auto& starter = GameObject::Create("s").AddComponent<Starter>();
    starter.make = routine;
    engine.StepFrames(3, 0.02f);
    EXPECT_EQ(resumedIn, 2);
}

TEST_F(CoroutineTest, SecondsCountScaledTime) {
    double resumedAt = -1;
    auto routine = [&]() -> Coroutine {
        co_await Seconds{0.1f};
        resumedAt = Time::time();
    };
    host.StartCoroutine(routine());
    engine.StepFrames(4, 0.02f);
    EXPECT_LT(resumedAt, 0);
    Time::SetTimeScale(0.0f);
    engine.StepFrames(50, 0.02f);
    EXPECT_LT(resumedAt, 0);
    Time::SetTimeScale(1.0f);
    engine.StepFrames(2, 0.02f);
    EXPECT_NEAR(resumedAt, 0.1, 1e-6);
}

TEST_F(CoroutineTest, NestedCoroutineSharesWaits) {
    auto inner = [this]() -> Coroutine {
        log.push_back("inner start");
        co_await NextFrame{};
        log.push_back("inner end");
    };
    auto outer = [&]() -> Coroutine {
        co_await inner();
        log.push_back("outer after inner");
        co_await WaitUntil{[this] { return log.size() >= 3; }};
        log.push_back("outer done");
    };
    host.StartCoroutine(outer());
    EXPECT_EQ(log, std::vector<std::string>{"inner start"});
    engine.Step(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"inner start", "inner end", "outer after inner"}));
    engine.Step(0.02f);
    EXPECT_EQ(log.back(), "outer done");
}

TEST_F(CoroutineTest, EndsWithItsOwner) {
    int ticks = 0;
    auto routine = [&]() -> Coroutine {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    host.StartCoroutine(routine());
    engine.StepFrames(3, 0.02f);
    EXPECT_EQ(ticks, 4);
    host.gameObject().SetActive(false);
    engine.StepFrames(3, 0.02f);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(engine.coroutines().Running(), 0u);
}

TEST_F(CoroutineTest, StopFromHandleAndErrorIsLogged) {
    int ticks = 0;
    auto counting = [&]() -> Coroutine {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    CoroutineHandle handle = host.StartCoroutine(counting());
    handle.Stop();
    engine.StepFrames(2, 0.02f);
    EXPECT_EQ(ticks, 1);

    LogCapture capture;
    auto failing = []() -> Coroutine {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    host.StartCoroutine(failing());
    engine.StepFrames(2, 0.02f);
    EXPECT_TRUE(capture.Contains("boom"));
}

}  // namespace
