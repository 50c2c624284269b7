#include "net/socketio/reconnect_backoff.h"

#include <set>

#include <gtest/gtest.h>

namespace {

TEST(ReconnectBackoffTest, DoublesUpToTheCapWithoutJitter) {
    net::ReconnectBackoff backoff(100, 1000, 0.0, 1);
    const int expected[] = {100, 200, 400, 800, 1000, 1000, 1000};
    for (const int delay : expected) EXPECT_EQ(backoff.NextDelayMs(), delay);
    EXPECT_EQ(backoff.Attempts(), 7);
    backoff.Reset();
    EXPECT_EQ(backoff.NextDelayMs(), 100);
}

TEST(ReconnectBackoffTest, JitterStaysWithinItsShareAndTheCap) {
    net::ReconnectBackoff backoff(1000, 5000, 0.5, 42);
    for (int round = 0; round < 50; ++round) {
        backoff.Reset();
        double base = 1000;
        std::set<int> seen;
        for (int attempt = 0; attempt < 10; ++attempt) {
            const int delay = backoff.NextDelayMs();
            const double nominal = std::min(base, 5000.0);
            EXPECT_GE(delay, static_cast<int>(nominal * 0.5) - 1) << "attempt " << attempt;
            EXPECT_LE(delay, std::min(static_cast<int>(nominal * 1.5) + 1, 5000)) << "attempt " << attempt;
            base *= 2;
            seen.insert(delay);
        }
        EXPECT_GT(seen.size(), 3u) << "no jitter";
    }
}

TEST(ReconnectBackoffTest, ClientsDroppedTogetherDoNotReturnTogether) {
    std::set<int> firstDelays;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        net::ReconnectBackoff backoff(1000, 5000, 0.5, seed);
        firstDelays.insert(backoff.NextDelayMs());
    }
    EXPECT_GT(firstDelays.size(), 10u);
}

TEST(ReconnectBackoffTest, LongOutagesNeitherOverflowNorPassTheCap) {
    net::ReconnectBackoff backoff(1000, 5000, 1.0, 7);
    for (int attempt = 0; attempt < 100000; ++attempt) {
        const int delay = backoff.NextDelayMs();
        ASSERT_GE(delay, 0);
        ASSERT_LE(delay, 5000);
    }
}

TEST(ReconnectBackoffTest, OddSettingsAreMadeSafe) {
    net::ReconnectBackoff negative(-5, -10, -1.0, 1);
    EXPECT_EQ(negative.NextDelayMs(), 0);
    net::ReconnectBackoff capBelowFirst(2000, 500, 0.0, 1);
    EXPECT_EQ(capBelowFirst.NextDelayMs(), 2000);  // the cap never undercuts the first delay
    net::ReconnectBackoff nan(100, 1000, std::nan(""), 1);
    EXPECT_EQ(nan.NextDelayMs(), 100);
}

}  // namespace
