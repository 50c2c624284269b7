'use strict';
// Counts of what the server turned away, by reason: refused connections and handshakes,
// events dropped while the room store was unreachable. Plain numbers in plain objects, so that
// a metrics page can read them as they are.

class Counters {
  constructor() {
    this.refused = {};
    this.dropped = {};
  }

  refuse(reason) {
    this.refused[reason] = (this.refused[reason] ?? 0) + 1;
  }

  drop(reason) {
    this.dropped[reason] = (this.dropped[reason] ?? 0) + 1;
  }

  // A copy that later counts do not change.
  snapshot() {
    return { refused: { ...this.refused }, dropped: { ...this.dropped } };
  }
}

module.exports = { Counters };
