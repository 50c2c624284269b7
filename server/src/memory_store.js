'use strict';
// Room state kept in this process: the default when the server runs alone. Every operation
// finishes within one turn of the event loop, so read-modify-write is atomic by itself.
const { CLOSED_CODE_MS } = require('./store_rules');

class MemoryStore {
  constructor() {
    this.rooms = new Map();
    this.joinFails = new Map();
    // Codes of closed rooms with the time they are forgotten, oldest first.
    this.closed = new Map();
  }

  async create(code, doc) {
    if (this.rooms.has(code)) return false;
    this.rooms.set(code, structuredClone(doc));
    this.closed.delete(code);
    return true;
  }

  // The stored document itself: callers read it and never change it.
  async get(code) {
    return this.rooms.get(code) ?? null;
  }

  // The same without waiting a turn: the relay path reads the room on every position update.
  getNow(code) {
    return this.rooms.get(code) ?? null;
  }

  // fn(copy or null) -> { doc, result }: doc undefined keeps the room, null deletes it.
  async update(code, fn) {
    return this.updateNow(code, fn);
  }

  updateNow(code, fn, now = Date.now()) {
    const current = this.rooms.get(code);
    const { doc, result } = fn(current ? structuredClone(current) : null);
    if (doc === null) {
      this.rooms.delete(code);
      this.forgetClosed(now);
      this.closed.set(code, now + CLOSED_CODE_MS);
    } else if (doc !== undefined) {
      this.rooms.set(code, doc);
    }
    return result;
  }

  forgetClosed(now) {
    for (const [code, until] of this.closed) {
      if (until > now) break;
      this.closed.delete(code);
    }
  }

  // Whether `code` named a room that has closed not long ago (a join to it is no guess).
  async wasClosed(code, now = Date.now()) {
    this.forgetClosed(now);
    return this.closed.has(code);
  }

  // An address's failed joins are forgotten `windowMs` after its last one.
  async countJoinFailure(address, windowMs, now = Date.now()) {
    let e = this.joinFails.get(address);
    if (!e || e.until <= now) e = { count: 0, last: 0, until: 0 };
    e.count += 1;
    e.last = now;
    e.until = now + windowMs;
    // Re-inserted so the map stays ordered by expiry (every window is the same length).
    this.joinFails.delete(address);
    this.joinFails.set(address, e);
    for (const [a, old] of this.joinFails) {
      if (old.until > now) break;
      this.joinFails.delete(a);
    }
    return e.count;
  }

  async joinFailures(address, now = Date.now()) {
    const e = this.joinFails.get(address);
    if (!e || e.until <= now) return { count: 0, last: 0 };
    return { count: e.count, last: e.last };
  }

  roomCount() {
    return this.rooms.size;
  }

  async close() {}
}

module.exports = { MemoryStore };
