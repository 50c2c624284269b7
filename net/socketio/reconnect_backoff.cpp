#include "net/socketio/reconnect_backoff.h"

#include <algorithm>
#include <cmath>

namespace net {

ReconnectBackoff::ReconnectBackoff(int firstDelayMs, int maxDelayMs, double randomization,
                                   std::uint64_t seed)
    : firstDelayMs_(std::max(firstDelayMs, 0)),
      maxDelayMs_(std::max(maxDelayMs, std::max(firstDelayMs, 0))),
      randomization_(std::isfinite(randomization) ? std::clamp(randomization, 0.0, 1.0) : 0.0),
      random_(seed) {}

int ReconnectBackoff::NextDelayMs() {
    // Doubling stops at the cap, so long outages cannot overflow.
    double delay = firstDelayMs_;
    for (int k = 0; k < attempts_ && delay < maxDelayMs_; ++k) delay *= 2;
    delay = std::min(delay, static_cast<double>(maxDelayMs_));
    if (attempts_ < 1'000'000) ++attempts_;

    if (randomization_ > 0) {
        std::uniform_real_distribution<double> share(-randomization_, randomization_);
        delay += delay * share(random_);
    }
    return static_cast<int>(std::clamp(delay, 0.0, static_cast<double>(maxDelayMs_)));
}

}  // namespace net
