#pragma once

#include <cstdint>
#include <random>

namespace net {

// Delays between reconnection attempts: exponential from the first delay, capped, with jitter
// so that many clients dropped at once by a server restart do not all return at the same
// moment.
//
// Attempt n (0 for the first after a loss) waits min(first * 2^n, max), moved by a uniform
// random share of up to +-randomization of itself, and never more than max.
class ReconnectBackoff {
public:
    ReconnectBackoff(int firstDelayMs, int maxDelayMs, double randomization,
                     std::uint64_t seed = std::random_device{}());

    // The delay before the next attempt; counts the attempt.
    int NextDelayMs();

    // Called once connected: the next loss starts again from the first delay.
    void Reset() { attempts_ = 0; }

    // Attempts counted since the last reset.
    int Attempts() const { return attempts_; }

private:
    int firstDelayMs_;
    int maxDelayMs_;
    double randomization_;
    int attempts_ = 0;
    std::mt19937_64 random_;
};

}  // namespace net
