'use strict';
// Slows room-code guessing down without locking anyone out. Each address's failed joins (an
// unknown code) add a growing delay before its next join is looked up; failed joins across all
// addresses have a ceiling per second. A slowed join is answered "slowDown" at once, and a
// socket that has been slowed for the longest delay is let through: a correct code is never
// refused for longer than that, whoever else guesses behind the same address.
const { TokenBucket } = require('./rate_limit');

class JoinGuard {
  // cfg: joinFreeFails, joinDelayMs, joinDelayMaxSeconds, joinFailWindowSeconds, joinFailCeiling.
  constructor(cfg, store) {
    this.cfg = cfg;
    this.store = store;
    this.maxDelayMs = cfg.joinDelayMaxSeconds * 1000;
    this.ceiling = new TokenBucket(cfg.joinFailCeiling, Math.max(1, Math.ceil(cfg.joinFailCeiling * 2)));
  }

  // The wait after an address's last failed join once it has failed `count` times.
  delayFor(count) {
    const over = count - this.cfg.joinFreeFails;
    if (over <= 0) return 0;
    return Math.min(this.maxDelayMs, this.cfg.joinDelayMs * 2 ** Math.min(over - 1, 30));
  }

  // Whether the join of a socket (`seat` keeps its slowed-since time) may be looked up now.
  async admit(address, seat, now = Date.now()) {
    const { count, last } = await this.store.joinFailures(address, now);
    const slowed = now < last + this.delayFor(count) || !this.ceiling.peek(now);
    if (slowed && seat.slowSince === undefined) seat.slowSince = now;
    if (slowed && now - seat.slowSince < this.maxDelayMs) return false;
    seat.slowSince = undefined;
    return true;
  }

  // A join whose code named no room: one guess more for the address and for the ceiling.
  async failed(address, now = Date.now()) {
    this.ceiling.take(now);
    await this.store.countJoinFailure(address, this.cfg.joinFailWindowSeconds * 1000, now);
  }
}

module.exports = { JoinGuard };
