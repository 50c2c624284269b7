'use strict';
// Each socket's events come out of three budgets, so that a stream of one kind never costs the
// others: piece positions, chat, and the room and turn events. Positions over their budget are
// not lost but held, the newest replacing an older one, and sent as soon as the budget allows
// (or before the socket's next other event, so that the order stays as sent).
const { TokenBucket } = require('./rate_limit');

const KIND_OF = { updatePosition: 'position', sendMessage: 'chat' };

const kindOf = (event) => KIND_OF[event] ?? 'turn';

class EventLimits {
  constructor(cfg, deliverPosition) {
    this.buckets = {
      position: new TokenBucket(cfg.positionRate, cfg.positionBurst),
      chat: new TokenBucket(cfg.chatRate, cfg.chatBurst),
      turn: new TokenBucket(cfg.eventRate, cfg.eventBurst),
    };
    this.deliverPosition = deliverPosition;
    this.held = null;
    this.timer = null;
  }

  // Whether an event of `kind` other than a position may be handled now.
  take(kind) {
    return this.buckets[kind].take();
  }

  // A position: delivered now, or held as the newest until the budget has room.
  offerPosition(value) {
    if (this.held === null && this.buckets.position.take()) {
      this.deliverPosition(value);
      return true;
    }
    this.held = value;
    if (!this.timer) this.schedule();
    return false;
  }

  schedule() {
    this.timer = setTimeout(() => {
      this.timer = null;
      if (this.held === null) return;
      if (!this.buckets.position.take()) return this.schedule();
      this.release();
    }, Math.max(1, this.buckets.position.msUntilToken()));
  }

  release() {
    const v = this.held;
    this.held = null;
    this.deliverPosition(v);
  }

  // Before any other event of the socket: a held position goes out first, in its place.
  flushHeld() {
    if (this.held === null) return;
    clearTimeout(this.timer);
    this.timer = null;
    this.buckets.position.take();
    this.release();
  }

  stop() {
    clearTimeout(this.timer);
    this.timer = null;
    this.held = null;
  }
}

module.exports = { EventLimits, kindOf };
