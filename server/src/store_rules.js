'use strict';
// Rules both room stores keep alike.

// How long the code of a closed room is remembered: a join to it then is a player who came
// late, not a guess.
const CLOSED_CODE_MS = 60 * 60 * 1000;

// A store operation that could not be done because the store cannot be reached: the event
// that needed it is dropped, and the connection stays.
class StoreUnavailable extends Error {
  constructor(cause) {
    super(`room store unreachable (${cause?.name ?? 'error'})`);
    this.cause = cause;
  }
}

module.exports = { CLOSED_CODE_MS, StoreUnavailable };
