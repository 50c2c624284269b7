'use strict';
// Token bucket: `rate` events per second on average, bursts up to `burst`.
class TokenBucket {
  constructor(rate, burst, now = Date.now()) {
    this.rate = rate;
    this.burst = burst;
    this.tokens = burst;
    this.stamp = now;
  }

  refill(now) {
    this.tokens = Math.min(this.burst, this.tokens + (Math.max(0, now - this.stamp) / 1000) * this.rate);
    this.stamp = Math.max(this.stamp, now);
  }

  // Whether an event could be taken now, without taking it.
  peek(now = Date.now()) {
    this.refill(now);
    return this.tokens >= 1;
  }

  // How long until one event can be taken.
  msUntilToken(now = Date.now()) {
    this.refill(now);
    return this.tokens >= 1 ? 0 : ((1 - this.tokens) / this.rate) * 1000;
  }

  take(now = Date.now()) {
    this.refill(now);
    if (this.tokens < 1) return false;
    this.tokens -= 1;
    return true;
  }
}

module.exports = { TokenBucket };
