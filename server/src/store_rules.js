'use strict';
// Rules both room stores keep alike.

// How long the code of a closed room is remembered: a join to it then is a player who came
// late, not a guess.
const CLOSED_CODE_MS = 60 * 60 * 1000;

module.exports = { CLOSED_CODE_MS };
