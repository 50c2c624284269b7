'use strict';
// Whether the room store can be reached: always for rooms in this process; with Redis, while
// every connection to it (data, publish, subscribe) is ready. "down" is emitted when one of
// them goes, "up" when all are back.
const { EventEmitter } = require('node:events');

class StoreHealth extends EventEmitter {
  // `clients`: node-redis clients (none for rooms in this process).
  constructor(clients = []) {
    super();
    this.clients = clients;
    this.ready = this.allReady();
    for (const c of clients) {
      for (const event of ['ready', 'error', 'end', 'reconnecting']) c.on(event, () => this.check());
    }
  }

  allReady() {
    return this.clients.every((c) => c.isReady);
  }

  check() {
    const ready = this.allReady();
    if (ready === this.ready) return;
    this.ready = ready;
    this.emit(ready ? 'up' : 'down');
  }
}

module.exports = { StoreHealth };
