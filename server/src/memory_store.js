'use strict';
// Room state kept in this process: the default when the server runs alone. Every operation
// finishes within one turn of the event loop, so read-modify-write is atomic by itself.

class MemoryStore {
  constructor() {
    this.rooms = new Map();
    this.joinFails = new Map();
  }

  async create(code, doc) {
    if (this.rooms.has(code)) return false;
    this.rooms.set(code, structuredClone(doc));
    return true;
  }

  // The stored document itself: callers read it and never change it.
  async get(code) {
    return this.rooms.get(code) ?? null;
  }

  // fn(copy or null) -> { doc, result }: doc undefined keeps the room, null deletes it.
  async update(code, fn) {
    const current = this.rooms.get(code);
    const { doc, result } = fn(current ? structuredClone(current) : null);
    if (doc === null) this.rooms.delete(code);
    else if (doc !== undefined) this.rooms.set(code, doc);
    return result;
  }

  async countJoinFailure(address, windowMs, now = Date.now()) {
    let e = this.joinFails.get(address);
    if (!e || e.until <= now) {
      e = { count: 0, until: now + windowMs };
      this.joinFails.set(address, e);
    }
    e.count += 1;
    return e.count;
  }

  async joinFailures(address, now = Date.now()) {
    const e = this.joinFails.get(address);
    if (!e) return 0;
    if (e.until <= now) {
      this.joinFails.delete(address);
      return 0;
    }
    return e.count;
  }

  roomCount() {
    return this.rooms.size;
  }

  async close() {}
}

module.exports = { MemoryStore };
